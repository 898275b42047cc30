import { NotBuiltYetPanel } from '../../core/frame';

// Placeholder until the area lands.
export function AttemptReviewPage() {
  return <NotBuiltYetPanel title="Bài làm" />;
}
