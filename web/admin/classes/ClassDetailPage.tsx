import { useState } from 'react';
import { useParams, useSearchParams } from 'react-router';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { call, errorMessage } from '../../core/api';
import {
  classById,
  classContents,
  classMembers,
  updateClass,
  type ClassStatus,
  type StudyClass,
} from '../../core/contract/classes';
import { useBreadcrumbLabel } from '../../core/frame';
import {
  ConfirmDialog,
  ErrorPanel,
  KitTabs,
  LoadingPanel,
  PageContainer,
  PageHeader,
} from '../../core/kit';
import { useCanEditOrg } from '../../core/session';
import { Button, TabsContent, toast } from '../../core/ui';
import { classKeys, invalidateClasses } from './api';
import { ClassStatusBadge } from './badges';
import { ContentTab } from './ContentTab';
import { InfoTab } from './InfoTab';
import { MembersTab } from './MembersTab';
import { CLASS_STATUS_LABELS } from './rules';

const BACK = { label: 'Lớp học', to: '/admin/classes' };
type TabValue = 'info' | 'members' | 'courses';
const TAB_VALUES: readonly TabValue[] = ['info', 'members', 'courses'];

export function ClassDetailPage() {
  const { id = '' } = useParams();
  const found = useQuery({
    queryKey: classKeys.one(id),
    queryFn: ({ signal }) => call(classById, { params: { classId: id }, signal }),
  });

  if (found.isPending) {
    return (
      <PageContainer>
        <LoadingPanel rows={5} />
      </PageContainer>
    );
  }
  if (found.isError) {
    return (
      <PageContainer>
        <PageHeader title="Lớp học" back={BACK} />
        <ErrorPanel
          message={errorMessage(found.error, 'Không tìm thấy lớp.')}
          onRetry={() => void found.refetch()}
        />
      </PageContainer>
    );
  }
  return <ClassDetail record={found.data} />;
}

const STATUS_CHANGE: Record<ClassStatus, { label: string; next: ClassStatus; text: string }> = {
  draft: {
    label: 'Mở lớp',
    next: 'published',
    text: 'Lớp sẽ được mở: học viên trong lớp được phép truy cập các nội dung đã thêm vào lớp. Có thể đưa về nháp sau.',
  },
  published: {
    label: 'Đưa về nháp',
    next: 'draft',
    text: 'Lớp sẽ quay về trạng thái nháp: quyền truy cập các nội dung của lớp bị thu hồi. Có thể mở lớp lại sau.',
  },
};

function ClassDetail({ record }: { record: StudyClass }) {
  const client = useQueryClient();
  const canEdit = useCanEditOrg();
  const [params, setParams] = useSearchParams();
  const [confirming, setConfirming] = useState(false);
  useBreadcrumbLabel(record.id, record.name);

  const requested = params.get('tab') as TabValue | null;
  const tab: TabValue = requested && TAB_VALUES.includes(requested) ? requested : 'info';
  const chooseTab = (value: string) =>
    setParams(
      (current) => {
        const next = new URLSearchParams(current);
        if (value === 'info') next.delete('tab');
        else next.set('tab', value);
        return next;
      },
      { replace: true },
    );

  const members = useQuery({
    queryKey: classKeys.members(record.id),
    queryFn: ({ signal }) =>
      call(classMembers, { params: { classId: record.id }, query: { limit: 100 }, signal }),
  });
  const contents = useQuery({
    queryKey: classKeys.contents(record.id),
    queryFn: ({ signal }) => call(classContents, { params: { classId: record.id }, signal }),
  });

  const change = STATUS_CHANGE[record.status];
  const changeStatus = async () => {
    try {
      const saved = await call(updateClass, {
        params: { classId: record.id },
        body: { status: change.next },
      });
      client.setQueryData(classKeys.one(record.id), saved);
      toast.success(`Lớp đã chuyển sang trạng thái "${CLASS_STATUS_LABELS[saved.status]}".`);
      void invalidateClasses(client);
    } catch (error) {
      toast.error(errorMessage(error, 'Đổi trạng thái lớp thất bại.'));
      throw error;
    }
  };

  return (
    <PageContainer>
      <PageHeader
        back={BACK}
        title={
          <span className="flex flex-wrap items-center gap-2">
            {record.code && (
              <span className="rounded-md bg-muted px-2 py-0.5 font-mono text-sm font-normal">
                {record.code}
              </span>
            )}
            {record.name}
          </span>
        }
        badges={<ClassStatusBadge status={record.status} />}
        actions={
          canEdit && (
            <Button
              variant={record.status === 'published' ? 'destructive' : 'default'}
              onClick={() => setConfirming(true)}
            >
              {change.label}
            </Button>
          )
        }
      />
      <KitTabs
        value={tab}
        onValueChange={chooseTab}
        tabs={[
          { value: 'info', label: 'Thông tin' },
          { value: 'members', label: 'Học viên' },
          { value: 'courses', label: 'Khoá học' },
        ]}
      >
        <TabsContent value="info">
          <InfoTab
            record={record}
            memberCount={members.data?.length ?? record.memberCount}
            contentCount={contents.data?.length ?? record.contentCount}
          />
        </TabsContent>
        <TabsContent value="members">
          <MembersTab classId={record.id} members={members} />
        </TabsContent>
        <TabsContent value="courses">
          <ContentTab classId={record.id} contents={contents} />
        </TabsContent>
      </KitTabs>
      <ConfirmDialog
        open={confirming}
        onOpenChange={setConfirming}
        title={`${change.label}?`}
        description={change.text}
        confirmLabel={change.label}
        destructive={record.status === 'published'}
        onConfirm={changeStatus}
      />
    </PageContainer>
  );
}
