import type { ReactNode } from 'react';
import { useParams } from 'react-router';
import { useQuery } from '@tanstack/react-query';
import { Check, Circle } from 'lucide-react';
import { call, errorMessage } from '../../core/api';
import {
  courseById,
  courseStudentProgress,
  type StudentCourseProgress,
  type StudentProgressItem,
} from '../../core/contract/courses';
import { formatDate, formatDateTime } from '../../core/dates';
import { useBreadcrumbLabel } from '../../core/frame';
import {
  EmptyPanel,
  ErrorPanel,
  PageContainer,
  PageHeader,
  Panel,
  ProgressBar,
  ReloadButton,
} from '../../core/kit';
import { Badge, Skeleton } from '../../core/ui';
import { ItemKindIcon } from '../../learning/shared/badges';
import { courseKeys } from '../courses/api';
import { durationText } from '../courses/rules';
import { studentKeys } from './api';
import { AccessBadge } from './StudentsTab';
import { UnlockPanel } from './UnlockPanel';
import {
  bestAttempt,
  clockTime,
  passBadge,
  progressPercent,
  scoreText,
  SOURCE_LABELS,
} from './model';

const twoDigits = (n: number) => String(n).padStart(2, '0');

/** One learner's way through one course, with the teacher's helping hand. */
export function StudentProgressPage() {
  const { id: courseId = '', studentId = '' } = useParams();
  const progress = useQuery({
    queryKey: studentKeys.progress(courseId, studentId),
    queryFn: ({ signal }) =>
      call(courseStudentProgress, { params: { courseId, studentId }, signal }),
  });
  // The trail above names the course and its students tab, as the course page's own does.
  const course = useQuery({
    queryKey: courseKeys.one(courseId),
    queryFn: ({ signal }) => call(courseById, { params: { courseId }, signal }),
  });
  useBreadcrumbLabel(courseId, course.data?.name);
  useBreadcrumbLabel('students', 'Học viên');
  useBreadcrumbLabel(studentId, progress.data?.student.studentName);
  const back = { label: 'Học viên', to: `/admin/courses/${courseId}/students` };

  if (progress.isPending) {
    return (
      <PageContainer>
        <div role="status" aria-label="Đang tải" className="flex flex-col gap-4">
          <Skeleton className="h-8 w-64" />
          <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-4">
            {[0, 1, 2, 3].map((n) => (
              <Skeleton key={n} className="h-28" />
            ))}
          </div>
          <Skeleton className="h-64" />
        </div>
      </PageContainer>
    );
  }
  if (progress.isError) {
    return (
      <PageContainer>
        <PageHeader title="Học viên" back={back} />
        <ErrorPanel
          message={errorMessage(progress.error, 'Không tải được tiến độ học viên.')}
          onRetry={() => void progress.refetch()}
        />
      </PageContainer>
    );
  }

  const data = progress.data;
  return (
    <PageContainer>
      <PageHeader
        title={data.student.studentName}
        description={data.student.studentEmail}
        back={back}
        badges={<AccessBadge row={data.student} />}
        actions={<ReloadButton onReload={() => progress.refetch()} loading={progress.isFetching} />}
      />
      <Figures data={data} />
      <UnlockPanel courseId={courseId} studentId={studentId} />
      <Chapters chapters={data.chapters} />
    </PageContainer>
  );
}

function Figure({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section aria-label={title} className="flex flex-col gap-2 rounded-lg border bg-card p-4">
      <h2 className="text-sm font-medium text-muted-foreground">{title}</h2>
      {children}
    </section>
  );
}

function Figures({ data }: { data: StudentCourseProgress }) {
  const { student } = data;
  const items = data.chapters.flatMap((c) => c.lectures.flatMap((l) => l.items));
  const videos = items.filter((i) => i.itemType === 'video');
  const quizzes = items.filter((i) => i.itemType === 'quiz');
  const watched = videos.reduce((sum, v) => sum + v.videoWatchedSec, 0);
  const percent = progressPercent(student);
  return (
    <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-4">
      <Figure title="Tiến độ">
        <p className="text-2xl font-semibold tabular-nums">{percent}%</p>
        <ProgressBar value={percent} label="Tiến độ khoá học" />
        <p className="text-sm text-muted-foreground tabular-nums">
          {student.completedLectures}/{student.totalLectures} bài giảng
        </p>
      </Figure>
      <Figure title="Video">
        <p className="text-2xl font-semibold tabular-nums">
          {videos.filter((v) => v.videoCompleted).length}/{videos.length}
        </p>
        <p className="text-sm text-muted-foreground">hoàn thành · đã xem {durationText(watched)}</p>
      </Figure>
      <Figure title="Bài kiểm tra">
        <p className="text-2xl font-semibold tabular-nums">
          {quizzes.filter((q) => q.attempts.some((a) => a.passed === true)).length}/{quizzes.length}
        </p>
        <p className="text-sm text-muted-foreground">đã đạt</p>
      </Figure>
      <Figure title="Truy cập">
        <p className="font-semibold">
          {SOURCE_LABELS[student.type]} · từ {formatDate(student.enrolledAt)}
        </p>
        <p className="text-sm text-muted-foreground">
          {student.termEnd ? `Đến ${formatDate(student.termEnd)}` : 'Không giới hạn'}
        </p>
      </Figure>
    </div>
  );
}

