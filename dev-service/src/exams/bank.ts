// The question bank as staff author it: the exam engine's own question records, question groups
// and the organization's tag dictionary (the same tags the catalog shows on courses).
import type { ServiceContext } from '../context.js';
import { conflict, notFound, unprocessable } from '../http/errors.js';
import { newId } from '../security/tokens.js';
import { ORG_IDS } from '../store/seed.js';
import type { Tag } from '../store/learning-types.js';
import { MESSAGES } from './engine.js';
import type { BankQuestion, QuestionMedia, QuestionType } from './types.js';
import { nameSlug } from '../../../web/core/contract/questions.js';

export const BANK_MESSAGES = {
  groupNotFound: 'Question group not found',
  tagNotFound: 'Tag not found',
  slugTaken: 'Tag slug already exists',
  slugEmpty: 'Tag slug cannot be made from this name',
  memberExists: 'Question is already in this group',
  memberNotFound: 'Question is not in this group',
  attachmentNotFound: 'Attachment not found',
  duplicateKeys: 'Option keys must be unique',
  essayAnswers: 'Essay questions have no answers',
  trueFalseShape: 'True/false questions need exactly the options T and F',
  oneCorrect: 'Exactly one option must be correct',
  someCorrect: 'At least one option must be correct',
  allCorrect: 'Every option must be correct for this question type',
  tooFewOptions: 'Not enough options for this question type',
} as const;

export interface QuestionGroupRecord {
  id: string;
  orgId: string;
  name: string;
  description: string | null;
  members: { id: string; questionId: string }[];
  createdAt: number;
}

export interface QuestionInputRecord {
  type: QuestionType;
  content: string;
  difficulty: number;
  explanation?: string | null | undefined;
  isPublic: boolean;
  answers: { key: string; content: string; correct: boolean }[];
  status?: 'draft' | 'published' | undefined;
}

/** The rules the editors apply, checked again here: nothing malformed reaches an exam. */
function checkAnswerSet(type: QuestionType, answers: QuestionInputRecord['answers']): void {
  const keys = answers.map((a) => a.key.trim().toUpperCase());
  if (new Set(keys).size !== keys.length) throw unprocessable(BANK_MESSAGES.duplicateKeys);
  const correct = answers.filter((a) => a.correct).length;
  const fail = (message: string) => {
    throw unprocessable(message);
  };
  switch (type) {
    case 'essay':
      if (answers.length > 0) fail(BANK_MESSAGES.essayAnswers);
      break;
    case 'true_false':
      if (answers.length !== 2 || [...keys].sort().join() !== 'F,T') {
        fail(BANK_MESSAGES.trueFalseShape);
      }
      if (correct !== 1) fail(BANK_MESSAGES.oneCorrect);
      break;
    case 'single_choice':
      if (answers.length < 2) fail(BANK_MESSAGES.tooFewOptions);
      if (correct !== 1) fail(BANK_MESSAGES.oneCorrect);
      break;
    case 'multi_choice':
      if (answers.length < 2) fail(BANK_MESSAGES.tooFewOptions);
      if (correct < 1) fail(BANK_MESSAGES.someCorrect);
      break;
    case 'ordering':
    case 'fill_in':
      if (answers.length < (type === 'ordering' ? 2 : 1)) fail(BANK_MESSAGES.tooFewOptions);
      if (correct !== answers.length) fail(BANK_MESSAGES.allCorrect);
      break;
  }
}

const trimmedOrNull = (text: string | null | undefined) => {
  const value = text?.trim() ?? '';
  return value === '' ? null : value;
};

export class QuestionBank {
  readonly groups = new Map<string, QuestionGroupRecord>();

  constructor(private readonly ctx: ServiceContext) {}

  private get questions() {
    return this.ctx.db.exams.questions;
  }

  private get tags(): Tag[] {
    return this.ctx.db.learning.tags;
  }

  // Questions.

  view(q: BankQuestion) {
    return {
      id: q.id,
      type: q.type,
      content: q.content,
      explanation: q.explanation,
      difficulty: q.difficulty,
      isPublic: q.isPublic,
      status: q.status,
      answers: [...q.answers].sort((a, b) => a.position - b.position),
      answerData: { correctKeys: [...q.correctKeys] },
      media: q.media.map((m) => ({ ...m })),
      tagIds: [...q.tagIds],
    };
  }

  list(
    orgId: string,
    filter: { type?: QuestionType; status?: BankQuestion['status']; difficulty?: number },
    limit: number,
  ): BankQuestion[] {
    return [...this.questions.values()]
      .filter((q) => q.orgId === orgId)
      .filter((q) => !filter.type || q.type === filter.type)
      .filter((q) => !filter.status || q.status === filter.status)
      .filter((q) => filter.difficulty === undefined || q.difficulty === filter.difficulty)
      .sort((a, b) => b.updatedAt - a.updatedAt || a.id.localeCompare(b.id))
      .slice(0, limit);
  }

