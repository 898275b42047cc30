import { useParams, useNavigate } from 'react-router';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import {
  BookOpen,
  CheckCircle2,
  ChevronRight,
  Clock,
  FileText,
  Layers,
  ListChecks,
} from 'lucide-react';
import { errorMessage } from '../../core/api';
import {
  EmptyPanel,
  ErrorPanel,
  LoadingPanel,
  PageContainer,
  PageHeader,
  ReloadButton,
} from '../../core/kit';
import { queryKeys } from '../../core/query';
import { Avatar, Badge, Button, Card, Separator } from '../../core/ui';
import {
  fetchCatalogCourse,
  useGrantedChapters,
  useGrantedCourses,
  useGrantedLectures,
} from '../api';
import { formatDate, parseLocalDate } from '../../core/dates';
import { formatPrice, longDuration, pad2 } from '../model/format';
import { accessState, dedupeGrants } from '../model/grants';
import { catalogItemFacts } from '../model/items';
import { countText, courseContentsLine } from '../model/catalog';
import { catalogPath, learnPath } from '../model/links';
import type { CatalogCourseDetail, CatalogLecture } from '../model/types';
import { CourseThumbnail } from '../shared/CourseThumbnail';
import { ItemSummary } from '../shared/ItemSummary';
import { ALL_GRANTS, useEnroll } from './useEnroll';

const keys = queryKeys.learning;

export function courseTotals(course: CatalogCourseDetail) {
  let videoSec = 0;
  let documents = 0;
  let tests = 0;
  for (const chapter of course.curriculum ?? []) {
    for (const lecture of chapter.lectures) {
      for (const item of lecture.items ?? []) {
        if (item.itemType === 'video') videoSec += Number(item.media?.durationSec) || 0;
        else if (item.itemType === 'document') documents += 1;
        else tests += 1;
      }
    }
  }
  return { videoSec, documents, tests };
}

const videoSeconds = (lectures: CatalogLecture[]) =>
  lectures
    .flatMap((l) => l.items ?? [])
    .filter((i) => i.itemType === 'video')
    .reduce((sum, i) => sum + (Number(i.media?.durationSec) || 0), 0);

