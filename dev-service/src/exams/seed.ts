import { QUESTION_PICTURES } from '../cdn/layout.js';
import type { Database } from '../store/database.js';
import { ORG_IDS } from '../store/seed.js';
import { courseId, lectureId } from '../store/seed-learning.js';
import { attemptScore, FULL_MARKS, isAnswerCorrect, isPassed } from './scoring.js';
import type {
  BankQuestion,
  ExamAttempt,
  ExamSchedule,
  QuestionMedia,
  QuestionType,
  SavedAnswer,
} from './types.js';

const MINUTE = 60_000;
const DAY = 24 * 60 * MINUTE;
const fixedId = (kind: string, n: number) =>
  `${kind}-0000-4000-8000-${n.toString().padStart(12, '0')}`;
export const questionId = (n: number) => fixedId('9e571000', n);
export const testId = (n: number) => fixedId('7e570000', n);
/** Centralized schedules count from 101; quiz schedules are numbered with their quizzes. */
export const examScheduleId = (n: number) => fixedId('5c4ed000', n);
const attemptId = (n: number) => fixedId('a77e0000', n);
const quizIdOf = (n: number) => fixedId('9b12e000', n);
const mediaIdOf = (n: number) => fixedId('3ed1a000', n);
/** Question pictures live in the media library beside the lectures' media, numbered apart. */
const pictureIdOf = (n: number) => fixedId('3ed1a000', 900 + n);
const PICTURES = [
  { n: 1, title: 'Sơ đồ khối mạch tuần tự', picture: QUESTION_PICTURES.sequentialBlocks },
  { n: 2, title: 'Sơ đồ máy trạng thái', picture: QUESTION_PICTURES.stateMachine },
] as const;

interface SeedQuestion {
  type: QuestionType;
  content: string;
  /** `*` marks a correct option; ordering options are listed in the correct order. */
  options?: string[];
  tags: string[];
  media?: Omit<QuestionMedia, 'id'>[];
  explanation?: string;
}

const q = (
  type: QuestionType,
  content: string,
  options: string[] | undefined,
  tags: string[],
  extra: Partial<SeedQuestion> = {},
): SeedQuestion => ({ type, content, ...(options ? { options } : {}), tags, ...extra });

const V = 'tag-verilog';
const D = 'tag-vi-mach-so';

/** Numbered from 1; the first six are one question of each type. */
const SEED_QUESTIONS: SeedQuestion[] = [
  q(
    'single_choice',
    'Trong Verilog, kiểu dữ liệu nào dùng để nối dây giữa các khối và được gán bằng assign?',
    ['*wire', 'reg', 'integer', 'real'],
    [V],
    {
      media: [{ mediaId: mediaIdOf(1), mediaType: 'video' }],
      explanation: 'Phép gán liên tục assign chỉ áp dụng cho kiểu net như wire.',
    },
  ),
  q(
    'multi_choice',
    'Những khối nào sau đây là mạch tuần tự?',
    ['*Flip-flop D', 'Bộ dồn kênh 4:1', '*Thanh ghi dịch', 'Bộ giải mã 3:8'],
    [D],
    { media: [{ mediaId: pictureIdOf(1), mediaType: 'image' }] },
  ),
  q(
    'true_false',
    'Phép gán không chặn (<=) nên dùng trong khối always mô tả mạch tuần tự.',
    ['*T:Đúng', 'F:Sai'],
    [V],
  ),
  q(
    'ordering',
    'Sắp xếp các bước của luồng thiết kế vi mạch số theo đúng thứ tự.',
    ['Viết mô tả RTL', 'Mô phỏng chức năng', 'Tổng hợp logic', 'Đặt và đi dây'],
    [D],
    { media: [{ mediaId: mediaIdOf(2), mediaType: 'document' }] },
  ),
  q('fill_in', 'Từ khoá Verilog dùng để bắt đầu khai báo một mô-đun là gì?', ['module'], [V]),
  q(
    'essay',
    'Trình bày sự khác nhau giữa máy trạng thái Moore và Mealy, kèm một ví dụ ứng dụng.',
    undefined,
    [D],
    { media: [{ mediaId: pictureIdOf(2), mediaType: 'image' }] },
  ),
  q(
    'single_choice',
    'Một bộ đếm 4 bit đếm được tối đa bao nhiêu trạng thái?',
    ['8', '*16', '15', '32'],
    [D],
  ),
  q('true_false', 'Khối always @(*) mô tả mạch tổ hợp.', ['*T:Đúng', 'F:Sai'], [V]),
  q('fill_in', 'Viết tắt của "Register Transfer Level" là gì?', ['RTL', 'R.T.L'], [D]),
  q(
    'multi_choice',
    'Những toán tử nào là toán tử thu gọn (reduction) trong Verilog?',
    ['*&a', '*^a', 'a && b', 'a + b'],
    [V],
  ),
  q(
    'single_choice',
    'Toán tử nào ghép hai vector thành một vector dài hơn?',
    ['*{a, b}', 'a & b', 'a << b', 'a ? b : c'],
    [V],
  ),
  q('true_false', 'Một mạch tổ hợp có thể chứa phần tử nhớ.', ['T:Đúng', '*F:Sai'], [D]),
  q(
    'ordering',
    'Sắp xếp các mức trừu tượng từ cao xuống thấp.',
    ['Hệ thống', 'RTL', 'Cổng logic', 'Transistor'],
    [D],
  ),
  q(
    'essay',
    'Viết mô-đun Verilog cho bộ đếm lên 4 bit có tín hiệu reset đồng bộ và giải thích từng khối.',
    undefined,
    [V],
  ),
];