  /** Questions of other organizations answer like unknown ones. */
  get(orgId: string, id: string): BankQuestion {
    const question = this.questions.get(id);
    if (!question || question.orgId !== orgId) throw notFound(MESSAGES.questionNotFound);
    return question;
  }

  private applyAnswers(q: BankQuestion, input: QuestionInputRecord) {
    const answers = input.answers;
    checkAnswerSet(input.type, answers);
    q.answers = answers.map((a, position) => ({
      id: newId(),
      optionKey: a.key.trim(),
      content: a.content,
      position,
    }));
    q.correctKeys = answers.filter((a) => a.correct).map((a) => a.key.trim());
  }

  create(orgId: string, authorId: string, input: QuestionInputRecord): BankQuestion {
    const question: BankQuestion = {
      id: newId(),
      orgId,
      type: input.type,
      content: input.content,
      explanation: trimmedOrNull(input.explanation),
      difficulty: input.difficulty,
      isPublic: input.isPublic,
      status: 'draft',
      answers: [],
      correctKeys: [],
      media: [],
      tagIds: [],
      createdBy: authorId,
      updatedAt: this.ctx.clock.now(),
    };
    this.applyAnswers(question, input);
    this.questions.set(question.id, question);
    return question;
  }

  /** An explanation left out stays as it was; null (or blank) clears it. */
  update(question: BankQuestion, input: QuestionInputRecord): BankQuestion {
    this.applyAnswers(question, input);
    question.type = input.type;
    question.content = input.content;
    question.difficulty = input.difficulty;
    question.isPublic = input.isPublic;
    if (input.explanation !== undefined) question.explanation = trimmedOrNull(input.explanation);
    if (input.status) question.status = input.status;
    question.updatedAt = this.ctx.clock.now();
    return question;
  }

  remove(question: BankQuestion): void {
    // Group links stay behind: a group shows them as unknown questions until they are removed.
    this.questions.delete(question.id);
  }

  clone(question: BankQuestion, authorId: string): BankQuestion {
    const copy: BankQuestion = {
      ...question,
      id: newId(),
      status: 'draft',
      answers: question.answers.map((a) => ({ ...a, id: newId() })),
      correctKeys: [...question.correctKeys],
      media: question.media.map((m) => ({ ...m, id: newId() })),
      tagIds: [...question.tagIds],
      createdBy: authorId,
      updatedAt: this.ctx.clock.now(),
    };
    this.questions.set(copy.id, copy);
    return copy;
  }

  attach(question: BankQuestion, media: Omit<QuestionMedia, 'id'>): QuestionMedia {
    const attachment = { id: newId(), mediaId: media.mediaId, mediaType: media.mediaType };
    question.media.push(attachment);
    question.updatedAt = this.ctx.clock.now();
    return attachment;
  }

  detach(question: BankQuestion, attachmentId: string): void {
    const index = question.media.findIndex((m) => m.id === attachmentId);
    if (index < 0) throw notFound(BANK_MESSAGES.attachmentNotFound);
    question.media.splice(index, 1);
    question.updatedAt = this.ctx.clock.now();
  }

  // Groups.

  groupView(g: QuestionGroupRecord) {
    return { id: g.id, name: g.name, description: g.description };
  }

  groupsOf(orgId: string, limit: number): QuestionGroupRecord[] {
    return [...this.groups.values()]
      .filter((g) => g.orgId === orgId)
      .sort((a, b) => b.createdAt - a.createdAt || a.name.localeCompare(b.name))
      .slice(0, limit);
  }

  group(orgId: string, id: string): QuestionGroupRecord {
    const group = this.groups.get(id);
    if (!group || group.orgId !== orgId) throw notFound(BANK_MESSAGES.groupNotFound);
    return group;
  }

  createGroup(orgId: string, input: { name: string; description?: string | null | undefined }) {
    const group: QuestionGroupRecord = {
      id: newId(),
      orgId,
      name: input.name,
      description: trimmedOrNull(input.description),
      members: [],
      createdAt: this.ctx.clock.now(),
    };
    this.groups.set(group.id, group);
    return group;
  }

  /** A description left out stays as it was; null (or blank) clears it. */
  updateGroup(
    group: QuestionGroupRecord,
    input: { name?: string | undefined; description?: string | null | undefined },
  ) {
    if (input.name !== undefined) group.name = input.name;
    if (input.description !== undefined) group.description = trimmedOrNull(input.description);
    return group;
  }

