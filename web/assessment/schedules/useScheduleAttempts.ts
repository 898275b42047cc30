import { useQueries, useQuery } from '@tanstack/react-query';
import { queryKeys } from '../../core/query';
import { fetchMyAttempt, fetchMySchedules } from './api';

export function useMySchedules() {
  return useQuery({
    queryKey: queryKeys.exams.mySchedules,
    queryFn: ({ signal }) => fetchMySchedules(signal),
  });
}

/** The learner's attempt per schedule; a failure reads as "no attempt", never as an error. */
export function useMyAttempts(scheduleIds: readonly string[]) {
  return useQueries({
    queries: scheduleIds.map((scheduleId) => ({
      queryKey: queryKeys.exams.myAttempt(scheduleId),
      queryFn: ({ signal }: { signal: AbortSignal }) => fetchMyAttempt(scheduleId, signal),
      retry: false,
    })),
  });
}
