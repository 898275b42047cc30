import type { z } from 'zod/mini';
import type { BodyOf } from '../../core/contract';
import { reportVideoProgress } from '../../core/contract/learning';
import { sendBackgroundReport } from './backgroundReport';

export type VideoProgressBody = BodyOf<typeof reportVideoProgress>;
export type VideoProgressAnswer = z.infer<typeof reportVideoProgress.response>;

/**
 * The learner's watch report. Sent as a background report: it is not cancelled when the
 * lecture page goes away, so the report made while leaving the player still arrives.
 */
export function sendVideoProgress(
  enrollmentId: string,
  body: VideoProgressBody,
): Promise<VideoProgressAnswer> {
  return sendBackgroundReport(reportVideoProgress, { params: { enrollmentId }, body });
}
