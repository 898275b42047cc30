// Reference lists the sign-up forms read before anyone is signed in.
import { z } from 'zod';
import { endpoint } from './endpoint.js';
import { text } from './fields.js';

export const institutionType = z.enum(['school', 'company']);

export const institution = z.object({
  id: z.string(),
  name: z.string(),
  type: institutionType,
  city: z.string().nullish(),
});

export const listInstitutions = endpoint({
  method: 'GET',
  path: '/reference-institutions',
  query: z.object({ type: institutionType.optional(), q: text().max(200).optional() }),
  response: z.array(institution),
});
