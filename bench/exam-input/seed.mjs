// An exam of `count` questions of mixed types, built through the service's REST API the way
// staff build one (questions in the bank → a test → a schedule assigned to one learner).
import { api, asOrg, signIn } from '../support/standIn.mjs';

export const BACH_KHOA = '0b6f3c1e-1a2b-4c3d-8e4f-000000000002';
const TEACHER = 'vo.lan@lumora.vn';

const TYPES = ['single_choice', 'multi_choice', 'ordering', 'essay', 'true_false', 'fill_in'];

function questionBody(type, n) {
  const content = `Câu ${n}: mô tả hoạt động của khối ${type} trong thiết kế mạch số (bench).`;
  const base = { type, content, difficulty: 1 + (n % 5), isPublic: false, status: 'published' };
  switch (type) {
    case 'single_choice':
    case 'multi_choice':
      return {
        ...base,
        answers: ['A', 'B', 'C', 'D'].map((key, i) => ({
          key,
          content: `Phương án ${key} của câu ${n}`,
          correct: i === 0 || (type === 'multi_choice' && i === 2),
        })),
      };
    case 'true_false':
      return {
        ...base,
        answers: [
          { key: 'T', content: 'Đúng', correct: true },
          { key: 'F', content: 'Sai', correct: false },
        ],
      };
    case 'ordering':
      return {
        ...base,
        answers: ['1', '2', '3', '4', '5'].map((key) => ({
          key,
          content: `Bước ${key} của quy trình ${n}`,
          correct: true,
        })),
      };
    case 'fill_in':
      return { ...base, answers: [{ key: 'A', content: 'flip-flop', correct: true }] };
    default:
      return { ...base, answers: [] };
  }
}

/** Returns { scheduleId, learner } (the learner's signed-in session). */
export async function seedExam(
  standIn,
  { count = 200, learnerEmail = 'hocvien.an@lumora.vn' } = {},
) {
  const teacher = await asOrg(standIn, await signIn(standIn, TEACHER), BACH_KHOA);
  const learner = await signIn(standIn, learnerEmail);
  const questionIds = [];
  // A few at a time: the stand-in answers quickly, and the order of the test stays the order made.
  for (let n = 1; n <= count; n += 10) {
    const batch = [];
    for (let k = n; k < n + 10 && k <= count; k++) {
      batch.push(
        api(standIn, teacher, 'POST', '/questions', questionBody(TYPES[(k - 1) % TYPES.length], k)),
      );
    }
    for (const q of await Promise.all(batch)) questionIds.push(q.id);
  }
  const test = await api(standIn, teacher, 'POST', '/tests', {
    name: `Bài thi ${count} câu (bench)`,
    type: 'midterm',
  });
  for (const questionId of questionIds) {
    await api(standIn, teacher, 'POST', `/tests/${test.id}/questions`, { questionId });
  }
  await api(standIn, teacher, 'PATCH', `/tests/${test.id}`, { status: 'published' });
  const schedule = await api(standIn, teacher, 'POST', '/exam-schedules', {
    testId: test.id,
    type: 'centralized',
    studentId: learner.user.id,
    durationMin: 600,
    shuffleQuestions: false,
  });
  return { scheduleId: schedule.id, learner };
}
