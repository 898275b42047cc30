import type { FastifyInstance, FastifyRequest, preHandlerAsyncHookHandler } from 'fastify';
import { iso } from '../clock.js';
import type { ServiceContext } from '../context.js';
import { route } from '../http/contract.js';
import { conflict, forbidden, notFound, unprocessable } from '../http/errors.js';
import { callerOf, orgCallerOf, type Guards } from '../http/guards.js';
import type { NotificationCenter } from '../notifications/center.js';
import {
  MemberBook,
  membersOf,
  OWN_ROW_LOCKED,
  ownOrganization,
  platformOrganization,
  searchAccounts,
  SLUG_TAKEN,
} from '../organizations/membership.js';
import { newId } from '../security/tokens.js';
import type { Organization } from '../store/types.js';
import {
  addOrganizationMember,
  addOwnMember,
  approveAccountRequest,
  changeOrganizationMember,
  changeOwnMember,
  createOrganization,
  getOrganization,
  getOwnOrganization,
  listAccountRequests,
  listOrganizationMembers,
  listOrganizations,
  listOwnMembers,
  ownerCandidates,
  ownOrganizationStats,
  rejectAccountRequest,
  removeOrganizationMember,
  removeOwnMember,
  searchOwnAccounts,
  setOrganizationOwner,
  suggestOrgSlug,
  updateOwnOrganization,
} from '../../../web/core/contract/organizations.js';

export const OWNER_ONLY = 'Only the organization owner may do this';
export const REQUEST_NOT_FOUND = 'Account request not found';
/** Below this many characters the organization-scoped search answers nothing. */
const MIN_SEARCH = 2;

