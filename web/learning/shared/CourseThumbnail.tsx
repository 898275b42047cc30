import { Thumbnail } from '../../core/kit';
import { resolveServiceUrl } from '../../core/shell';
import { cn } from '../../core/ui';

/** A course picture from the service (possibly a relative address), greyed when out of reach. */
export function CourseThumbnail({
  src,
  dimmed = false,
  className,
}: {
  src: string | null | undefined;
  dimmed?: boolean;
  className?: string;
}) {
  return (
    <Thumbnail
      src={src ? resolveServiceUrl(src) : null}
      className={cn(dimmed && 'opacity-60 grayscale', className)}
    />
  );
}
