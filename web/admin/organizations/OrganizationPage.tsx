import { useState } from 'react';
import { Link, useParams } from 'react-router';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { errorMessage } from '../../core/api';
import type { OrgMember } from '../../core/contract/organizations';
import {
  ConfirmDialog,
  ErrorPanel,
  LoadingPanel,
  PageContainer,
  PageHeader,
  Panel,
  ReloadButton,
} from '../../core/kit';
import { Avatar, Badge, Button, toast, UserText } from '../../core/ui';
import { ImportDialog } from '../imports';
import { AddMemberDialog } from './AddMemberDialog';
import {
  addMember,
  changeMember,
  fetchOrganization,
  fetchOrganizationMembers,
  invalidateOrganizations,
  orgKeys,
  removeMember,
  searchOwnerCandidates,
  setOwner,
  type MemberInput,
} from './api';
import { EditMemberDialog } from './EditMemberDialog';
import { MemberList } from './MemberList';
import { OwnerPicker } from './OwnerPicker';
import { RemoveMemberDialog } from './RemoveMemberDialog';

const BACK = { label: 'Danh sách tổ chức', to: '/admin/organizations' };

/** One organization for platform administrators: its owner and its members. */
export function OrganizationPage() {
  const { id = '' } = useParams();
  const queryClient = useQueryClient();
  const org = useQuery({
    queryKey: orgKeys.one(id),
    queryFn: ({ signal }) => fetchOrganization(id, signal),
  });
  const members = useQuery({
    queryKey: orgKeys.members(id),
    queryFn: ({ signal }) => fetchOrganizationMembers(id, signal),
  });
  const [adding, setAdding] = useState(false);
  const [editing, setEditing] = useState<OrgMember | null>(null);
  const [removing, setRemoving] = useState<OrgMember | null>(null);
  const [removingId, setRemovingId] = useState<string | null>(null);
  const [clearingOwner, setClearingOwner] = useState(false);

  const refresh = () => invalidateOrganizations(queryClient);
  const retry = () => void Promise.all([org.refetch(), members.refetch()]);

  if (org.isPending || (members.isPending && !members.isError && !org.isError)) {
    return (
      <PageContainer>
        <LoadingPanel rows={6} />
      </PageContainer>
    );
  }
  if (org.isError || !org.data) {
    return (
      <PageContainer>
        <PageHeader title="Tổ chức" back={BACK} />
        <ErrorPanel
          message={
            org.isError
              ? errorMessage(org.error, 'Không tải được tổ chức.')
              : 'Không tìm thấy tổ chức.'
          }
          onRetry={retry}
        />
      </PageContainer>
    );
  }
  const organization = org.data;
  const owner = members.data?.find((m) => m.userId === organization.ownerId);

  async function chooseOwner(ownerId: string) {
    try {
      await setOwner(id, ownerId);
      toast.success('Đã gán chủ sở hữu mới.');
    } catch (error) {
      toast.error(errorMessage(error, 'Không gán được chủ sở hữu.'));
    } finally {
      await refresh();
    }
  }

  async function clearOwner() {
    try {
      await setOwner(id, null);
      toast.success('Đã gỡ chủ sở hữu.');
    } catch (error) {
      toast.error(errorMessage(error, 'Không gỡ được chủ sở hữu.'));
      throw error;
    } finally {
      await refresh();
    }
  }

  async function add(input: MemberInput) {
    try {
      await addMember(id, input);
    } catch (error) {
      toast.error(errorMessage(error, 'Không thêm được thành viên.'));
      throw error;
    }
    toast.success('Đã thêm thành viên.');
    await refresh();
  }

  async function save(input: MemberInput, fullName: string) {
    try {
      await changeMember(id, input);
    } catch (error) {
      toast.error(errorMessage(error, 'Không lưu được thay đổi.'));
      throw error;
    }
    toast.success(`Đã cập nhật vai trò của ${fullName}.`);
    await refresh();
  }

  async function remove(member: OrgMember) {
    setRemovingId(member.userId);
    try {
      await removeMember(id, member.userId);
    } finally {
      setRemovingId(null);
    }
  }

  return (
    <PageContainer>
      <PageHeader
        title={<UserText>{organization.name}</UserText>}
        badges={
          <>
            <Badge variant="secondary">{organization.code}</Badge>
            <Badge variant="outline">{organization.slug}</Badge>
          </>
        }
        back={BACK}
        actions={<ReloadButton onReload={retry} loading={org.isFetching || members.isFetching} />}
      />
      <Panel title="Chủ sở hữu">
        {organization.ownerId ? (
          <div className="flex flex-wrap items-center gap-3">
            <Avatar
              name={organization.ownerName}
              src={owner?.avatarUrl ?? null}
              className="size-10"
            />
            <div className="min-w-0 flex-1">
              {owner ? (
                <Link to={`/admin/users/${owner.userId}`} className="font-medium hover:underline">
                  <UserText>{organization.ownerName}</UserText>
                </Link>
              ) : (
                <UserText className="font-medium">{organization.ownerName}</UserText>
              )}
              {owner && (
                <UserText className="block text-sm text-muted-foreground">{owner.email}</UserText>
              )}
            </div>
            <Button variant="outline" onClick={() => setClearingOwner(true)}>
              Gỡ chủ sở hữu
            </Button>
            <OwnerPicker
              search={searchOwnerCandidates}
              value={null}
              excludeId={organization.ownerId}
              onChange={(account) => void chooseOwner(account.id)}
              trigger={<Button>Đổi chủ sở hữu</Button>}
            />
          </div>
        ) : (
          <div className="flex flex-wrap items-center justify-between gap-3">
            <p className="text-sm text-muted-foreground">Chưa có chủ sở hữu.</p>
            <OwnerPicker
              search={searchOwnerCandidates}
              value={null}
              onChange={(account) => void chooseOwner(account.id)}
              trigger={<Button>Gán chủ sở hữu</Button>}
            />
          </div>
        )}
      </Panel>
      <Panel title="Thành viên" description="Giảng viên và học viên của tổ chức.">
        <MemberList
          members={members.data}
          loading={members.isPending && !members.isError}
          error={
            members.isError ? errorMessage(members.error, 'Không tải được thành viên.') : undefined
          }
          onRetry={() => void members.refetch()}
          toolbar={
            <>
              <ImportDialog
                kind="students"
                orgId={id}
                orgName={organization.name}
                onCompleted={() => void refresh()}
              />
              <Button
                onClick={() => {
                  void members.refetch().finally(() => setAdding(true));
                }}
              >
                Thêm thành viên
              </Button>
            </>
          }
          actions={(member) =>
            member.isOwner ? null : (
              <div className="flex gap-2">
                <Button
                  size="sm"
                  variant="outline"
                  disabled={removingId === member.userId}
                  onClick={() => setEditing(member)}
                >
                  Sửa
                </Button>
                <Button
                  size="sm"
                  variant="ghost"
                  className="text-destructive"
                  disabled={removingId === member.userId}
                  onClick={() => setRemoving(member)}
                >
                  Gỡ
                </Button>
              </div>
            )
          }
        />
      </Panel>
      <AddMemberDialog
        open={adding}
        onOpenChange={setAdding}
        orgName={organization.name}
        memberIds={members.data?.map((m) => m.userId) ?? []}
        onAdd={add}
      />
      <EditMemberDialog
        member={editing}
        onClose={() => setEditing(null)}
        onSave={(input) => save(input, editing?.fullName ?? '')}
      />
      <RemoveMemberDialog
        member={removing}
        onClose={() => setRemoving(null)}
        remove={remove}
        settled={refresh}
      />
      <ConfirmDialog
        open={clearingOwner}
        onOpenChange={setClearingOwner}
        title="Gỡ chủ sở hữu?"
        description={`${organization.ownerName ?? ''} sẽ không còn là chủ sở hữu tổ chức này, nhưng vẫn giữ quyền thành viên. Tổ chức sẽ do quản trị viên quản lý cho tới khi gán chủ mới.`}
        confirmLabel="Gỡ chủ sở hữu"
        onConfirm={clearOwner}
      />
    </PageContainer>
  );
}
