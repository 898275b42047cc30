import {
  CDN_FILES,
  coverPath,
  LARGE_PDF_PAGES,
  SAMPLE_VIDEO_SECONDS,
  SMALL_PDF_PAGES,
} from '../cdn/layout.js';
import { vietnamDateAfter } from '../learning/dates.js';
import type { Database } from './database.js';
import {
  DEFAULT_UNLOCK_SETTINGS,
  type CourseUnlockSettings,
  type DocumentRule,
  type EnrollmentResource,
  type LectureGate,
} from './learning-types.js';
import { ORG_IDS } from './seed.js';

const DAY = 24 * 3600 * 1000;
const fixedId = (kind: string, n: number) =>
  `${kind}-0000-4000-8000-${n.toString().padStart(12, '0')}`;

export const courseId = (n: number) => fixedId('c0a5e000', n);
const chapterId = (course: number, chapter: number) => fixedId('c4a97e00', course * 100 + chapter);
export const lectureId = (course: number, chapter: number, lecture: number) =>
  fixedId('1ec70e00', course * 10000 + chapter * 100 + lecture);
const mediaId = (n: number) => fixedId('3ed1a000', n);
const quizId = (n: number) => fixedId('9b12e000', n);
const scheduleId = (n: number) => fixedId('5c4ed000', n);
const enrollmentId = (n: number) => fixedId('e7011000', n);

type SeedItem =
  | { video: string; pct?: number; embedded?: boolean; optional?: boolean }
  | { doc: string; large?: boolean; rule?: DocumentRule; optional?: boolean }
  | {
      quiz: string;
      questions: number;
      minutes: number | null;
      minScore?: number;
      gate?: boolean;
      optional?: boolean;
    };

interface SeedLecture {
  title: string;
  description?: string;
  price?: number;
  gate?: LectureGate;
  items: SeedItem[];
}

interface SeedChapter {
  title: string;
  description?: string;
  price?: number;
  startOpen?: boolean;
  lectures: SeedLecture[];
}

export interface SeedCourse {
  n: number;
  slug: string;
  org: keyof typeof ORG_IDS;
  title: string;
  description: string;
  priceVnd: number;
  status: 'draft' | 'published';
  deleted?: boolean;
  publishedDaysAgo: number;
  instructor: string | null;
  tags: string[];
  unlock?: Partial<CourseUnlockSettings>;
  chapters: SeedChapter[];
}

export const SEED_TAGS = [
  { id: 'tag-vi-mach-so', name: 'Vi mạch số', color: '#2563eb' },
  { id: 'tag-tuong-tu', name: 'Mạch tương tự', color: '#db2777' },
  { id: 'tag-xac-minh', name: 'Xác minh', color: '#059669' },
  { id: 'tag-vat-ly', name: 'Thiết kế vật lý', color: '#d97706' },
  { id: 'tag-verilog', name: 'Verilog', color: '#7c3aed' },
  { id: 'tag-fpga', name: 'FPGA', color: null },
];

/** Two plain lectures per chapter: a video and its slides. */
function plainChapter(title: string, lectures: [string, string], price?: number): SeedChapter {
  return {
    title,
    ...(price === undefined ? {} : { price }),
    lectures: lectures.map((lecture) => ({
      title: lecture,
      ...(price === undefined ? {} : { price: Math.round(price / 2) }),
      items: [{ video: `Video: ${lecture}` }, { doc: `Slide: ${lecture}` }],
    })),
  };
}

