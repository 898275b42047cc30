import type { LectureItem } from '../../core/contract/courses';
import { KIND_LABEL } from '../../learning/model/items';

export { KIND_LABEL };

const firstText = (...values: (string | null | undefined)[]) =>
  values.find((value) => typeof value === 'string' && value.trim() !== '') ?? null;

/** The name an item has when no lecture-specific title was given. */
export function defaultItemName(item: LectureItem): string {
  if (item.itemType === 'quiz') return firstText(item.quizTitle) ?? KIND_LABEL.quiz;
  return firstText(item.mediaTitle, item.mediaFileName) ?? KIND_LABEL[item.itemType];
}

/** The item's name in this lecture: its own title, else the default name. */
export function itemDisplayName(item: LectureItem): string {
  return firstText(item.title) ?? defaultItemName(item);
}

/**
 * The preview's item list shows what will actually be played or opened, so it names media by
 * the file rather than by the title an author gave it for the lecture.
 */
export function previewListName(item: LectureItem): string {
  if (item.itemType === 'quiz') return firstText(item.quizTitle) ?? KIND_LABEL.quiz;
  return firstText(item.mediaFileName) ?? KIND_LABEL[item.itemType];
}
