import { BookOpen, Building2, ClipboardCheck, GraduationCap, ShieldCheck } from 'lucide-react';
import { Link } from 'react-router';
import { PageContainer, PageHeader } from '../core/kit';
import { LearnerHome } from '../learning';
import { resolveSpaceKind, useSession, useSpace, type SpaceKind } from '../core/session';
import { Card, CardDescription, CardHeader, CardTitle } from '../core/ui';

interface Shortcut {
  title: string;
  description: string;
  to: string;
  icon: typeof BookOpen;
}

const welcome: Record<SpaceKind, { lead: string; shortcuts: Shortcut[] }> = {
  personal: {
    lead: 'Tiếp tục hành trình học thiết kế vi mạch của bạn.',
    shortcuts: [
      {
        title: 'Khoá học',
        description: 'Các khoá học bạn đã được cấp quyền.',
        to: '/courses',
        icon: BookOpen,
      },
      {
        title: 'Bài thi',
        description: 'Lịch thi và kết quả của bạn.',
        to: '/exams',
        icon: ClipboardCheck,
      },
    ],
  },
  workspace: {
    lead: 'Quản lý khoá học, lớp học và bài kiểm tra của tổ chức.',
    shortcuts: [
      {
        title: 'Khoá học',
        description: 'Soạn nội dung và theo dõi học viên.',
        to: '/admin/courses',
        icon: BookOpen,
      },
      {
        title: 'Lớp & Học viên',
        description: 'Lớp học, học viên và quyền truy cập.',
        to: '/admin/classes',
        icon: GraduationCap,
      },
      {
        title: 'Bài kiểm tra',
        description: 'Ngân hàng câu hỏi, đề và lịch thi.',
        to: '/admin/tests',
        icon: ClipboardCheck,
      },
    ],
  },
  platform: {
    lead: 'Quản trị các tổ chức và người dùng trên nền tảng.',
    shortcuts: [
      {
        title: 'Tổ chức',
        description: 'Các tổ chức và thành viên.',
        to: '/admin/organizations',
        icon: Building2,
      },
      {
        title: 'Người dùng',
        description: 'Tài khoản, vai trò và trạng thái duyệt.',
        to: '/admin/users',
        icon: ShieldCheck,
      },
    ],
  },
};

/** A welcome by space until the learner and staff homes arrive. */
export function HomePage() {
  const { session, profile } = useSession();
  const space = useSpace();
  const kind = session ? resolveSpaceKind(session.user, space) : 'personal';
  const name = profile?.fullName?.trim();
  if (kind === 'personal') return <LearnerHome />;
  const { lead, shortcuts } = welcome[kind];

  return (
    <PageContainer>
      <PageHeader title={name ? `Xin chào, ${name}` : 'Xin chào'} description={lead} />
      <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-3">
        {shortcuts.map(({ title, description, to, icon: Icon }) => (
          <Link
            key={to}
            to={to}
            className="group rounded-xl outline-none focus-visible:ring-[3px] focus-visible:ring-ring/50"
          >
            <Card className="h-full transition-colors group-hover:border-primary/40 group-hover:bg-accent/40">
              <CardHeader className="gap-3">
                <span className="flex size-10 items-center justify-center rounded-lg bg-primary/10 text-primary">
                  <Icon className="size-5" aria-hidden="true" />
                </span>
                <CardTitle>{title}</CardTitle>
                <CardDescription>{description}</CardDescription>
              </CardHeader>
            </Card>
          </Link>
        ))}
      </div>
    </PageContainer>
  );
}
