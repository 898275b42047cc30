// Automatic approval rules of an organization and the platform-wide limit of sign-in devices.
import { z } from 'zod/mini';
import { endpoint } from './endpoint.js';
import { isoInstant, text } from './fields.js';

const age = z.int().check(z.minimum(1), z.maximum(150));

/** Stored rules as they are read (snake case). */
export const approvalSettings = z.object({
  enabled: z.boolean(),
  age_rule_enabled: z.boolean(),
  age_min: z.nullable(age),
  age_max: z.nullable(age),
  occupation_rule_enabled: z.boolean(),
  allowed_occupations: z.array(z.string()),
  school_rule_enabled: z.boolean(),
  allowed_schools: z.array(z.string()),
  edu_email_rule_enabled: z.boolean(),
  updated_at: isoInstant,
});
export type ApprovalSettings = z.infer<typeof approvalSettings>;

export const readApprovalSettings = endpoint({
  method: 'GET',
  path: '/settings/approval',
  response: z.nullable(approvalSettings),
});

export const saveApprovalSettings = endpoint({
  method: 'PATCH',
  path: '/settings/approval',
  body: z
    .object({
      enabled: z.boolean(),
      ageRuleEnabled: z.boolean(),
      ageMin: age,
      ageMax: age,
      occupationRuleEnabled: z.boolean(),
      allowedOccupations: z
        .array(text().check(z.trim(), z.minLength(1), z.maxLength(100)))
        .check(z.maxLength(20)),
      schoolRuleEnabled: z.boolean(),
      allowedSchools: z
        .array(text().check(z.trim(), z.minLength(1), z.maxLength(255)))
        .check(z.maxLength(500)),
      eduEmailRuleEnabled: z.boolean(),
    })
    .check(
      z.refine((body) => body.ageMin <= body.ageMax, {
        path: ['ageMax'],
        message: 'Maximum age must not be below the minimum age',
      }),
    ),
  response: approvalSettings,
});

export const devicePolicy = z.object({
  maxConcurrentDevices: z.int().check(z.minimum(1), z.maximum(10)),
});
export type DevicePolicy = z.infer<typeof devicePolicy>;

export const readDevicePolicy = endpoint({
  method: 'GET',
  path: '/admin/device-policy',
  response: devicePolicy,
});

export const saveDevicePolicy = endpoint({
  method: 'PATCH',
  path: '/admin/device-policy',
  body: devicePolicy,
  response: devicePolicy,
});
