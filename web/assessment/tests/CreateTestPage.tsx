import { useCallback, useEffect, useRef, useState } from 'react';
import { useNavigate } from 'react-router';
import { useQueryClient } from '@tanstack/react-query';
import { errorMessage } from '../../core/api';
import { ErrorPanel, LoadingPanel, PageContainer } from '../../core/kit';
import { queryKeys } from '../../core/query';
import { createNewTest } from './api';

/**
 * Opening the page creates a draft at once and moves on to its editor. The creation is sent
 * once per visit even when the page is set up twice.
 */
export function CreateTestPage() {
  const navigate = useNavigate();
  const queryClient = useQueryClient();
  const [failure, setFailure] = useState<string | null>(null);
  const started = useRef(false);

  const create = useCallback(async () => {
    setFailure(null);
    try {
      const test = await createNewTest();
      queryClient.setQueryData(queryKeys.tests.detail(test.id), test);
      void queryClient.invalidateQueries({ queryKey: queryKeys.tests.lists() });
      void navigate(`/admin/tests/${test.id}`, { replace: true });
    } catch (error) {
      setFailure(errorMessage(error, 'Không tạo được đề thi.'));
    }
  }, [navigate, queryClient]);

  useEffect(() => {
    if (started.current) return;
    started.current = true;
    void create();
  }, [create]);

  return (
    <PageContainer width="narrow">
      {failure ? (
        <ErrorPanel message={failure} onRetry={() => void create()} />
      ) : (
        <LoadingPanel rows={4} />
      )}
    </PageContainer>
  );
}