const letters = 'ABCDEFGHIJ';

function bankQuestion(seed: SeedQuestion, n: number, authorId: string | null, now: number) {
  const answers = (seed.options ?? []).map((raw, i) => {
    const text = raw.startsWith('*') ? raw.slice(1) : raw;
    const [key, content] =
      seed.type === 'true_false' ? (text.split(':') as [string, string]) : [letters[i]!, text];
    return { id: `${questionId(n)}-o${i}`, optionKey: key, content, position: i, raw };
  });
  const everyOptionCorrect = seed.type === 'ordering' || seed.type === 'fill_in';
  const question: BankQuestion = {
    id: questionId(n),
    orgId: ORG_IDS.bachKhoa,
    type: seed.type,
    content: seed.content,
    explanation: seed.explanation ?? null,
    difficulty: 2 + (n % 3),
    isPublic: n % 2 === 0,
    status: 'published',
    answers: answers.map(({ raw: _raw, ...o }) => o),
    correctKeys: answers
      .filter((o) => everyOptionCorrect || o.raw.startsWith('*'))
      .map((o) => o.optionKey),
    media: (seed.media ?? []).map((m, i) => ({ ...m, id: `${questionId(n)}-m${i}` })),
    tagIds: seed.tags,
    createdBy: authorId,
    updatedAt: now - 20 * DAY,
  };
  return question;
}

