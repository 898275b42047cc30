import type { FastifyInstance, FastifyReply, FastifyRequest } from 'fastify';
import type { IncomingMessage } from 'node:http';
import { z } from 'zod';
import type { ServiceContext } from '../context.js';
import { route } from '../http/contract.js';
import { envelope } from '../http/envelope.js';
import { badRequest, conflict, forbidden, notFound, ServiceError } from '../http/errors.js';
import { orgCallerOf, type Guards } from '../http/guards.js';
import { parseInput } from '../http/body.js';
import { fileTypeOf, parseMultipart } from '../media-library/multipart.js';
import { libraryOf, type LibraryEntry, type MediaLibrary } from '../media-library/library.js';
import {
  createResumableUpload,
  deleteMedia,
  hideMedia,
  mediaById,
  mediaCapabilitiesCall,
  mediaList,
  mediaReferences,
  mediaSummary,
  renameMedia,
  restoreMedia,
  retryMedia,
  syncLibrary,
  syncMedia,
  uploadPurpose,
} from '../../../web/core/contract/media.js';
import { foldForSearch } from '../../../web/core/text/foldForSearch.js';

const TUS_VERSION = '1.0.0';
const MAX_BYTES = 524_288_000;
const TUS_PATH = '/media/tus';

type Filters = {
  hidden?: 'true' | 'false';
  search?: string;
  type?: string;
  origin?: string;
};

function filtered(library: MediaLibrary, orgId: string, filters: Filters): LibraryEntry[] {
  const hidden = filters.hidden === 'true';
  const search = filters.search ? foldForSearch(filters.search.trim()) : '';
  return [...library.entries.values()]
    .filter((e) => e.orgId === orgId)
    .filter((e) => (e.hiddenAt !== null) === hidden)
    .filter((e) => !filters.type || e.type === filters.type)
    .filter((e) => !filters.origin || e.origin === filters.origin)
    .filter((e) => !search || foldForSearch(`${e.title ?? ''} ${e.fileName}`).includes(search))
    .sort((a, b) => b.createdAt - a.createdAt || a.id.localeCompare(b.id));
}

/** Base of the resumable endpoint as the caller reached this service. */
function tusEndpoint(request: FastifyRequest): string {
  const prefix = request.url.slice(0, request.url.indexOf('/media'));
  return `${request.protocol}://${request.host}${prefix}${TUS_PATH}`;
}

