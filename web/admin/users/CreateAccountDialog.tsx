import { useState } from 'react';
import { useForm } from 'react-hook-form';
import { zodResolver } from '@hookform/resolvers/zod';
import { useMutation, useQueryClient } from '@tanstack/react-query';
import { errorMessage } from '../../core/api';
import type { AccountKind } from '../../core/contract/users';
import { FormField, FormFooter } from '../../core/kit';
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  Select,
  SelectContent,
  SelectItem,
  SelectTrigger,
  SelectValue,
  toast,
} from '../../core/ui';
import { FormAlert } from '../../auth/shared/FormAlert';
import {
  accountFormSchema,
  accountRequest,
  CREATED_WORD,
  EMPTY_ACCOUNT_FORM,
  type AccountFormInput,
  type AccountFormValues,
} from './accountForm';
import { BasicAccountFields, LearnerFields, TeacherFields } from './AccountFields';
import { sendAccountRequest, userKeys } from './api';
import { KIND_LABELS, KIND_ORDER } from './kinds';
import { useMainOrganizationName } from './StudentOrganizations';

const KIND_NOTE: Record<AccountKind, string> = {
  student: '',
  teacher: 'Tạo hồ sơ giảng viên. Gán vào tổ chức sau khi tạo.',
  admin: 'Quản trị toàn bộ nền tảng. Tài khoản không thuộc tổ chức nào.',
  user: 'Tài khoản độc lập, chưa thuộc tổ chức nào.',
};

const FORM_ID = 'create-account-form';

export function CreateAccountDialog({
  open,
  onOpenChange,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
}) {
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-lg">
        {/* The body lives only while the dialog is open: closing forgets everything typed,
            above all the temporary password. */}
        <CreateAccountBody onClose={() => onOpenChange(false)} />
      </DialogContent>
    </Dialog>
  );
}

function CreateAccountBody({ onClose }: { onClose: () => void }) {
  const queryClient = useQueryClient();
  const [kind, setKind] = useState<AccountKind>('student');
  const [failure, setFailure] = useState<string | null>(null);
  const mainName = useMainOrganizationName();
  const note =
    kind === 'student'
      ? `Thêm vào ${mainName ?? 'tổ chức chính'} với vai trò học viên.`
      : KIND_NOTE[kind];
  const form = useForm<AccountFormInput, unknown, AccountFormValues>({
    resolver: zodResolver(accountFormSchema),
    defaultValues: EMPTY_ACCOUNT_FORM,
  });

  const create = useMutation({
    mutationFn: (values: AccountFormValues) => sendAccountRequest(accountRequest(kind, values)),
    onSuccess: () => {
      void queryClient.invalidateQueries({ queryKey: userKeys.all });
      toast.success(`Đã tạo ${CREATED_WORD[kind]}.`);
      onClose();
    },
    onError: (error) => {
      const message = errorMessage(error, 'Không tạo được tài khoản.');
      setFailure(message);
      toast.error(message);
    },
  });

  return (
    <>
      <DialogHeader>
        <DialogTitle>Tạo người dùng</DialogTitle>
        <DialogDescription>
          Chọn loại tài khoản. Ghi nhớ mật khẩu tạm thời để đăng nhập lần đầu.
        </DialogDescription>
      </DialogHeader>
      <form
        id={FORM_ID}
        noValidate
        className="grid gap-4"
        onSubmit={form.handleSubmit((values) => {
          setFailure(null);
          create.mutate(values);
        })}
      >
        <FormAlert message={failure} />
        <FormField label="Loại tài khoản" hint={note}>
          <Select value={kind} onValueChange={(next) => setKind(next as AccountKind)}>
            <SelectTrigger aria-label="Loại tài khoản" className="w-full">
              <SelectValue />
            </SelectTrigger>
            <SelectContent>
              {KIND_ORDER.map((k) => (
                <SelectItem key={k} value={k}>
                  {KIND_LABELS[k]}
                </SelectItem>
              ))}
            </SelectContent>
          </Select>
        </FormField>
        <BasicAccountFields form={form} />
        {kind === 'student' && <LearnerFields form={form} />}
        {kind === 'teacher' && <TeacherFields form={form} />}
      </form>
      <DialogFooter>
        <FormFooter
          form={FORM_ID}
          submitLabel="Tạo người dùng"
          pending={create.isPending}
          onCancel={onClose}
        />
      </DialogFooter>
    </>
  );
}
