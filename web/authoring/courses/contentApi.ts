// Calls and cache refreshes of the content tab. The unlock configuration mirrors the course's
// structure, so every structural change refreshes it together with the list that changed.
import type { QueryClient } from '@tanstack/react-query';
import { call } from '../../core/api';
import {
  createChapter,
  createLecture,
  replaceLectureTags,
  updateChapter,
  updateLecture,
  type Chapter,
  type Lecture,
} from '../../core/contract/courses';
import { courseKeys } from './api';
import { tagsChanged } from './rules';

export const contentKeys = {
  lectures: (chapterId: string) => ['lectures', 'chapter', chapterId] as const,
  items: (lectureId: string) => ['lecture-items', lectureId] as const,
  /** Every course's unlock configuration. */
  unlock: ['courses', 'unlock'] as const,
};

export function refreshChapters(client: QueryClient, courseId: string): Promise<unknown> {
  return Promise.all([
    client.invalidateQueries({ queryKey: courseKeys.chapters(courseId) }),
    client.invalidateQueries({ queryKey: contentKeys.unlock }),
  ]);
}

export function refreshLectures(client: QueryClient, chapterId: string): Promise<unknown> {
  return Promise.all([
    client.invalidateQueries({ queryKey: contentKeys.lectures(chapterId) }),
    client.invalidateQueries({ queryKey: contentKeys.unlock }),
  ]);
}

export interface DetailValues {
  name: string;
  description: string;
  tagIds: string[];
}

/** The chapter dialog's save: the description goes as typed, the price is carried through. */
export function saveChapter(
  courseId: string,
  chapter: Chapter | null,
  values: DetailValues,
): Promise<unknown> {
  const name = values.name.trim();
  const typed = values.description.trim() ? values.description : '';
  const priceVnd = chapter?.priceVnd ?? 0;
  if (!chapter) {
    return call(createChapter, {
      body: {
        courseId,
        name,
        ...(typed ? { description: typed } : {}),
        priceVnd,
        tagIds: [...values.tagIds],
      },
    });
  }
  return call(updateChapter, {
    params: { chapterId: chapter.id },
    body: { name, description: typed || null, priceVnd, tagIds: [...values.tagIds] },
  });
}

export function addLecture(chapterId: string, values: DetailValues): Promise<Lecture> {
  const description = values.description.trim();
  return call(createLecture, {
    body: {
      chapterId,
      title: values.name.trim(),
      ...(description ? { description } : {}),
      ...(values.tagIds.length ? { tagIds: [...values.tagIds] } : {}),
    },
  });
}

/** Saves the details, then the tags only when the set gained an id or changed size. */
export async function saveLecture(lecture: Lecture, values: DetailValues): Promise<void> {
  await call(updateLecture, {
    params: { lectureId: lecture.id },
    body: {
      title: values.name,
      description: values.description.trim() ? values.description : null,
      priceVnd: lecture.priceVnd ?? 0,
    },
  });
  if (tagsChanged(lecture.tagIds, values.tagIds)) {
    await call(replaceLectureTags, {
      params: { lectureId: lecture.id },
      body: { tagIds: [...values.tagIds] },
    });
  }
}