export function registerMediaLibraryRoutes(
  api: FastifyInstance,
  ctx: ServiceContext,
  guards: Guards,
): void {
  const library = () => libraryOf(ctx.db, ctx.clock.now());
  const read = [guards.authenticate, guards.requireOrgRole('admin', 'teacher')];
  const write = [...read, guards.requireOrgEdit];

  const entryOf = (request: FastifyRequest, id: string): LibraryEntry => {
    const entry = library().entries.get(id);
    // Another organization's entry answers like an unknown one.
    if (!entry || entry.orgId !== orgCallerOf(request).org.orgId) throw notFound('Media not found');
    return entry;
  };

  route(api, mediaCapabilitiesCall, read, () => {
    const caps = library().capabilities;
    return {
      videoProvider: 'local',
      fileProvider: 'local',
      players: ['native' as const],
      defaultPlayer: 'native' as const,
      localVod: caps.localVod,
      videoUpload: caps.videoUpload,
      ...(caps.tusChunkSize ? { tusChunkSize: caps.tusChunkSize } : {}),
    };
  });

  route(api, mediaList, read, ({ request, query }) => {
    const lib = library();
    const all = filtered(lib, orgCallerOf(request).org.orgId, query);
    const page = all.slice((query.page - 1) * query.limit, query.page * query.limit);
    // The simulated encoder works while someone watches the list.
    page.forEach((entry) => lib.noticeRead(entry));
    return page.map((entry) => lib.view(entry));
  });

  route(api, mediaSummary, read, ({ request, query }) => {
    const all = filtered(library(), orgCallerOf(request).org.orgId, query);
    const byType: Record<string, { count: number; totalBytes: number }> = {};
    for (const entry of all) {
      const slot = (byType[entry.type] ??= { count: 0, totalBytes: 0 });
      slot.count += 1;
      slot.totalBytes += entry.sizeBytes;
    }
    return {
      count: all.length,
      totalBytes: all.reduce((sum, e) => sum + e.sizeBytes, 0),
      byType,
    };
  });

  route(api, mediaById, read, ({ request, params }) => {
    const entry = entryOf(request, params.mediaId as string);
    library().noticeRead(entry);
    return library().view(entry);
  });

  route(api, renameMedia, write, ({ request, params, body }) => {
    const entry = entryOf(request, params.mediaId as string);
    entry.title = body.title;
    return library().view(entry);
  });

  route(api, hideMedia, write, ({ request, params }) => {
    const entry = entryOf(request, params.mediaId as string);
    entry.hiddenAt ??= ctx.clock.now();
    return library().view(entry);
  });

  route(api, restoreMedia, write, ({ request, params }) => {
    const entry = entryOf(request, params.mediaId as string);
    entry.hiddenAt = null;
    return library().view(entry);
  });

  route(api, deleteMedia, write, ({ request, params, query }) => {
    const entry = entryOf(request, params.mediaId as string);
    if (query.confirm !== entry.id) throw badRequest('Confirmation does not match the media id');
    const refs = library().references(entry.id);
    if (refs.lectures + refs.questions > 0) throw conflict('Media is still in use');
    library().remove(entry);
    return null;
  });

  route(api, mediaReferences, read, ({ request, params }) =>
    library().references(entryOf(request, params.mediaId as string).id),
  );

  route(api, retryMedia, write, ({ request, params }) => {
    const entry = entryOf(request, params.mediaId as string);
    if (entry.status !== 'failed') throw conflict('Only failed media can be processed again');
    library().retry(entry);
    return { id: entry.id, queuePosition: 1, estimatedSeconds: 30 };
  });

  // Everything is stored here; a sync has nothing to fetch.
  route(api, syncMedia, write, ({ request, params }) => {
    entryOf(request, params.mediaId as string);
    return null;
  });
  route(api, syncLibrary, write, () => null);

  route(api, createResumableUpload, write, ({ request, body, reply }) => {
    const type = fileTypeOf(body.fileName, body.mimeType);
    if (type !== 'video') throw badRequest('Only videos upload by the resumable path');
    if (body.sizeBytes > MAX_BYTES)
      throw new ServiceError(413, 'PayloadTooLarge', 'File too large');
    const entry = library().create({
      orgId: orgCallerOf(request).org.orgId,
      type,
      fileName: body.fileName,
      mimeType: body.mimeType,
      sizeBytes: body.sizeBytes,
      title: body.title.trim() || null,
      status: 'uploading',
      now: ctx.clock.now(),
      resumable: true,
    });
    reply.status(201);
    return {
      id: entry.id,
      upload: {
        kind: 'tus',
        endpoint: tusEndpoint(request),
        headers: { 'X-Upload-Token': entry.uploadToken ?? '' },
        metadata: { filename: entry.fileName, filetype: entry.mimeType, mediaId: entry.id },
      },
    };
  });

  // Multipart: one part named `file`. Bodies are read whole; the stand-in keeps them in memory.
  api.addContentTypeParser(
    'multipart/form-data',
    { parseAs: 'buffer', bodyLimit: MAX_BYTES + 1024 * 1024 },
    (request, body, done) => done(null, { contentType: request.headers['content-type'], body }),
  );
  api.post('/media/upload', { preHandler: write }, async (request, reply) => {
    const { purpose } = parseInput(z.object({ purpose: uploadPurpose }), request.query);
    const raw = request.body as { contentType?: string; body: Buffer } | undefined;
    if (!raw?.contentType?.startsWith('multipart/form-data')) {
      throw badRequest('A multipart form is required');
    }
    const file = parseMultipart(raw.contentType, raw.body).find((part) => part.name === 'file');
    if (!file || file.fileName === null) throw badRequest('The form has no file part');
    const type = fileTypeOf(file.fileName, file.contentType);
    if (!type) throw badRequest('Unsupported file type');
    if (purpose === 'course-cover' && type !== 'image')
      throw badRequest('A cover must be an image');
    if (file.data.length === 0) throw badRequest('File is empty');
    const entry = library().create({
      orgId: orgCallerOf(request).org.orgId,
      type,
      fileName: file.fileName,
      mimeType: file.contentType,
      sizeBytes: file.data.length,
      title: file.fileName.replace(/\.[^.]*$/, '') || file.fileName,
      status: 'processing',
      now: ctx.clock.now(),
      resumable: false,
    });
    entry.chunks.push(file.data);
    entry.offset = file.data.length;
    library().complete(entry);
    reply.status(201);
    return envelope({
      id: entry.id,
      url: `/media/${entry.id}/file-url`,
      ...(type === 'video' ? { queuePosition: 1, estimatedSeconds: 30 } : {}),
    });
  });

  registerTus(api, library);
}

