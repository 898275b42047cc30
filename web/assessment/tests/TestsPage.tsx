import { PageContainer, PageHeader } from '../../core/kit';
import { TestsList } from './TestsList';

/** The tests list on its own page, for when the assessment hub does not frame it. */
export function TestsPage() {
  return (
    <PageContainer>
      <PageHeader
        title="Bài kiểm tra"
        description="Bài kiểm tra gồm các phần rút mẫu và câu hỏi cố định — tái sử dụng được cho nhiều ca thi."
      />
      <TestsList />
    </PageContainer>
  );
}