export const SEED_COURSES: SeedCourse[] = [
  {
    n: 1,
    slug: 'thiet-ke-vi-mach-so-verilog',
    org: 'bachKhoa',
    title: 'Thiết kế vi mạch số với Verilog',
    description:
      'Từ cú pháp Verilog HDL đến mạch tuần tự, máy trạng thái, testbench và tổng hợp logic. Khoá học nền tảng cho kỹ sư thiết kế RTL.',
    priceVnd: 0,
    status: 'published',
    publishedDaysAgo: 40,
    instructor: 'le.thu@lumora.vn',
    tags: ['tag-vi-mach-so', 'tag-verilog'],
    chapters: [
      {
        title: 'Nhập môn Verilog HDL',
        description: 'Quy trình thiết kế vi mạch số và những viên gạch đầu tiên của Verilog.',
        lectures: [
          {
            title: 'Tổng quan quy trình thiết kế vi mạch số',
            description:
              'Các bước từ đặc tả, RTL, mô phỏng, tổng hợp đến layout và tape-out.\nVai trò của kỹ sư front-end và back-end.',
            items: [
              { video: 'Quy trình thiết kế từ RTL đến GDSII' },
              { doc: 'Slide: Tổng quan thiết kế vi mạch số' },
            ],
          },
          {
            title: 'Kiểu dữ liệu và toán tử trong Verilog',
            description: 'wire, reg, vector, hằng số và các nhóm toán tử thường gặp.',
            items: [
              { video: 'Kiểu dữ liệu wire và reg', pct: 90 },
              { doc: 'Giáo trình Verilog (bản đầy đủ)', large: true, rule: 'last_page' },
            ],
          },
          {
            title: 'Mô tả mạch tổ hợp với assign và always',
            items: [
              { video: 'Mạch tổ hợp: bộ cộng, bộ dồn kênh, bộ giải mã' },
              { quiz: 'Kiểm tra: mạch tổ hợp', questions: 10, minutes: 15, gate: true },
            ],
          },
        ],
      },
      {
        title: 'Mạch tuần tự và máy trạng thái',
        description: 'Flip-flop, thanh ghi, bộ đếm và máy trạng thái hữu hạn.',
        lectures: [
          {
            title: 'Flip-flop, thanh ghi và bộ đếm',
            // Only the unlocking quiz matters for the next lecture here.
            gate: {
              gateOff: false,
              requireCompletion: false,
              itemProgression: null,
              onAttemptsExhausted: null,
            },
            items: [
              { video: 'Flip-flop D và thanh ghi dịch' },
              { doc: 'Slide: Bộ đếm đồng bộ và không đồng bộ' },
              {
                quiz: 'Quiz mở khoá: mạch tuần tự',
                questions: 8,
                minutes: 20,
                minScore: 7,
                gate: true,
              },
            ],
          },
          {
            title: 'Thiết kế máy trạng thái hữu hạn (FSM)',
            items: [
              { video: 'Máy Moore và máy Mealy' },
              { doc: 'Slide: Mã hoá trạng thái one-hot và nhị phân' },
            ],
          },
        ],
      },
      {
        title: 'Kiểm chứng và tổng hợp',
        lectures: [
          {
            title: 'Viết testbench và mô phỏng',
            items: [
              { video: 'Testbench tự kiểm tra', embedded: true },
              { doc: 'Slide: Cấu trúc một testbench' },
            ],
          },
          {
            title: 'Tổng hợp logic và phân tích định thời',
            items: [
              { video: 'Tổng hợp logic với ràng buộc định thời' },
              { quiz: 'Bài kiểm tra cuối khoá', questions: 20, minutes: null },
            ],
          },
        ],
      },
    ],
  },
  {
    n: 2,
    slug: 'mach-tuong-tu-cmos',
    org: 'bachKhoa',
    title: 'Phân tích và thiết kế mạch tương tự CMOS',
    description: 'Mô hình MOSFET, khuếch đại một tầng, gương dòng, op-amp hai tầng và bù tần số.',
    priceVnd: 1_500_000,
    status: 'published',
    publishedDaysAgo: 120,
    instructor: 'vo.lan@lumora.vn',
    tags: ['tag-tuong-tu'],
    chapters: [
      plainChapter(
        'Linh kiện MOS',
        ['Mô hình tín hiệu lớn của MOSFET', 'Mô hình tín hiệu nhỏ'],
        600_000,
      ),
      plainChapter(
        'Khuếch đại',
        ['Khuếch đại nguồn chung', 'Op-amp hai tầng và bù Miller'],
        900_000,
      ),
    ],
  },
  {
    n: 3,
    slug: 'kiem-thu-xac-minh-soc',
    org: 'bachKhoa',
    title: 'Kiểm thử và xác minh SoC',
    description:
      'Kế hoạch xác minh, SystemVerilog assertion, độ phủ chức năng và môi trường UVM cho hệ thống trên chip.',
    priceVnd: 2_490_000,
    status: 'published',
    publishedDaysAgo: 20,
    instructor: 'le.thu@lumora.vn',
    tags: ['tag-xac-minh', 'tag-verilog'],
    unlock: { progressionMode: 'free' },
    chapters: [
      plainChapter('Kế hoạch xác minh', [
        'Đặc tả và kế hoạch xác minh',
        'Độ phủ mã và độ phủ chức năng',
      ]),
      plainChapter('UVM', ['Kiến trúc môi trường UVM', 'Sequence và scoreboard']),
    ],
  },
  {
    n: 4,
    slug: 'thiet-ke-vat-ly-asic',
    org: 'bachKhoa',
    title: 'Quy trình thiết kế vật lý ASIC',
    description:
      'Floorplan, đặt cell, cây xung nhịp, đi dây và kiểm tra DRC/LVS trước khi tape-out.',
    priceVnd: 990_000,
    status: 'published',
    publishedDaysAgo: 5,
    instructor: 'le.thu@lumora.vn',
    tags: ['tag-vat-ly'],
    chapters: [
      plainChapter(
        'Floorplan và đặt cell',
        ['Floorplan và mạng cấp nguồn', 'Đặt cell và tối ưu'],
        500_000,
      ),
      plainChapter(
        'Xung nhịp và đi dây',
        ['Tổng hợp cây xung nhịp', 'Đi dây và kiểm tra DRC/LVS'],
        500_000,
      ),
    ],
  },
  {
    n: 5,
    slug: 'adc-dac-cong-suat-thap',
    org: 'bachKhoa',
    title: 'Thiết kế bộ chuyển đổi ADC/DAC công suất thấp',
    description: 'Kiến trúc SAR ADC, DAC điện dung và kỹ thuật giảm công suất.',
    priceVnd: 1_200_000,
    status: 'draft',
    publishedDaysAgo: 60,
    instructor: 'vo.lan@lumora.vn',
    tags: ['tag-tuong-tu'],
    chapters: [plainChapter('SAR ADC', ['Nguyên lý xấp xỉ liên tiếp', 'DAC điện dung'])],
  },
  {
    n: 6,
    slug: 'nhap-mon-fpga',
    org: 'bachKhoa',
    title: 'Nhập môn FPGA',
    description: 'Kiến trúc FPGA và luồng thiết kế trên bo mạch phát triển.',
    priceVnd: 0,
    status: 'published',
    deleted: true,
    publishedDaysAgo: 300,
    instructor: 'le.thu@lumora.vn',
    tags: ['tag-fpga'],
    chapters: [plainChapter('Kiến trúc FPGA', ['LUT và khối logic', 'Luồng thiết kế FPGA'])],
  },
  {
    n: 7,
    slug: 'co-so-dien-tu-so',
    org: 'bachKhoa',
    title: 'Cơ sở điện tử số',
    description: 'Đại số Boole, bìa Karnaugh và các cổng logic cơ bản.',
    priceVnd: 0,
    status: 'published',
    publishedDaysAgo: 200,
    instructor: 'vo.lan@lumora.vn',
    tags: ['tag-vi-mach-so'],
    chapters: [plainChapter('Logic tổ hợp', ['Đại số Boole', 'Rút gọn bằng bìa Karnaugh'])],
  },
  {
    n: 8,
    slug: 'soc-risc-v-doanh-nghiep',
    org: 'saoMai',
    title: 'Thiết kế SoC RISC-V cho doanh nghiệp',
    description: 'Khoá học nội bộ của Công ty Vi mạch Sao Mai.',
    priceVnd: 3_000_000,
    status: 'published',
    publishedDaysAgo: 15,
    instructor: 'pham.nam@lumora.vn',
    tags: [],
    chapters: [plainChapter('Lõi RISC-V', ['Tập lệnh RV32I', 'Đường ống năm tầng'])],
  },
];

