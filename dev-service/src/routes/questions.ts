// The question bank for staff: questions, question groups and tags. Every route needs staff of the
// token's organization; writes also need the "edit" permission. Records of other organizations
// answer like unknown ones.
import type { FastifyInstance, FastifyRequest } from 'fastify';
import type { ServiceContext } from '../context.js';
import { QuestionBank } from '../exams/bank.js';
import { route } from '../http/contract.js';
import { notFound } from '../http/errors.js';
import { libraryOf } from '../media-library/library.js';
import { orgCallerOf, type Guards } from '../http/guards.js';
import {
  addGroupMember,
  attachQuestionMedia,
  cloneQuestion,
  createQuestion,
  createQuestionGroup,
  createTag,
  deleteQuestion,
  deleteQuestionGroup,
  deleteTag,
  detachQuestionMedia,
  groupMembers,
  listQuestionGroups,
  listQuestions,
  listTags,
  questionById,
  questionGroupById,
  removeGroupMember,
  tagById,
  updateQuestion,
  updateQuestionGroup,
  updateTag,
} from '../../../web/core/contract/questions.js';

export function registerQuestionRoutes(
  api: FastifyInstance,
  ctx: ServiceContext,
  guards: Guards,
): QuestionBank {
  const bank = new QuestionBank(ctx);
  bank.seed(ctx.db.findUserByEmail('le.thu@lumora.vn')?.id ?? null);

  const read = [guards.authenticate, guards.requireOrgRole('admin', 'teacher')];
  const write = [...read, guards.requireOrgEdit];
  const orgOf = (request: FastifyRequest) => orgCallerOf(request).org.orgId;
  const userOf = (request: FastifyRequest) => orgCallerOf(request).user.id;
  const questionOf = (request: FastifyRequest, params: Record<string, string>) =>
    bank.get(orgOf(request), params.questionId as string);
  const groupOf = (request: FastifyRequest, params: Record<string, string>) =>
    bank.group(orgOf(request), params.groupId as string);
  const tagOf = (request: FastifyRequest, params: Record<string, string>) =>
    bank.tag(orgOf(request), params.tagId as string);

  // Questions.

  route(api, listQuestions, read, ({ request, query }) =>
    bank
      .list(
        orgOf(request),
        { type: query.type, status: query.status, difficulty: query.difficulty },
        query.limit,
      )
      .map((q) => bank.view(q)),
  );

  route(api, questionById, read, ({ request, params }) => bank.view(questionOf(request, params)));

  route(api, createQuestion, write, ({ request, body, reply }) => {
    reply.status(201);
    return bank.view(bank.create(orgOf(request), userOf(request), body));
  });

  route(api, updateQuestion, write, ({ request, params, body }) =>
    bank.view(bank.update(questionOf(request, params), body)),
  );

  route(api, deleteQuestion, write, ({ request, params }) => {
    bank.remove(questionOf(request, params));
    return null;
  });

  route(api, cloneQuestion, write, ({ request, params, reply }) => {
    reply.status(201);
    return bank.view(bank.clone(questionOf(request, params), userOf(request)));
  });

  route(api, attachQuestionMedia, write, ({ request, params, body, reply }) => {
    const question = questionOf(request, params);
    // Only the organization's own library: another organization's entry is as unknown.
    const entry = libraryOf(ctx.db, ctx.clock.now()).entries.get(body.mediaId);
    if (!entry || entry.orgId !== orgOf(request)) throw notFound('Media not found');
    reply.status(201);
    return bank.attach(question, body);
  });

  route(api, detachQuestionMedia, write, ({ request, params }) => {
    bank.detach(questionOf(request, params), params.attachmentId as string);
    return null;
  });

  // Groups.

  route(api, listQuestionGroups, read, ({ request, query }) =>
    bank.groupsOf(orgOf(request), query.limit).map((g) => bank.groupView(g)),
  );

  route(api, questionGroupById, read, ({ request, params }) =>
    bank.groupView(groupOf(request, params)),
  );

  route(api, createQuestionGroup, write, ({ request, body, reply }) => {
    reply.status(201);
    return bank.groupView(bank.createGroup(orgOf(request), body));
  });

  route(api, updateQuestionGroup, write, ({ request, params, body }) =>
    bank.groupView(bank.updateGroup(groupOf(request, params), body)),
  );

  route(api, deleteQuestionGroup, write, ({ request, params }) => {
    bank.groups.delete(groupOf(request, params).id);
    return null;
  });

  route(api, groupMembers, read, ({ request, params }) =>
    groupOf(request, params).members.map((m) => ({ ...m })),
  );

  route(api, addGroupMember, write, ({ request, params, body, reply }) => {
    const group = groupOf(request, params);
    const question = bank.get(orgOf(request), body.questionId);
    reply.status(201);
    return bank.addMember(group, question);
  });

  route(api, removeGroupMember, write, ({ request, params }) => {
    bank.removeMember(groupOf(request, params), params.questionId as string);
    return null;
  });

  // Tags.

  route(api, listTags, read, ({ request, query }) =>
    bank.tagsOf(orgOf(request), query.name, query.limit).map((t) => bank.tagView(t)),
  );

  route(api, tagById, read, ({ request, params }) => bank.tagView(tagOf(request, params)));

  route(api, createTag, write, ({ request, body, reply }) => {
    reply.status(201);
    return bank.tagView(bank.createTag(orgOf(request), body));
  });

  route(api, updateTag, write, ({ request, params, body }) =>
    bank.tagView(bank.updateTag(tagOf(request, params), body)),
  );

  route(api, deleteTag, write, ({ request, params }) => {
    bank.removeTag(tagOf(request, params));
    return null;
  });

  return bank;
}