/** Question bank, tests, exam schedules and the demo learners' attempts. */
export function seedExams(db: Database, now: number): void {
  const { exams, learning } = db;
  const teacher = db.findUserByEmail('le.thu@lumora.vn');
  const an = db.findUserByEmail('hocvien.an@lumora.vn')!;
  const binh = db.findUserByEmail('hocvien.binh@lumora.vn')!;
  for (const { n, title, picture } of PICTURES) {
    learning.media.set(pictureIdOf(n), {
      id: pictureIdOf(n),
      orgId: ORG_IDS.bachKhoa,
      type: 'image',
      title,
      fileName: picture.path.split('/').pop()!,
      mimeType: 'image/png',
      sizeBytes: 4_096,
      durationSec: null,
      pages: null,
      cdnPath: picture.path,
      thumbnailPath: picture.path,
      embedPath: null,
    });
  }
  SEED_QUESTIONS.forEach((seed, i) => {
    const question = bankQuestion(seed, i + 1, teacher?.id ?? null, now);
    exams.questions.set(question.id, question);
  });

  let testCount = 0;
  const addTest = (name: string, type: 'quiz' | 'midterm' | 'final', numbers: number[]) => {
    const id = testId(++testCount);
    exams.tests.set(id, {
      id,
      orgId: ORG_IDS.bachKhoa,
      name,
      type,
      description: null,
      status: 'published',
      questions: numbers.map((n, position) => ({ questionId: questionId(n), position })),
      parts: [],
      updatedAt: now - 15 * DAY,
    });
    return id;
  };

  const baseSchedule = {
    orgId: ORG_IDS.bachKhoa,
    passScore: 5,
    shuffleQuestions: false,
    isPublic: false,
    classId: null,
    courseId: null,
    studentId: null,
    reminderLeadMinutes: [1440, 30],
    createdAt: now - 20 * DAY,
  };

  // Quizzes of the course lectures use in-course schedules over their own tests.
  const pool = [1, 7, 2, 8, 3, 9, 5, 10, 11, 12, 4, 13];
  for (const quiz of learning.quizzes.values()) {
    const numbers = pool.slice(0, Math.min(quiz.questionCount, pool.length));
    quiz.questionCount = numbers.length;
    exams.schedules.set(quiz.scheduleId, {
      ...baseSchedule,
      id: quiz.scheduleId,
      testId: addTest(quiz.title, 'quiz', numbers),
      type: 'in_course',
      startAt: null,
      endAt: null,
      durationMin: quiz.durationMin,
      attemptLimit: quiz.attemptsAllowed,
      assignedUserIds: [],
    });
  }

  // A short review quiz that the demo learner has already failed once (lecture 1.1).
  const reviewQuizNumber = learning.quizzes.size + 1;
  const reviewQuiz = {
    id: quizIdOf(reviewQuizNumber),
    orgId: ORG_IDS.bachKhoa,
    title: 'Ôn tập nhanh: quy trình thiết kế',
    questionCount: 4,
    durationMin: 10,
    scheduleId: examScheduleId(reviewQuizNumber),
    autoApproveLimit: 3,
    attemptsAllowed: 3,
  };
  learning.quizzes.set(reviewQuiz.id, reviewQuiz);
  const firstLecture = lectureId(1, 1, 1);
  learning.addItem({
    id: learning.newItemId(),
    lectureId: firstLecture,
    itemType: 'quiz',
    title: null,
    position: learning.itemsOf(firstLecture).length + 1,
    mediaId: null,
    quizId: reviewQuiz.id,
    isRequired: false,
    isGate: false,
    videoPct: null,
    documentRule: null,
    minScore: null,
  });
  exams.schedules.set(reviewQuiz.scheduleId, {
    ...baseSchedule,
    id: reviewQuiz.scheduleId,
    testId: addTest(reviewQuiz.title, 'quiz', [4, 3, 9, 12]),
    type: 'in_course',
    startAt: null,
    endAt: null,
    durationMin: reviewQuiz.durationMin,
    attemptLimit: reviewQuiz.attemptsAllowed,
    courseId: courseId(1),
    assignedUserIds: [],
  });

  const centralized = (
    n: number,
    testName: string,
    numbers: number[],
    fields: Pick<ExamSchedule, 'startAt' | 'endAt' | 'durationMin' | 'attemptLimit'>,
  ): ExamSchedule => {
    const schedule: ExamSchedule = {
      ...baseSchedule,
      ...fields,
      id: examScheduleId(n),
      testId: addTest(testName, n === 104 ? 'final' : 'midterm', numbers),
      type: 'centralized',
      assignedUserIds: [an.id, binh.id],
    };
    exams.schedules.set(schedule.id, schedule);
    return schedule;
  };
  const six = [1, 2, 3, 4, 5, 6];
  centralized(101, 'Thi giữa kỳ: Verilog cơ bản', [1, 7, 8, 11, 12], {
    startAt: now + 3 * DAY,
    endAt: now + 3 * DAY + 120 * MINUTE,
    durationMin: 60,
    attemptLimit: 1,
  });
  centralized(102, 'Bài thi thử: sáu dạng câu hỏi', six, {
    startAt: now - DAY,
    endAt: now + 30 * DAY,
    durationMin: 45,
    attemptLimit: 3,
  });
  const running = centralized(103, 'Kiểm tra 15 phút: mạch tổ hợp', [7, 8, 9, 10], {
    startAt: now - DAY,
    endAt: now + 7 * DAY,
    durationMin: 30,
    attemptLimit: 1,
  });
  const ended = centralized(104, 'Thi cuối kỳ thử: thiết kế số', [1, 2, 3, 7, 8], {
    startAt: now - 10 * DAY,
    endAt: now - 9 * DAY,
    durationMin: 60,
    attemptLimit: 1,
  });
  centralized(105, 'Kiểm tra nhanh một phút', [3, 8], {
    startAt: now - DAY,
    endAt: now + 30 * DAY,
    durationMin: 1,
    attemptLimit: 5,
  });
  centralized(106, 'Tự luận: máy trạng thái', [6, 14, 7], {
    startAt: now - DAY,
    endAt: now + 30 * DAY,
    durationMin: null,
    attemptLimit: 3,
  });
  const chapterTest = centralized(107, 'Kiểm tra chương 1: nhập môn Verilog', [1, 8, 11, 12], {
    startAt: now - 2 * DAY,
    endAt: now + 14 * DAY,
    durationMin: 20,
    attemptLimit: 1,
  });

  let attemptCount = 0;
  const addAttempt = (
    schedule: ExamSchedule,
    userId: string,
    startedAt: number,
    answers: Record<number, Omit<SavedAnswer, 'savedAt'>>,
    submittedAt: number | null,
  ): ExamAttempt => {
    const test = exams.tests.get(schedule.testId)!;
    const questionIds = exams.questionIdsOf(test);
    const attempt: ExamAttempt = {
      id: attemptId(++attemptCount),
      scheduleId: schedule.id,
      userId,
      status: submittedAt === null ? 'in_progress' : 'submitted',
      startedAt,
      submittedAt,
      questionIds,
      optionOrder: Object.fromEntries(
        questionIds.map((id) => {
          const question = exams.questions.get(id)!;
          const keys = question.answers.map((o) => o.optionKey);
          // A fixed, visibly shuffled order keeps the seed reproducible.
          const shown =
            question.type === 'ordering'
              ? [...keys].reverse()
              : question.type === 'fill_in' || question.type === 'essay'
                ? []
                : keys;
          return [id, shown];
        }),
      ),
      answers: new Map(
        Object.entries(answers).map(([n, a]) => [
          questionId(Number(n)),
          { ...a, savedAt: startedAt + MINUTE },
        ]),
      ),
      grades: new Map(),
      scoreRaw: null,
      scorePercent: null,
      passed: null,
      quizRequestId: null,
    };
    if (submittedAt !== null) {
      for (const id of questionIds) {
        const correct = isAnswerCorrect(exams.questions.get(id)!, attempt.answers.get(id));
        if (correct !== null) {
          attempt.grades.set(id, {
            score: correct ? FULL_MARKS : 0,
            isCorrect: correct,
            gradedBy: null,
          });
        }
      }
      const score = attemptScore(questionIds.map((id) => attempt.grades.get(id)?.score ?? null));
      if (score !== null) {
        attempt.status = 'graded';
        attempt.scoreRaw = score;
        attempt.scorePercent = Math.round(score * 10);
        attempt.passed = isPassed(score, schedule.passScore);
      }
    }
    exams.attempts.set(attempt.id, attempt);
    return attempt;
  };
  const pick = (...keys: string[]) => ({ selectedKeys: keys, answerText: null });

  addAttempt(running, an.id, now - 5 * MINUTE, { 7: pick('B'), 8: pick('T') }, null);
  // 4 of 5 right: 8/10, passed.
  addAttempt(
    ended,
    an.id,
    ended.startAt! + 10 * MINUTE,
    { 1: pick('A'), 2: pick('A', 'C'), 3: pick('T'), 7: pick('B'), 8: pick('F') },
    ended.startAt! + 42 * MINUTE,
  );
  // 3 of 4 right: 7.5/10 with a single attempt allowed.
  addAttempt(
    chapterTest,
    an.id,
    now - DAY,
    { 1: pick('A'), 8: pick('T'), 11: pick('A'), 12: pick('T') },
    now - DAY + 12 * MINUTE,
  );

  // The failed review quiz: one used window and a graded attempt of 2.5/10.
  const failedAt = now - 2 * DAY;
  const failed = addAttempt(
    exams.schedules.get(reviewQuiz.scheduleId)!,
    an.id,
    failedAt,
    {
      4: pick('D', 'C', 'B', 'A'),
      3: pick('T'),
      9: { selectedKeys: [], answerText: 'RLT' },
      12: pick('T'),
    },
    failedAt + 6 * MINUTE,
  );
  const request = {
    id: fixedId('9a11e000', 1),
    userId: an.id,
    lectureId: firstLecture,
    quizId: reviewQuiz.id,
    attemptNo: 1,
    status: 'used' as const,
    note: null,
    resolverNote: null,
    resolution: null,
    createdAt: failedAt - 10 * MINUTE,
    windowEnd: failedAt - 10 * MINUTE + DAY,
    resolvedAt: failedAt - 10 * MINUTE,
  };
  learning.quizRequests.push(request);
  failed.quizRequestId = request.id;
  learning.quizAttempts.push({
    id: failed.id,
    userId: an.id,
    quizId: reviewQuiz.id,
    lectureId: firstLecture,
    score: failed.scoreRaw!,
    submittedAt: failed.submittedAt!,
  });

  // A draft in the second organization, where some teachers may only read.
  const saoMaiTest = testId(++testCount);
  exams.tests.set(saoMaiTest, {
    id: saoMaiTest,
    orgId: ORG_IDS.saoMai,
    name: 'Kiểm tra đầu vào kỹ sư thiết kế',
    type: 'entrance',
    description: 'Kiến thức nền về mạch số và Verilog.',
    status: 'draft',
    questions: [],
    parts: [],
    updatedAt: now - 3 * DAY,
  });
}
