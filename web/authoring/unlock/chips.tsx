// The rule chips of the content tab's rows. Each reads the course's shared configuration and
// opens its own dialog; until the configuration is known a row shows no chip.
import { useState } from 'react';
import type { Chapter, Lecture } from '../../core/contract/courses';
import { findItemRule, useCourseUnlock } from './api';
import { ChapterGateDialog } from './ChapterGateDialog';
import { ItemRuleDialog, type ItemRuleTarget } from './ItemRuleDialog';
import { itemDisplayName } from '../lectures/rules';
import { chapterLabel, itemLabel, lectureLabel } from './labels';
import { LectureGateDialog } from './LectureGateDialog';
import { LockChip, StaticPill } from './pieces';

export function ChapterLockChip({
  courseId,
  chapter,
  index,
}: {
  courseId: string;
  chapter: Pick<Chapter, 'id' | 'name'>;
  /** Position in the course; the first chapter always starts open. */
  index: number;
}) {
  const config = useCourseUnlock(courseId).data;
  const [open, setOpen] = useState(false);
  if (index === 0) return <StaticPill>Chương đầu luôn mở</StaticPill>;
  if (!config) return null;
  const startOpen = config.chapters.find((entry) => entry.id === chapter.id)?.startOpen ?? null;
  const { label, customised } = chapterLabel(startOpen, config.settings);
  return (
    <LockChip
      name={`Điều kiện mở khoá ${chapter.name}`}
      label={label}
      customised={customised}
      dimmed={config.settings.progressionMode === 'free'}
      onOpen={() => setOpen(true)}
    >
      <ChapterGateDialog courseId={courseId} chapter={chapter} open={open} onOpenChange={setOpen} />
    </LockChip>
  );
}

export function LectureLockChip({
  courseId,
  lecture,
  isLastOfCourse,
}: {
  courseId: string;
  lecture: Pick<Lecture, 'id' | 'title'>;
  /** Nothing follows the course's last lecture, so it has no gate to set. */
  isLastOfCourse: boolean;
}) {
  const config = useCourseUnlock(courseId).data;
  const [open, setOpen] = useState(false);
  if (isLastOfCourse) return <StaticPill>Bài cuối khoá học</StaticPill>;
  if (!config) return null;
  const gate = config.lectures.find((entry) => entry.id === lecture.id)?.gate ?? null;
  const { label, customised } = lectureLabel(gate, config.settings);
  return (
    <LockChip
      name={`Điều kiện mở bài sau ${lecture.title}`}
      label={label}
      customised={customised}
      dimmed={config.settings.progressionMode === 'free'}
      onOpen={() => setOpen(true)}
    >
      <LectureGateDialog courseId={courseId} lecture={lecture} open={open} onOpenChange={setOpen} />
    </LockChip>
  );
}

/** Shown only for an item whose rule the course's configuration knows. */
export function ItemLockChip({
  courseId,
  lectureId,
  item,
}: {
  courseId: string;
  lectureId: string;
  item: ItemRuleTarget;
}) {
  const config = useCourseUnlock(courseId).data;
  const [open, setOpen] = useState(false);
  const rule = findItemRule(config, lectureId, item.id);
  if (!config || !rule) return null;
  const { label, customised } = itemLabel(rule, config.settings);
  return (
    <LockChip
      name={`Điều kiện hoàn thành ${itemDisplayName(item)}`}
      label={label}
      customised={customised}
      dimmed={config.settings.progressionMode === 'free'}
      onOpen={() => setOpen(true)}
    >
      <ItemRuleDialog
        courseId={courseId}
        lectureId={lectureId}
        item={item}
        open={open}
        onOpenChange={setOpen}
      />
    </LockChip>
  );
}
