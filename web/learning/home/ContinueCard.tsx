import { useQuery } from '@tanstack/react-query';
import { Link } from 'react-router';
import { ListTree, PlayCircle } from 'lucide-react';
import { ProgressBar } from '../../core/kit';
import { queryKeys } from '../../core/query';
import { Button } from '../../core/ui';
import { fetchCurriculum } from '../api';
import { accessLine, type GrantedCourse } from '../model/grants';
import { learnPath } from '../model/links';
import { lecturePosition, nextLecture } from '../model/outline';
import type { CourseProgressSummary } from '../model/types';
import { CourseThumbnail } from '../shared/CourseThumbnail';

/** The featured course with its next lecture, one click from studying. */
export function ContinueCard({
  grant,
  summary,
  now = new Date(),
}: {
  grant: GrantedCourse;
  summary?: CourseProgressSummary;
  now?: Date;
}) {
  const curriculum = useQuery({
    queryKey: queryKeys.learning.curriculum(grant.courseId),
    queryFn: ({ signal }) => fetchCurriculum(grant.courseId, { signal }),
  });
  const counts = curriculum.data?.course.progress ?? summary;
  const percent = counts?.percent ?? 0;
  const completed = counts?.completedLectures ?? 0;
  const total = counts?.totalLectures ?? 0;
  const finished = total > 0 && percent >= 100;
  const next = nextLecture(curriculum.data);
  const caption = finished ? 'ĐÃ HOÀN THÀNH' : completed > 0 ? 'TIẾP TỤC HỌC' : 'BẮT ĐẦU HỌC';
  const mainLabel = finished ? 'Xem lại khoá học' : completed > 0 ? 'Học tiếp' : 'Bắt đầu học';

  return (
    <section
      aria-label="Khoá học đang học"
      className="overflow-hidden rounded-xl border bg-gradient-to-br from-primary/10 via-card to-card shadow-sm"
    >
      <div className="flex flex-col gap-5 p-5 sm:flex-row">
        <CourseThumbnail
          src={grant.thumbnailUrl ?? curriculum.data?.course.thumbnailUrl}
          className="shrink-0 rounded-lg shadow-sm sm:w-64"
        />
        <div className="flex min-w-0 flex-1 flex-col gap-3">
          <p className="text-xs font-semibold tracking-wider text-primary">{caption}</p>
          <h2 className="line-clamp-2 text-xl leading-snug font-semibold">{grant.name}</h2>
          <p className="text-sm text-muted-foreground">
            {next
              ? `Tiếp theo: ${lecturePosition(next.chapterIndex, next.lectureIndex)} · ${next.lecture.title}`
              : accessLine(grant, now)}
          </p>
          {total > 0 && (
            <div className="flex flex-col gap-1.5">
              <ProgressBar value={percent} label="Tiến độ khoá học" />
              <div className="flex justify-between text-xs text-muted-foreground tabular-nums">
                <span>
                  {completed}/{total} bài giảng
                </span>
                <span className="font-medium text-foreground">{percent}%</span>
              </div>
            </div>
          )}
          <div className="mt-auto flex flex-wrap gap-2 pt-1">
            <Button asChild>
              <Link to={learnPath(grant.courseId, next?.lecture.id)}>
                <PlayCircle aria-hidden="true" />
                {mainLabel}
              </Link>
            </Button>
            <Button asChild variant="outline">
              <Link to={learnPath(grant.courseId)}>
                <ListTree aria-hidden="true" />
                Nội dung khoá học
              </Link>
            </Button>
          </div>
        </div>
      </div>
    </section>
  );
}
