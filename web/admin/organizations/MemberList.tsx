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
  FilterSelect,
} from '../../core/kit';
import { Badge, UserText } from '../../core/ui';
import { PERMISSION_LABELS, ROLE_LABELS } from './labels';

export interface MemberFilter {
  text: string;
  role: MemberRole | 'all';
  permission: MemberPermission | 'all';
}

/** Role, permission, and name or e-mail holding the (trimmed, lower-cased) text. */
const ROLE_FILTER: { value: MemberFilter['role']; label: string }[] = [
  { value: 'all', label: 'Tất cả vai trò' },
  { value: 'student', label: 'Học viên' },
  { value: 'teacher', label: 'Giảng viên' },
];
const PERMISSION_FILTER: { value: MemberFilter['permission']; label: string }[] = [
  { value: 'all', label: 'Tất cả quyền hạn' },
  { value: 'edit', label: 'Chỉnh sửa' },
  { value: 'view', label: 'Chỉ xem' },
];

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
        <FilterSelect
          label="Lọc theo vai trò"
          className="w-40"
          value={role}
          options={ROLE_FILTER}
          onValueChange={setRole}
        />
        <FilterSelect
          label="Lọc theo quyền hạn"
          className="w-44"
          value={permission}
          options={PERMISSION_FILTER}
          onValueChange={setPermission}
        />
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
