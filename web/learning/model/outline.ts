import { foldForSearch } from '../../core/text/foldForSearch';
import { longDuration, pad2 } from './format';
import {
  curriculumItemFacts,
  itemMeta,
  itemName,
  itemSubtitle,
  lectureItemFacts,
  type ItemFacts,
} from './items';
import { lockText } from './locks';
import type {
  CurriculumChapter,
  CurriculumLecture,
  ItemKind,
  ItemLock,
  LearnerCurriculum,
  LearnerLecture,
  LectureItem,
} from './types';

export interface OutlineItem {
  id: string | null;
  kind: ItemKind;
  name: string;
  subtitle: string;
  done: boolean;
  locked: boolean;
  lockText: string | null;
}

export interface OutlineLecture {
  id: string;
  label: string | null;
  title: string;
  completed: boolean;
  lockText: string | null;
  items: OutlineItem[];
}

export interface OutlineChapter {
  id: string;
  label: string | null;
  name: string;
  meta: string | null;
  done: boolean;
  lectures: OutlineLecture[];
}

export interface Outline {
  chapters: OutlineChapter[];
  /** Index of the chapter holding the current lecture (-1 when not found). */
  currentChapter: number;
}

/** A lock that says "closed" in so many words; a missing lock never closes anything. */
export const explicitlyClosed = (lock: ItemLock | null | undefined): boolean =>
  lock?.open === false;

/** Done: the lock's word when there is a lock, else this page's own record. */
export function isItemDone(item: LectureItem, localDone: ReadonlySet<string>): boolean {
  return item.lock ? item.lock.done : localDone.has(item.id);
}

/** The item shown when nothing was chosen: the first open and unfinished, else the first not closed. */
export function defaultItem(items: LectureItem[]): LectureItem | null {
  return (
    items.find((i) => i.lock?.open === true && !i.lock.done) ??
    items.find((i) => !explicitlyClosed(i.lock)) ??
    items[0] ??
    null
  );
}

/** The first lecture that can be studied and is not yet completed. */
export function nextLecture(
  curriculum: LearnerCurriculum | undefined,
): { chapterIndex: number; lectureIndex: number; lecture: CurriculumLecture } | null {
  for (const [chapterIndex, chapter] of (curriculum?.chapters ?? []).entries()) {
    for (const [lectureIndex, lecture] of chapter.lectures.entries()) {
      if (!lecture.locked && !lecture.completed && lecture.itemCount > 0) {
        return { chapterIndex, lectureIndex, lecture };
      }
    }
  }
  return null;
}

/** "Chương 01 · Bài 03" from 0-based indices. */
export function lecturePosition(chapterIndex: number, lectureIndex: number): string {
  return `Chương ${pad2(chapterIndex + 1)} · Bài ${pad2(lectureIndex + 1)}`;
}

export function chapterVideoSeconds(chapter: CurriculumChapter): number {
  let seconds = 0;
  for (const lecture of chapter.lectures) {
    for (const item of lecture.items ?? []) {
      if (item.itemType === 'video') seconds += Number(item.durationSec) || 0;
    }
  }
  return seconds;
}

function chapterMeta(chapter: CurriculumChapter): string | null {
  const { completedLectures, totalLectures } = chapter.progress;
  if (!totalLectures) return null;
  const seconds = chapterVideoSeconds(chapter);
  const counts = `${completedLectures}/${totalLectures} bài`;
  return seconds > 0 ? `${counts} · ${longDuration(seconds)}` : counts;
}

function currentItems(
  lecture: LearnerLecture,
  curriculumLecture: CurriculumLecture | undefined,
  localDone: ReadonlySet<string>,
): OutlineItem[] {
  return lecture.items.map((item) => {
    const facts: ItemFacts = lectureItemFacts(item);
    let meta = itemMeta(facts);
    if (meta === null) {
      const same = curriculumLecture?.items?.find((c) => c.id !== null && c.id === item.id);
      if (same) meta = itemMeta(curriculumItemFacts(same));
    }
    const locked = explicitlyClosed(item.lock);
    return {
      id: item.id,
      kind: item.itemType,
      name: itemName(facts),
      subtitle: itemSubtitle(facts, meta),
      done: isItemDone(item, localDone),
      locked,
      lockText: locked ? lockText(item.lock?.reason) : null,
    };
  });
}

