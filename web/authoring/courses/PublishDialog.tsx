import { useState } from 'react';
import { useQuery } from '@tanstack/react-query';
import { call } from '../../core/api';
import type { Course } from '../../core/contract/courses';
import { listEnrollments } from '../../core/contract/enrollments';
import {
  Alert,
  AlertDescription,
  AlertDialog,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
  AlertTitle,
  Button,
} from '../../core/ui';
import { countHolders, holdersTitle, HOLDERS_LIMIT } from './rules';

export interface PublishDialogProps {
  course: Course | null;
  onClose: () => void;
  /** Runs the status change; a rejection keeps the dialog open. */
  onConfirm: (course: Course, status: Course['status']) => Promise<unknown>;
}

/** Publishes a draft, or unpublishes a published course after saying who loses access. */
export function PublishDialog({ course, onClose, onConfirm }: PublishDialogProps) {
  const [running, setRunning] = useState(false);
  const unpublishing = course?.status === 'published';
  const holders = useQuery({
    queryKey: ['courses', 'holders', course?.id],
    queryFn: ({ signal }) =>
      call(listEnrollments, {
        query: { courseId: course!.id, status: 'active', limit: HOLDERS_LIMIT },
        signal,
      }),
    enabled: Boolean(course) && unpublishing,
    // Counted afresh at every opening: who holds a course changes behind the dialog's back.
    gcTime: 0,
    staleTime: 0,
    retry: false,
  });

  const notice = !unpublishing ? null : holders.isPending ? (
    <p className="text-sm text-muted-foreground">Đang kiểm tra học viên đang học khoá này…</p>
  ) : holders.isError ? (
    <p className="text-sm text-muted-foreground">
      Không kiểm tra được số học viên đang học khoá này.
    </p>
  ) : (
    <HoldersNotice entries={holders.data} />
  );

  const close = () => {
    if (!running) onClose();
  };
  const confirm = async () => {
    if (!course || running) return;
    setRunning(true);
    try {
      await onConfirm(course, unpublishing ? 'draft' : 'published');
      onClose();
    } catch {
      // The caller has reported it; the dialog stays for another try.
    } finally {
      setRunning(false);
    }
  };

  return (
    <AlertDialog open={course !== null} onOpenChange={(open) => !open && close()}>
      <AlertDialogContent onEscapeKeyDown={(event) => running && event.preventDefault()}>
        <AlertDialogHeader>
          <AlertDialogTitle>
            {unpublishing ? 'Thu hồi khoá học?' : 'Xuất bản khoá học?'}
          </AlertDialogTitle>
          <AlertDialogDescription>
            {course &&
              (unpublishing
                ? `"${course.name}" sẽ không còn hiển thị với học viên. Có thể xuất bản lại sau.`
                : `"${course.name}" sẽ hiển thị với học viên ngay sau khi xuất bản.`)}
          </AlertDialogDescription>
        </AlertDialogHeader>
        {notice}
        <AlertDialogFooter>
          <Button variant="outline" disabled={running} onClick={close}>
            Huỷ
          </Button>
          <Button
            variant={unpublishing ? 'destructive' : 'default'}
            disabled={running || (unpublishing && holders.isPending)}
            loading={running}
            onClick={() => void confirm()}
          >
            {unpublishing ? 'Thu hồi' : 'Xuất bản'}
          </Button>
        </AlertDialogFooter>
      </AlertDialogContent>
    </AlertDialog>
  );
}

function HoldersNotice({ entries }: { entries: { studentId: string; termEnd?: string | null }[] }) {
  const holders = countHolders(entries);
  if (holders.count === 0) {
    return (
      <p className="text-sm text-muted-foreground">
        Hiện chưa có học viên nào được cấp quyền học khoá này.
      </p>
    );
  }
  return (
    <Alert variant="destructive">
      <AlertTitle>{holdersTitle(holders)}</AlertTitle>
      <AlertDescription>
        Họ vẫn giữ quyền học. Khoá học mở lại cho họ ngay khi bạn xuất bản lại.
      </AlertDescription>
    </Alert>
  );
}
