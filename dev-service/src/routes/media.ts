import type { FastifyInstance } from 'fastify';
import { iso } from '../clock.js';
import type { ServiceContext } from '../context.js';
import { route } from '../http/contract.js';
import { badRequest } from '../http/errors.js';
import { orgCallerOf, type Guards } from '../http/guards.js';
import type { Learner } from '../learning/learner.js';
import { fileUrl, playback } from '../../../web/core/contract/learning.js';

/** How long a handed-out file address is meant to stay valid. */
const FILE_URL_TTL_MS = 3600 * 1000;

export function registerMediaRoutes(
  api: FastifyInstance,
  ctx: ServiceContext,
  guards: Guards,
  learner: Learner,
): void {
  const inOrg = [guards.authenticate, guards.requireOrgContext];

  // Videos of the outside video service play in its embeddable player unless
  // the caller asks for the stream; the others only have the stream.
  route(api, playback, inOrg, ({ request, params, query }) => {
    const asset = learner.mediaFor(orgCallerOf(request), params.mediaId as string);
    if (asset.type !== 'video') throw badRequest('Media is not a video');
    const thumbnailUrl = learner.media(asset.thumbnailPath);
    if (asset.embedPath !== null && query.player !== 'native') {
      return { kind: 'embed', url: learner.media(asset.embedPath), thumbnailUrl };
    }
    return {
      kind: 'hls',
      url: learner.media(asset.cdnPath),
      thumbnailUrl,
      durationSec: asset.durationSec,
    };
  });

  route(api, fileUrl, inOrg, ({ request, params }) => {
    const asset = learner.mediaFor(orgCallerOf(request), params.mediaId as string);
    return {
      url: learner.media(asset.cdnPath),
      fileName: asset.fileName,
      mimeType: asset.mimeType,
      sizeBytes: asset.sizeBytes,
      pages: asset.pages,
      expiresAt: iso(ctx.clock.now() + FILE_URL_TTL_MS),
    };
  });
}
