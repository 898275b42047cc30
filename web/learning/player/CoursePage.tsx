import { memo, useMemo, useState } from 'react';
import { Link, useNavigate, useParams } from 'react-router';
import { useQueryClient } from '@tanstack/react-query';
import {
  ArrowLeft,
  Ban,
  CalendarClock,
  Check,
  CheckCircle2,
  Layers,
  Lock,
  PauseCircle,
  PlayCircle,
  RotateCcw,
  SearchX,
  TimerOff,
  type LucideIcon,
} from 'lucide-react';
import { errorMessage, isApiError } from '../../core/api';
import {
  EmptyPanel,
  ErrorPanel,
  LoadingPanel,
  PageContainer,
  PageHeader,
  ProgressBar,
  ReloadButton,
  LiveSearchBox,
} from '../../core/kit';
import { useWindowedRows } from '../../core/kit/useWindowedRows';
import { queryKeys } from '../../core/query';
import { Badge, Button, Card, cn, Tooltip, TooltipContent, TooltipTrigger } from '../../core/ui';
import { useCurriculum } from '../api';
import { pad2 } from '../model/format';
import { accessLine } from '../model/grants';
import { curriculumItemFacts } from '../model/items';
import { learnPath } from '../model/links';
import { lockText } from '../model/locks';
import {
  filterCurriculum,
  indexCurriculum,
  lecturePosition,
  nextLecture,
  type IndexedLecture,
} from '../model/outline';
import type { CurriculumChapter, CurriculumLecture, LearnerCurriculum } from '../model/types';
import { CourseThumbnail } from '../shared/CourseThumbnail';
import { ItemSummary } from '../shared/ItemSummary';

/** The service's refusals that have a page of their own. */
export const ACCESS_ERRORS: Record<
  string,
  { icon: LucideIcon; title: string; description: string }
> = {
  'Course has not started yet': {
    icon: CalendarClock,
    title: 'Khoá học chưa bắt đầu',
    description: 'Khoá học sẽ tự mở khi đến ngày bắt đầu. Bạn có thể quay lại sau.',
  },
  'Course is not published': {
    icon: PauseCircle,
    title: 'Khoá học đang tạm đóng',
    description:
      'Giảng viên đang tạm đóng khoá học này. Quyền học của bạn vẫn còn, bạn học tiếp được ngay khi khoá học mở lại.',
  },
  'Course no longer exists': {
    icon: Ban,
    title: 'Khoá học không còn nữa',
    description: 'Khoá học này đã được gỡ. Liên hệ giảng viên nếu bạn cần hỗ trợ.',
  },
  'Course access has expired': {
    icon: TimerOff,
    title: 'Quyền học đã hết hạn',
    description: 'Thời hạn học khoá này đã kết thúc. Bạn có thể đăng ký lại nếu khoá học vẫn mở.',
  },
  'Course access is no longer valid': {
    icon: Ban,
    title: 'Khoá học không còn hiệu lực',
    description:
      'Quyền học khoá này của bạn không còn hiệu lực. Liên hệ giảng viên nếu bạn cần hỗ trợ.',
  },
};

function BackToCatalog() {
  return (
    <Link
      to="/courses"
      className="inline-flex w-fit items-center gap-1 text-sm text-muted-foreground hover:text-foreground"
    >
      <ArrowLeft className="size-4" aria-hidden="true" />
      Khoá học
    </Link>
  );
}

export function CoursePage() {
  const { courseId = '' } = useParams();
  const queryClient = useQueryClient();
  const curriculum = useCurriculum(courseId, 'always');

  if (curriculum.isPending) {
    return (
      <PageContainer>
        <LoadingPanel rows={5} />
      </PageContainer>
    );
  }
  if (curriculum.isError) {
    const known = isApiError(curriculum.error)
      ? ACCESS_ERRORS[curriculum.error.message]
      : undefined;
    return (
      <PageContainer width="narrow">
        <BackToCatalog />
        {known ? (
          <EmptyPanel
            icon={known.icon}
            title={known.title}
            description={known.description}
            className="py-16"
          />
        ) : (
          <ErrorPanel
            message={errorMessage(curriculum.error, 'Không tải được nội dung khoá học.')}
            onRetry={() => void curriculum.refetch()}
          />
        )}
      </PageContainer>
    );
  }

  const data = curriculum.data;
  return (
    <PageContainer>
      <PageHeader
        title={data.course.name}
        description={data.course.description}
        back={{ label: 'Khoá học', to: '/courses' }}
        actions={
          <ReloadButton
            onReload={() =>
              queryClient.refetchQueries({ queryKey: queryKeys.learning.curriculum(courseId) })
            }
            loading={curriculum.isFetching}
          />
        }
      />
      <div className="grid gap-6 lg:grid-cols-[minmax(0,1fr)_22rem]">
        <div className="order-2 flex min-w-0 flex-col gap-4 lg:order-1">
          <Contents courseId={courseId} data={data} />
        </div>
        <aside className="order-1 lg:order-2">
          <ProgressPanel courseId={courseId} data={data} />
        </aside>
      </div>
    </PageContainer>
  );
}

