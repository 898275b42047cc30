import { describe, expect, it } from 'vitest';
import { buildOutline, defaultItem, neighbours } from './outline';
import { lectureProgressPatch, seedDoneSet } from './progress';
import type { ItemLock, LearnerCurriculum, LearnerLecture, LectureItem } from './types';
import { itemsOpened, lecturesOpened, unlockedLectureIds, closedItemIds } from './unlocks';

const lock = (open: boolean, done = false, extra: Partial<ItemLock> = {}): ItemLock => ({
  open,
  done,
  reason: null,
  ...extra,
});

const item = (id: string, extra: Partial<LectureItem> = {}): LectureItem => ({
  id,
  itemType: 'video',
  title: id.toUpperCase(),
  ...extra,
});

const lecture = (items: LectureItem[], extra: Partial<LearnerLecture['lecture']> = {}) =>
  ({
    enrollment: { id: 'en1' },
    course: { name: 'Khoá' },
    chapter: { id: 'ch1', name: 'Chương một' },
    lecture: { title: 'Bài', progressPercent: 0, completed: false, ...extra },
    items,
  }) satisfies LearnerLecture;

describe('default item', () => {
  it.each([
    [
      'the first open and unfinished',
      [
        item('a', { lock: lock(true, true) }),
        item('b', { lock: lock(true) }),
        item('c', { lock: lock(false) }),
      ],
      'b',
    ],
    [
      'the first not closed when all open ones are done',
      [item('a', { lock: lock(false) }), item('b', { lock: lock(true, true) })],
      'b',
    ],
    [
      'an item without a lock counts as not closed',
      [item('a', { lock: lock(false) }), item('b')],
      'b',
    ],
    [
      'the first when every item is closed',
      [item('a', { lock: lock(false) }), item('b', { lock: lock(false) })],
      'a',
    ],
    ['none without items', [], null],
  ])('%s', (_name, items, expected) => {
    expect(defaultItem(items)?.id ?? null).toBe(expected);
  });
});

describe('lecture progress after marking items done', () => {
  const three = [item('a'), item('b'), item('c')];

  it.each([
    ['one of three at 0 %', three, {}, ['a'], { progressPercent: 33 }],
    ['all three', three, {}, ['a', 'b', 'c'], { completed: true, progressPercent: 100 }],
    ['67 % against 80 % already recorded', three, { progressPercent: 80 }, ['a', 'b'], null],
    [
      'all of an already completed lecture',
      three,
      { progressPercent: 100, completed: true },
      ['a', 'b', 'c'],
      null,
    ],
    ['ids of other lectures do not count', three, {}, ['a', 'x', 'y'], { progressPercent: 33 }],
  ] as const)('%s', (_name, items, extra, ids, body) => {
    expect(lectureProgressPatch(lecture([...items], extra), new Set(ids))).toEqual(body);
  });

  it('counts finished videos and items the service reports done, plus marks of this page', () => {
    const data = lecture([
      item('v', { videoCompleted: true }),
      item('d', { itemType: 'document', lock: lock(true, true) }),
      item('q', { itemType: 'quiz', lock: lock(true) }),
    ]);
    expect([...seedDoneSet(data)].sort()).toEqual(['d', 'v']);
    // The quiz marked here completes the lecture even though no answer has said so yet.
    expect(lectureProgressPatch(data, seedDoneSet(data, ['q']))).toEqual({
      completed: true,
      progressPercent: 100,
    });
  });
});

const curriculum = (): LearnerCurriculum => ({
  course: { name: 'Khoá', progress: { percent: 0, completedLectures: 0, totalLectures: 3 } },
  chapters: [
    {
      id: 'ch1',
      name: 'Mở đầu',
      progress: { percent: 0, completedLectures: 1, totalLectures: 2 },
      lectures: [
        {
          id: 'l1',
          title: 'Giới thiệu',
          completed: true,
          progressPercent: 100,
          itemCount: 2,
          locked: false,
          lockReason: null,
          items: [
            { id: 'l1a', itemType: 'video', title: 'Video', durationSec: 600 },
            { id: 'l1b', itemType: 'document', title: 'Slide', pages: 12 },
          ],
        },
        {
          id: 'l2',
          title: 'Cổng logic',
          completed: false,
          progressPercent: 0,
          itemCount: 2,
          locked: false,
          lockReason: null,
        },
      ],
    },
    {
      id: 'ch2',
      name: 'Nâng cao',
      progress: { percent: 0, completedLectures: 0, totalLectures: 1 },
      lectures: [
        {
          id: 'l3',
          title: 'Máy trạng thái',
          completed: false,
          progressPercent: 0,
          itemCount: 1,
          locked: true,
          lockReason: { kind: 'previous_lecture', lectureId: 'l2', lectureTitle: 'Cổng logic' },
          items: [{ id: 'l3a', itemType: 'quiz', title: null, questionCount: 10, durationMin: 15 }],
        },
      ],
    },
  ],
});

