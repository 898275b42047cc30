// Automatic approval rules of an organization and the platform-wide limit of sign-in devices.
import { z } from 'zod';
import { endpoint } from './endpoint.js';
import { isoInstant, text } from './fields.js';

const age = z.number().int().min(1).max(150);

/** Stored rules as they are read (snake case). */
export const approvalSettings = z.object({
  enabled: z.boolean(),
  age_rule_enabled: z.boolean(),
  age_min: age.nullable(),
  age_max: age.nullable(),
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
  response: approvalSettings.nullable(),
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
      allowedOccupations: z.array(text().trim().min(1).max(100)).max(20),
      schoolRuleEnabled: z.boolean(),
      allowedSchools: z.array(text().trim().min(1).max(255)).max(500),
      eduEmailRuleEnabled: z.boolean(),
    })
    .refine((body) => body.ageMin <= body.ageMax, {
      path: ['ageMax'],
      message: 'Maximum age must not be below the minimum age',
    }),
  response: approvalSettings,
});

export const devicePolicy = z.object({
  maxConcurrentDevices: z.number().int().min(1).max(10),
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