export function CourseDetailPage() {
  const { courseId = '' } = useParams();
  const navigate = useNavigate();
  const queryClient = useQueryClient();
  const detail = useQuery({
    queryKey: keys.catalogCourse(courseId),
    queryFn: ({ signal }) => fetchCatalogCourse(courseId, { signal }),
  });
  const grants = useGrantedCourses();
  const chapters = useGrantedChapters();
  const lectures = useGrantedLectures();
  const enrolment = useEnroll(courseId);
  const now = new Date();

  const reload = () =>
    Promise.all(
      [keys.catalogCourse(courseId), ...ALL_GRANTS].map((queryKey) =>
        queryClient.refetchQueries({ queryKey }),
      ),
    );

  if (detail.isPending || grants.isPending) {
    return (
      <PageContainer>
        <LoadingPanel rows={5} />
      </PageContainer>
    );
  }
  if (detail.isError) {
    return (
      <PageContainer>
        <PageHeader title="Khoá học" back={{ label: 'Khoá học', to: '/courses' }} />
        <ErrorPanel
          message={errorMessage(detail.error, 'Không tải được nội dung khoá học.')}
          onRetry={() => void detail.refetch()}
        />
      </PageContainer>
    );
  }

  const course = detail.data;
  const grant = dedupeGrants(grants.data ?? [], now).find((g) => g.courseId === courseId);
  const state = grant ? accessState(grant, now) : null;
  const open = state === 'open';
  const covered = open || state === 'upcoming';
  const grantedChapters = chapters.data ?? new Set<string>();
  const grantedLectures = lectures.data ?? new Set<string>();
  const totals = courseTotals(course);
  const curriculum = course.curriculum ?? [];

  const enrolCourse = () =>
    enrolment.run({
      resourceType: 'course',
      resourceId: courseId,
      destination: learnPath(courseId),
      success: 'Đã đăng ký khoá học.',
      failure: 'Không đăng ký được khoá học.',
      refresh: ALL_GRANTS,
    });

  let mainButton;
  let mainLine: string;
  if (open) {
    mainButton = (
      <Button size="lg" className="w-full" onClick={() => navigate(learnPath(courseId))}>
        Vào học
      </Button>
    );
    mainLine = 'Bạn học được toàn bộ khoá này.';
  } else if (state === 'upcoming') {
    const start = parseLocalDate(grant?.termStart) ? formatDate(grant?.termStart) : '…';
    mainButton = (
      <Button size="lg" className="w-full" disabled>
        Mở từ {start}
      </Button>
    );
    mainLine = 'Khoá học tự mở vào ngày bắt đầu. Trước đó bạn vẫn xem được nội dung bên dưới.';
  } else {
    mainButton = (
      <Button
        size="lg"
        className="w-full"
        loading={enrolment.isRunning('course', courseId)}
        disabled={enrolment.running}
        onClick={() => void enrolCourse()}
      >
        {state === 'ended' ? 'Đăng ký học lại' : 'Đăng ký học'}
      </Button>
    );
    mainLine =
      state === 'ended'
        ? 'Quyền học khoá này của bạn đã hết hạn. Đăng ký lại để học tiếp.'
        : 'Đăng ký cả khoá, hoặc chọn riêng từng chương, từng bài ở phần nội dung.';
  }

  const contentsLine = courseContentsLine(
    course.chapterCount,
    course.lectureCount,
    totals.videoSec,
  );
  const chapterFact = countText(course.chapterCount, 'chương');
  const lectureFact = countText(course.lectureCount, 'bài giảng');

  return (
    <PageContainer>
      <PageHeader
        title={course.title}
        description={course.description}
        back={{ label: 'Khoá học', to: '/courses' }}
        actions={
          <ReloadButton onReload={reload} loading={detail.isFetching || grants.isFetching} />
        }
      />
      <div className="grid gap-6 lg:grid-cols-[minmax(0,1fr)_22rem]">
        <div className="order-2 flex min-w-0 flex-col gap-4 lg:order-1">
          <div className="flex flex-wrap items-baseline justify-between gap-2">
            <h2 className="text-lg font-semibold">Nội dung khoá học</h2>
            <span className="text-sm text-muted-foreground">{contentsLine}</span>
          </div>
          {curriculum.length === 0 ? (
            <EmptyPanel
              icon={Layers}
              title="Khoá học chưa có nội dung"
              description="Giảng viên chưa xuất bản chương nào cho khoá học này."
            />
          ) : (
            curriculum.map((chapter, ci) => {
              const chapterGranted = grantedChapters.has(chapter.id);
              const seconds = videoSeconds(chapter.lectures);
              return (
                <Card key={chapter.id} className="gap-0 overflow-hidden py-0">
                  <div className="flex flex-wrap items-start justify-between gap-3 border-b bg-muted/40 px-5 py-4">
                    <div className="min-w-0">
                      <p className="text-xs font-semibold tracking-wider text-primary">
                        CHƯƠNG {pad2(ci + 1)}
                      </p>
                      <h3 className="font-semibold">{chapter.title}</h3>
                      <p className="text-xs text-muted-foreground">
                        {chapter.lectures.length} bài
                        {seconds > 0 ? ` · ${longDuration(seconds)}` : ''}
                      </p>
                    </div>
                    {!covered &&
                      (chapterGranted ? (
                        <Badge variant="success">Đã đăng ký chương</Badge>
                      ) : (
                        <div className="flex items-center gap-3">
                          <span className="text-sm font-semibold">
                            {formatPrice(chapter.priceVnd ?? 0)}
                          </span>
                          <Button
                            size="sm"
                            variant="outline"
                            disabled={enrolment.running}
                            loading={enrolment.isRunning('chapter', chapter.id)}
                            onClick={() =>
                              void enrolment.run({
                                resourceType: 'chapter',
                                resourceId: chapter.id,
                                destination: learnPath(courseId),
                                success: 'Đã đăng ký chương.',
                                failure: 'Không đăng ký được nội dung này.',
                                refresh: ALL_GRANTS,
                              })
                            }
                          >
                            Đăng ký chương
                          </Button>
                        </div>
                      ))}
                  </div>
                  {chapter.lectures.length === 0 ? (
                    <p className="px-5 py-4 text-sm text-muted-foreground">
                      Chương này chưa có bài giảng.
                    </p>
                  ) : (
                    <ul className="divide-y">
                      {chapter.lectures.map((lecture, li) => {
                        const lectureGranted = grantedLectures.has(lecture.id);
                        const accessible = open || chapterGranted || lectureGranted;
                        const lectureCovered = covered || chapterGranted || lectureGranted;
                        return (
                          <li key={lecture.id} className="flex items-center gap-3 px-5 py-3">
                            <button
                              type="button"
                              className="flex min-w-0 flex-1 flex-col items-start gap-1.5 text-left"
                              onClick={() =>
                                navigate(
                                  accessible
                                    ? learnPath(courseId, lecture.id)
                                    : catalogPath(courseId, lecture.id),
                                )
                              }
                            >
                              <span className="text-sm font-medium hover:underline">
                                <span className="mr-2 text-muted-foreground tabular-nums">
                                  Bài {pad2(li + 1)}
                                </span>
                                {lecture.title}
                              </span>
                              <ItemSummary items={(lecture.items ?? []).map(catalogItemFacts)} />
                            </button>
                            {lectureCovered ? (
                              <div className="flex items-center gap-2 text-muted-foreground">
                                {lectureGranted && !covered && !chapterGranted && (
                                  <Badge variant="success">Đã đăng ký</Badge>
                                )}
                                <ChevronRight className="size-4" aria-hidden="true" />
                              </div>
                            ) : (
                              <div className="flex shrink-0 items-center gap-3">
                                <span className="text-sm font-semibold">
                                  {formatPrice(lecture.priceVnd ?? 0)}
                                </span>
                                <Button
                                  size="sm"
                                  variant="outline"
                                  disabled={enrolment.running}
                                  loading={enrolment.isRunning('lecture', lecture.id)}
                                  onClick={() =>
                                    void enrolment.run({
                                      resourceType: 'lecture',
                                      resourceId: lecture.id,
                                      destination: learnPath(courseId, lecture.id),
                                      success: 'Đã đăng ký bài giảng.',
                                      failure: 'Không đăng ký được nội dung này.',
                                      refresh: ALL_GRANTS,
                                    })
                                  }
                                >
                                  Đăng ký
                                </Button>
                              </div>
                            )}
                          </li>
                        );
                      })}
                    </ul>
                  )}
                </Card>
              );
            })
          )}
        </div>

        <aside className="order-1 flex flex-col gap-4 lg:order-2">
          <Card className="gap-4 overflow-hidden pt-0">
            <CourseThumbnail src={course.thumbnailUrl} className="rounded-none" />
            <div className="flex flex-col gap-4 px-6">
              <div className="flex flex-wrap items-center justify-between gap-2">
                <span className="text-2xl font-bold">{formatPrice(course.priceVnd)}</span>
                {covered && (
                  <Badge variant="success">
                    <CheckCircle2 aria-hidden="true" />
                    Đã đăng ký
                  </Badge>
                )}
              </div>
              {mainButton}
              <p className="text-sm text-muted-foreground">{mainLine}</p>
              <Separator />
              <div className="flex flex-col gap-2">
                <p className="text-xs font-semibold tracking-wider text-muted-foreground">
                  KHOÁ HỌC GỒM
                </p>
                <ul className="flex flex-col gap-1.5 text-sm">
                  {chapterFact && <Fact icon={Layers} text={chapterFact} />}
                  {lectureFact && <Fact icon={BookOpen} text={lectureFact} />}
                  {totals.videoSec > 0 && (
                    <Fact icon={Clock} text={`${longDuration(totals.videoSec)} video`} />
                  )}
                  {totals.documents > 0 && (
                    <Fact icon={FileText} text={`${totals.documents} tài liệu slide`} />
                  )}
                  {totals.tests > 0 && (
                    <Fact icon={ListChecks} text={`${totals.tests} bài kiểm tra`} />
                  )}
                </ul>
              </div>
            </div>
          </Card>
          {course.instructor && (
            <Card className="flex-row items-center gap-4 px-6">
              <Avatar
                name={course.instructor.fullName}
                src={course.instructor.avatarUrl}
                className="size-12"
              />
              <div className="min-w-0">
                <p className="text-xs font-semibold tracking-wider text-muted-foreground">
                  GIẢNG VIÊN
                </p>
                <p dir="auto" className="user-text font-medium">
                  {course.instructor.fullName}
                </p>
                {course.instructor.workplace && (
                  <p dir="auto" className="user-text text-sm text-muted-foreground">
                    {course.instructor.workplace}
                  </p>
                )}
              </div>
            </Card>
          )}
        </aside>
      </div>
    </PageContainer>
  );
}

function Fact({ icon: Icon, text }: { icon: typeof Layers; text: string }) {
  return (
    <li className="flex items-center gap-2">
      <Icon className="size-4 text-muted-foreground" aria-hidden="true" />
      {text}
    </li>
  );
}