function ProgressPanel({ courseId, data }: { courseId: string; data: LearnerCurriculum }) {
  const navigate = useNavigate();
  const { percent, completedLectures, totalLectures } = data.course.progress;
  const next = nextLecture(data);
  const finished = totalLectures > 0 && percent >= 100;
  const firstOpen = data.chapters
    .flatMap((c) => c.lectures)
    .find((l) => !l.locked && l.itemCount > 0);
  const line = accessLine(
    {
      id: '',
      courseId,
      name: data.course.name,
      type: null,
      status: 'active',
      termStart: data.course.termStart ?? null,
      termEnd: data.course.termEnd ?? null,
      thumbnailUrl: null,
      courseStatus: 'published',
    },
    new Date(),
  );
  return (
    <Card className="gap-4 overflow-hidden pt-0 lg:sticky lg:top-4">
      <CourseThumbnail src={data.course.thumbnailUrl} className="rounded-none" />
      <div className="flex flex-col gap-3 px-6">
        <div className="flex items-baseline justify-between">
          <span className="text-xs font-semibold tracking-wider text-muted-foreground">
            TIẾN ĐỘ
          </span>
          <span className="text-2xl font-bold tabular-nums">{percent}%</span>
        </div>
        <ProgressBar value={percent} label="Tiến độ khoá học" />
        <div className="flex justify-between text-sm text-muted-foreground">
          <span>
            {completedLectures}/{totalLectures} bài giảng
          </span>
          <span>{line}</span>
        </div>
        {next ? (
          <div className="flex flex-col gap-2 pt-1">
            <Button size="lg" onClick={() => navigate(learnPath(courseId, next.lecture.id))}>
              <PlayCircle aria-hidden="true" />
              {completedLectures > 0 ? 'Học tiếp' : 'Bắt đầu học'}
            </Button>
            <p className="text-sm text-muted-foreground">
              Tiếp theo: {lecturePosition(next.chapterIndex, next.lectureIndex)} ·{' '}
              <span className="text-foreground">{next.lecture.title}</span>
            </p>
          </div>
        ) : (
          finished && (
            <div className="flex flex-col gap-3 pt-1">
              <Badge variant="success" className="text-sm">
                <CheckCircle2 aria-hidden="true" />
                Bạn đã hoàn thành khoá học
              </Badge>
              {firstOpen && (
                <Button
                  variant="outline"
                  onClick={() => navigate(learnPath(courseId, firstOpen.id))}
                >
                  <RotateCcw aria-hidden="true" />
                  Xem lại từ đầu
                </Button>
              )}
            </div>
          )
        )}
      </div>
    </Card>
  );
}

function Contents({ courseId, data }: { courseId: string; data: LearnerCurriculum }) {
  const next = nextLecture(data);
  // The field follows each keystroke at once; the long outline catches up when React can (the
  // search arrives in a transition).
  const [applied, setApplied] = useState('');
  const index = useMemo(() => indexCurriculum(data), [data]);
  const chapters = useMemo(() => filterCurriculum(index, applied), [index, applied]);
  return (
    <>
      <div className="flex flex-wrap items-baseline justify-between gap-2">
        <h2 className="text-lg font-semibold">Nội dung khoá học</h2>
        <span className="text-sm text-muted-foreground">
          {data.chapters.length} chương · {data.course.progress.totalLectures} bài
        </span>
      </div>
      {data.chapters.length === 0 ? (
        <EmptyPanel
          icon={Layers}
          title="Khoá học chưa có nội dung"
          description="Giảng viên chưa xuất bản chương nào cho khoá học này."
        />
      ) : (
        <>
          <LiveSearchBox
            onSearch={setApplied}
            aria-label="Tìm bài giảng"
            placeholder="Tìm bài giảng theo tên"
            className="sm:max-w-sm"
          />
          {chapters.length === 0 ? (
            <EmptyPanel
              icon={SearchX}
              title="Không có bài giảng phù hợp"
              description="Thử từ khoá khác."
            />
          ) : (
            chapters.map(({ chapter, index: ci, lectures }) => (
              <ChapterCard
                key={chapter.id}
                courseId={courseId}
                chapter={chapter}
                index={ci}
                lectures={lectures}
                nextId={next?.lecture.id ?? null}
              />
            ))
          )}
        </>
      )}
    </>
  );
}