/**
 * The resumable endpoint (tus 1.0 core with creation and termination). The instruction's
 * upload token stands in for the caller's identity, as an outside storage service would do.
 */
function registerTus(api: FastifyInstance, library: () => MediaLibrary): void {
  const tusHeaders = (reply: FastifyReply) =>
    reply.header('Tus-Resumable', TUS_VERSION).header('Cache-Control', 'no-store');

  const checkVersion = (request: FastifyRequest) => {
    if (request.headers['tus-resumable'] !== TUS_VERSION) {
      throw new ServiceError(412, 'PreconditionFailed', 'Unsupported tus version');
    }
  };

  const entryByToken = (request: FastifyRequest, id?: string): LibraryEntry => {
    const token = request.headers['x-upload-token'];
    if (typeof token !== 'string' || token === '') throw forbidden('Upload token required');
    const entry = id
      ? library().entries.get(id)
      : [...library().entries.values()].find((e) => e.uploadToken === token);
    if (!entry || entry.uploadToken !== token) throw notFound('Upload not found');
    return entry;
  };

  api.options(TUS_PATH, async (_request, reply) => {
    tusHeaders(reply)
      .header('Tus-Version', TUS_VERSION)
      .header('Tus-Extension', 'creation,termination')
      .header('Tus-Max-Size', String(MAX_BYTES))
      .status(204);
    return reply.send();
  });

  api.post(TUS_PATH, async (request, reply) => {
    checkVersion(request);
    const entry = entryByToken(request);
    const length = Number(request.headers['upload-length']);
    if (!Number.isInteger(length) || length < 0) throw badRequest('Upload-Length is required');
    if (length !== entry.sizeBytes) throw badRequest('Upload-Length differs from the entry size');
    if (entry.tusCreated) throw conflict('Upload already created');
    entry.tusCreated = true;
    entry.creations += 1;
    tusHeaders(reply)
      .header(
        'Location',
        `${request.protocol}://${request.host}${request.url.split('?')[0]}/${entry.id}`,
      )
      .status(201);
    return reply.send();
  });

  api.head<{ Params: { id: string } }>(`${TUS_PATH}/:id`, async (request, reply) => {
    checkVersion(request);
    const entry = entryByToken(request, request.params.id);
    tusHeaders(reply)
      .header('Upload-Offset', String(entry.offset))
      .header('Upload-Length', String(entry.sizeBytes))
      .status(200);
    return reply.send();
  });

  // The body stays a stream so that bytes count as they arrive and a drop can cut it short.
  api.addContentTypeParser('application/offset+octet-stream', (_request, payload, done) =>
    done(null, payload),
  );
  api.patch<{ Params: { id: string } }>(`${TUS_PATH}/:id`, async (request, reply) => {
    checkVersion(request);
    const entry = entryByToken(request, request.params.id);
    if (request.headers['content-type'] !== 'application/offset+octet-stream') {
      throw new ServiceError(
        415,
        'UnsupportedMediaType',
        'Expected application/offset+octet-stream',
      );
    }
    const offset = Number(request.headers['upload-offset']);
    if (!Number.isInteger(offset) || offset !== entry.offset) {
      throw conflict('Upload-Offset does not match');
    }
    entry.patches += 1;
    const lib = library();
    let dropAfter: number | null = null;
    if (lib.dropAfterBytes !== null) {
      if (lib.dropSkipPatches > 0) {
        lib.dropSkipPatches -= 1;
      } else {
        dropAfter = lib.dropAfterBytes;
        lib.dropAfterBytes = null;
      }
    }
    let inThisRequest = 0;
    for await (const chunk of request.body as IncomingMessage) {
      const bytes = chunk as Buffer;
      const room = entry.sizeBytes - entry.offset;
      const kept = bytes.subarray(0, Math.max(0, Math.min(bytes.length, room)));
      entry.received += bytes.length;
      inThisRequest += bytes.length;
      entry.chunks.push(Buffer.from(kept));
      entry.offset += kept.length;
      if (dropAfter !== null && inThisRequest >= dropAfter) {
        // What arrived is kept, as a real server would; the client must ask where to go on.
        request.raw.socket.destroy();
        return reply;
      }
    }
    if (entry.offset >= entry.sizeBytes && entry.status === 'uploading') lib.complete(entry);
    tusHeaders(reply).header('Upload-Offset', String(entry.offset)).status(204);
    return reply.send();
  });

  api.delete<{ Params: { id: string } }>(`${TUS_PATH}/:id`, async (request, reply) => {
    checkVersion(request);
    const entry = entryByToken(request, request.params.id);
    entry.chunks = [];
    entry.offset = 0;
    entry.status = 'failed';
    entry.processingError = 'Upload cancelled';
    entry.uploadToken = null;
    tusHeaders(reply).status(204);
    return reply.send();
  });
}

