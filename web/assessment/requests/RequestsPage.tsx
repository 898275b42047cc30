import { EmptyPanel } from '../../core/kit';

/** Learners' requests for more attempts and for reviews, in one queue. */
export function RequestsPage() {
  return <EmptyPanel title="Yêu cầu" description="Phần này đang được xây dựng." />;
}
