import { Link } from 'react-router';
import { ChevronRight } from 'lucide-react';
import { ProgressBar } from '../../core/kit';
import { Button } from '../../core/ui';
import { accessLine, courseLink, stateBadge, type GrantedCourse } from '../model/grants';
import type { CourseProgressSummary } from '../model/types';
import { AccessBadge } from '../shared/badges';
import { CourseThumbnail } from '../shared/CourseThumbnail';

/** A granted course in a list: picture, access line, progress and where to go next. */
export function CourseRow({
  grant,
  progress,
  hasCatalogEntry,
  now = new Date(),
}: {
  grant: GrantedCourse;
  progress?: CourseProgressSummary;
  hasCatalogEntry: boolean;
  now?: Date;
}) {
  const link = courseLink(grant, progress, hasCatalogEntry, now);
  const badge = stateBadge(grant, link.state, link.finished);
  return (
    <div className="flex items-center gap-4 rounded-lg border bg-card p-3 transition-colors hover:bg-accent/40">
      <CourseThumbnail
        src={grant.thumbnailUrl}
        dimmed={!link.open}
        className="w-28 shrink-0 sm:w-36"
      />
      <div className="flex min-w-0 flex-1 flex-col gap-1.5">
        <p className="line-clamp-2 leading-snug font-medium">
          {link.target ? (
            <Link to={link.target} className="hover:underline">
              {grant.name}
            </Link>
          ) : (
            grant.name
          )}
        </p>
        <p className="text-sm text-muted-foreground">{accessLine(grant, now)}</p>
        {link.open && link.total > 0 && (
          <div className="flex items-center gap-3">
            <ProgressBar
              value={link.percent}
              label={`Tiến độ ${grant.name}`}
              className="max-w-56"
            />
            {!link.finished && link.progressText && (
              <span className="text-xs whitespace-nowrap text-muted-foreground tabular-nums">
                {link.progressText}
              </span>
            )}
          </div>
        )}
      </div>
      <div className="flex shrink-0 flex-col items-end gap-2 sm:flex-row sm:items-center">
        {badge && <AccessBadge badge={badge} />}
        {link.target && (
          <Button asChild size="sm" variant={link.open ? 'default' : 'outline'}>
            <Link to={link.target}>
              {link.action}
              <ChevronRight aria-hidden="true" />
            </Link>
          </Button>
        )}
      </div>
    </div>
  );
}
