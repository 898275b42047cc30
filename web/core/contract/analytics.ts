// Background content events (daily open, video views).
import { z } from 'zod';
import { endpoint } from './endpoint.js';
import { text } from './fields.js';

export const contentEvent = endpoint({
  method: 'POST',
  path: '/analytics/content-events',
  body: z.object({
    eventType: z.enum(['app_opened', 'video_view', 'video_completed']),
    sessionId: text().trim().min(1).max(100),
    mediaId: text().max(100).nullish(),
    lectureId: text().max(100).nullish(),
  }),
  response: z.object({ recorded: z.boolean() }),
});