const advanceBody = z.object({ to: z.enum(['step', 'ready', 'failed']).default('step') });
const dropBody = z.object({
  afterBytes: z.number().int().min(1),
  skipPatches: z.number().int().min(0).max(1000).default(0),
});
const capabilitiesBody = z.object({
  videoUpload: z.enum(['multipart', 'tus']).optional(),
  tusChunkSize: z.number().int().min(1).nullable().optional(),
  readsPerStep: z.number().int().min(1).max(1000).optional(),
});

/** Development switches: the encoder, a one-time dropped upload, and byte counters. */
export function registerMediaLibraryDevRoutes(dev: FastifyInstance, ctx: ServiceContext): void {
  const library = () => libraryOf(ctx.db, ctx.clock.now());
  const entry = (id: string) => {
    const found = library().entries.get(id);
    if (!found) throw notFound('Media not found');
    return found;
  };

  dev.post('/media/capabilities', async (request) => {
    const body = parseInput(capabilitiesBody, request.body ?? {});
    const lib = library();
    if (body.videoUpload) lib.capabilities.videoUpload = body.videoUpload;
    if (body.tusChunkSize !== undefined) lib.capabilities.tusChunkSize = body.tusChunkSize;
    if (body.readsPerStep) lib.readsPerStep = body.readsPerStep;
    return envelope({ ...lib.capabilities, readsPerStep: lib.readsPerStep });
  });

  dev.post('/media/drop-next-patch', async (request) => {
    const body = parseInput(dropBody, request.body ?? {});
    library().dropAfterBytes = body.afterBytes;
    library().dropSkipPatches = body.skipPatches;
    return envelope(body);
  });

  dev.post<{ Params: { id: string } }>('/media/:id/advance', async (request) => {
    const body = parseInput(advanceBody, request.body ?? {});
    const found = entry(request.params.id);
    library().advance(found, body.to);
    return envelope(library().view(found));
  });

  dev.get<{ Params: { id: string } }>('/media/:id/received', async (request) => {
    const found = entry(request.params.id);
    return envelope({
      received: found.received,
      offset: found.offset,
      sizeBytes: found.sizeBytes,
      creations: found.creations,
      patches: found.patches,
      status: found.status,
    });
  });

  // The newest entry by file name, for tests that upload through the page.
  dev.get('/media/by-name', async (request) => {
    const { fileName } = parseInput(z.object({ fileName: z.string().min(1) }), request.query);
    const found = [...library().entries.values()]
      .filter((e) => e.fileName === fileName)
      .sort((a, b) => b.createdAt - a.createdAt)
      .map((e) => ({ id: e.id, status: e.status, title: e.title, hiddenAt: e.hiddenAt }));
    return envelope(found);
  });
}
