import { useState } from 'react';
import { useNavigate } from 'react-router';
import { useQueryClient } from '@tanstack/react-query';
import { errorMessage, isApiError } from '../../core/api';
import { queryKeys } from '../../core/query';
import { toast } from '../../core/ui';
import { enroll, type EnrollTarget } from '../api';

const keys = queryKeys.learning;

export interface EnrollRequest {
  resourceType: EnrollTarget;
  resourceId: string;
  /** Where the learner studies it once enrolled. */
  destination: string;
  success: string;
  failure: string;
  refresh: readonly (readonly string[])[];
}

export const ALL_GRANTS = [
  keys.grantedCourses,
  keys.grantedChapters,
  keys.grantedLectures,
  keys.progress,
] as const;

/** Enrols, then opens the player. An enrolment that already exists (422) counts as done. */
export function useEnroll(courseId: string) {
  const navigate = useNavigate();
  const queryClient = useQueryClient();
  const [running, setRunning] = useState<string | null>(null);

  const run = async (req: EnrollRequest) => {
    if (running) return;
    setRunning(`${req.resourceType}:${req.resourceId}`);
    try {
      let already = false;
      try {
        await enroll(courseId, req.resourceId, req.resourceType);
      } catch (error) {
        if (!isApiError(error) || error.statusCode !== 422) throw error;
        already = true;
      }
      if (!already) toast.success(req.success);
      await Promise.all(req.refresh.map((queryKey) => queryClient.invalidateQueries({ queryKey })));
      navigate(req.destination);
    } catch (error) {
      toast.error(errorMessage(error, req.failure));
    } finally {
      setRunning(null);
    }
  };

  return {
    run,
    running: running !== null,
    isRunning: (type: EnrollTarget, id: string) => running === `${type}:${id}`,
  };
}