function Chapters({ chapters }: { chapters: StudentCourseProgress['chapters'] }) {
  if (chapters.length === 0) {
    return <EmptyPanel title="Khoá học chưa có bài giảng nào được xuất bản." />;
  }
  return (
    <div className="flex flex-col gap-4">
      {chapters.map((chapter, c) => (
        <Panel
          key={chapter.id}
          title={`${twoDigits(c + 1)} · ${chapter.name}`}
          action={
            <span className="text-sm text-muted-foreground tabular-nums">
              {chapter.lectures.filter((l) => l.completed).length}/{chapter.lectures.length} bài
            </span>
          }
        >
          <ol className="flex flex-col divide-y">
            {chapter.lectures.map((lecture, l) => (
              <li key={lecture.id} aria-label={lecture.title} className="flex flex-col gap-2 py-3">
                <div className="flex items-center gap-2">
                  {lecture.completed ? (
                    <Check className="size-4 text-success" role="img" aria-label="Đã hoàn thành" />
                  ) : (
                    <Circle
                      className="size-4 text-muted-foreground"
                      role="img"
                      aria-label="Chưa hoàn thành"
                    />
                  )}
                  <span className="text-sm text-muted-foreground tabular-nums">
                    {c + 1}.{l + 1}
                  </span>
                  <span className="user-text min-w-0 flex-1 font-medium" dir="auto">
                    {lecture.title}
                  </span>
                  <span className="text-sm text-muted-foreground tabular-nums">
                    {lecture.completed
                      ? `Xong ${formatDate(lecture.completedAt)}`
                      : Math.round(lecture.progressPercent) > 0
                        ? `${Math.round(lecture.progressPercent)}%`
                        : 'Chưa học'}
                  </span>
                </div>
                {lecture.items.length > 0 && (
                  <ul className="flex flex-col gap-2 pl-6">
                    {lecture.items.map((item) => (
                      <ItemRow key={item.id} item={item} />
                    ))}
                  </ul>
                )}
              </li>
            ))}
          </ol>
        </Panel>
      ))}
    </div>
  );
}

function PassBadge({ passed }: { passed: boolean | null }) {
  const badge = passBadge(passed);
  return badge ? <Badge variant={badge.variant}>{badge.text}</Badge> : null;
}

function ItemState({ item }: { item: StudentProgressItem }) {
  switch (item.itemType) {
    case 'video':
      if (item.videoCompleted) return <Badge variant="success">Đã xem xong</Badge>;
      if (item.videoWatchedSec <= 0 && item.videoPositionSec <= 0) return <>Chưa xem</>;
      return (
        <>
          Dừng ở {clockTime(item.videoPositionSec)}
          {item.durationSec ? ` / ${clockTime(item.durationSec)}` : ''}
        </>
      );
    case 'document':
      return item.documentViews > 0 ? (
        <>
          Đã mở {item.documentViews} lần · lần cuối {formatDate(item.lastViewedAt)}
        </>
      ) : (
        <>Chưa mở</>
      );
    case 'quiz': {
      const best = bestAttempt(item.attempts);
      if (!best) return <>Chưa làm</>;
      return (
        <span className="inline-flex items-center gap-2">
          Cao nhất {scoreText(best)}
          <PassBadge passed={best.passed} />
        </span>
      );
    }
  }
}

function ItemRow({ item }: { item: StudentProgressItem }) {
  return (
    <li aria-label={item.title} className="flex flex-col gap-1 text-sm">
      <div className="flex flex-wrap items-center gap-2">
        <ItemKindIcon kind={item.itemType} className="size-4 text-muted-foreground" />
        <span className="user-text min-w-0" dir="auto">
          {item.title}
        </span>
        {!item.isRequired && <Badge variant="outline">Tuỳ chọn</Badge>}
        <span className="ml-auto text-muted-foreground">
          <ItemState item={item} />
        </span>
      </div>
      {item.itemType === 'quiz' && item.attempts.length > 0 && (
        <ul aria-label={`Các lượt làm ${item.title}`} className="flex flex-col gap-1 pl-6">
          {item.attempts.map((attempt, n) => (
            <li
              key={attempt.id}
              className="flex flex-wrap items-center gap-2 text-muted-foreground"
            >
              <span className="font-medium text-foreground">Lượt {n + 1}</span>
              <span className="tabular-nums">
                {formatDateTime(attempt.submittedAt ?? attempt.startedAt)}
              </span>
              <span>{attempt.status === 'in_progress' ? 'Đang làm' : scoreText(attempt)}</span>
              <PassBadge passed={attempt.passed} />
            </li>
          ))}
        </ul>
      )}
    </li>
  );
}
