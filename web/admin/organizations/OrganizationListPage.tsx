import { useState } from 'react';
import { useNavigate } from 'react-router';
import { useQuery } from '@tanstack/react-query';
import { Building2, Plus } from 'lucide-react';
import { errorMessage } from '../../core/api';
import type { Organization } from '../../core/contract/organizations';
import {
  DataTable,
  EmptyPanel,
  PageContainer,
  PageHeader,
  ReloadButton,
  type DataTableColumn,
} from '../../core/kit';
import { Button, UserText } from '../../core/ui';
import { fetchOrganizations, orgKeys } from './api';
import { CreateOrganizationDialog } from './CreateOrganizationForm';

/** Every organization of the platform, for platform administrators. */
export function OrganizationListPage() {
  const navigate = useNavigate();
  const [creating, setCreating] = useState(false);
  const list = useQuery({
    queryKey: orgKeys.all,
    queryFn: ({ signal }) => fetchOrganizations(signal),
  });
  const open = (org: Organization) => void navigate(`/admin/organizations/${org.id}`);

  const columns: DataTableColumn<Organization>[] = [
    {
      id: 'name',
      header: 'Tên tổ chức',
      cell: (org) => <UserText className="font-semibold">{org.name}</UserText>,
      skeletonWidth: '60%',
    },
    { id: 'slug', header: 'Mã', cell: (org) => <code className="text-sm">{org.slug}</code> },
    { id: 'code', header: 'Mã nhanh', cell: (org) => org.code },
    {
      id: 'owner',
      header: 'Chủ sở hữu',
      cell: (org) =>
        org.ownerName ? (
          <UserText>{org.ownerName}</UserText>
        ) : (
          <span className="text-muted-foreground">Chưa gán</span>
        ),
    },
    {
      id: 'actions',
      header: 'Thao tác',
      cell: (org) =>
        org.ownerId ? null : (
          <Button size="sm" variant="outline" onClick={() => open(org)}>
            Gán chủ sở hữu
          </Button>
        ),
    },
  ];

  return (
    <PageContainer>
      <PageHeader
        title="Tổ chức"
        description="Tạo tổ chức, gán chủ sở hữu và quản lý thành viên của từng tổ chức."
        actions={
          <>
            <ReloadButton onReload={() => list.refetch()} loading={list.isFetching} />
            <Button onClick={() => setCreating(true)}>
              <Plus aria-hidden="true" />
              Tạo tổ chức
            </Button>
          </>
        }
      />
      <DataTable
        columns={columns}
        rows={list.data}
        rowKey={(org) => org.id}
        loading={list.isPending}
        error={list.isError ? errorMessage(list.error, 'Không tải được tổ chức.') : undefined}
        onRetry={() => void list.refetch()}
        onRowClick={open}
        rowLabel={(org) => org.name}
        caption="Tổ chức"
        empty={
          <EmptyPanel
            icon={Building2}
            bare
            title="Chưa có tổ chức nào"
            description="Tạo tổ chức đầu tiên để bắt đầu."
          />
        }
      />
      <CreateOrganizationDialog open={creating} onOpenChange={setCreating} />
    </PageContainer>
  );
}