  addMember(group: QuestionGroupRecord, question: BankQuestion) {
    if (group.members.some((m) => m.questionId === question.id)) {
      throw conflict(BANK_MESSAGES.memberExists);
    }
    const member = { id: newId(), questionId: question.id };
    group.members.push(member);
    return member;
  }

  removeMember(group: QuestionGroupRecord, questionId: string): void {
    const index = group.members.findIndex((m) => m.questionId === questionId);
    if (index < 0) throw notFound(BANK_MESSAGES.memberNotFound);
    group.members.splice(index, 1);
  }

  // Tags.

  tagView(t: Tag) {
    return { id: t.id, name: t.name, slug: t.slug ?? nameSlug(t.name), color: t.color };
  }

  tagsOf(orgId: string, name: string | undefined, limit: number): Tag[] {
    const needle = nameSlug(name ?? '');
    return this.tags
      .filter((t) => t.orgId === orgId)
      .filter((t) => needle === '' || nameSlug(t.name).includes(needle))
      .sort((a, b) => a.name.localeCompare(b.name, 'vi'))
      .slice(0, limit);
  }

  tag(orgId: string, id: string): Tag {
    const found = this.tags.find((t) => t.id === id && t.orgId === orgId);
    if (!found) throw notFound(BANK_MESSAGES.tagNotFound);
    return found;
  }

  createTag(
    orgId: string,
    input: { name: string; slug?: string | undefined; color?: string | undefined },
  ): Tag {
    const slug = input.slug ?? nameSlug(input.name);
    if (slug === '') throw unprocessable(BANK_MESSAGES.slugEmpty);
    if (this.tags.some((t) => t.orgId === orgId && t.slug === slug)) {
      throw conflict(BANK_MESSAGES.slugTaken);
    }
    const created: Tag = { id: newId(), orgId, name: input.name, slug, color: input.color ?? null };
    this.tags.push(created);
    return created;
  }

  updateTag(t: Tag, input: { name?: string | undefined; color?: string | null | undefined }) {
    if (input.name !== undefined) t.name = input.name;
    if (input.color !== undefined) t.color = input.color;
    return t;
  }

  /** Content keeps the tag's id; it simply no longer has a label. */
  removeTag(t: Tag): void {
    this.tags.splice(this.tags.indexOf(t), 1);
  }

  /**
   * Demo data on top of the exam engine's seed: the catalog's tags become Bách khoa's dictionary,
   * one group there, and a small bank for Sao Mai, whose read-only teacher sees it without
   * being able to change it.
   */
  seed(authorId: string | null): void {
    for (const t of this.tags) {
      t.orgId ??= ORG_IDS.bachKhoa;
      t.slug ??= nameSlug(t.name);
    }
    const now = this.ctx.clock.now();
    const bankIds = [...this.questions.values()]
      .filter((q) => q.orgId === ORG_IDS.bachKhoa)
      .map((q) => q.id)
      .slice(0, 3);
    this.groups.set(SEED_GROUP_ID, {
      id: SEED_GROUP_ID,
      orgId: ORG_IDS.bachKhoa,
      name: 'Ôn tập Verilog cơ bản',
      description: 'Các câu hỏi dùng chung cho bài ôn tập chương 1.',
      members: bankIds.map((questionId, i) => ({ id: `${SEED_GROUP_ID}-m${i}`, questionId })),
      createdAt: now,
    });
    SAO_MAI_QUESTIONS.forEach((seed, i) => {
      const id = `9e571000-0000-4000-8000-0000000005${String(i + 1).padStart(2, '0')}`;
      this.questions.set(id, {
        id,
        orgId: ORG_IDS.saoMai,
        type: seed.type,
        content: seed.content,
        explanation: null,
        difficulty: 3,
        isPublic: true,
        status: 'published',
        answers: seed.options.map((content, position) => ({
          id: `${id}-o${position}`,
          optionKey: seed.type === 'true_false' ? (position === 0 ? 'T' : 'F') : 'ABCD'[position]!,
          content,
          position,
        })),
        correctKeys: [seed.correct],
        media: [],
        tagIds: [],
        createdBy: authorId,
        updatedAt: now,
      });
    });
  }
}

export const SEED_GROUP_ID = '6a0c9000-0000-4000-8000-000000000001';

const SAO_MAI_QUESTIONS: {
  type: QuestionType;
  content: string;
  options: string[];
  correct: string;
}[] = [
  {
    type: 'single_choice',
    content: 'Lõi RISC-V nào dưới đây hỗ trợ lệnh nhân chia số nguyên?',
    options: ['RV32IM', 'RV32I', 'RV32E'],
    correct: 'A',
  },
  {
    type: 'true_false',
    content: 'Bus AXI4-Lite hỗ trợ truyền theo cụm (burst).',
    options: ['Đúng', 'Sai'],
    correct: 'F',
  },
];
