import { useState } from 'react';
import type { MemberPermission, MemberRole, OrgMember } from '../../core/contract/organizations';
import {
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  Label,
  Select,
  SelectContent,
  SelectItem,
  SelectTrigger,
  SelectValue,
} from '../../core/ui';
import type { MemberInput } from './api';

export interface EditMemberDialogProps {
  member: OrgMember | null;
  onClose: () => void;
  /** Rejects to keep the dialog open; the caller reports the failure. */
  onSave: (input: MemberInput) => Promise<unknown>;
}

export function EditMemberDialog({ member, onClose, onSave }: EditMemberDialogProps) {
  const [saving, setSaving] = useState(false);
  return (
    <Dialog
      open={member !== null}
      onOpenChange={(open) => {
        if (!open && !saving) onClose();
      }}
    >
      <DialogContent className="sm:max-w-md">
        {member && (
          <EditMemberBody
            key={member.userId}
            member={member}
            saving={saving}
            onCancel={onClose}
            onSave={async (input) => {
              setSaving(true);
              try {
                await onSave(input);
                onClose();
              } catch {
                // Reported by the caller; the dialog stays for another try.
              } finally {
                setSaving(false);
              }
            }}
          />
        )}
      </DialogContent>
    </Dialog>
  );
}

function EditMemberBody({
  member,
  saving,
  onCancel,
  onSave,
}: {
  member: OrgMember;
  saving: boolean;
  onCancel: () => void;
  onSave: (input: MemberInput) => Promise<void>;
}) {
  const [role, setRole] = useState<MemberRole>(member.role);
  const [permission, setPermission] = useState<MemberPermission>(member.permission);
  const changed = role !== member.role || permission !== member.permission;
  return (
    <>
      <DialogHeader>
        <DialogTitle>Chỉnh sửa thành viên</DialogTitle>
        <DialogDescription>
          Đổi vai trò hoặc quyền hạn của {member.fullName} trong tổ chức.
        </DialogDescription>
      </DialogHeader>
      <div className="grid gap-4 sm:grid-cols-2">
        <div className="grid gap-2">
          <Label htmlFor="edit-member-role">Vai trò</Label>
          <Select value={role} onValueChange={(value) => setRole(value as MemberRole)}>
            <SelectTrigger id="edit-member-role" className="w-full">
              <SelectValue />
            </SelectTrigger>
            <SelectContent>
              <SelectItem value="teacher">Giảng viên</SelectItem>
              <SelectItem value="student">Học viên</SelectItem>
            </SelectContent>
          </Select>
        </div>
        <div className="grid gap-2">
          <Label htmlFor="edit-member-permission">Quyền hạn</Label>
          <Select
            value={permission}
            onValueChange={(value) => setPermission(value as MemberPermission)}
          >
            <SelectTrigger id="edit-member-permission" className="w-full">
              <SelectValue />
            </SelectTrigger>
            <SelectContent>
              <SelectItem value="edit">Chỉnh sửa</SelectItem>
              <SelectItem value="view">Chỉ xem</SelectItem>
            </SelectContent>
          </Select>
        </div>
      </div>
      <DialogFooter>
        <Button variant="outline" disabled={saving} onClick={onCancel}>
          Huỷ
        </Button>
        <Button
          disabled={!changed}
          loading={saving}
          onClick={() => void onSave({ userId: member.userId, role, permission })}
        >
          Lưu thay đổi
        </Button>
      </DialogFooter>
    </>
  );
}