describe('outline and stepping', () => {
  const current = lecture([
    item('l2a', { mediaDurationSec: 125 }),
    item('l2b', { itemType: 'document', title: null, mediaFileName: 'bai2.pdf', mediaPages: 8 }),
  ]);
  const outline = buildOutline(current, 'l2', curriculum(), new Set());

  it('labels chapters and lectures and describes items', () => {
    expect(outline.currentChapter).toBe(0);
    const [first, second] = outline.chapters;
    expect(first).toMatchObject({ label: 'CHƯƠNG 01', meta: '1/2 bài · 10 phút', done: false });
    expect(second?.lectures[0]).toMatchObject({
      label: 'Bài 01',
      lockText: 'Hoàn thành “Cổng logic” trước',
    });
    expect(first?.lectures[1]?.items.map((i) => [i.name, i.subtitle])).toEqual([
      ['L2A', 'Video · 2m 5s'],
      ['bai2.pdf', 'Slide PDF · 8 trang'],
    ]);
    expect(second?.lectures[0]?.items[0]).toMatchObject({
      name: 'Bài kiểm tra',
      subtitle: '10 câu · 15 phút',
      locked: true,
    });
  });

  it('falls back to the lecture alone when the curriculum does not hold it', () => {
    const alone = buildOutline(current, 'elsewhere', curriculum(), new Set());
    expect(alone.chapters).toHaveLength(1);
    expect(alone.chapters[0]).toMatchObject({ label: null, name: 'Chương một', meta: null });
  });

  it.each([
    ['first item steps back into the previous lecture', 'l2a', ['l1', 'l1b'], ['l2', 'l2b']],
    ['last item steps into the next chapter', 'l2b', ['l2', 'l2a'], ['l3', 'l3a']],
    ['without a selection: nearest items of other lectures', null, ['l1', 'l1b'], ['l3', 'l3a']],
  ])('%s', (_name, selected, previous, next) => {
    const { previous: p, next: n } = neighbours(outline, 'l2', selected);
    expect([p?.lectureId, p?.item.id]).toEqual(previous);
    expect([n?.lectureId, n?.item.id]).toEqual(next);
  });

  it('a locked neighbour carries its lock text; the end of the course has none', () => {
    const { next } = neighbours(outline, 'l2', 'l2b');
    expect(next?.item).toMatchObject({ locked: true, lockText: 'Hoàn thành “Cổng logic” trước' });
    const last = buildOutline(
      lecture([item('l3a', { itemType: 'quiz' })]),
      'l3',
      curriculum(),
      new Set(),
    );
    expect(neighbours(last, 'l3', 'l3a').next).toBeNull();
  });
});

describe('unlock announcements', () => {
  it('names items that were closed and are open now, and nothing the first time', () => {
    const before = [item('a', { lock: lock(true) }), item('b', { lock: lock(false) })];
    const after = [item('a', { lock: lock(true) }), item('b', { lock: lock(true) })];
    expect(itemsOpened(null, after)).toEqual([]);
    expect(itemsOpened(closedItemIds(before), after)).toEqual(['B']);
  });

  it('names lectures unlocked since the previous curriculum', () => {
    const before = curriculum();
    const after = curriculum();
    after.chapters[1]!.lectures[0]!.locked = false;
    expect(lecturesOpened(null, after)).toEqual([]);
    expect(lecturesOpened(unlockedLectureIds(before), after)).toEqual(['Máy trạng thái']);
    expect(lecturesOpened(unlockedLectureIds(after), after)).toEqual([]);
  });
});
