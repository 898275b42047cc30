// Media library: entries, capabilities, upload instructions and the library's calls.
import { z } from 'zod/mini';
import { endpoint } from './endpoint.js';
import { text } from './fields.js';

/** `some_key` → `someKey`, through lists and plain objects; camel-case keys pass unchanged. */
export function camelizeKeys(value: unknown): unknown {
  if (Array.isArray(value)) return value.map(camelizeKeys);
  if (value && typeof value === 'object' && Object.getPrototypeOf(value) === Object.prototype) {
    return Object.fromEntries(
      Object.entries(value as Record<string, unknown>).map(([key, inner]) => [
        key.replace(/_([a-z0-9])/g, (_m, c: string) => c.toUpperCase()),
        camelizeKeys(inner),
      ]),
    );
  }
  return value;
}

export const mediaType = z.enum(['video', 'pdf', 'image', 'avatar']);
export type MediaType = z.infer<typeof mediaType>;
export const mediaStatus = z.enum(['uploading', 'processing', 'ready', 'failed']);
export type MediaStatus = z.infer<typeof mediaStatus>;
export const mediaOrigin = z.enum(['app_upload', 'provider_sync']);
export type MediaOrigin = z.infer<typeof mediaOrigin>;
export const processingStep = z.enum(['probe', 'transcode', 'package', 'thumbnail']);

const mediaAssetShape = z.object({
  id: z.string(),
  type: mediaType,
  title: z.nullable(z.string()),
  fileName: z.string(),
  status: mediaStatus,
  progressPct: z.int().check(z.minimum(0), z.maximum(100)),
  processingError: z.nullable(z.string()),
  processingSteps: z.array(z.object({ step: processingStep })),
  provider: z.string(),
  providerLibraryId: z.nullable(z.string()),
  providerAssetId: z.nullable(z.string()),
  providerMeta: z.nullable(z.object({ missingUpstream: z.optional(z.boolean()) })),
  origin: mediaOrigin,
  ownedByApp: z.boolean(),
  durationSec: z.nullable(z.number()),
  sizeBytes: z.int().check(z.nonnegative()),
  thumbnailUrl: z.nullable(z.string()),
  hiddenAt: z.nullable(z.string()),
  createdAt: z.string(),
  organizationName: z.nullable(z.string()),
});

/** A library entry; the service may send its keys in snake case. */
export const mediaAsset = z.pipe(z.transform(camelizeKeys), mediaAssetShape);
export type MediaAsset = z.infer<typeof mediaAssetShape>;

export const mediaCapabilities = z.object({
  videoProvider: z.string(),
  fileProvider: z.string(),
  players: z.array(z.enum(['native', 'embed'])),
  defaultPlayer: z.enum(['native', 'embed']),
  localVod: z.boolean(),
  videoUpload: z.enum(['multipart', 'tus']),
  /**
   * Bytes per resumable-upload request; absent: the client's own size. Lets a test or a
   * constrained link ask for smaller requests.
   */
  tusChunkSize: z.optional(z.int().check(z.positive())),
});
export type MediaCapabilities = z.infer<typeof mediaCapabilities>;

const empty = <T extends z.ZodMiniType>(schema: T) =>
  z.pipe(
    z.transform((value: unknown) => (value === '' ? undefined : value)),
    z.optional(schema),
  );

export const mediaFilters = z.object({
  hidden: empty(z.enum(['true', 'false'])),
  search: empty(text().check(z.maxLength(200))),
  type: empty(mediaType),
  origin: empty(mediaOrigin),
  orgId: empty(z.string()),
});

export const mediaCapabilitiesCall = endpoint({
  method: 'GET',
  path: '/media/capabilities',
  response: mediaCapabilities,
});

export const mediaList = endpoint({
  method: 'GET',
  path: '/media',
  query: z.extend(mediaFilters, {
    page: z._default(z.coerce.number().check(z.int(), z.minimum(1)), 1),
    limit: z._default(z.coerce.number().check(z.int(), z.minimum(1), z.maximum(100)), 20),
  }),
  response: z.array(mediaAsset),
});

export const mediaSummary = endpoint({
  method: 'GET',
  path: '/media/summary',
  query: mediaFilters,
  response: z.object({
    count: z.int().check(z.nonnegative()),
    totalBytes: z.number().check(z.nonnegative()),
    byType: z.record(z.string(), z.object({ count: z.number(), totalBytes: z.number() })),
  }),
});

export const mediaById = endpoint({
  method: 'GET',
  path: '/media/{mediaId}',
  response: mediaAsset,
});

export const renameMedia = endpoint({
  method: 'PATCH',
  path: '/media/{mediaId}',
  body: z.object({ title: text().check(z.trim(), z.minLength(1), z.maxLength(255)) }),
  response: mediaAsset,
});

export const hideMedia = endpoint({
  method: 'POST',
  path: '/media/{mediaId}/hide',
  response: mediaAsset,
});

export const restoreMedia = endpoint({
  method: 'POST',
  path: '/media/{mediaId}/restore',
  response: mediaAsset,
});

export const deleteMedia = endpoint({
  method: 'DELETE',
  path: '/media/{mediaId}',
  query: z.object({ confirm: z.string() }),
  response: z.unknown(),
});

export const mediaReferences = endpoint({
  method: 'GET',
  path: '/media/{mediaId}/references',
  response: z.object({ lectures: z.int(), questions: z.int() }),
});

export const retryMedia = endpoint({
  method: 'POST',
  path: '/media/{mediaId}/retry',
  response: z.object({
    id: z.string(),
    queuePosition: z.nullable(z.int()),
    estimatedSeconds: z.nullable(z.number()),
  }),
});

export const syncMedia = endpoint({
  method: 'POST',
  path: '/media/{mediaId}/sync',
  response: z.unknown(),
});

export const syncLibrary = endpoint({
  method: 'POST',
  path: '/media/sync',
  body: z.object({ mode: z.literal('full') }),
  response: z.unknown(),
});

/** Adds a video already in the outside video service's library by a link or id. */
export const importMediaByReference = endpoint({
  method: 'POST',
  path: '/media/import',
  body: z.object({ reference: z.string().check(z.trim(), z.minLength(1)) }),
  response: mediaAsset,
});

export const uploadPurpose = z.enum(['course-cover', 'lecture', 'question']);
export type UploadPurpose = z.infer<typeof uploadPurpose>;

/** Answer of the multipart upload (`POST /media/upload?purpose=…`, a form with one `file`). */
export const multipartUploadAnswer = z.object({
  id: z.string(),
  url: z.string(),
  queuePosition: z.nullish(z.int()),
  estimatedSeconds: z.nullish(z.number()),
});
export type MultipartUploadAnswer = z.infer<typeof multipartUploadAnswer>;

export const uploadInstruction = z.object({
  kind: z.string(),
  endpoint: z.string(),
  headers: z.record(z.string(), z.string()),
  metadata: z.record(z.string(), z.string()),
});
export type UploadInstruction = z.infer<typeof uploadInstruction>;

export const createResumableUpload = endpoint({
  method: 'POST',
  path: '/media/uploads',
  body: z.object({
    fileName: text().check(z.trim(), z.minLength(1), z.maxLength(255)),
    mimeType: z.string().check(z.minLength(1), z.maxLength(100)),
    sizeBytes: z.int().check(z.minimum(1)),
    title: text().check(z.maxLength(255)),
  }),
  response: z.object({ id: z.string(), upload: uploadInstruction }),
});
