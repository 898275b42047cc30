import { useNavigate } from 'react-router';
import { Settings2 } from 'lucide-react';
import { Badge, Button } from '../../core/ui';
import { useCourseUnlock } from './api';
import { courseSummary, customisationCount } from './labels';

/** The course's rules in one line above its content, with a way to the rules tab. */
export function UnlockSummaryBar({ courseId }: { courseId: string }) {
  const config = useCourseUnlock(courseId).data;
  const navigate = useNavigate();
  if (!config) return null;
  const free = config.settings.progressionMode === 'free';
  const count = customisationCount(config);
  return (
    <section
      aria-label="Quy tắc mở khoá"
      className="flex flex-wrap items-center gap-3 rounded-lg border bg-card px-4 py-3"
    >
      <div className="grid min-w-0 flex-1 gap-0.5">
        <p className="text-sm font-medium">{courseSummary(config.settings)}</p>
        <p className="text-sm text-muted-foreground">
          {free
            ? 'Điều kiện ở từng chương, bài và nội dung được giữ lại nhưng chưa áp dụng.'
            : 'Bấm vào nhãn khoá ở từng chương, bài giảng hoặc nội dung để tuỳ chỉnh riêng.'}
        </p>
      </div>
      {count > 0 && <Badge variant="warning">{count} tuỳ chỉnh</Badge>}
      <Button
        variant="outline"
        size="sm"
        onClick={() => void navigate(`/admin/courses/${courseId}/unlock`)}
      >
        <Settings2 aria-hidden="true" />
        Quy tắc chung
      </Button>
    </section>
  );
}
