// Reference lists the sign-up forms read before anyone is signed in.
import { z } from 'zod/mini';
import { endpoint } from './endpoint.js';
import { text } from './fields.js';

export const institutionType = z.enum(['school', 'company']);

export const institution = z.object({
  id: z.string(),
  name: z.string(),
  type: institutionType,
  city: z.nullish(z.string()),
});

export const listInstitutions = endpoint({
  method: 'GET',
  path: '/reference-institutions',
  query: z.object({
    type: z.optional(institutionType),
    q: z.optional(text().check(z.maxLength(200))),
  }),
  response: z.array(institution),
});
