import type { ReactNode } from 'react';
import { useForm } from 'react-hook-form';
import { zodResolver } from '@hookform/resolvers/zod';
import { z } from 'zod/mini';
import { formatDate } from '../../core/dates';
import { roleLabel } from '../../core/frame';
import { FormField, Panel } from '../../core/kit';
import { useSession } from '../../core/session';
import { Input, Skeleton } from '../../core/ui';
import { updateProfile } from './api';
import { FormAlert } from '../shared/FormAlert';
import { fullNameField } from '../shared/validation';
import { EditFormFooter } from './EditFormFooter';
import { useAccountSave } from './useAccountSave';
import { accountStatusLabel } from './labels';

export const profileSchema = z.object({
  fullName: fullNameField,
  phone: z
    .string()
    .check(
      z.trim(),
      z.maxLength(20, 'Số điện thoại không được vượt quá 20 ký tự'),
      z.regex(/^[\d+\s().-]*$/, 'Số điện thoại không hợp lệ'),
    ),
});

type ProfileForm = z.input<typeof profileSchema>;

interface ProfileOrg {
  orgName?: string | null;
  name?: string | null;
  isOwner?: boolean;
}

function text(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

export function ProfileTab() {
  const { profile, loading, refreshProfile, session } = useSession();
  const { alert, clearAlert, save } = useAccountSave();
  const loaded: ProfileForm = {
    fullName: text(profile?.fullName),
    phone: text(profile?.phone),
  };
  const {
    register,
    handleSubmit,
    reset,
    formState: { errors, isSubmitting, isDirty },
  } = useForm<ProfileForm, unknown, z.output<typeof profileSchema>>({
    resolver: zodResolver(profileSchema),
    values: loaded,
  });

  const onSubmit = async ({ fullName, phone }: z.output<typeof profileSchema>) => {
    await save(async () => {
      await updateProfile(fullName, phone);
      await refreshProfile();
    }, 'Đã cập nhật thông tin cá nhân.');
  };

  const role = session?.user.role;
  const org = (profile?.org ?? null) as ProfileOrg | null;
  const showsOrg = (role === 'admin' || role === 'teacher') && org?.isOwner === true;

  return (
    <div className="flex flex-col gap-6">
      <Panel
        title="Thông tin cá nhân"
        description="Cập nhật họ tên và số điện thoại hiển thị trong hệ thống."
      >
        {loading && !profile ? (
          <div className="grid gap-4" aria-label="Đang tải" role="status">
            <Skeleton className="h-4 w-24" />
            <Skeleton className="h-9 w-full" />
            <Skeleton className="h-4 w-28" />
            <Skeleton className="h-9 w-full" />
          </div>
        ) : (
          <form noValidate onSubmit={handleSubmit(onSubmit)} className="grid gap-4">
            <FormAlert message={alert} />
            <div className="grid items-start gap-4 sm:grid-cols-2">
              <FormField label="Họ và tên" error={errors.fullName}>
                <Input {...register('fullName')} autoComplete="name" />
              </FormField>
              <FormField
                label="Số điện thoại"
                hint="Để trống nếu bạn muốn xoá số điện thoại."
                error={errors.phone}
              >
                <Input {...register('phone')} type="tel" autoComplete="tel" placeholder="Chưa có" />
              </FormField>
            </div>
            <EditFormFooter
              dirty={isDirty}
              saving={isSubmitting}
              onUndo={() => {
                reset(loaded);
                clearAlert();
              }}
            />
          </form>
        )}
      </Panel>
      <Panel
        title="Thông tin hệ thống"
        description="Các mục dưới đây do hệ thống quản lý và bạn không thể tự thay đổi."
      >
        <dl className="grid gap-x-6 gap-y-4 sm:grid-cols-2">
          <SystemField label="Email" value={text(profile?.email) || session?.user.email} />
          <SystemField label="Vai trò hiện tại" value={roleLabel(role)} />
          <SystemField label="Trạng thái tài khoản" value={accountStatusLabel(profile?.status)} />
          {showsOrg && <SystemField label="Tổ chức" value={org?.orgName ?? org?.name} />}
          <SystemField
            label="Ngày tạo tài khoản"
            value={profile?.createdAt ? formatDate(text(profile.createdAt)) : null}
          />
        </dl>
      </Panel>
    </div>
  );
}

function SystemField({ label, value }: { label: string; value: ReactNode }) {
  const empty = value == null || value === '' || value === '—';
  return (
    <div className="flex min-w-0 flex-col gap-1">
      <dt className="text-xs font-medium text-muted-foreground">{label}</dt>
      <dd className={empty ? 'text-sm text-muted-foreground' : 'text-sm break-words'}>
        {empty ? 'Chưa có' : value}
      </dd>
    </div>
  );
}
