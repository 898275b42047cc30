import { EmptyPanel } from '../../core/kit';
import type { Granularity } from '../../core/contract/analytics';
import { barHeight, bucketLabel, formatCount, showsLabel } from './rules';

export interface SeriesItem {
  bucket: string;
  count: number;
}

/** One bar per bucket, scaled to the largest; sparse labels so they never overlap. */
export function BarChart({
  items,
  granularity,
}: {
  items: readonly SeriesItem[];
  granularity: Granularity;
}) {
  if (items.length === 0) {
    return (
      <EmptyPanel
        title="Chưa có dữ liệu"
        description="Không có lượt nào trong khoảng thời gian đã chọn."
      />
    );
  }
  const largest = Math.max(...items.map((item) => item.count));
  return (
    <div className="flex flex-col gap-1">
      <ul aria-label="Biểu đồ theo thời gian" className="flex h-48 items-end gap-1 border-b pb-px">
        {items.map((item) => {
          const label = bucketLabel(item.bucket, granularity);
          const tooltip = `${label}: ${formatCount(item.count)}`;
          return (
            <li
              key={item.bucket}
              aria-label={tooltip}
              title={tooltip}
              data-count={item.count}
              className="group relative flex h-full flex-1 items-end justify-center"
            >
              <span
                aria-hidden="true"
                className="pointer-events-none absolute -top-5 hidden text-xs font-medium tabular-nums group-hover:block"
              >
                {formatCount(item.count)}
              </span>
              <span
                aria-hidden="true"
                data-bar=""
                className="w-full max-w-10 rounded-t-sm bg-primary/80 transition-colors group-hover:bg-primary"
                style={{ height: `${barHeight(item.count, largest)}%` }}
              />
            </li>
          );
        })}
      </ul>
      <div aria-hidden="true" className="flex gap-1 text-[11px] text-muted-foreground tabular-nums">
        {items.map((item, index) => (
          <span key={item.bucket} className="flex-1 overflow-visible text-center whitespace-nowrap">
            {showsLabel(index, items.length) ? bucketLabel(item.bucket, granularity) : ''}
          </span>
        ))}
      </div>
    </div>
  );
}