export function registerOrganizationRoutes(
  api: FastifyInstance,
  ctx: ServiceContext,
  guards: Guards,
  notifications: NotificationCenter,
): void {
  const { db, clock } = ctx;
  const book = new MemberBook(db, notifications, () => clock.now());
  const platform = [guards.authenticate, guards.requirePlatformAdmin];
  const staff = [guards.authenticate, guards.requireOrgRole('admin', 'teacher')];
  // The organization's administrator is its owner; delegated teachers manage learners elsewhere.
  const ownerOnly: preHandlerAsyncHookHandler = async (request: FastifyRequest) => {
    if (orgCallerOf(request).org.role !== 'admin') throw forbidden(OWNER_ONLY);
  };
  const owner = [...staff, ownerOnly];
  const editor = [...staff, guards.requireOrgEdit];
  const orgOf = (request: FastifyRequest) => book.organization(orgCallerOf(request).org.orgId);

  // Platform administration.

  route(api, listOrganizations, platform, () =>
    [...db.organizations.values()]
      .sort((a, b) => a.name.localeCompare(b.name, 'vi'))
      .map((org) => platformOrganization(db, org)),
  );

  route(api, getOrganization, platform, ({ params }) =>
    platformOrganization(db, book.organization(params.id!)),
  );

  route(api, createOrganization, platform, ({ body, reply }) => {
    let slug = body.slug || suggestOrgSlug(body.name) || 'to-chuc';
    if (body.slug) {
      if (db.findOrganizationBySlug(slug)) throw conflict(SLUG_TAKEN);
    } else {
      // A suggested slug that is taken gets the first free number.
      const base = slug;
      for (let n = 2; db.findOrganizationBySlug(slug); n++) slug = `${base}-${n}`;
    }
    if (body.ownerId !== undefined && !db.users.get(body.ownerId)) throw notFound('User not found');
    const org: Organization = {
      id: newId(),
      name: body.name,
      slug,
      code: freeCode(slug),
      logoUrl: null,
      createdAt: clock.now(),
    };
    db.addOrganization(org);
    if (body.ownerId !== undefined) {
      try {
        book.setOwner(org.id, body.ownerId);
      } catch (error) {
        db.organizations.delete(org.id);
        throw error;
      }
    }
    reply.status(201);
    return { id: org.id, name: org.name };
  });

  route(api, setOrganizationOwner, platform, ({ params, body }) => {
    book.setOwner(params.id!, body.ownerId);
    return null;
  });

  route(api, listOrganizationMembers, platform, ({ params, query }) => {
    book.organization(params.id!);
    return membersOf(db, params.id!, query.page, query.limit);
  });

  route(api, addOrganizationMember, platform, ({ params, body, reply }) => {
    book.add(params.id!, body.userId, body.role, body.permission);
    reply.status(201);
    return null;
  });

  route(api, changeOrganizationMember, platform, ({ params, body }) => {
    book.change(params.id!, params.userId!, body.role, body.permission);
    return null;
  });

  route(api, removeOrganizationMember, platform, ({ params }) => {
    book.remove(params.id!, params.userId!);
    return null;
  });

  route(api, ownerCandidates, platform, ({ query }) => searchAccounts(db, query.search ?? ''));

  // The caller's own organization.

  route(api, getOwnOrganization, staff, ({ request }) => ownOrganization(orgOf(request)));

  route(api, updateOwnOrganization, owner, ({ request, body }) => {
    const org = orgOf(request);
    org.name = body.name;
    org.logoUrl = body.logoUrl;
    return ownOrganization(org);
  });

  route(api, ownOrganizationStats, staff, ({ request }) => {
    const orgId = orgOf(request).id;
    const members = db.membersOf(orgId);
    const courses = new Set(
      [...db.learning.courses.values()]
        .filter((c) => c.orgId === orgId && c.deletedAt === null)
        .map((c) => c.id),
    );
    const count = <T>(items: Iterable<T>, keep: (item: T) => boolean) => {
      let n = 0;
      for (const item of items) if (keep(item)) n++;
      return n;
    };
    return {
      teachers: count(members, (m) => m.role !== 'student'),
      students: count(members, (m) => m.role === 'student'),
      courses: courses.size,
      chapters: count(db.learning.chapters.values(), (c) => courses.has(c.courseId)),
      lectures: count(db.learning.lectures.values(), (l) => courses.has(l.courseId)),
      questions: count(db.exams.questions.values(), (q) => q.orgId === orgId),
    };
  });

  route(api, listOwnMembers, staff, ({ request, query }) =>
    membersOf(db, orgOf(request).id, query.page, query.limit),
  );

  route(api, searchOwnAccounts, editor, ({ query }) =>
    query.q.length < MIN_SEARCH ? [] : searchAccounts(db, query.q),
  );

  const notSelf = (request: FastifyRequest, userId: string) => {
    if (callerOf(request).user.id === userId) throw forbidden(OWN_ROW_LOCKED);
  };

  route(api, addOwnMember, owner, ({ request, body, reply }) => {
    book.add(orgOf(request).id, body.userId, body.role, body.permission);
    reply.status(201);
    return null;
  });

  route(api, changeOwnMember, owner, ({ request, params, body }) => {
    notSelf(request, params.userId!);
    book.change(orgOf(request).id, params.userId!, body.role, body.permission);
    return null;
  });

  route(api, removeOwnMember, owner, ({ request, params }) => {
    notSelf(request, params.userId!);
    book.remove(orgOf(request).id, params.userId!);
    return null;
  });

  // Sign-ups: verified learners of this organization waiting for a person to let them in.
  const pending = (orgId: string) =>
    db
      .membersOf(orgId)
      .filter((m) => m.role === 'student')
      .map((m) => db.users.get(m.userId))
      .filter((u) => u !== undefined && u.status === 'registered');

  const pendingOne = (orgId: string, id: string) => {
    const user = pending(orgId).find((u) => u!.id === id);
    if (!user) throw notFound(REQUEST_NOT_FOUND);
    return user;
  };

  route(api, listAccountRequests, owner, ({ request }) =>
    pending(orgOf(request).id)
      .sort((a, b) => b!.createdAt - a!.createdAt)
      .map((u) => ({
        id: u!.id,
        fullName: u!.fullName,
        email: u!.email,
        phone: u!.phone,
        createdAt: iso(u!.createdAt),
      })),
  );

  route(api, approveAccountRequest, owner, ({ request, params }) => {
    pendingOne(orgOf(request).id, params.id!).status = 'approved';
    return null;
  });

  route(api, rejectAccountRequest, owner, ({ request, params }) => {
    const orgId = orgOf(request).id;
    const user = pendingOne(orgId, params.id!);
    const index = db.memberships.findIndex((m) => m.userId === user.id && m.orgId === orgId);
    if (index < 0) throw unprocessable(REQUEST_NOT_FOUND);
    db.memberships.splice(index, 1);
    // Without any other organization the sign-up leaves nothing behind, so the address is free
    // to register again.
    if (!db.memberships.some((m) => m.userId === user.id)) {
      db.users.delete(user.id);
      db.studentProfiles.delete(user.id);
    }
    return null;
  });

  function freeCode(slug: string): string {
    const taken = new Set(
      [...db.organizations.values()].map((o) => platformOrganization(db, o).code),
    );
    const base =
      slug
        .split('-')
        .filter(Boolean)
        .map((part) => part[0])
        .join('')
        .toUpperCase()
        .slice(0, 6) || 'ORG';
    let code = base;
    for (let n = 2; taken.has(code); n++) code = `${base}${n}`;
    return code;
  }
}
