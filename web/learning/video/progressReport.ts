import { servicePath } from '../../core/paths';
import { sendBackgroundReport } from './backgroundReport';

export interface VideoProgressBody {
  mediaId: string;
  positionSec: number;
  watchedSec: number;
}

export interface VideoProgressAnswer {
  completedItemIds?: string[];
}

/**
 * The learner's watch report. Sent as a background report: it is not cancelled when the
 * lecture page goes away, so the report made while leaving the player still arrives.
 */
export function sendVideoProgress(
  enrollmentId: string,
  body: VideoProgressBody,
): Promise<VideoProgressAnswer | undefined> {
  return sendBackgroundReport<VideoProgressAnswer | undefined>(
    servicePath('/enrollments/{enrollmentId}/video-progress', { enrollmentId }),
    body,
  );
}
