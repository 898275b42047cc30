import { useState } from 'react';
import { useQueryClient } from '@tanstack/react-query';
import { CircleAlert } from 'lucide-react';
import { errorMessage } from '../../core/api';
import type { OwnOrganization } from '../../core/contract/organizations';
import { FormField, FormFooter } from '../../core/kit';
import {
  Alert,
  AlertDescription,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogHeader,
  DialogTitle,
  Input,
  toast,
} from '../../core/ui';
import { invalidateOrganizations, orgKeys, saveOwnOrganization } from './api';

export function validateOwnOrganization(name: string, logoUrl: string) {
  const errors: { name?: string; logoUrl?: string } = {};
  const trimmed = name.trim();
  if (!trimmed) errors.name = 'Vui lòng nhập tên tổ chức';
  else if (trimmed.length > 255) errors.name = 'Tên tổ chức quá dài';
  if (logoUrl.trim().length > 2000) errors.logoUrl = 'Đường dẫn logo quá dài';
  return errors;
}

export function EditOrganizationDialog({
  open,
  onOpenChange,
  org,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  org: OwnOrganization;
}) {
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-lg">
        <DialogHeader>
          <DialogTitle>Sửa thông tin tổ chức</DialogTitle>
          <DialogDescription>Slug và mã tổ chức không thể thay đổi.</DialogDescription>
        </DialogHeader>
        {open && <EditOrganizationForm org={org} onDone={() => onOpenChange(false)} />}
      </DialogContent>
    </Dialog>
  );
}

function EditOrganizationForm({ org, onDone }: { org: OwnOrganization; onDone: () => void }) {
  const queryClient = useQueryClient();
  const [name, setName] = useState(org.name);
  const [logoUrl, setLogoUrl] = useState(org.logoUrl ?? '');
  const [errors, setErrors] = useState<{ name?: string; logoUrl?: string }>({});
  const [failure, setFailure] = useState<string | null>(null);
  const [pending, setPending] = useState(false);
  const changed = name !== org.name || logoUrl !== (org.logoUrl ?? '');

  async function submit(event: React.FormEvent) {
    event.preventDefault();
    const found = validateOwnOrganization(name, logoUrl);
    setErrors(found);
    if (found.name || found.logoUrl) return;
    setPending(true);
    setFailure(null);
    try {
      const saved = await saveOwnOrganization(name, logoUrl);
      queryClient.setQueryData(orgKeys.selfInfo, saved);
      void invalidateOrganizations(queryClient);
      toast.success('Đã cập nhật thông tin tổ chức.');
      onDone();
    } catch (error) {
      const message = errorMessage(error, 'Không lưu được thay đổi.');
      setFailure(message);
      toast.error(message);
    } finally {
      setPending(false);
    }
  }

  return (
    <form noValidate onSubmit={(e) => void submit(e)} className="grid gap-4">
      {failure && (
        <Alert variant="destructive">
          <CircleAlert aria-hidden="true" />
          <AlertDescription>{failure}</AlertDescription>
        </Alert>
      )}
      <FormField label="Tên tổ chức" required error={errors.name}>
        <Input value={name} onChange={(e) => setName(e.target.value)} />
      </FormField>
      <FormField label="Logo" hint="Đường dẫn tới ảnh logo của tổ chức." error={errors.logoUrl}>
        <Input
          type="url"
          value={logoUrl}
          placeholder="https://…"
          onChange={(e) => setLogoUrl(e.target.value)}
        />
      </FormField>
      <FormFooter
        submitLabel="Lưu thay đổi"
        pending={pending}
        submitDisabled={!changed}
        onCancel={onDone}
      />
    </form>
  );
}
