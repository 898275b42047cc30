import { useId } from 'react';
import { SPARK_HEIGHT, SPARK_WIDTH, sparkArea, sparkLine, sparkPoints } from './rules';

/** The 30-day curve of a statistics tile, stretched to the tile's width. */
export function Sparkline({
  counts,
  className,
}: {
  counts: readonly number[];
  className?: string;
}) {
  const gradient = useId();
  const points = sparkPoints(counts);
  if (points.length === 0) return null;
  return (
    <svg
      viewBox={`0 0 ${SPARK_WIDTH} ${SPARK_HEIGHT}`}
      preserveAspectRatio="none"
      className={className}
      aria-hidden="true"
      data-testid="sparkline"
    >
      <defs>
        <linearGradient id={gradient} x1="0" y1="0" x2="0" y2="1">
          <stop offset="0%" stopColor="currentColor" stopOpacity={0.22} />
          <stop offset="100%" stopColor="currentColor" stopOpacity={0} />
        </linearGradient>
      </defs>
      <path d={sparkArea(points)} fill={`url(#${gradient})`} stroke="none" />
      <path
        d={sparkLine(points)}
        fill="none"
        stroke="currentColor"
        strokeWidth={1.75}
        vectorEffect="non-scaling-stroke"
      />
    </svg>
  );
}
