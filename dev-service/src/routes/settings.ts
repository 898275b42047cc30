// Automatic approval rules of an organization, which registration applies when an address is
// verified, and the platform-wide device limit, which sign-in enforces.
import type { FastifyInstance, FastifyRequest } from 'fastify';
import {
  storeDeviceLimit,
  storedDeviceLimit,
  DEFAULT_MAX_DEVICES,
} from '../admin/device-policy.js';
import { HOME_ORG_SLUG, isPlatformAdmin } from '../auth/identity.js';
import { iso } from '../clock.js';
import type { ServiceContext } from '../context.js';
import { route } from '../http/contract.js';
import { forbidden } from '../http/errors.js';
import { callerOf, type Guards } from '../http/guards.js';
import type { ApprovalSettings } from '../store/types.js';
import {
  readApprovalSettings,
  readDevicePolicy,
  saveApprovalSettings,
  saveDevicePolicy,
} from '../../../web/core/contract/settings.js';

export const SETTINGS_MESSAGES = {
  notAllowed: 'Only platform administrators or the organization owner may change approval settings',
} as const;

export function approvalSettingsView(s: ApprovalSettings) {
  return {
    enabled: s.enabled,
    age_rule_enabled: s.ageRuleEnabled,
    age_min: s.ageMin,
    age_max: s.ageMax,
    occupation_rule_enabled: s.occupationRuleEnabled,
    allowed_occupations: s.allowedOccupations,
    school_rule_enabled: s.schoolRuleEnabled,
    allowed_schools: s.allowedSchools,
    edu_email_rule_enabled: s.eduEmailRuleEnabled,
    updated_at: iso(s.updatedAt),
  };
}

export function registerSettingsRoutes(
  api: FastifyInstance,
  ctx: ServiceContext,
  guards: Guards,
): void {
  const { db, clock } = ctx;
  const admin = [guards.authenticate, guards.requirePlatformAdmin];

  /**
   * The organization whose rules the caller works on: the one of the current context for its
   * owner or a platform administrator; a platform administrator outside any organization works
   * on the platform's own, which self-registered accounts join.
   */
  function settingsOrgOf(request: FastifyRequest): string {
    const caller = callerOf(request);
    if (caller.org && (caller.org.isOwner || isPlatformAdmin(caller.user))) return caller.org.orgId;
    if (!caller.org && isPlatformAdmin(caller.user)) {
      const home = db.findOrganizationBySlug(HOME_ORG_SLUG);
      if (home) return home.id;
    }
    throw forbidden(SETTINGS_MESSAGES.notAllowed);
  }

  route(api, readApprovalSettings, [guards.authenticate], ({ request }) => {
    const stored = db.approvalSettings.get(settingsOrgOf(request));
    return stored ? approvalSettingsView(stored) : null;
  });

  route(api, saveApprovalSettings, [guards.authenticate], ({ request, body }) => {
    const orgId = settingsOrgOf(request);
    const stored: ApprovalSettings = {
      enabled: body.enabled,
      ageRuleEnabled: body.ageRuleEnabled,
      ageMin: body.ageMin,
      ageMax: body.ageMax,
      occupationRuleEnabled: body.occupationRuleEnabled,
      allowedOccupations: [...new Set(body.allowedOccupations)],
      schoolRuleEnabled: body.schoolRuleEnabled,
      allowedSchools: [...new Set(body.allowedSchools)],
      eduEmailRuleEnabled: body.eduEmailRuleEnabled,
      updatedAt: clock.now(),
    };
    db.approvalSettings.set(orgId, stored);
    return approvalSettingsView(stored);
  });

  route(api, readDevicePolicy, admin, () => ({
    maxConcurrentDevices: storedDeviceLimit(db) ?? DEFAULT_MAX_DEVICES,
  }));

  route(api, saveDevicePolicy, admin, ({ body }) => {
    storeDeviceLimit(db, body.maxConcurrentDevices);
    return { maxConcurrentDevices: body.maxConcurrentDevices };
  });
}
