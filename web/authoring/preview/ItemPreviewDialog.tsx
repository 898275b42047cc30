import { Link } from 'react-router';
import { PencilLine } from 'lucide-react';
import type { LectureItem } from '../../core/contract/courses';
import {
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogHeader,
  DialogTitle,
  cn,
} from '../../core/ui';
import { ContentViewer } from './ContentViewer';
import { itemDisplayName } from '../lectures/rules';

export interface ItemPreviewDialogProps {
  item: LectureItem | null | undefined;
  open: boolean;
  onOpenChange: (open: boolean) => void;
}

/** One item of a lecture, shown the way a learner will meet it. */
export function ItemPreviewDialog({ item, open, onOpenChange }: ItemPreviewDialogProps) {
  const title = item ? itemDisplayName(item) : 'Xem trước';
  const quizId = item?.itemType === 'quiz' ? item.quizId : null;
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent
        className={cn(
          'sm:max-w-4xl',
          item?.itemType === 'document' && 'h-[calc(90vh+5rem)] max-h-[calc(100vh-1rem)]',
        )}
      >
        <DialogHeader className={cn(!quizId && 'sr-only')}>
          <DialogTitle className="pr-8">{title}</DialogTitle>
          <DialogDescription className="sr-only">
            Xem trước nội dung như học viên thấy
          </DialogDescription>
          {quizId && (
            <div>
              <Button asChild variant="outline" size="sm">
                <Link to={`/admin/tests/${quizId}`} onClick={() => onOpenChange(false)}>
                  <PencilLine aria-hidden="true" />
                  Sửa đề thi
                </Link>
              </Button>
            </div>
          )}
        </DialogHeader>
        {item && open && <ContentViewer key={item.id} item={item} compact />}
      </DialogContent>
    </Dialog>
  );
}
