import { useState } from 'react';
import { useNavigate, useParams } from 'react-router';
import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { isApiError, errorMessage } from '../../core/api';
import { useBreadcrumbLabel } from '../../core/frame';
import {
  ConfirmDialog,
  ErrorPanel,
  LoadingPanel,
  PageContainer,
  PageHeader,
  ReloadButton,
} from '../../core/kit';
import { queryKeys } from '../../core/query';
import { useCanEditOrg } from '../../core/session';
import { Button, toast } from '../../core/ui';
import { fetchTest, patchTest, removeTest, type Test, type TestStatus } from './api';
import { DetailsCard } from './DetailsCard';
import { QuestionsCard } from './QuestionsCard';
import { TestStatusBadge } from './TestStatusBadge';

export function TestEditorPage() {
  const { id = '' } = useParams();
  const test = useQuery({
    queryKey: queryKeys.tests.detail(id),
    queryFn: ({ signal }) => fetchTest(id, signal),
  });

  if (test.isPending) {
    return (
      <PageContainer width="narrow">
        <LoadingPanel rows={5} />
      </PageContainer>
    );
  }
  if (test.isError) {
    const missing = isApiError(test.error) && test.error.statusCode === 404;
    return (
      <PageContainer width="narrow">
        <ErrorPanel
          message={
            missing ? 'Không tìm thấy đề thi.' : errorMessage(test.error, 'Không tải được đề thi.')
          }
          onRetry={() => void test.refetch()}
        />
      </PageContainer>
    );
  }
  return <Editor key={test.data.id} test={test.data} />;
}

function Editor({ test }: { test: Test }) {
  const navigate = useNavigate();
  const queryClient = useQueryClient();
  const canEdit = useCanEditOrg();
  const [typedName, setTypedName] = useState(test.name);
  const [deleting, setDeleting] = useState(false);
  const title = typedName.trim() || test.name;
  useBreadcrumbLabel(test.id, test.name);

  const status = useMutation({
    mutationFn: (next: TestStatus) => patchTest(test.id, { status: next }),
    onSuccess: (saved) => {
      queryClient.setQueryData(queryKeys.tests.detail(saved.id), saved);
      void queryClient.invalidateQueries({ queryKey: queryKeys.tests.lists() });
      toast.success(
        saved.status === 'published' ? 'Đã xuất bản đề thi.' : 'Đã chuyển đề thi về bản nháp.',
      );
    },
    onError: (error, next) =>
      toast.error(
        errorMessage(error, next === 'published' ? 'Xuất bản thất bại.' : 'Lưu nháp thất bại.'),
      ),
  });

  const reload = () =>
    Promise.all(
      [
        queryKeys.tests.detail(test.id),
        queryKeys.tests.parts(test.id),
        queryKeys.tests.questions(test.id),
        queryKeys.tests.pickerBank(test.id),
        queryKeys.tests.pickerTags,
      ].map((queryKey) => queryClient.refetchQueries({ queryKey })),
    );

  return (
    <PageContainer width="narrow">
      <PageHeader
        title={title}
        badges={<TestStatusBadge status={test.status} />}
        back={{ label: 'Bài kiểm tra', to: '/admin/tests' }}
        actions={
          <>
            <ReloadButton onReload={reload} />
            {canEdit && (
              <>
                <Button
                  variant="outline"
                  className="border-destructive/50 text-destructive"
                  onClick={() => setDeleting(true)}
                >
                  Xoá
                </Button>
                {test.status === 'draft' ? (
                  <Button loading={status.isPending} onClick={() => status.mutate('published')}>
                    Xuất bản
                  </Button>
                ) : (
                  <Button
                    variant="outline"
                    loading={status.isPending}
                    onClick={() => status.mutate('draft')}
                  >
                    Lưu nháp
                  </Button>
                )}
              </>
            )}
          </>
        }
      />
      <DetailsCard test={test} readOnly={!canEdit} onNameChange={setTypedName} />
      <QuestionsCard testId={test.id} canEdit={canEdit} />
      <ConfirmDialog
        open={deleting}
        onOpenChange={setDeleting}
        title="Xoá đề thi?"
        description={`Đề thi "${test.name}" sẽ bị xoá vĩnh viễn. Ca thi đang dùng đề này sẽ chặn việc xoá.`}
        confirmLabel="Xoá đề thi"
        onConfirm={async () => {
          try {
            await removeTest(test.id);
          } catch (error) {
            toast.error(errorMessage(error, 'Xoá đề thi thất bại.'));
            throw error;
          }
          toast.success('Đã xoá đề thi.');
          queryClient.removeQueries({ queryKey: queryKeys.tests.detail(test.id) });
          void queryClient.invalidateQueries({ queryKey: queryKeys.tests.lists() });
          void navigate('/admin/tests', { replace: true });
        }}
      />
    </PageContainer>
  );
}
