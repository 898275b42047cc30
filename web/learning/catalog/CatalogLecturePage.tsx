import { useNavigate, useParams } from 'react-router';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { FileVideo } from 'lucide-react';
import { errorMessage } from '../../core/api';
import {
  EmptyPanel,
  ErrorPanel,
  LoadingPanel,
  PageContainer,
  PageHeader,
  Panel,
  ReloadButton,
} from '../../core/kit';
import { queryKeys } from '../../core/query';
import { Button, Card } from '../../core/ui';
import {
  fetchCatalogCourse,
  fetchCatalogLecture,
  useGrantedChapters,
  useGrantedCourses,
  useGrantedLectures,
} from '../api';
import { formatPrice, pad2 } from '../model/format';
import { accessState } from '../model/grants';
import { catalogItemFacts, itemMeta, itemName, KIND_LABEL } from '../model/items';
import { catalogPath, learnPath } from '../model/links';
import { ItemKindIcon } from '../shared/badges';
import { useEnroll } from './useEnroll';

const keys = queryKeys.learning;

export function CatalogLecturePage() {
  const { courseId = '', lectureId = '' } = useParams();
  const navigate = useNavigate();
  const queryClient = useQueryClient();
  const lecture = useQuery({
    queryKey: keys.catalogLecture(courseId, lectureId),
    queryFn: ({ signal }) => fetchCatalogLecture(courseId, lectureId, { signal }),
  });
  const course = useQuery({
    queryKey: keys.catalogCourse(courseId),
    queryFn: ({ signal }) => fetchCatalogCourse(courseId, { signal }),
  });
  const grants = useGrantedCourses();
  const chapters = useGrantedChapters();
  const lectures = useGrantedLectures();
  const enrolment = useEnroll(courseId);

  const reload = () =>
    Promise.all(
      [keys.catalogLecture(courseId, lectureId), keys.catalogCourse(courseId)].map((queryKey) =>
        queryClient.refetchQueries({ queryKey }),
      ),
    );

  const courseTitle = course.data?.title;
  const back = { label: courseTitle ?? 'Khoá học', to: catalogPath(courseId) };

  if (lecture.isPending) {
    return (
      <PageContainer width="narrow">
        <LoadingPanel rows={4} />
      </PageContainer>
    );
  }
  if (lecture.isError) {
    return (
      <PageContainer width="narrow">
        <PageHeader title="Bài giảng" back={back} />
        <ErrorPanel
          message={errorMessage(lecture.error, 'Không tải được bài giảng.')}
          onRetry={() => void lecture.refetch()}
        />
      </PageContainer>
    );
  }

  const now = new Date();
  const chapterId = course.data?.curriculum?.find((c) =>
    c.lectures.some((l) => l.id === lectureId),
  )?.id;
  const accessible =
    Boolean(lectures.data?.has(lectureId)) ||
    Boolean(chapterId && chapters.data?.has(chapterId)) ||
    (grants.data ?? []).some((g) => g.courseId === courseId && accessState(g, now) === 'open');
  const items = lecture.data.items ?? [];

  return (
    <PageContainer width="narrow">
      <PageHeader
        title={lecture.data.title}
        description={courseTitle ? `Bài giảng trong khoá ${courseTitle}` : undefined}
        back={back}
        actions={<ReloadButton onReload={reload} loading={lecture.isFetching} />}
      />
      <Card className="flex-row flex-wrap items-center justify-between gap-4 px-6">
        <div>
          <p className="text-xs font-semibold tracking-wider text-muted-foreground">
            HỌC PHÍ BÀI NÀY
          </p>
          <p className="text-2xl font-bold">{formatPrice(lecture.data.priceVnd ?? 0)}</p>
        </div>
        {accessible ? (
          <Button size="lg" onClick={() => navigate(learnPath(courseId, lectureId))}>
            Vào học
          </Button>
        ) : (
          <Button
            size="lg"
            loading={enrolment.running}
            onClick={() =>
              void enrolment.run({
                resourceType: 'lecture',
                resourceId: lectureId,
                destination: learnPath(courseId, lectureId),
                success: 'Đã đăng ký bài giảng.',
                failure: 'Không đăng ký được bài giảng.',
                refresh: [keys.grantedLectures, keys.progress],
              })
            }
          >
            Đăng ký bài giảng
          </Button>
        )}
      </Card>
      {items.length === 0 ? (
        <EmptyPanel
          icon={FileVideo}
          title="Bài giảng chưa có nội dung"
          description="Giảng viên chưa thêm video hay slide cho bài giảng này."
        />
      ) : (
        <Panel
          title="Nội dung bài giảng"
          action={<span className="text-sm text-muted-foreground">{items.length} mục</span>}
          contentClassName="px-0"
        >
          <ul className="divide-y border-t">
            {items.map((raw, i) => {
              const item = catalogItemFacts(raw);
              const name = itemName(item);
              const meta = itemMeta(item);
              return (
                <li key={i} className="flex items-center gap-3 px-6 py-3">
                  <span className="w-6 text-sm text-muted-foreground tabular-nums">
                    {pad2(i + 1)}
                  </span>
                  <ItemKindIcon kind={item.kind} className="size-5 shrink-0 text-primary" />
                  <div className="min-w-0 flex-1">
                    <p className="truncate text-sm font-medium">{name}</p>
                    {name !== KIND_LABEL[item.kind] && (
                      <p className="text-xs text-muted-foreground">{KIND_LABEL[item.kind]}</p>
                    )}
                  </div>
                  {meta && (
                    <span className="text-sm whitespace-nowrap text-muted-foreground">{meta}</span>
                  )}
                </li>
              );
            })}
          </ul>
        </Panel>
      )}
    </PageContainer>
  );
}
