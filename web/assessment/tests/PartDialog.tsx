import { useState } from 'react';
import { FormField } from '../../core/kit';
import {
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  Input,
} from '../../core/ui';

/** Adding a part or renaming one; `onSave` rejects to keep the dialog open. */
export function PartDialog({
  open,
  editing,
  initialName,
  onOpenChange,
  onSave,
}: {
  open: boolean;
  editing: boolean;
  initialName: string;
  onOpenChange: (open: boolean) => void;
  onSave: (name: string) => Promise<void>;
}) {
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent>
        {open && (
          <PartForm
            editing={editing}
            initialName={initialName}
            onCancel={() => onOpenChange(false)}
            onSave={onSave}
          />
        )}
      </DialogContent>
    </Dialog>
  );
}

function PartForm({
  editing,
  initialName,
  onCancel,
  onSave,
}: {
  editing: boolean;
  initialName: string;
  onCancel: () => void;
  onSave: (name: string) => Promise<void>;
}) {
  const [name, setName] = useState(initialName);
  const [saving, setSaving] = useState(false);
  return (
    <form
      className="grid gap-4"
      onSubmit={async (event) => {
        event.preventDefault();
        if (saving) return;
        setSaving(true);
        try {
          await onSave(name);
        } catch {
          // The failure is toasted by the caller; the dialog stays for another try.
        } finally {
          setSaving(false);
        }
      }}
    >
      <DialogHeader>
        <DialogTitle>{editing ? 'Sửa phần' : 'Thêm phần'}</DialogTitle>
        <DialogDescription>
          Phần là một mục có tiêu đề trong đề thi, chứa các câu hỏi được gán trực tiếp.
        </DialogDescription>
      </DialogHeader>
      <FormField label="Tên phần">
        <Input
          value={name}
          maxLength={255}
          placeholder="VD: Phần trắc nghiệm tổng hợp"
          onChange={(event) => setName(event.target.value)}
          autoFocus
        />
      </FormField>
      <DialogFooter>
        <Button type="button" variant="outline" onClick={onCancel} disabled={saving}>
          Huỷ
        </Button>
        <Button type="submit" loading={saving}>
          {editing ? 'Lưu phần' : 'Thêm phần'}
        </Button>
      </DialogFooter>
    </form>
  );
}