interface SeedGrant {
  n: number;
  email: string;
  course: number;
  resource?: { type: Exclude<EnrollmentResource, 'course'>; chapter: number; lecture?: number };
  status?: 'active' | 'revoked';
  /** Days from the seeding day; null is unbounded. */
  startDays: number | null;
  endDays: number | null;
  type?: 'self' | 'granted';
}

/** Grants in every state the learner screens tell apart. */
export const SEED_GRANTS: SeedGrant[] = [
  { n: 1, email: 'hocvien.an@lumora.vn', course: 1, startDays: -30, endDays: 60, type: 'self' },
  { n: 2, email: 'hocvien.an@lumora.vn', course: 2, startDays: -200, endDays: -10 },
  { n: 3, email: 'hocvien.an@lumora.vn', course: 3, startDays: 14, endDays: 200 },
  { n: 4, email: 'hocvien.an@lumora.vn', course: 5, startDays: -20, endDays: null },
  { n: 5, email: 'hocvien.an@lumora.vn', course: 6, startDays: -100, endDays: null },
  {
    n: 6,
    email: 'hocvien.an@lumora.vn',
    course: 7,
    startDays: -90,
    endDays: null,
    status: 'revoked',
  },
  { n: 7, email: 'hocvien.binh@lumora.vn', course: 1, startDays: -2, endDays: null, type: 'self' },
  {
    n: 8,
    email: 'hocvien.binh@lumora.vn',
    course: 4,
    resource: { type: 'chapter', chapter: 1 },
    startDays: -2,
    endDays: null,
  },
  {
    n: 9,
    email: 'hocvien.binh@lumora.vn',
    course: 4,
    resource: { type: 'lecture', chapter: 2, lecture: 2 },
    startDays: -2,
    endDays: null,
  },
  { n: 10, email: 'vo.lan+hocvien@lumora.vn', course: 3, startDays: -1, endDays: null },
];

