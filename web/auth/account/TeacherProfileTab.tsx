import { useForm } from 'react-hook-form';
import { zodResolver } from '@hookform/resolvers/zod';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { z } from 'zod/mini';
import { errorMessage } from '../../core/api';
import { FormField, Panel, ReloadButton } from '../../core/kit';
import { useSession } from '../../core/session';
import { Input, Textarea } from '../../core/ui';
import { loadTeacherProfile, updateTeacherProfile, type TeacherProfileUpdate } from './api';
import { FormAlert } from '../shared/FormAlert';
import { EditFormFooter } from './EditFormFooter';
import { useAccountSave } from './useAccountSave';

export const teacherProfileKey = ['account', 'teacher-profile'] as const;

export const teacherSchema = z.object({
  workplace: z.string().check(z.trim(), z.maxLength(255, 'Nơi công tác quá dài')),
  specialization: z.string().check(z.trim(), z.maxLength(255, 'Chuyên môn quá dài')),
  bio: z.string().check(z.trim(), z.maxLength(1000, 'Giới thiệu không được vượt quá 1000 ký tự')),
  yearsOfExperience: z
    .string()
    .check(z.trim(), z.regex(/^\d*$/, 'Số năm kinh nghiệm phải là số nguyên không âm')),
});

type TeacherForm = z.input<typeof teacherSchema>;

/** The body of a save: empty texts clear, an empty years field leaves the stored value alone. */
export function teacherUpdate(form: z.output<typeof teacherSchema>): TeacherProfileUpdate {
  const update: TeacherProfileUpdate = {
    workplace: form.workplace || null,
    specialization: form.specialization || null,
    bio: form.bio || null,
  };
  if (form.yearsOfExperience !== '') update.yearsOfExperience = Number(form.yearsOfExperience);
  return update;
}

export function TeacherProfileTab() {
  const { session } = useSession();
  const userId = session?.user.id ?? '';
  const queryClient = useQueryClient();
  const { alert, clearAlert, save } = useAccountSave();
  const profile = useQuery({
    queryKey: teacherProfileKey,
    queryFn: ({ signal }) => loadTeacherProfile(userId, signal),
    enabled: userId !== '',
  });

  const loaded: TeacherForm = {
    workplace: profile.data?.workplace ?? '',
    specialization: profile.data?.specialization ?? '',
    bio: profile.data?.bio ?? '',
    yearsOfExperience: '',
  };
  const {
    register,
    handleSubmit,
    reset,
    formState: { errors, isSubmitting, isDirty },
  } = useForm<TeacherForm, unknown, z.output<typeof teacherSchema>>({
    resolver: zodResolver(teacherSchema),
    values: loaded,
  });

  const onSubmit = async (form: z.output<typeof teacherSchema>) => {
    await save(async () => {
      await updateTeacherProfile(teacherUpdate(form));
      await queryClient.invalidateQueries({ queryKey: teacherProfileKey });
    }, 'Đã cập nhật hồ sơ giảng viên.');
  };

  return (
    <Panel
      title="Hồ sơ giảng viên"
      description="Thông tin chuyên môn hiển thị cho học viên."
      action={<ReloadButton onReload={() => profile.refetch()} loading={profile.isFetching} />}
    >
      <form noValidate onSubmit={handleSubmit(onSubmit)} className="grid gap-4">
        {profile.isError && (
          <p className="text-sm text-destructive">
            {errorMessage(profile.error, 'Không tải được hồ sơ hiện tại.')}
          </p>
        )}
        <FormAlert message={alert} />
        <div className="grid items-start gap-4 sm:grid-cols-2">
          <FormField label="Nơi công tác" error={errors.workplace}>
            <Input {...register('workplace')} placeholder="Chưa có" />
          </FormField>
          <FormField label="Chuyên môn" error={errors.specialization}>
            <Input {...register('specialization')} placeholder="Chưa có" />
          </FormField>
        </div>
        <FormField
          label="Số năm kinh nghiệm"
          hint="Để trống nếu không muốn thay đổi."
          error={errors.yearsOfExperience}
          className="sm:max-w-xs"
        >
          <Input {...register('yearsOfExperience')} inputMode="numeric" placeholder="Giữ nguyên" />
        </FormField>
        <FormField label="Giới thiệu" hint="Tối đa 1000 ký tự." error={errors.bio}>
          <Textarea {...register('bio')} rows={5} placeholder="Vài dòng giới thiệu về bạn…" />
        </FormField>
        <EditFormFooter
          dirty={isDirty}
          saving={isSubmitting}
          onUndo={() => {
            reset(loaded);
            clearAlert();
          }}
        />
      </form>
    </Panel>
  );
}
