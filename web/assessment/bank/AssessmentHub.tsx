import { Outlet, useLocation, useNavigate } from 'react-router';
import { KitTabs, PageContainer, PageHeader } from '../../core/kit';
import { TabsContent } from '../../core/ui';

export type HubTab = 'tests' | 'questions' | 'schedules' | 'requests';

interface HubTabInfo {
  value: HubTab;
  path: string;
  label: string;
  title: string;
  description: string;
}

export const HUB_TABS: readonly HubTabInfo[] = [
  {
    value: 'tests',
    path: '/admin/tests',
    label: 'Bài kiểm tra',
    title: 'Bài kiểm tra',
    description:
      'Bài kiểm tra gồm các phần rút mẫu và câu hỏi cố định — tái sử dụng được cho nhiều ca thi.',
  },
  {
    value: 'questions',
    path: '/admin/questions',
    label: 'Câu hỏi',
    title: 'Ngân hàng câu hỏi',
    description: 'Bộ câu hỏi dùng để ra đề — lọc theo loại, trạng thái hoặc tìm theo nội dung.',
  },
  {
    value: 'schedules',
    path: '/admin/exam-schedules',
    label: 'Thi tập trung',
    title: 'Thi tập trung',
    description:
      'Quản lý các ca thi từ một đề thi: giới hạn lượt làm, điều kiện đạt và danh sách thí sinh.',
  },
  {
    value: 'requests',
    path: '/admin/requests',
    label: 'Yêu cầu',
    title: 'Yêu cầu',
    description: 'Học viên xin làm bài, thêm lượt hoặc xem lại bài thi. Loại nằm trên từng dòng.',
  },
];

const REQUEST_PATHS = [
  '/admin/requests',
  '/admin/quiz-requests',
  '/admin/attempt-requests',
  '/admin/answer-reviews',
];

const under = (pathname: string, base: string) =>
  pathname === base || pathname.startsWith(`${base}/`);

/** The tab follows the path; anything the others do not claim is the tests tab. */
export function hubTabFor(pathname: string): HubTab {
  if (under(pathname, '/admin/questions')) return 'questions';
  if (under(pathname, '/admin/exam-schedules')) return 'schedules';
  if (REQUEST_PATHS.some((base) => under(pathname, base))) return 'requests';
  return 'tests';
}

/**
 * The frame of the staff assessment screens: a header naming the active tab and the tab bar,
 * above the active tab's screen (the route's outlet).
 */
export function AssessmentHub() {
  const { pathname } = useLocation();
  const navigate = useNavigate();
  const active = hubTabFor(pathname);
  const info = HUB_TABS.find((tab) => tab.value === active)!;
  return (
    <PageContainer>
      <PageHeader title={info.title} description={info.description} />
      <KitTabs
        tabs={HUB_TABS.map(({ value, label }) => ({ value, label }))}
        value={active}
        onValueChange={(value) => {
          const target = HUB_TABS.find((tab) => tab.value === value);
          if (target && target.value !== active) navigate(target.path);
        }}
      >
        <TabsContent value={active}>
          <Outlet />
        </TabsContent>
      </KitTabs>
    </PageContainer>
  );
}

export default AssessmentHub;