/** Learner activity so that the demo learner is part-way through the Verilog course. */
function seedActivity(db: Database, now: number): void {
  const { learning } = db;
  const an = db.findUserByEmail('hocvien.an@lumora.vn')!;
  const first = learning.itemsOf(lectureId(1, 1, 1));
  const second = learning.itemsOf(lectureId(1, 1, 2));
  const at = now - 3 * DAY;
  for (const lecture of [lectureId(1, 1, 1), lectureId(1, 1, 2)]) {
    learning.lectureProgress.set(`${an.id}:${lecture}`, {
      userId: an.id,
      lectureId: lecture,
      openedAt: at,
      reportedPercent: 0,
      reportedCompleted: false,
      updatedAt: at,
    });
  }
  const watch = (media: string, watchedSec: number, positionSec: number) =>
    learning.videoProgress.set(`${an.id}:${media}`, {
      userId: an.id,
      mediaId: media,
      positionSec,
      watchedSec,
      completedAt: watchedSec >= 0.8 * SAMPLE_VIDEO_SECONDS ? at : null,
      updatedAt: at,
    });
  watch(first[0]!.mediaId!, SAMPLE_VIDEO_SECONDS, 0);
  learning.documentProgress.set(`${an.id}:${first[1]!.id}`, {
    userId: an.id,
    itemId: first[1]!.id,
    openedAt: at,
    lastPageAt: null,
  });
  watch(second[0]!.mediaId!, SAMPLE_VIDEO_SECONDS / 2, SAMPLE_VIDEO_SECONDS / 2);
}

