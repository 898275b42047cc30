import { Outlet, useLocation, useNavigate } from 'react-router';
import { KitTabs, PageContainer, PageHeader } from '../../core/kit';
import { TabsContent } from '../../core/ui';

const TABS = [
  { value: 'classes', path: '/admin/classes', label: 'Lớp học' },
  { value: 'students', path: '/admin/students', label: 'Học viên' },
  { value: 'enrollments', path: '/admin/enrollments', label: 'Ghi danh' },
] as const;

/** The tab follows the path; the classes list is the hub's first tab. */
export function learnersTabFor(pathname: string): (typeof TABS)[number]['value'] {
  const found = TABS.find((tab) => pathname === tab.path || pathname.startsWith(`${tab.path}/`));
  return found?.value ?? 'classes';
}

/** Classes, learners and grants under one header, each tab its own route. */
export function LearnersHub() {
  const { pathname } = useLocation();
  const navigate = useNavigate();
  const active = learnersTabFor(pathname);
  return (
    <PageContainer>
      <PageHeader
        title="Lớp học"
        description="Lớp, học viên của tổ chức và ghi danh truy cập nội dung."
      />
      <KitTabs
        tabs={TABS.map(({ value, label }) => ({ value, label }))}
        value={active}
        onValueChange={(value) => {
          const target = TABS.find((tab) => tab.value === value);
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
