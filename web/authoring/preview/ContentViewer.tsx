import type { LectureItem } from '../../core/contract/courses';
import { EmptyPanel } from '../../core/kit';
import { DocumentPreview } from './DocumentPreview';
import { QuizPreview } from './QuizPreview';
import { VideoPreview } from './VideoPreview';

/** The viewer that fits the item's kind, or a note that there is nothing to show yet. */
export function ContentViewer({ item, compact }: { item: LectureItem; compact?: boolean }) {
  if (item.itemType === 'video' && item.mediaId) {
    return <VideoPreview key={item.mediaId} mediaId={item.mediaId} compact={compact} />;
  }
  if (item.itemType === 'document' && item.mediaId) {
    return <DocumentPreview key={item.mediaId} mediaId={item.mediaId} compact={compact} />;
  }
  if (item.itemType === 'quiz' && item.quizId) {
    return (
      <QuizPreview
        key={item.quizId}
        quizId={item.quizId}
        quizTitle={item.quizTitle}
        compact={compact}
      />
    );
  }
  return <EmptyPanel title="Nội dung này chưa sẵn sàng" />;
}