/** Adds the courses, their content, grants and the demo learner's progress. */
export function seedLearning(db: Database, now: number): void {
  const { learning } = db;
  learning.tags.push(...SEED_TAGS.map((t) => ({ ...t })));
  let mediaCount = 0;
  let quizCount = 0;

  for (const seed of SEED_COURSES) {
    const orgId = ORG_IDS[seed.org];
    learning.courses.set(courseId(seed.n), {
      id: courseId(seed.n),
      orgId,
      title: seed.title,
      description: seed.description,
      thumbnailPath: coverPath(seed.slug),
      priceVnd: seed.priceVnd,
      status: seed.status,
      publishedAt: seed.status === 'published' ? now - seed.publishedDaysAgo * DAY : null,
      deletedAt: seed.deleted ? now - DAY : null,
      tagIds: [...seed.tags],
      instructorId: seed.instructor ? db.findUserByEmail(seed.instructor)!.id : null,
      unlock: { ...DEFAULT_UNLOCK_SETTINGS, ...seed.unlock },
      createdAt: now - (seed.publishedDaysAgo + 10) * DAY,
    });

    seed.chapters.forEach((chapter, c) => {
      learning.chapters.set(chapterId(seed.n, c + 1), {
        id: chapterId(seed.n, c + 1),
        courseId: courseId(seed.n),
        title: chapter.title,
        description: chapter.description ?? null,
        position: c + 1,
        priceVnd: chapter.price ?? null,
        startOpen: chapter.startOpen ?? null,
      });
      chapter.lectures.forEach((lecture, l) => {
        const id = lectureId(seed.n, c + 1, l + 1);
        learning.lectures.set(id, {
          id,
          chapterId: chapterId(seed.n, c + 1),
          courseId: courseId(seed.n),
          title: lecture.title,
          description: lecture.description ?? null,
          position: l + 1,
          priceVnd: lecture.price ?? null,
          gate: lecture.gate ?? null,
        });
        lecture.items.forEach((item, i) => {
          const base = {
            id: learning.newItemId(),
            lectureId: id,
            title: null,
            position: i + 1,
            mediaId: null,
            quizId: null,
            isRequired: !item.optional,
            isGate: false,
            videoPct: null,
            documentRule: null,
            minScore: null,
          };
          if ('video' in item) {
            const media = mediaId(++mediaCount);
            learning.media.set(media, {
              id: media,
              orgId,
              type: 'video',
              title: item.video,
              fileName: `${seed.slug}-${c + 1}-${l + 1}.mp4`,
              mimeType: 'video/mp4',
              sizeBytes: 3_145_728,
              durationSec: SAMPLE_VIDEO_SECONDS,
              pages: null,
              cdnPath: CDN_FILES.hlsPlaylist,
              thumbnailPath: CDN_FILES.poster,
              embedPath: item.embedded ? CDN_FILES.embedPage : null,
            });
            learning.addItem({
              ...base,
              itemType: 'video',
              mediaId: media,
              videoPct: item.pct ?? null,
            });
          } else if ('doc' in item) {
            const media = mediaId(++mediaCount);
            learning.media.set(media, {
              id: media,
              orgId,
              type: 'document',
              title: item.doc,
              fileName: item.large ? 'giao-trinh-verilog.pdf' : 'slide-tong-quan-vi-mach.pdf',
              mimeType: 'application/pdf',
              // Near the generated files; the 512 KiB threshold is what matters.
              sizeBytes: item.large ? 700_000 : 60_000,
              durationSec: null,
              pages: item.large ? LARGE_PDF_PAGES : SMALL_PDF_PAGES,
              cdnPath: item.large ? CDN_FILES.largePdf : CDN_FILES.smallPdf,
              thumbnailPath: null,
              embedPath: null,
            });
            learning.addItem({
              ...base,
              itemType: 'document',
              mediaId: media,
              documentRule: item.rule ?? null,
            });
          } else {
            const quiz = quizId(++quizCount);
            learning.quizzes.set(quiz, {
              id: quiz,
              orgId,
              title: item.quiz,
              questionCount: item.questions,
              durationMin: item.minutes,
              scheduleId: scheduleId(quizCount),
              autoApproveLimit: 3,
              attemptsAllowed: 3,
            });
            learning.addItem({
              ...base,
              itemType: 'quiz',
              quizId: quiz,
              isGate: item.gate ?? false,
              minScore: item.minScore ?? null,
            });
          }
        });
      });
    });
  }

  for (const grant of SEED_GRANTS) {
    const user = db.findUserByEmail(grant.email)!;
    const course = learning.courses.get(courseId(grant.course))!;
    const resourceId = !grant.resource
      ? course.id
      : grant.resource.type === 'chapter'
        ? chapterId(grant.course, grant.resource.chapter)
        : lectureId(grant.course, grant.resource.chapter, grant.resource.lecture ?? 1);
    learning.enrollments.push({
      id: enrollmentId(grant.n),
      userId: user.id,
      orgId: course.orgId,
      courseId: course.id,
      resourceType: grant.resource?.type ?? 'course',
      resourceId,
      type: grant.type ?? 'granted',
      status: grant.status ?? 'active',
      termStart: grant.startDays === null ? null : vietnamDateAfter(now, grant.startDays),
      termEnd: grant.endDays === null ? null : vietnamDateAfter(now, grant.endDays),
      createdAt: now - (grant.startDays === null ? 30 : Math.abs(grant.startDays)) * DAY,
    });
  }
  seedActivity(db, now);
}
