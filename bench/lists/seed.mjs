// The long lists of the bench, built through the service's REST API the way staff build them:
// `courseCount` published courses in the learner's organization, and one published course of
// `lectureCount` lectures (in a few chapters) the learner is granted.
import { api, asOrg, signIn } from '../support/standIn.mjs';

export const BACH_KHOA = '0b6f3c1e-1a2b-4c3d-8e4f-000000000002';
const TEACHER = 'vo.lan@lumora.vn';

const SUBJECTS = [
  'Thiết kế vi mạch số',
  'Mạch tương tự CMOS',
  'Kiểm thử và DFT',
  'Tổng hợp logic',
  'Bố trí và định tuyến',
  'Xác minh bằng UVM',
  'Thiết kế công suất thấp',
  'Kiến trúc SoC',
];
const LEVELS = ['cơ bản', 'nâng cao', 'thực hành', 'chuyên sâu', 'ứng dụng'];

/** A title that differs from its neighbours, so a search narrows the list step by step. */
export const courseTitle = (n) =>
  `${SUBJECTS[n % SUBJECTS.length]} ${LEVELS[Math.floor(n / SUBJECTS.length) % LEVELS.length]} — khoá ${n}`;

export const lectureTitle = (n) =>
  `${SUBJECTS[n % SUBJECTS.length]}: bài ${n} về ${LEVELS[n % LEVELS.length]} và đo kiểm`;

/** Runs `make(i)` for i in [0, count), `width` requests at a time, in order of i. */
async function inBatches(count, width, make) {
  const out = [];
  for (let start = 0; start < count; start += width) {
    const batch = [];
    for (let i = start; i < Math.min(count, start + width); i++) batch.push(make(i));
    out.push(...(await Promise.all(batch)));
  }
  return out;
}

async function publishedCourse(standIn, teacher, name) {
  const course = await api(standIn, teacher, 'POST', '/courses', {
    name,
    description: `Khoá học dùng để đo (bench): ${name}.`,
  });
  await api(standIn, teacher, 'PATCH', `/courses/${course.id}/status`, { status: 'published' });
  return course;
}

/** Returns { learner, bigCourseId }. */
export async function seedLists(
  standIn,
  {
    courseCount = 2000,
    lectureCount = 500,
    chapters = 5,
    learnerEmail = 'hocvien.an@lumora.vn',
  } = {},
  progress = () => {},
) {
  const teacher = await asOrg(standIn, await signIn(standIn, TEACHER), BACH_KHOA);
  const learner = await signIn(standIn, learnerEmail);

  const big = await api(standIn, teacher, 'POST', '/courses', {
    name: `Khoá học ${lectureCount} bài giảng (bench)`,
    description: 'Một khoá học rất dài để đo mục lục.',
  });
  const chapterIds = [];
  for (let c = 0; c < chapters; c++) {
    const chapter = await api(standIn, teacher, 'POST', '/chapters', {
      courseId: big.id,
      name: `Chương ${c + 1}: ${SUBJECTS[c % SUBJECTS.length]}`,
    });
    chapterIds.push(chapter.id);
  }
  const perChapter = Math.ceil(lectureCount / chapters);
  // Lectures of a chapter are made one at a time so their order is the order of the numbers.
  await Promise.all(
    chapterIds.map(async (chapterId, c) => {
      for (let l = 0; l < perChapter && c * perChapter + l < lectureCount; l++) {
        await api(standIn, teacher, 'POST', '/lectures', {
          chapterId,
          title: lectureTitle(c * perChapter + l + 1),
        });
      }
    }),
  );
  await api(standIn, teacher, 'PATCH', `/courses/${big.id}/status`, { status: 'published' });
  await api(standIn, teacher, 'POST', '/enrollments', {
    resourceType: 'course',
    studentId: learner.user.id,
    courseId: big.id,
  });
  progress(`a course of ${lectureCount} lectures`);

  await inBatches(courseCount - 1, 16, (i) =>
    publishedCourse(standIn, teacher, courseTitle(i + 1)),
  );
  progress(`${courseCount} published courses`);
  return { learner, bigCourseId: big.id };
}
