import { useState } from 'react';
import { mediaSrc } from '../shell/mediaSrc';
import { cn } from '../ui/cn';
import { ProductMark } from './ProductMark';

export function Thumbnail({
  src,
  alt = '',
  className,
}: {
  src?: string | null;
  alt?: string;
  /** Size and aspect ratio; 16:9 filling its container unless given. */
  className?: string;
}) {
  // Remember which address failed, so a new address gets its own chance.
  const [failedSrc, setFailedSrc] = useState<string | null>(null);
  const showPicture = Boolean(src) && failedSrc !== src;
  return (
    <div
      className={cn('relative aspect-video w-full overflow-hidden rounded-md bg-muted', className)}
    >
      {showPicture ? (
        <img
          src={mediaSrc(src)}
          alt={alt}
          loading="lazy"
          decoding="async"
          onError={() => setFailedSrc(src ?? null)}
          className="size-full object-cover"
        />
      ) : (
        <div
          role={alt ? 'img' : undefined}
          aria-label={alt || undefined}
          data-placeholder=""
          className="flex size-full items-center justify-center bg-gradient-to-br from-primary/15 to-primary/5 text-primary/60"
        >
          <ProductMark className="size-1/4 max-h-12 min-h-6 max-w-12 min-w-6" />
        </div>
      )}
    </div>
  );
}
