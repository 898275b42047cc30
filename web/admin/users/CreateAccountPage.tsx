import { useState } from 'react';
import { Link, useNavigate, useSearchParams } from 'react-router';
import { useForm, useWatch } from 'react-hook-form';
import { zodResolver } from '@hookform/resolvers/zod';
import { useMutation, useQueryClient } from '@tanstack/react-query';
import { errorMessage } from '../../core/api';
import { FormFooter, KitTabs, PageContainer, PageHeader, Panel } from '../../core/kit';
import {
  Alert,
  AlertDescription,
  Card,
  CardContent,
  CardHeader,
  CardTitle,
  Checkbox,
  Label,
  TabsContent,
  toast,
} from '../../core/ui';
import { FormAlert } from '../../auth/shared/FormAlert';
import {
  accountFormSchema,
  accountRequest,
  EMPTY_ACCOUNT_FORM,
  type AccountFormInput,
  type AccountFormValues,
} from './accountForm';
import { BasicAccountFields, LearnerFields, TeacherFields } from './AccountFields';
import { sendAccountRequest, userKeys } from './api';
import { StudentOrganizations, useMainOrganizationName } from './StudentOrganizations';

type Tab = 'user' | 'teacher' | 'student' | 'organization';

const TABS = [
  { value: 'user', label: 'Người dùng' },
  { value: 'teacher', label: 'Giảng viên' },
  { value: 'student', label: 'Học viên' },
  { value: 'organization', label: 'Tổ chức' },
];

/** The tab named by the address; anything unknown is the ordinary account tab. */
export function tabOf(kind: string | null): Tab {
  return kind === 'teacher' || kind === 'student' || kind === 'organization' ? kind : 'user';
}

const CARD = {
  user: { title: 'Tạo người dùng', word: 'người dùng' },
  teacher: { title: 'Tạo giảng viên', word: 'giảng viên' },
  student: { title: 'Tạo học viên', word: 'học viên' },
} as const;

export function CreateAccountPage() {
  const [params, setParams] = useSearchParams();
  const tab = tabOf(params.get('kind'));

  return (
    <PageContainer width="narrow">
      <PageHeader
        title="Tạo mới"
        description="Tạo tài khoản hoặc tổ chức. Chọn loại để bắt đầu."
        back={
          tab === 'organization'
            ? { label: 'Tổ chức', to: '/admin/organizations' }
            : { label: 'Người dùng', to: '/admin/users' }
        }
      />
      <KitTabs
        tabs={TABS}
        value={tab}
        onValueChange={(next) =>
          setParams(next === 'user' ? {} : { kind: next }, { replace: true })
        }
      >
        <TabsContent value={tab}>
          {tab === 'organization' ? (
            <Panel className="p-4 text-sm">
              <Link className="font-medium text-primary underline" to="/admin/organizations">
                Mở trang tổ chức
              </Link>
            </Panel>
          ) : (
            // A fresh form per tab: nothing typed on one tab, least of all a password, follows to another.
            <AccountCard key={tab} tab={tab} />
          )}
        </TabsContent>
      </KitTabs>
    </PageContainer>
  );
}

function AccountCard({ tab }: { tab: 'user' | 'teacher' | 'student' }) {
  const navigate = useNavigate();
  const queryClient = useQueryClient();
  const [failure, setFailure] = useState<string | null>(null);
  const form = useForm<AccountFormInput, unknown, AccountFormValues>({
    resolver: zodResolver(accountFormSchema),
    defaultValues: EMPTY_ACCOUNT_FORM,
  });
  const asStudent = useWatch({ control: form.control, name: 'asStudent' });
  const orgIds = useWatch({ control: form.control, name: 'orgIds' });
  const mainName = useMainOrganizationName();

  const create = useMutation({
    mutationFn: (values: AccountFormValues) =>
      sendAccountRequest(
        accountRequest(
          tab === 'teacher' ? 'teacher' : tab === 'student' ? 'page-student' : 'page-user',
          values,
        ),
      ),
    onSuccess: (id) => {
      void queryClient.invalidateQueries({ queryKey: userKeys.all });
      toast.success(`Đã tạo ${CARD[tab].word}.`);
      navigate(`/admin/users/${encodeURIComponent(id)}`);
    },
    onError: (error) => {
      const message = errorMessage(error, 'Không tạo được tài khoản.');
      setFailure(message);
      toast.error(message);
    },
  });

  return (
    <Card>
      <CardHeader>
        <CardTitle>{CARD[tab].title}</CardTitle>
      </CardHeader>
      <CardContent>
        <form
          noValidate
          className="grid gap-4"
          onSubmit={form.handleSubmit((values) => {
            setFailure(null);
            create.mutate(values);
          })}
        >
          <FormAlert message={failure} />
          {tab !== 'student' && (
            <Alert>
              <AlertDescription>
                {tab === 'teacher'
                  ? 'Việc này chỉ tạo tài khoản giảng viên. Gán họ vào một tổ chức (hoặc đưa họ làm chủ tổ chức) qua màn Tổ chức sau khi tạo.'
                  : 'Tạo tài khoản nền tảng. Theo mặc định, tài khoản được thêm vào tổ chức chính với vai trò học viên.'}
              </AlertDescription>
            </Alert>
          )}
          <BasicAccountFields
            form={form}
            optionalSuffix
            passwordHint="Trong môi trường phát triển không gửi được email — hãy ghi nhớ mật khẩu này để đăng nhập lần đầu."
          />
          {tab === 'teacher' && (
            <fieldset className="grid gap-4">
              <legend className="mb-2 text-sm font-semibold">Hồ sơ giảng viên</legend>
              <TeacherFields form={form} optionalSuffix />
            </fieldset>
          )}
          {tab === 'user' && (
            <div className="flex items-start gap-2">
              <Checkbox
                id="as-student"
                checked={asStudent}
                onCheckedChange={(checked) => form.setValue('asStudent', checked === true)}
              />
              <div className="grid gap-1">
                <Label htmlFor="as-student">
                  Thêm vào {mainName ?? 'tổ chức chính'} với vai trò học viên
                </Label>
                <p className="text-sm text-muted-foreground">
                  Bỏ chọn nếu bạn chỉ muốn tạo tài khoản độc lập, chưa thuộc tổ chức nào.
                </p>
              </div>
            </div>
          )}
          {(tab === 'student' || (tab === 'user' && asStudent)) && (
            <fieldset className="grid gap-4">
              <legend className="mb-2 text-sm font-semibold">Hồ sơ học viên</legend>
              <LearnerFields form={form} optionalSuffix />
            </fieldset>
          )}
          {tab === 'student' && (
            <StudentOrganizations value={orgIds} onChange={(ids) => form.setValue('orgIds', ids)} />
          )}
          <FormFooter submitLabel={CARD[tab].title} pending={create.isPending} />
        </form>
      </CardContent>
    </Card>
  );
}
