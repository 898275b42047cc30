import { useMemo, useState, type ReactNode } from 'react';
import { Users } from 'lucide-react';
import type { MemberPermission, MemberRole, OrgMember } from '../../core/contract/organizations';
import { formatDate } from '../../core/dates';
import {
  DataTable,
  EmptyPanel,
  SearchBox,
  useDebouncedValue,
  type DataTableColumn,
} from '../../core/kit';
import {
  Badge,
  Select,
  SelectContent,
  SelectItem,
  SelectTrigger,
  SelectValue,
  UserText,
} from '../../core/ui';
import { PERMISSION_LABELS, ROLE_LABELS } from './labels';

export interface MemberFilter {
  text: string;
  role: MemberRole | 'all';
  permission: MemberPermission | 'all';
}

/** Role, permission, and name or e-mail holding the (trimmed, lower-cased) text. */
export function filterMembers(members: readonly OrgMember[], filter: MemberFilter): OrgMember[] {
  const text = filter.text.trim().toLowerCase();
  return members.filter(
    (m) =>
      (filter.role === 'all' || m.role === filter.role) &&
      (filter.permission === 'all' || m.permission === filter.permission) &&
      (!text || m.fullName.toLowerCase().includes(text) || m.email.toLowerCase().includes(text)),
  );
}

export function memberColumns(
  actions?: (member: OrgMember) => ReactNode,
  roleLabel: (member: OrgMember) => ReactNode = (m) => (
    <span className="flex flex-wrap gap-1">
      <Badge variant="secondary">{ROLE_LABELS[m.role]}</Badge>
      {m.isOwner && <Badge>Chủ sở hữu</Badge>}
    </span>
  ),
): DataTableColumn<OrgMember>[] {
  const columns: DataTableColumn<OrgMember>[] = [
    {
      id: 'name',
      header: 'Họ và tên',
      cell: (m) => <UserText className="font-medium">{m.fullName}</UserText>,
      skeletonWidth: '60%',
    },
    { id: 'email', header: 'Email', cell: (m) => <UserText>{m.email}</UserText> },
    { id: 'role', header: 'Vai trò', cell: roleLabel },
    { id: 'permission', header: 'Quyền hạn', cell: (m) => PERMISSION_LABELS[m.permission] },
    {
      id: 'joined',
      header: 'Tham gia từ',
      cell: (m) => <span className="tabular-nums">{formatDate(m.joinedAt)}</span>,
    },
  ];
  if (actions) columns.push({ id: 'actions', header: 'Thao tác', cell: actions });
  return columns;
}

export interface MemberListProps {
  members: OrgMember[] | undefined;
  loading: boolean;
  error: string | undefined;
  onRetry: () => void;
  actions?: (member: OrgMember) => ReactNode;
  /** Buttons at the end of the filter bar. */
  toolbar?: ReactNode;
}

/** All members with the search, role and permission filters, applied on the page. */
export function MemberList({
  members,
  loading,
  error,
  onRetry,
  actions,
  toolbar,
}: MemberListProps) {
  const [text, setText] = useState('');
  const [role, setRole] = useState<MemberFilter['role']>('all');
  const [permission, setPermission] = useState<MemberFilter['permission']>('all');
  const applied = useDebouncedValue(text, 300);
  const shown = useMemo(
    () => (members ? filterMembers(members, { text: applied, role, permission }) : undefined),
    [members, applied, role, permission],
  );

  return (
    <div className="flex flex-col gap-3">
      <div className="flex flex-wrap items-center gap-2">
        <SearchBox
          aria-label="Tìm thành viên"
          placeholder="Tìm thành viên"
          value={text}
          onValueChange={setText}
        />
        <Select value={role} onValueChange={(value) => setRole(value as MemberFilter['role'])}>
          <SelectTrigger aria-label="Lọc theo vai trò" className="w-40">
            <SelectValue />
          </SelectTrigger>
          <SelectContent>
            <SelectItem value="all">Tất cả vai trò</SelectItem>
            <SelectItem value="student">Học viên</SelectItem>
            <SelectItem value="teacher">Giảng viên</SelectItem>
          </SelectContent>
        </Select>
        <Select
          value={permission}
          onValueChange={(value) => setPermission(value as MemberFilter['permission'])}
        >
          <SelectTrigger aria-label="Lọc theo quyền hạn" className="w-44">
            <SelectValue />
          </SelectTrigger>
          <SelectContent>
            <SelectItem value="all">Tất cả quyền hạn</SelectItem>
            <SelectItem value="edit">Chỉnh sửa</SelectItem>
            <SelectItem value="view">Chỉ xem</SelectItem>
          </SelectContent>
        </Select>
        {toolbar && <div className="ml-auto flex flex-wrap gap-2">{toolbar}</div>}
      </div>
      <DataTable
        columns={memberColumns(actions)}
        rows={shown}
        rowKey={(m) => m.userId}
        loading={loading}
        error={error}
        onRetry={onRetry}
        caption="Thành viên"
        empty={
          <EmptyPanel
            icon={Users}
            bare
            title="Chưa có thành viên"
            description="Tổ chức này chưa có thành viên nào."
          />
        }
      />
    </div>
  );
}
