import { useMemo, useState } from 'react';
import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { Check } from 'lucide-react';
import { errorMessage } from '../../core/api';
import type { AdminUser } from '../../core/contract/users';
import type { MemberPermission, MemberRole } from '../../core/contract/organizations';
import { FormField } from '../../core/kit';
import {
  Badge,
  Button,
  cn,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  Input,
  Select,
  SelectContent,
  SelectItem,
  SelectTrigger,
  SelectValue,
  toast,
  UserText,
} from '../../core/ui';
import {
  addMember,
  fetchOrganizations,
  invalidateOrganizations,
  orgKeys,
} from '../organizations/api';
import { userKeys } from './api';

export function MembershipDialog({
  user,
  open,
  onOpenChange,
}: {
  user: AdminUser;
  open: boolean;
  onOpenChange: (open: boolean) => void;
}) {
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-lg">
        {/* Each opening starts from a clean choice. */}
        <MembershipBody user={user} onClose={() => onOpenChange(false)} />
      </DialogContent>
    </Dialog>
  );
}

function MembershipBody({ user, onClose }: { user: AdminUser; onClose: () => void }) {
  const queryClient = useQueryClient();
  const [role, setRole] = useState<MemberRole>('student');
  const [permission, setPermission] = useState<MemberPermission>('view');
  const [text, setText] = useState('');
  const [chosen, setChosen] = useState<string | null>(null);
  const orgs = useQuery({
    queryKey: orgKeys.all,
    queryFn: ({ signal }) => fetchOrganizations(signal),
  });
  const joined = new Set(user.memberships.map((m) => m.organizationId));
  const open = useMemo(
    () => (orgs.data ?? []).filter((o) => !joined.has(o.id)),
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [orgs.data, user.memberships],
  );
  const needle = text.trim().toLowerCase();
  const shown = open.filter(
    (o) => needle === '' || o.name.toLowerCase().includes(needle) || o.slug.includes(needle),
  );
  const picked = open.find((o) => o.id === chosen);

  const add = useMutation({
    mutationFn: (orgId: string) => addMember(orgId, { userId: user.id, role, permission }),
    onSuccess: async () => {
      toast.success('Đã thêm vào tổ chức.');
      await Promise.all([
        queryClient.invalidateQueries({ queryKey: userKeys.all }),
        invalidateOrganizations(queryClient),
      ]);
      onClose();
    },
    onError: (error) => toast.error(errorMessage(error, 'Không gán được thành viên.')),
  });

  return (
    <>
      <DialogHeader>
        <DialogTitle>Thêm vào tổ chức</DialogTitle>
        <DialogDescription>
          Gán <UserText className="font-medium">{user.fullName}</UserText> làm thành viên của một tổ
          chức.
        </DialogDescription>
      </DialogHeader>
      <div className="grid gap-4">
        <div className="grid gap-4 sm:grid-cols-2">
          <FormField label="Vai trò">
            <Select value={role} onValueChange={(v) => setRole(v as MemberRole)}>
              <SelectTrigger aria-label="Vai trò" className="w-full">
                <SelectValue />
              </SelectTrigger>
              <SelectContent>
                <SelectItem value="student">Học viên</SelectItem>
                <SelectItem value="teacher">Giảng viên</SelectItem>
              </SelectContent>
            </Select>
          </FormField>
          <FormField label="Quyền hạn">
            <Select value={permission} onValueChange={(v) => setPermission(v as MemberPermission)}>
              <SelectTrigger aria-label="Quyền hạn" className="w-full">
                <SelectValue />
              </SelectTrigger>
              <SelectContent>
                <SelectItem value="edit">Chỉnh sửa nội dung</SelectItem>
                <SelectItem value="view">Chỉ xem</SelectItem>
              </SelectContent>
            </Select>
          </FormField>
        </div>
        <div className="grid gap-2">
          <span className="text-sm font-medium" id="org-choice-label">
            Tổ chức
          </span>
          <Input
            aria-label="Tìm kiếm"
            placeholder="Tìm kiếm"
            value={text}
            onChange={(e) => setText(e.target.value)}
          />
          {orgs.isPending ? (
            <p className="text-sm text-muted-foreground">Đang tải…</p>
          ) : shown.length === 0 ? (
            <p className="text-sm text-muted-foreground">
              {open.length === 0
                ? 'Người dùng này đã thuộc mọi tổ chức.'
                : 'Không tìm thấy tổ chức phù hợp.'}
            </p>
          ) : (
            <div
              role="listbox"
              aria-labelledby="org-choice-label"
              className="max-h-56 overflow-y-auto rounded-md border"
            >
              {shown.map((o) => (
                <button
                  key={o.id}
                  type="button"
                  role="option"
                  aria-selected={o.id === chosen}
                  onClick={() => setChosen(o.id)}
                  className={cn(
                    'flex w-full items-center gap-2 px-3 py-2 text-left text-sm hover:bg-muted',
                    o.id === chosen && 'bg-muted',
                  )}
                >
                  <Check
                    className={cn('size-4', o.id === chosen ? 'opacity-100' : 'opacity-0')}
                    aria-hidden="true"
                  />
                  <UserText>{`${o.name} · ${o.code}`}</UserText>
                  {o.isMain && <Badge variant="secondary">Chính</Badge>}
                </button>
              ))}
            </div>
          )}
          {picked && (
            <p className="text-sm">
              Đã chọn:{' '}
              <UserText className="font-medium">{`${picked.name} (${picked.code})`}</UserText>
            </p>
          )}
        </div>
      </div>
      <DialogFooter>
        <Button variant="outline" onClick={onClose}>
          Huỷ
        </Button>
        <Button
          disabled={!chosen || orgs.isPending}
          loading={add.isPending}
          onClick={() => chosen && add.mutate(chosen)}
        >
          Thêm vào tổ chức
        </Button>
      </DialogFooter>
    </>
  );
}
