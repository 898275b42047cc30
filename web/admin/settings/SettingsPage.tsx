import { useState } from 'react';
import { Link } from 'react-router';
import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { errorMessage } from '../../core/api';
import type { DevicePolicy } from '../../core/contract/settings';
import {
  EmptyPanel,
  ErrorPanel,
  FormField,
  KitTabs,
  LoadingPanel,
  PageContainer,
  PageHeader,
  Panel,
} from '../../core/kit';
import { isPlatformAdmin, useStoredSession } from '../../core/session';
import {
  Button,
  Input,
  Select,
  SelectContent,
  SelectItem,
  SelectTrigger,
  SelectValue,
  TabsContent,
  toast,
  useTheme,
  type ThemeChoice,
} from '../../core/ui';
import { OrgView } from '../organizations/org-view';
import { useOrgViewKind } from '../organizations/OrgView';
import { fetchApproval, fetchDevicePolicy, settingsKeys, storeDevicePolicy } from './api';
import { ApprovalTab } from './ApprovalTab';
import { deviceLimitProblem } from './rules';

type Tab = 'overview' | 'approval' | 'organization' | 'notifications' | 'security' | 'storage';

const PLANNED = {
  notifications: {
    heading: 'Thông báo',
    line: 'Hệ thống gửi gì, gửi bằng kênh nào, và khi nào.',
    items: [
      'Mẫu email OTP và email duyệt',
      'Kênh gửi (email, trong ứng dụng)',
      'Nhắc lịch thi',
      'Thông báo khoá học mới',
    ],
  },
  security: {
    heading: 'Bảo mật',
    line: 'Ràng buộc đăng nhập và phiên làm việc.',
    items: [
      'Thời hạn phiên đăng nhập',
      'Yêu cầu độ mạnh mật khẩu',
      'Khoá tài khoản sau nhiều lần đăng nhập sai',
    ],
  },
  storage: {
    heading: 'Lưu trữ và media',
    line: 'Giới hạn tải lên và cách nội dung được phát.',
    items: [
      'Dung lượng tối đa mỗi tệp',
      'Định dạng được phép',
      'Nhà cung cấp CDN/VOD',
      'Watermark khi phát video',
    ],
  },
};

export function SettingsPage() {
  const admin = isPlatformAdmin(useStoredSession()?.user);
  const [tab, setTab] = useState<Tab>('overview');
  // Loaded once when a platform administrator opens the screen; nobody else asks for them.
  const approval = useQuery({
    queryKey: settingsKeys.approval,
    queryFn: ({ signal }) => fetchApproval(signal),
    enabled: admin,
  });
  const devices = useQuery({
    queryKey: settingsKeys.devices,
    queryFn: ({ signal }) => fetchDevicePolicy(signal),
    enabled: admin,
  });

  const tabs = [
    { value: 'overview', label: 'Tổng quan' },
    ...(admin ? [{ value: 'approval', label: 'Duyệt tài khoản' }] : []),
    { value: 'organization', label: 'Tổ chức' },
    { value: 'notifications', label: 'Thông báo' },
    { value: 'security', label: 'Bảo mật' },
    { value: 'storage', label: 'Lưu trữ' },
  ];

  return (
    <PageContainer width="narrow">
      <PageHeader title="Cài đặt" description="Cấu hình chung của hệ thống cho tổ chức này." />
      <KitTabs tabs={tabs} value={tab} onValueChange={(next) => setTab(next as Tab)}>
        <TabsContent value={tab}>
          {tab === 'overview' && <OverviewTab />}
          {tab === 'approval' && admin && <ApprovalTab query={approval} />}
          {tab === 'organization' && <OrganizationTab />}
          {tab === 'notifications' && <Planned {...PLANNED.notifications} />}
          {tab === 'security' && (
            <div className="flex flex-col gap-6">
              {admin && (
                <section className="flex flex-col gap-3" aria-labelledby="sessions-heading">
                  <div>
                    <h2 id="sessions-heading" className="text-lg font-semibold">
                      Phiên đăng nhập
                    </h2>
                    <p className="text-sm text-muted-foreground">
                      Áp dụng cho toàn hệ thống, không riêng tổ chức này.
                    </p>
                  </div>
                  {devices.isPending ? (
                    <LoadingPanel rows={1} />
                  ) : devices.isError ? (
                    <ErrorPanel
                      message={errorMessage(devices.error, 'Không tải được cấu hình thiết bị.')}
                      onRetry={() => void devices.refetch()}
                    />
                  ) : (
                    <DeviceForm key={devices.data.maxConcurrentDevices} policy={devices.data} />
                  )}
                </section>
              )}
              <Planned {...PLANNED.security} />
            </div>
          )}
          {tab === 'storage' && <Planned {...PLANNED.storage} />}
        </TabsContent>
      </KitTabs>
    </PageContainer>
  );
}

