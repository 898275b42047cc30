import { describe, expect, it, vi } from 'vitest';
import type * as TusClient from 'tus-js-client';
import { http, HttpResponse } from 'msw';
import { API, server } from '../../test/server';
import type { MediaCapabilities } from '../../core/contract/media';
import { ApiError } from '../../core/api';
import { multipartUpload, UploadAbortError, videoUpload, type UploadProgress } from './uploads';

// The page loads the client's browser build (Node would resolve its Node build). Its requests
// go through fetch here: the test environment's XMLHttpRequest does not send Blob bodies.
vi.mock('./loadTus', async () => {
  const tus = (await import(
    // @ts-expect-error the browser build has no declarations beside it; the package's types describe it
    '../../../node_modules/tus-js-client/lib.esm/browser/index.js'
  )) as typeof TusClient;
  class FetchRequest {
    private headers: Record<string, string> = {};
    private controller = new AbortController();
    constructor(
      private method: string,
      private url: string,
    ) {}
    getMethod = () => this.method;
    getURL = () => this.url;
    setHeader = (name: string, value: string) => void (this.headers[name] = value);
    getHeader = (name: string) => this.headers[name];
    setProgressHandler = () => undefined;
    getUnderlyingObject = () => null;
    abort = () => Promise.resolve(this.controller.abort());
    send = async (body?: Blob) => {
      const response = await fetch(this.url, {
        method: this.method,
        headers: this.headers,
        body: body ? await body.arrayBuffer() : undefined,
        signal: this.controller.signal,
      });
      const text = await response.text();
      return {
        getStatus: () => response.status,
        getHeader: (name: string) => response.headers.get(name) ?? undefined,
        getBody: () => text,
        getUnderlyingObject: () => response,
      };
    };
  }
  const httpStack = {
    createRequest: (method: string, url: string) => new FetchRequest(method, url),
    getName: () => 'fetch',
  };
  class Upload extends tus.Upload {
    constructor(file: File, options: TusClient.UploadOptions) {
      super(file, { ...options, httpStack: httpStack as never });
    }
  }
  return { loadTus: () => Promise.resolve({ ...tus, Upload }) };
});

const TUS = `${API}/media/tus`;
const tusCaps: MediaCapabilities = {
  videoProvider: 'local',
  fileProvider: 'local',
  players: ['native'],
  defaultPlayer: 'native',
  localVod: true,
  videoUpload: 'tus',
  tusChunkSize: 4,
};

/** A tus server in memory: creations, offsets and the bytes each entry received. */
function tusServer() {
  let created = 0;
  const uploads = new Map<string, { token: string; length: number; offset: number }>();
  const entries: string[] = [];
  server.use(
    http.post(`${API}/media/uploads`, () => {
      const id = `entry-${entries.length + 1}`;
      entries.push(id);
      uploads.set(id, { token: `token-${id}`, length: -1, offset: 0 });
      return HttpResponse.json(
        {
          data: {
            id,
            upload: {
              kind: 'tus',
              endpoint: TUS,
              headers: { 'X-Upload-Token': `token-${id}` },
              metadata: { mediaId: id },
            },
          },
        },
        { status: 201 },
      );
    }),
    http.post(TUS, ({ request }) => {
      const token = request.headers.get('x-upload-token');
      const id = [...uploads.entries()].find(([, u]) => u.token === token)?.[0];
      if (!id) return new HttpResponse(null, { status: 404 });
      created += 1;
      uploads.get(id)!.length = Number(request.headers.get('upload-length'));
      return new HttpResponse(null, {
        status: 201,
        headers: { Location: `${TUS}/${id}`, 'Tus-Resumable': '1.0.0' },
      });
    }),
    http.head(`${TUS}/:id`, ({ params }) => {
      const upload = uploads.get(String(params.id));
      if (!upload) return new HttpResponse(null, { status: 404 });
      return new HttpResponse(null, {
        status: 200,
        headers: {
          'Upload-Offset': String(upload.offset),
          'Upload-Length': String(upload.length),
          'Tus-Resumable': '1.0.0',
        },
      });
    }),
    http.patch(`${TUS}/:id`, async ({ params, request }) => {
      const upload = uploads.get(String(params.id));
      if (!upload) return new HttpResponse(null, { status: 404 });
      if (Number(request.headers.get('upload-offset')) !== upload.offset) {
        return new HttpResponse(null, { status: 409 });
      }
      upload.offset += (await request.arrayBuffer()).byteLength;
      return new HttpResponse(null, {
        status: 204,
        headers: { 'Upload-Offset': String(upload.offset), 'Tus-Resumable': '1.0.0' },
      });
    }),
  );
  return {
    created: () => created,
    received: (id: string) => uploads.get(id)?.offset ?? 0,
  };
}

