import { useId, useReducer, useState } from 'react';
import { useNavigate } from 'react-router';
import { useQueryClient } from '@tanstack/react-query';
import { CircleAlert } from 'lucide-react';
import { errorMessage } from '../../core/api';
import type { AccountCandidate } from '../../core/contract/organizations';
import { FormField, FormFooter, Panel } from '../../core/kit';
import {
  Alert,
  AlertDescription,
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogHeader,
  DialogTitle,
  Input,
  toast,
} from '../../core/ui';
import { createOrg, invalidateOrganizations, searchOwnerCandidates } from './api';
import { OwnerPicker } from './OwnerPicker';
import { INITIAL_SLUG_STATE, isValidOrgSlug, slugReducer } from './slug';

interface FieldErrors {
  name?: string;
  slug?: string;
}

export function validateOrganization(name: string, slug: string): FieldErrors {
  const errors: FieldErrors = {};
  const trimmedName = name.trim();
  if (!trimmedName) errors.name = 'Vui lòng nhập tên tổ chức';
  else if (trimmedName.length > 255) errors.name = 'Tên tổ chức quá dài';
  const trimmedSlug = slug.trim();
  if (trimmedSlug.length > 255) errors.slug = 'Mã tổ chức quá dài';
  else if (!isValidOrgSlug(trimmedSlug))
    errors.slug = 'Mã chỉ gồm chữ thường, số và dấu gạch ngang';
  return errors;
}

interface FormProps {
  variant: 'dialog' | 'page';
  onCancel?: () => void;
  onCreated?: () => void;
}

/** Name, slug following the name until typed over, and an optional owner. */
function CreateOrganizationForm({ variant, onCancel, onCreated }: FormProps) {
  const navigate = useNavigate();
  const queryClient = useQueryClient();
  const formId = useId();
  const [fields, dispatch] = useReducer(slugReducer, INITIAL_SLUG_STATE);
  const [owner, setOwner] = useState<AccountCandidate | null>(null);
  const [errors, setErrors] = useState<FieldErrors>({});
  const [failure, setFailure] = useState<string | null>(null);
  const [pending, setPending] = useState(false);

  async function submit(event: React.FormEvent) {
    event.preventDefault();
    const found = validateOrganization(fields.name, fields.slug);
    setErrors(found);
    if (found.name || found.slug) return;
    setPending(true);
    setFailure(null);
    try {
      const created = await createOrg(fields.name, fields.slug, owner?.id);
      void invalidateOrganizations(queryClient);
      toast.success(
        owner
          ? `Đã tạo tổ chức ${created.name} và gán ${owner.fullName} làm chủ sở hữu.`
          : `Đã tạo tổ chức ${created.name}.`,
      );
      onCreated?.();
      void navigate(`/admin/organizations/${created.id}`);
    } catch (error) {
      const message = errorMessage(error, 'Không tạo được tổ chức.');
      setFailure(message);
      toast.error(message);
    } finally {
      setPending(false);
    }
  }

  return (
    <form id={formId} noValidate onSubmit={(e) => void submit(e)} className="grid gap-4">
      {failure && (
        <Alert variant="destructive">
          <CircleAlert aria-hidden="true" />
          <AlertDescription>{failure}</AlertDescription>
        </Alert>
      )}
      <FormField label="Tên tổ chức" required error={errors.name}>
        <Input
          value={fields.name}
          placeholder="VD: Trung tâm Lumora"
          onChange={(e) => dispatch({ type: 'name', value: e.target.value })}
        />
      </FormField>
      <FormField
        label={variant === 'page' ? 'Mã tổ chức (slug)' : 'Mã tổ chức'}
        error={errors.slug}
      >
        <Input
          value={fields.slug}
          placeholder="VD: trung-tam-lumora"
          onChange={(e) => dispatch({ type: 'slug', value: e.target.value })}
        />
      </FormField>
      <div className="grid gap-2">
        <span className="text-sm font-medium" id={`${formId}-owner`}>
          Chủ sở hữu
        </span>
        <div className="flex items-center gap-2" aria-labelledby={`${formId}-owner`} role="group">
          <div className="min-w-0 flex-1">
            <OwnerPicker search={searchOwnerCandidates} value={owner} onChange={setOwner} />
          </div>
          {owner && (
            <Button type="button" variant="ghost" onClick={() => setOwner(null)}>
              Gỡ
            </Button>
          )}
        </div>
      </div>
      <FormFooter submitLabel="Tạo tổ chức" pending={pending} {...(onCancel ? { onCancel } : {})} />
    </form>
  );
}

export function CreateOrganizationDialog({
  open,
  onOpenChange,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
}) {
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-lg">
        <DialogHeader>
          <DialogTitle>Tạo tổ chức</DialogTitle>
          <DialogDescription>
            Đặt tên tổ chức. Chủ sở hữu có thể gán ngay hoặc để sau.
          </DialogDescription>
        </DialogHeader>
        {open && (
          <CreateOrganizationForm
            variant="dialog"
            onCancel={() => onOpenChange(false)}
            onCreated={() => onOpenChange(false)}
          />
        )}
      </DialogContent>
    </Dialog>
  );
}

/** The creation card of the account and organization creation page. */
export function CreateOrganizationCard() {
  return (
    <Panel
      title="Tạo tổ chức"
      description="Chọn chủ sở hữu (tuỳ chọn) ngay khi tạo, hoặc để trống để gán chủ sở hữu và thêm thành viên sau khi tạo."
    >
      <CreateOrganizationForm variant="page" />
    </Panel>
  );
}
