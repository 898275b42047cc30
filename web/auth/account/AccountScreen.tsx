import { KeyRound, MonitorSmartphone, UserRound, GraduationCap, Presentation } from 'lucide-react';
import { useSearchParams } from 'react-router';
import { KitTabs, PageContainer, PageHeader, type KitTab } from '../../core/kit';
import { useSession, type Role } from '../../core/session';
import { TabsContent } from '../../core/ui';
import { ProfileTab } from './ProfileTab';
import { SecurityTab } from './SecurityTab';
import { SessionsTab } from './SessionsTab';
import { StudentProfileTab } from './StudentProfileTab';
import { TeacherProfileTab } from './TeacherProfileTab';

export type AccountTab = 'profile' | 'security' | 'sessions' | 'teacher' | 'student';

/** The tabs a user with this role may open, in order. */
export function accountTabs(role: Role | undefined): KitTab[] {
  const tabs: KitTab[] = [
    { value: 'profile', label: 'Thông tin cá nhân', icon: UserRound },
    { value: 'security', label: 'Bảo mật', icon: KeyRound },
    { value: 'sessions', label: 'Phiên đăng nhập', icon: MonitorSmartphone },
  ];
  if (role === 'teacher')
    tabs.push({ value: 'teacher', label: 'Hồ sơ giảng viên', icon: Presentation });
  if (role === 'student')
    tabs.push({ value: 'student', label: 'Hồ sơ học viên', icon: GraduationCap });
  return tabs;
}

/** The tab in force for a `tab` parameter: anything unknown or not offered reads as the profile. */
export function resolveAccountTab(param: string | null, role: Role | undefined): AccountTab {
  const offered = accountTabs(role).some((tab) => tab.value === param);
  return offered ? (param as AccountTab) : 'profile';
}

const PANELS: Record<AccountTab, () => React.JSX.Element> = {
  profile: ProfileTab,
  security: SecurityTab,
  sessions: SessionsTab,
  teacher: TeacherProfileTab,
  student: StudentProfileTab,
};

export function AccountScreen() {
  const { session } = useSession();
  const role = session?.user.role;
  const [params, setParams] = useSearchParams();
  const tab = resolveAccountTab(params.get('tab'), role);
  const Current = PANELS[tab];

  const choose = (next: string) => {
    setParams(
      (prev) => {
        const updated = new URLSearchParams(prev);
        if (next === 'profile') updated.delete('tab');
        else updated.set('tab', next);
        return updated;
      },
      { replace: true },
    );
  };

  return (
    <PageContainer width="narrow">
      <PageHeader
        title="Tài khoản"
        description="Quản lý thông tin cá nhân, mật khẩu và các phiên đăng nhập của bạn."
      />
      <KitTabs tabs={accountTabs(role)} value={tab} onValueChange={choose}>
        <TabsContent value={tab}>
          <Current />
        </TabsContent>
      </KitTabs>
    </PageContainer>
  );
}
