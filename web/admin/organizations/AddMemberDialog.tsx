import { useEffect, useState } from 'react';
import { Check } from 'lucide-react';
import type {
  AccountCandidate,
  MemberPermission,
  MemberRole,
} from '../../core/contract/organizations';
import { SearchBox } from '../../core/kit';
import {
  Button,
  cn,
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
  UserText,
} from '../../core/ui';
import { searchOwnerCandidates, type MemberInput, type SearchAccounts } from './api';
import { PERMISSION_LABELS, ROLE_LABELS, accountLine } from './labels';
import { useAccountSearch } from './useAccountSearch';

/** With a search of the caller's own, fewer characters than this are not sent. */
const MIN_CUSTOM_SEARCH = 2;

export interface AddMemberDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  orgName: string;
  memberIds: readonly string[];
  /** Rejects to keep the dialog open; the caller reports the failure. */
  onAdd: (input: MemberInput) => Promise<unknown>;
  /** Defaults to the platform-wide account search. */
  search?: SearchAccounts;
  fixedRole?: MemberRole;
  fixedPermission?: MemberPermission;
}

export function AddMemberDialog(props: AddMemberDialogProps) {
  const [adding, setAdding] = useState(false);
  return (
    <Dialog
      open={props.open}
      onOpenChange={(next) => {
        if (!adding) props.onOpenChange(next);
      }}
    >
      <DialogContent className="sm:max-w-lg">
        {/* Mounted only while open: each opening starts from the defaults. */}
        {props.open && <AddMemberBody {...props} adding={adding} setAdding={setAdding} />}
      </DialogContent>
    </Dialog>
  );
}

function AddMemberBody({
  orgName,
  memberIds,
  onAdd,
  onOpenChange,
  search,
  fixedRole,
  fixedPermission,
  adding,
  setAdding,
}: AddMemberDialogProps & { adding: boolean; setAdding: (adding: boolean) => void }) {
  const [role, setRole] = useState<MemberRole>(fixedRole ?? 'teacher');
  const [permission, setPermission] = useState<MemberPermission>(fixedPermission ?? 'edit');
  const [text, setText] = useState('');
  const [chosen, setChosen] = useState<AccountCandidate | null>(null);
  const minLength = search ? MIN_CUSTOM_SEARCH : 0;
  const { searching, results } = useAccountSearch(search ?? searchOwnerCandidates, text, minLength);
  const offered = results.filter((account) => !memberIds.includes(account.id));
  const tooShort = text.trim().length < minLength;

  useEffect(() => () => setAdding(false), [setAdding]);

  async function add() {
    if (!chosen) return;
    setAdding(true);
    try {
      await onAdd({ userId: chosen.id, role, permission });
      setAdding(false);
      onOpenChange(false);
    } catch {
      setAdding(false);
    }
  }

  let listBody;
  if (tooShort) {
    listBody = (
      <p className="p-3 text-sm text-muted-foreground">
        Nhập ít nhất 2 ký tự để tìm tài khoản đã có trên nền tảng.
      </p>
    );
  } else if (searching) {
    listBody = (
      <p className="p-3 text-sm text-muted-foreground" role="status">
        Đang tìm…
      </p>
    );
  } else if (offered.length === 0) {
    listBody = (
      <p className="p-3 text-sm text-muted-foreground">
        {text.trim()
          ? 'Không tìm thấy tài khoản phù hợp. Người này cần có tài khoản trên nền tảng trước (do Quản trị viên tạo hoặc tự đăng ký).'
          : 'Chưa có tài khoản nào để thêm.'}
      </p>
    );
  } else {
    listBody = (
      <ul className="max-h-60 overflow-y-auto p-1" aria-label="Tài khoản tìm được">
        {offered.map((account) => {
          const selected = chosen?.id === account.id;
          return (
            <li key={account.id}>
              <button
                type="button"
                aria-pressed={selected}
                onClick={() => setChosen(account)}
                className={cn(
                  'flex w-full items-center gap-2 rounded-sm px-2 py-1.5 text-left text-sm hover:bg-accent',
                  selected && 'bg-accent',
                )}
              >
                <Check
                  aria-hidden="true"
                  className={cn('size-4 shrink-0', selected ? 'opacity-100' : 'opacity-0')}
                />
                <UserText className="truncate">{accountLine(account)}</UserText>
              </button>
            </li>
          );
        })}
      </ul>
    );
  }

  return (
    <>
      <DialogHeader>
        <DialogTitle>Thêm thành viên</DialogTitle>
        <DialogDescription>
          Thêm vào tổ chức “{orgName}”. Chỉ thêm được tài khoản đã có trên nền tảng — tài khoản mới
          do Quản trị viên tạo hoặc do người dùng tự đăng ký.
        </DialogDescription>
      </DialogHeader>
      {fixedRole && fixedPermission ? (
        <p className="text-sm">
          Thêm với vai trò <strong>{ROLE_LABELS[fixedRole]}</strong> và quyền{' '}
          <strong>{PERMISSION_LABELS[fixedPermission]}</strong>.
        </p>
      ) : (
        <div className="grid gap-4 sm:grid-cols-2">
          {!fixedRole && (
            <div className="grid gap-2">
              <Label htmlFor="add-member-role">Vai trò</Label>
              <Select value={role} onValueChange={(value) => setRole(value as MemberRole)}>
                <SelectTrigger id="add-member-role" className="w-full">
                  <SelectValue />
                </SelectTrigger>
                <SelectContent>
                  <SelectItem value="teacher">Giảng viên</SelectItem>
                  <SelectItem value="student">Học viên</SelectItem>
                </SelectContent>
              </Select>
            </div>
          )}
          {!fixedPermission && (
            <div className="grid gap-2">
              <Label htmlFor="add-member-permission">Quyền hạn</Label>
              <Select
                value={permission}
                onValueChange={(value) => setPermission(value as MemberPermission)}
              >
                <SelectTrigger id="add-member-permission" className="w-full">
                  <SelectValue />
                </SelectTrigger>
                <SelectContent>
                  <SelectItem value="edit">Chỉnh sửa nội dung</SelectItem>
                  <SelectItem value="view">Chỉ xem</SelectItem>
                </SelectContent>
              </Select>
            </div>
          )}
        </div>
      )}
      <div className="grid gap-2">
        <p className="text-sm font-medium">{ROLE_LABELS[role]}</p>
        <SearchBox
          aria-label="Tìm kiếm"
          className="sm:max-w-none"
          value={text}
          onValueChange={setText}
        />
        <div className="rounded-md border">{listBody}</div>
        <p className="text-sm text-muted-foreground">
          Đã chọn:{' '}
          {chosen ? (
            <UserText className="text-foreground">
              {chosen.fullName} ({chosen.email})
            </UserText>
          ) : (
            '—'
          )}
        </p>
      </div>
      <DialogFooter>
        <Button variant="outline" disabled={adding} onClick={() => onOpenChange(false)}>
          Huỷ
        </Button>
        <Button disabled={!chosen} loading={adding} onClick={() => void add()}>
          Thêm vào tổ chức
        </Button>
      </DialogFooter>
    </>
  );
}