const ChapterCard = memo(function ChapterCard({
  courseId,
  chapter,
  index,
  lectures,
  nextId,
}: {
  courseId: string;
  chapter: CurriculumChapter;
  index: number;
  /** The chapter's lectures left by the search. */
  lectures: IndexedLecture[];
  nextId: string | null;
}) {
  const { completedLectures, totalLectures, percent } = chapter.progress;
  const complete = totalLectures > 0 && percent >= 100;
  return (
    <Card className="gap-0 overflow-hidden py-0">
      <div className="flex items-start justify-between gap-4 border-b bg-muted/40 px-5 py-4">
        <div className="min-w-0">
          <p className="text-xs font-semibold tracking-wider text-primary">
            CHƯƠNG {pad2(index + 1)}
          </p>
          <h3 className="font-semibold">{chapter.name}</h3>
          {chapter.description && (
            <p className="text-sm text-muted-foreground">{chapter.description}</p>
          )}
        </div>
        <div className="flex w-24 shrink-0 flex-col items-end gap-1.5">
          <span
            className={cn(
              'inline-flex items-center gap-1 text-sm tabular-nums',
              complete ? 'font-medium text-success' : 'text-muted-foreground',
            )}
          >
            {complete && <Check className="size-4" aria-hidden="true" />}
            {completedLectures}/{totalLectures} bài
          </span>
          <ProgressBar value={percent} className="h-1.5" label={`Tiến độ ${chapter.name}`} />
        </div>
      </div>
      {lectures.length === 0 ? (
        <p className="px-5 py-4 text-sm text-muted-foreground">Chương này chưa có bài giảng.</p>
      ) : (
        <LectureList courseId={courseId} lectures={lectures} nextId={nextId} />
      )}
    </Card>
  );
});

/** A chapter's lectures; a chapter can hold hundreds, so only those near the viewport render. */
function LectureList({
  courseId,
  lectures,
  nextId,
}: {
  courseId: string;
  lectures: IndexedLecture[];
  nextId: string | null;
}) {
  const {
    attach,
    items: shown,
    padTop,
    padBottom,
  } = useWindowedRows({ count: lectures.length, estimateRowHeight: 76 });
  const { start, end } = shown;
  return (
    <ul ref={attach} className="divide-y" style={{ paddingTop: padTop, paddingBottom: padBottom }}>
      {lectures.slice(start, end).map(({ lecture, index }, offset) => (
        // Fixed slots: a new search result updates the rows in place.
        <LectureRow
          key={start + offset}
          courseId={courseId}
          lecture={lecture}
          index={index}
          isNext={lecture.id === nextId}
          row={start + offset}
          setSize={lectures.length}
        />
      ))}
    </ul>
  );
}

const LectureRow = memo(function LectureRow({
  courseId,
  lecture,
  index,
  isNext,
  row,
  setSize,
}: {
  courseId: string;
  lecture: CurriculumLecture;
  index: number;
  isNext: boolean;
  /** Place among the rendered list's rows (0-based), for the windowing. */
  row: number;
  setSize: number;
}) {
  const navigate = useNavigate();
  const Icon = lecture.completed ? Check : lecture.locked ? Lock : PlayCircle;
  const text = lecture.locked ? lockText(lecture.lockReason) : null;
  const partly =
    !lecture.completed && !isNext && lecture.progressPercent > 0 && lecture.progressPercent < 100;
  const body = (
    <button
      type="button"
      disabled={lecture.locked}
      onClick={() => navigate(learnPath(courseId, lecture.id))}
      className={cn(
        'flex w-full items-start gap-3 px-5 py-3 text-left transition-colors',
        lecture.locked ? 'cursor-not-allowed opacity-70' : 'hover:bg-accent/50',
        isNext && 'bg-primary/5',
      )}
    >
      <span
        className={cn(
          'mt-0.5 flex size-7 shrink-0 items-center justify-center rounded-full',
          lecture.completed && 'bg-success/15 text-success',
          lecture.locked && 'bg-muted text-muted-foreground',
          !lecture.completed && !lecture.locked && 'bg-primary/10 text-primary',
          isNext && 'bg-primary text-primary-foreground',
        )}
      >
        <Icon className="size-4" aria-hidden="true" />
      </span>
      <span className="flex min-w-0 flex-1 flex-col gap-1">
        <span className="flex flex-wrap items-center gap-2">
          <span className="text-xs text-muted-foreground tabular-nums">Bài {pad2(index + 1)}</span>
          <span className="font-medium">{lecture.title}</span>
          {isNext && <Badge>Tiếp theo</Badge>}
          {partly && (
            <span className="text-xs text-muted-foreground">Đã học {lecture.progressPercent}%</span>
          )}
        </span>
        {lecture.locked && lecture.lockReason && (
          <span className="inline-flex items-center gap-1 text-xs text-muted-foreground">
            <Lock className="size-3" aria-hidden="true" />
            {text}
          </span>
        )}
        {lecture.items && <ItemSummary items={lecture.items.map(curriculumItemFacts)} />}
      </span>
    </button>
  );
  return (
    <li data-row={row} aria-setsize={setSize} aria-posinset={row + 1}>
      {lecture.locked ? (
        <Tooltip>
          <TooltipTrigger asChild>
            {/* A disabled button gets no pointer events; the wrapper carries the tooltip. */}
            <span className="block" tabIndex={0}>
              {body}
            </span>
          </TooltipTrigger>
          <TooltipContent>{text}</TooltipContent>
        </Tooltip>
      ) : (
        body
      )}
    </li>
  );
});
