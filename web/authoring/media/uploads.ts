// The two ways a file reaches the library: a multipart form to the service (with progress), and
// a resumable (tus) upload straight to the storage the service names.
import type { PreviousUpload, Upload, UploadOptions } from 'tus-js-client';
import { ApiError, NETWORK_ERROR_MESSAGE, call, getServiceBaseUrl } from '../../core/api';
import {
  createResumableUpload,
  multipartUploadAnswer,
  type MediaCapabilities,
  type MultipartUploadAnswer,
  type UploadPurpose,
} from '../../core/contract/media';
import { sessionStore } from '../../core/session/SessionStore';
import { loadTus } from './loadTus';

export class UploadAbortError extends Error {
  override readonly name = 'UploadAbortError';
  constructor(message = 'Đã huỷ tải lên') {
    super(message);
  }
}

export function isUploadAbort(error: unknown): boolean {
  return error instanceof UploadAbortError;
}

/** Bytes sent so far of a total; percent is rounded, 0 while the total is unknown. */
export interface UploadProgress {
  sent: number;
  total: number;
  percent: number;
}

export type ProgressListener = (progress: UploadProgress) => void;

function progressOf(sent: number, total: number): UploadProgress {
  return { sent, total, percent: total > 0 ? Math.round((sent / total) * 100) : 0 };
}

/** Posts the file as a form with progress events (fetch cannot report upload progress). */
export function multipartUpload(
  file: File,
  purpose: UploadPurpose,
  onProgress?: ProgressListener,
  signal?: AbortSignal,
): Promise<MultipartUploadAnswer> {
  return new Promise((resolve, reject) => {
    if (signal?.aborted) {
      reject(new UploadAbortError());
      return;
    }
    const xhr = new XMLHttpRequest();
    xhr.open('POST', `${getServiceBaseUrl()}/media/upload?purpose=${encodeURIComponent(purpose)}`);
    xhr.setRequestHeader('Accept', 'application/json');
    const token = sessionStore.get()?.accessToken;
    if (token) xhr.setRequestHeader('Authorization', `Bearer ${token}`);
    const onAbort = () => xhr.abort();
    signal?.addEventListener('abort', onAbort, { once: true });
    const done = () => signal?.removeEventListener('abort', onAbort);
    xhr.upload.onprogress = (event) => {
      if (event.lengthComputable) onProgress?.(progressOf(event.loaded, event.total));
    };
    xhr.onload = () => {
      done();
      let body: unknown;
      try {
        body = xhr.responseText ? JSON.parse(xhr.responseText) : undefined;
      } catch {
        body = undefined;
      }
      if (xhr.status >= 200 && xhr.status < 300) {
        const parsed = multipartUploadAnswer.safeParse(
          (body as { data?: unknown } | undefined)?.data,
        );
        if (parsed.success) resolve(parsed.data);
        else reject(ApiError.invalidAnswer(xhr.status));
        return;
      }
      reject(ApiError.fromResponse(xhr.status, body, false));
    };
    xhr.onerror = () => {
      done();
      reject(
        new ApiError({ statusCode: 0, error: 'NetworkError', message: NETWORK_ERROR_MESSAGE }),
      );
    };
    xhr.onabort = () => {
      done();
      reject(new UploadAbortError());
    };
    const form = new FormData();
    form.append('file', file, file.name);
    xhr.send(form);
  });
}

export const TUS_CHUNK_SIZE = 52_428_800;
export const TUS_RETRY_DELAYS = [0, 3000, 5000, 10000, 20000, 60000];

/** The file name without its last extension. */
export function titleOf(fileName: string): string {
  const dot = fileName.lastIndexOf('.');
  return dot > 0 ? fileName.slice(0, dot) : fileName;
}

/**
 * The resume key: the file's own identity plus the library entry it fills. Without the entry a
 * second upload of the same file would resume the first entry's upload address, and the new
 * entry would never receive its bytes.
 */
export function uploadFingerprint(file: File, endpoint: string, mediaId: string): string {
  return ['lumora-tus', file.name, file.type, file.size, file.lastModified, endpoint, mediaId].join(
    '-',
  );
}

export interface VideoUploadResult extends Partial<MultipartUploadAnswer> {
  id: string;
}

/** Uploads a video by the path the capabilities name. */
export async function videoUpload(
  file: File,
  capabilities: MediaCapabilities,
  onProgress?: ProgressListener,
  signal?: AbortSignal,
): Promise<VideoUploadResult> {
  if (capabilities.videoUpload !== 'tus') {
    return multipartUpload(file, 'lecture', onProgress, signal);
  }
  if (signal?.aborted) throw new UploadAbortError('Upload aborted');
  const created = await call(createResumableUpload, {
    body: {
      fileName: file.name,
      mimeType: file.type || 'video/mp4',
      sizeBytes: file.size,
      title: titleOf(file.name),
    },
    signal,
  });
  const instruction = created.upload;
  if (instruction.kind !== 'tus') throw new Error('Unexpected upload instruction');
  const { Upload } = await loadTus();
  return new Promise<VideoUploadResult>((resolve, reject) => {
    const options: UploadOptions = {
      endpoint: instruction.endpoint,
      headers: instruction.headers,
      metadata: instruction.metadata,
      chunkSize: capabilities.tusChunkSize ?? TUS_CHUNK_SIZE,
      retryDelays: TUS_RETRY_DELAYS,
      removeFingerprintOnSuccess: true,
      fingerprint: (input) =>
        Promise.resolve(uploadFingerprint(input as File, instruction.endpoint, created.id)),
      onProgress: (sent, total) => onProgress?.(progressOf(sent, total)),
      onSuccess: () => {
        signal?.removeEventListener('abort', onAbort);
        resolve({ id: created.id });
      },
      onError: (error) => {
        signal?.removeEventListener('abort', onAbort);
        reject(error);
      },
    };
    const upload: Upload = new Upload(file, options);
    const onAbort = () => {
      void upload.abort(true).catch(() => undefined);
      reject(new UploadAbortError('Upload aborted'));
    };
    signal?.addEventListener('abort', onAbort, { once: true });
    void upload
      .findPreviousUploads()
      .then((previous: PreviousUpload[]) => {
        if (signal?.aborted) return;
        const first = previous[0];
        if (first) upload.resumeFromPreviousUpload(first);
        upload.start();
      })
      .catch((error: unknown) => reject(error instanceof Error ? error : new Error(String(error))));
  });
}