export function buildOutline(
  lecture: LearnerLecture,
  lectureId: string,
  curriculum: LearnerCurriculum | undefined,
  localDone: ReadonlySet<string>,
): Outline {
  const found = curriculum?.chapters.some((c) => c.lectures.some((l) => l.id === lectureId));
  if (!curriculum || !found) {
    return {
      currentChapter: 0,
      chapters: [
        {
          id: lecture.chapter.id,
          label: null,
          name: lecture.chapter.name,
          meta: null,
          done: false,
          lectures: [
            {
              id: lectureId,
              label: null,
              title: lecture.lecture.title,
              completed: lecture.lecture.completed,
              lockText: null,
              items: currentItems(lecture, undefined, localDone),
            },
          ],
        },
      ],
    };
  }
  let currentChapter = -1;
  const chapters = curriculum.chapters.map((chapter, ci): OutlineChapter => {
    const { completedLectures, totalLectures } = chapter.progress;
    return {
      id: chapter.id,
      label: `CHƯƠNG ${pad2(ci + 1)}`,
      name: chapter.name,
      meta: chapterMeta(chapter),
      done: totalLectures > 0 && completedLectures >= totalLectures,
      lectures: chapter.lectures.map((l, li): OutlineLecture => {
        const lectureLock = l.locked ? lockText(l.lockReason) : null;
        if (l.id === lectureId) currentChapter = ci;
        const items =
          l.id === lectureId
            ? currentItems(lecture, l, localDone)
            : (l.items ?? []).map((item): OutlineItem => {
                const facts = curriculumItemFacts(item);
                const locked = l.locked || explicitlyClosed(item.lock);
                return {
                  id: item.id ?? null,
                  kind: item.itemType,
                  name: itemName(facts),
                  subtitle: itemSubtitle(facts),
                  done: item.lock ? item.lock.done : l.completed,
                  locked,
                  lockText: lectureLock ?? (locked ? lockText(item.lock?.reason) : null),
                };
              });
        return {
          id: l.id,
          label: `Bài ${pad2(li + 1)}`,
          title: l.title,
          completed: l.completed,
          lockText: lectureLock,
          items,
        };
      }),
    };
  });
  return { chapters, currentChapter };
}

export interface Neighbour {
  lectureId: string;
  item: OutlineItem;
  sameLecture: boolean;
}

/**
 * The items before and after the selection in course order, across lecture and chapter
 * borders. Without a selection in the sequence, the nearest items of other lectures.
 */
export function neighbours(
  outline: Outline,
  lectureId: string,
  selectedId: string | null,
): { previous: Neighbour | null; next: Neighbour | null } {
  const sequence: { lectureId: string; item: OutlineItem; lectureIndex: number }[] = [];
  let currentLectureIndex = -1;
  let lectureIndex = 0;
  for (const chapter of outline.chapters) {
    for (const lecture of chapter.lectures) {
      if (lecture.id === lectureId) currentLectureIndex = lectureIndex;
      for (const item of lecture.items)
        sequence.push({ lectureId: lecture.id, item, lectureIndex });
      lectureIndex += 1;
    }
  }
  const wrap = (entry: (typeof sequence)[number] | undefined): Neighbour | null =>
    entry
      ? { lectureId: entry.lectureId, item: entry.item, sameLecture: entry.lectureId === lectureId }
      : null;
  const at = selectedId
    ? sequence.findIndex((e) => e.lectureId === lectureId && e.item.id === selectedId)
    : -1;
  if (at >= 0) return { previous: wrap(sequence[at - 1]), next: wrap(sequence[at + 1]) };
  const earlier = sequence.filter((e) => e.lectureIndex < currentLectureIndex);
  const later = sequence.find((e) => e.lectureIndex > currentLectureIndex);
  return {
    previous: currentLectureIndex >= 0 ? wrap(earlier[earlier.length - 1]) : null,
    next: currentLectureIndex >= 0 ? wrap(later) : null,
  };
}

/** A curriculum lecture with its place in the chapter and its folded title, for the search. */
export interface IndexedLecture {
  lecture: CurriculumLecture;
  /** 0-based place in its chapter ("Bài {nn}" keeps it while filtering). */
  index: number;
  key: string;
}

export interface IndexedChapter {
  chapter: CurriculumChapter;
  /** 0-based place in the course. */
  index: number;
  lectures: IndexedLecture[];
}

/** Folds every lecture title once, so a keystroke only compares. */
export function indexCurriculum(curriculum: LearnerCurriculum): IndexedChapter[] {
  return curriculum.chapters.map((chapter, index) => ({
    chapter,
    index,
    lectures: chapter.lectures.map((lecture, li) => ({
      lecture,
      index: li,
      key: foldForSearch(lecture.title).trim(),
    })),
  }));
}

/** Chapters holding lectures whose title contains the text; all of them for a blank text. */
export function filterCurriculum(chapters: IndexedChapter[], search: string): IndexedChapter[] {
  const needle = foldForSearch(search).trim();
  if (!needle) return chapters;
  const out: IndexedChapter[] = [];
  for (const chapter of chapters) {
    const lectures = chapter.lectures.filter((l) => l.key.includes(needle));
    if (lectures.length > 0) out.push({ ...chapter, lectures });
  }
  return out;
}
