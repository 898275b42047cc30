import { Controller, useForm, useWatch } from 'react-hook-form';
import { zodResolver } from '@hookform/resolvers/zod';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { z } from 'zod/mini';
import { errorMessage } from '../../core/api';
import { FormField, Panel, ReloadButton } from '../../core/kit';
import { Input } from '../../core/ui';
import { loadStudentProfile, updateStudentProfile, type StudentProfile } from './api';
import { FormAlert } from '../shared/FormAlert';
import { InstitutionField, isOccupation, OccupationSelect } from '../shared/OccupationFields';
import { EditFormFooter } from './EditFormFooter';
import { useAccountSave } from './useAccountSave';

export const studentProfileKey = ['account', 'student-profile'] as const;

const studentSchema = z.object({
  dob: z.string(),
  occupation: z.union([z.enum(['student', 'employee']), z.literal('')]),
  institution: z.string().check(z.trim(), z.maxLength(255, 'Tên trường / nơi làm việc quá dài')),
});

type StudentForm = z.input<typeof studentSchema>;

export function studentFormOf(profile: StudentProfile | null | undefined): StudentForm {
  return {
    dob: profile?.dob ? profile.dob.slice(0, 10) : '',
    occupation: isOccupation(profile?.occupation) ? profile.occupation : '',
    institution: profile?.institution ?? '',
  };
}

export function StudentProfileTab() {
  const queryClient = useQueryClient();
  const { alert, clearAlert, save } = useAccountSave();
  const profile = useQuery({
    queryKey: studentProfileKey,
    queryFn: ({ signal }) => loadStudentProfile(signal),
  });
  const loaded = studentFormOf(profile.data);
  const {
    register,
    control,
    handleSubmit,
    reset,
    setValue,
    formState: { errors, isSubmitting, isDirty },
  } = useForm<StudentForm, unknown, z.output<typeof studentSchema>>({
    resolver: zodResolver(studentSchema),
    values: loaded,
  });
  const occupation = useWatch({ control, name: 'occupation' });

  const onSubmit = async (form: z.output<typeof studentSchema>) => {
    await save(async () => {
      await updateStudentProfile({
        dob: form.dob || null,
        occupation: form.occupation || null,
        institution: form.institution || null,
      });
      await queryClient.invalidateQueries({ queryKey: studentProfileKey });
    }, 'Đã cập nhật hồ sơ học viên.');
  };

  return (
    <Panel
      title="Hồ sơ học viên"
      description="Thông tin nhân khẩu bạn đăng ký, dùng để xét duyệt tài khoản."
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
          <FormField label="Ngày sinh" error={errors.dob}>
            <Input {...register('dob')} type="date" />
          </FormField>
          <Controller
            control={control}
            name="occupation"
            render={({ field }) => (
              <FormField label="Nghề nghiệp" error={errors.occupation}>
                <OccupationSelect
                  value={field.value}
                  onChange={(next) => {
                    field.onChange(next);
                    setValue('institution', '', { shouldDirty: true });
                  }}
                />
              </FormField>
            )}
          />
        </div>
        <Controller
          control={control}
          name="institution"
          render={({ field }) => (
            <InstitutionField
              occupation={occupation}
              value={field.value}
              onChange={field.onChange}
              error={errors.institution}
            />
          )}
        />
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
