import { ChevronLeft, ChevronRight } from 'lucide-react';
import { cn } from '../ui/cn';
import { Button } from '../ui/Button';

export interface PaginationProps {
  /** 1-based. */
  page: number;
  total: number;
  pageSize?: number;
  /** The counted noun after the total ("học viên", "khoá học"…). */
  itemWord?: string;
  onPageChange: (page: number) => void;
  className?: string;
}

export function pageCount(total: number, pageSize: number): number {
  return Math.max(1, Math.ceil(total / pageSize));
}

export function Pagination({
  page,
  total,
  pageSize = 20,
  itemWord = 'mục',
  onPageChange,
  className,
}: PaginationProps) {
  if (total <= 0) return null;
  const pages = pageCount(total, pageSize);
  // A filter may shrink the list under the caller's page; show where the user really is.
  const current = Math.min(Math.max(1, page), pages);
  return (
    <nav
      aria-label="Phân trang"
      className={cn('flex flex-wrap items-center justify-between gap-2 text-sm', className)}
    >
      <p className="text-muted-foreground tabular-nums">
        Trang {current} / {pages} · {total} {itemWord}
      </p>
      <div className="flex items-center gap-2">
        <Button
          variant="outline"
          size="sm"
          disabled={current <= 1}
          onClick={() => onPageChange(current - 1)}
        >
          <ChevronLeft />
          Trước
        </Button>
        <Button
          variant="outline"
          size="sm"
          disabled={current >= pages}
          onClick={() => onPageChange(current + 1)}
        >
          Sau
          <ChevronRight />
        </Button>
      </div>
    </nav>
  );
}