describe('resumable video upload', () => {
  it('gives the same file uploaded to two entries two uploads, each entry getting every byte', async () => {
    const tus = tusServer();
    const file = new File(['0123456789'], 'bai-giang.mp4', { type: 'video/mp4', lastModified: 1 });
    const first = await videoUpload(file, tusCaps);
    const second = await videoUpload(file, tusCaps);
    expect([first.id, second.id]).toEqual(['entry-1', 'entry-2']);
    expect(tus.created()).toBe(2);
    expect(tus.received('entry-1')).toBe(10);
    expect(tus.received('entry-2')).toBe(10);
    // Nothing is left to resume once an upload succeeded.
    expect(Object.keys(localStorage).filter((k) => k.startsWith('tus::'))).toEqual([]);
  });

  it('reports progress in whole percent of the bytes sent', async () => {
    tusServer();
    const seen: UploadProgress[] = [];
    const file = new File(['0123456789'], 'clip.mp4', { type: 'video/mp4' });
    await videoUpload(file, tusCaps, (p) => seen.push(p));
    expect(seen.at(-1)).toEqual({ sent: 10, total: 10, percent: 100 });
    expect(seen.every((p) => Number.isInteger(p.percent))).toBe(true);
  });

  it('refuses an instruction of another kind', async () => {
    server.use(
      http.post(`${API}/media/uploads`, () =>
        HttpResponse.json({
          data: { id: 'x', upload: { kind: 's3', endpoint: TUS, headers: {}, metadata: {} } },
        }),
      ),
    );
    const file = new File(['01'], 'clip.mp4', { type: 'video/mp4' });
    await expect(videoUpload(file, tusCaps)).rejects.toThrow('Unexpected upload instruction');
  });
});

describe('multipart upload', () => {
  const file = () => new File(['PNG'], 'so-do.png', { type: 'image/png' });

  it('resolves with the data of a 2xx answer', async () => {
    server.use(
      http.post(`${API}/media/upload`, ({ request }) => {
        expect(new URL(request.url).searchParams.get('purpose')).toBe('question');
        return HttpResponse.json({ data: { id: 'm1', url: '/m1' } }, { status: 201 });
      }),
    );
    await expect(multipartUpload(file(), 'question')).resolves.toMatchObject({ id: 'm1' });
  });

  it.each([
    [{ error: 'PayloadTooLarge', message: 'File too large' }, 'PayloadTooLarge', 'File too large'],
    [undefined, 'UnknownError', 'Yêu cầu thất bại (413)'],
  ])('turns a refusal into an ApiError (%j)', async (body, error, message) => {
    server.use(
      http.post(`${API}/media/upload`, () =>
        body ? HttpResponse.json(body, { status: 413 }) : new HttpResponse(null, { status: 413 }),
      ),
    );
    const failure = await multipartUpload(file(), 'lecture').catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(ApiError);
    expect(failure).toMatchObject({ statusCode: 413, error, message });
  });

  it('rejects at once with "Đã huỷ tải lên" when already aborted', async () => {
    const controller = new AbortController();
    controller.abort();
    const failure = await multipartUpload(file(), 'lecture', undefined, controller.signal).catch(
      (e: unknown) => e,
    );
    expect(failure).toBeInstanceOf(UploadAbortError);
    expect((failure as Error).message).toBe('Đã huỷ tải lên');
  });
});
