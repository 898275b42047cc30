import { Thumbnail } from '../../core/kit';
import { cn } from '../../core/ui';

/** A course picture from the service, greyed when out of reach. */
export function CourseThumbnail({
  src,
  dimmed = false,
  className,
}: {
  src: string | null | undefined;
  dimmed?: boolean;
  className?: string;
}) {
  return <Thumbnail src={src} className={cn(dimmed && 'opacity-60 grayscale', className)} />;
}
