import { Link } from 'react-router';
import { ArrowRight, BookOpen, Layers } from 'lucide-react';
import { ProgressBar } from '../../core/kit';
import { Badge, cn } from '../../core/ui';
import { countText, type CourseCardItem } from '../model/catalog';
import { accessLine, courseLink, stateBadge } from '../model/grants';
import { catalogPath } from '../model/links';
import { AccessBadge, PriceBadge } from '../shared/badges';
import { CourseThumbnail } from '../shared/CourseThumbnail';

export function CourseCard({ item, now = new Date() }: { item: CourseCardItem; now?: Date }) {
  const { grant, catalog } = item;
  const link = grant ? courseLink(grant, item.progress, catalog !== null, now) : null;
  const target = link ? link.target : catalogPath(item.courseId);
  const badge = grant && link ? stateBadge(grant, link.state, link.finished) : null;
  const openWithLectures = Boolean(link?.open && link.total > 0);
  const showFooter = !grant || Boolean(target) || openWithLectures;
  // Counts the service left out are not shown (rather than as 0).
  const chapters = countText(catalog?.chapterCount, 'chương');
  const lectures = countText(catalog?.lectureCount, 'bài');

  return (
    <article
      className={cn(
        'group relative flex flex-col overflow-hidden rounded-xl border bg-card shadow-xs transition',
        target && 'hover:-translate-y-0.5 hover:shadow-md',
      )}
    >
      <div className="relative">
        <CourseThumbnail
          src={item.thumbnailUrl}
          dimmed={Boolean(link && !link.open)}
          className="rounded-none"
        />
        {grant && (
          <div className="absolute top-2 left-2">
            {badge ? (
              <AccessBadge badge={badge} className="shadow-sm" />
            ) : (
              <Badge className="shadow-sm">Đang học</Badge>
            )}
          </div>
        )}
      </div>
      <div className="flex flex-1 flex-col gap-2 p-4">
        <h3 className="line-clamp-2 leading-snug font-semibold">
          {target ? (
            // The link's box covers the card, so the whole card opens the course.
            <Link to={target} className="after:absolute after:inset-0 focus-visible:outline-none">
              {item.title}
            </Link>
          ) : (
            item.title
          )}
        </h3>
        {catalog?.instructor?.fullName && (
          <p dir="auto" className="user-text text-sm text-muted-foreground">
            {catalog.instructor.fullName}
          </p>
        )}
        {grant ? (
          <>
            <p className="text-sm text-muted-foreground">{accessLine(grant, now)}</p>
            {openWithLectures && link && (
              <ProgressBar value={link.percent} label={`Tiến độ ${item.title}`} />
            )}
          </>
        ) : (
          <>
            {catalog?.description && (
              <p className="line-clamp-2 text-sm text-muted-foreground">{catalog.description}</p>
            )}
            <div className="flex gap-4 text-xs text-muted-foreground">
              {chapters && (
                <span className="inline-flex items-center gap-1">
                  <Layers className="size-3.5" aria-hidden="true" />
                  {chapters}
                </span>
              )}
              {lectures && (
                <span className="inline-flex items-center gap-1">
                  <BookOpen className="size-3.5" aria-hidden="true" />
                  {lectures}
                </span>
              )}
            </div>
          </>
        )}
        {showFooter && (
          <div className="mt-auto flex items-center justify-between gap-2 border-t pt-3">
            <div className="text-xs text-muted-foreground tabular-nums">
              {grant
                ? openWithLectures && link?.progressText
                : catalog && <PriceBadge vnd={catalog.priceVnd} />}
            </div>
            {target && (
              <span className="inline-flex items-center gap-1 text-sm font-medium text-primary">
                {link ? link.action : 'Xem chi tiết'}
                <ArrowRight
                  className="size-4 transition-transform group-hover:translate-x-0.5"
                  aria-hidden="true"
                />
              </span>
            )}
          </div>
        )}
      </div>
    </article>
  );
}