/** The organization of the current workspace, seen as /org shows it to this role. */
function OrganizationTab() {
  const { kind } = useOrgViewKind();
  if (kind) return <OrgView />;
  return (
    <Panel className="p-4 text-sm">
      <Link className="font-medium text-primary underline" to="/org">
        Mở trang tổ chức
      </Link>
    </Panel>
  );
}

const THEMES: { value: ThemeChoice; label: string }[] = [
  { value: 'light', label: 'Sáng' },
  { value: 'dark', label: 'Tối' },
  { value: 'system', label: 'Theo hệ thống' },
];

function OverviewTab() {
  const { theme, setTheme } = useTheme();
  const fixed: [string, string, string | null][] = [
    ['Ngôn ngữ', 'Tiếng Việt', 'Hiện chỉ hỗ trợ tiếng Việt.'],
    ['Múi giờ', '(GMT+7) Hồ Chí Minh', 'Dùng để hiển thị lịch thi và hạn ghi danh.'],
    ['Định dạng ngày', 'DD/MM/YYYY', null],
  ];
  return (
    <div className="flex flex-col gap-6">
      <section className="flex flex-col gap-3" aria-labelledby="look-heading">
        <h2 id="look-heading" className="text-lg font-semibold">
          Giao diện
        </h2>
        <Panel className="p-4">
          <FormField label="Chủ đề" hint="Áp dụng cho thiết bị này, ghi nhớ giữa các lần mở app.">
            <Select value={theme} onValueChange={(next) => setTheme(next as ThemeChoice)}>
              <SelectTrigger aria-label="Chủ đề" className="w-56">
                <SelectValue />
              </SelectTrigger>
              <SelectContent>
                {THEMES.map((t) => (
                  <SelectItem key={t.value} value={t.value}>
                    {t.label}
                  </SelectItem>
                ))}
              </SelectContent>
            </Select>
          </FormField>
        </Panel>
      </section>
      <section className="flex flex-col gap-3" aria-labelledby="locale-heading">
        <h2 id="locale-heading" className="text-lg font-semibold">
          Ngôn ngữ và khu vực
        </h2>
        <Panel className="p-0">
          <dl className="divide-y">
            {fixed.map(([label, value, hint]) => (
              <div key={label} className="flex flex-wrap items-baseline justify-between gap-2 p-4">
                <dt className="font-medium">{label}</dt>
                <dd className="text-right text-sm">
                  <span>{value}</span>
                  {hint && <span className="block text-muted-foreground">{hint}</span>}
                </dd>
              </div>
            ))}
          </dl>
        </Panel>
      </section>
    </div>
  );
}

function Planned({ heading, line, items }: { heading: string; line: string; items: string[] }) {
  return (
    <section className="flex flex-col gap-3" aria-label={heading}>
      <div>
        <h2 className="text-lg font-semibold">{heading}</h2>
        <p className="text-sm text-muted-foreground">{line}</p>
      </div>
      <EmptyPanel title="Chưa khả dụng" description={items.join(' · ')} />
    </section>
  );
}

function DeviceForm({ policy }: { policy: DevicePolicy }) {
  const queryClient = useQueryClient();
  const loaded = String(policy.maxConcurrentDevices);
  const [value, setValue] = useState(loaded);
  const [problem, setProblem] = useState<string | undefined>();
  const save = useMutation({
    mutationFn: (limit: number) => storeDevicePolicy(limit),
    onSuccess: (saved) => {
      queryClient.setQueryData(settingsKeys.devices, saved);
      toast.success('Đã lưu cấu hình thiết bị');
    },
    onError: (error) => toast.error(errorMessage(error, 'Lưu cấu hình thiết bị thất bại.')),
  });
  return (
    <form
      noValidate
      className="flex flex-col gap-4"
      onSubmit={(event) => {
        event.preventDefault();
        const found = deviceLimitProblem(value);
        setProblem(found);
        if (!found) save.mutate(Number(value.trim()));
      }}
    >
      <Panel className="p-4">
        <FormField
          label="Số thiết bị đăng nhập cùng lúc"
          required
          error={problem}
          hint="Mỗi học viên chỉ được giữ tối đa số phiên đang hoạt động này — đăng nhập mới vượt mức sẽ tự động đăng xuất phiên cũ nhất."
        >
          <Input
            className="w-32"
            inputMode="numeric"
            value={value}
            onChange={(e) => setValue(e.target.value)}
          />
        </FormField>
      </Panel>
      <div className="flex justify-end gap-2">
        <Button
          type="button"
          variant="outline"
          disabled={value === loaded || save.isPending}
          onClick={() => {
            setValue(loaded);
            setProblem(undefined);
          }}
        >
          Hoàn tác
        </Button>
        <Button type="submit" loading={save.isPending}>
          Lưu thay đổi
        </Button>
      </div>
    </form>
  );
}
