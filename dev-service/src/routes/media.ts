import type { FastifyInstance } from 'fastify';
import { z } from 'zod';
import { iso } from '../clock.js';
import type { ServiceContext } from '../context.js';
import { parseInput } from '../http/body.js';
import { envelope } from '../http/envelope.js';
import { badRequest } from '../http/errors.js';
import { orgCallerOf, type Guards } from '../http/guards.js';
import type { Learner } from '../learning/learner.js';

const playbackQuery = z.object({ player: z.enum(['native', 'embed']).optional() });

/** How long a handed-out file address is meant to stay valid. */
const FILE_URL_TTL_MS = 3600 * 1000;

export function registerMediaRoutes(
  api: FastifyInstance,
  ctx: ServiceContext,
  guards: Guards,
  learner: Learner,
): void {
  const inOrg = { preHandler: [guards.authenticate, guards.requireOrgContext] };

  // Videos of the outside video service play in its embeddable player unless
  // the caller asks for the stream; the others only have the stream.
  api.get<{ Params: { mediaId: string } }>('/media/:mediaId/playback', inOrg, async (request) => {
    const asset = learner.mediaFor(orgCallerOf(request), request.params.mediaId);
    if (asset.type !== 'video') throw badRequest('Media is not a video');
    const { player } = parseInput(playbackQuery, request.query);
    const thumbnailUrl = learner.media(asset.thumbnailPath);
    if (asset.embedPath !== null && player !== 'native') {
      return envelope({ kind: 'embed', url: learner.media(asset.embedPath), thumbnailUrl });
    }
    return envelope({
      kind: 'hls',
      url: learner.media(asset.cdnPath),
      thumbnailUrl,
      durationSec: asset.durationSec,
    });
  });

  api.get<{ Params: { mediaId: string } }>('/media/:mediaId/file-url', inOrg, async (request) => {
    const asset = learner.mediaFor(orgCallerOf(request), request.params.mediaId);
    return envelope({
      url: learner.media(asset.cdnPath),
      fileName: asset.fileName,
      mimeType: asset.mimeType,
      sizeBytes: asset.sizeBytes,
      pages: asset.pages,
      expiresAt: iso(ctx.clock.now() + FILE_URL_TTL_MS),
    });
  });
}
