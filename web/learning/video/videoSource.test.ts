import { afterEach, describe, expect, it, vi } from 'vitest';
import { attachSource, chooseSourceRoute, hlsErrorHandler } from './videoSource';
import { mediaElementErrorText } from './playbackErrors';
import { VideoTrackingSession, trackingKey, type ContentEvent } from './trackingSession';

describe('how a source reaches the media element', () => {
  it.each([
    ['HLS through the shell scheme', 'media://localhost/v/1/index.m3u8', true, 'hls'],
    ['HLS over https', 'https://media.lumora.localhost/v/1/index.m3u8?sig=1', true, 'hls'],
    ['HLS without media-source extensions', 'https://cdn.example/v.m3u8', false, 'direct'],
    ['plain file over https', 'https://cdn.example/v.mp4', true, 'direct'],
    ['plain file from the service', 'http://127.0.0.1:3006/uploads/v.mp4', true, 'direct'],
    [
      'plain file behind the shell scheme is streamed from the shell',
      'media://localhost/v.mp4',
      true,
      'stream',
    ],
    [
      'plain file behind the scheme on the Windows engine plays directly',
      'http://media.localhost/v.mp4',
      true,
      'direct',
    ],
  ])('%s', (_name, url, mse, route) => {
    expect(chooseSourceRoute(url, mse)).toBe(route);
  });
});

describe('a plain file behind the shell scheme', () => {
  const BASE = `http://127.0.0.1:41234/${'ab'.repeat(32)}`;
  const FILE = 'media://localhost/video/bai-giang.mp4?token=t1';

  afterEach(() => {
    delete window.__LUMORA_BRIDGE__;
  });

  function setUp(answer: () => Promise<unknown>) {
    const invoke = vi.fn((command: string) =>
      command === 'media_stream_base' ? answer() : Promise.reject(new Error('unknown')),
    );
    window.__LUMORA_BRIDGE__ = { invoke };
    const fetchSpy = vi
      .spyOn(globalThis, 'fetch')
      .mockResolvedValue(
        new Response('mp4', { headers: { 'Content-Type': 'video/mp4', 'Content-Length': '3' } }),
      );
    const createObjectURL = vi.fn(() => 'blob:app://localhost/1');
    const revokeObjectURL = vi.fn();
    vi.stubGlobal(
      'URL',
      class extends URL {
        static override createObjectURL = createObjectURL;
        static override revokeObjectURL = revokeObjectURL;
      },
    );
    const video = document.createElement('video');
    vi.spyOn(video, 'load').mockImplementation(() => undefined);
    return { invoke, fetchSpy, createObjectURL, revokeObjectURL, video };
  }

  it('plays from the shell stream endpoint, path and query kept, nothing read into memory', async () => {
    const { invoke, fetchSpy, video } = setUp(() => Promise.resolve({ base: BASE }));
    const onFatal = vi.fn();
    attachSource(video, FILE, { onFatal });
    await vi.waitFor(() =>
      expect(video.getAttribute('src')).toBe(`${BASE}/video/bai-giang.mp4?token=t1`),
    );
    // A second player on the same page does not ask again.
    attachSource(document.createElement('video'), FILE, { onFatal });
    await Promise.resolve();
    expect(invoke).toHaveBeenCalledOnce();
    expect(fetchSpy).not.toHaveBeenCalled();
    expect(onFatal).not.toHaveBeenCalled();
  });

  it.each([
    [
      'the shell has no endpoint',
      () => Promise.reject(new Error('command media_stream_base not found')),
    ],
    [
      'the answer is not a loopback address',
      () => Promise.resolve({ base: 'http://evil.example/x' }),
    ],
  ])('falls back to a copy in memory when %s', async (_name, answer) => {
    const { fetchSpy, video } = setUp(answer);
    attachSource(video, FILE, { onFatal: vi.fn() });
    await vi.waitFor(() => expect(video.getAttribute('src')).toBe('blob:app://localhost/1'));
    expect(fetchSpy).toHaveBeenCalledWith(FILE, expect.anything());
  });

  it('gives the element nothing once the player left before the address was known', async () => {
    let answer: (value: unknown) => void = () => undefined;
    const { video } = setUp(() => new Promise((resolve) => (answer = resolve)));
    const attached = attachSource(video, FILE, { onFatal: vi.fn() });
    attached.detach();
    answer({ base: BASE });
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(video.getAttribute('src')).toBeNull();
  });
});

describe('HLS library errors', () => {
  const fatal = (type: string, code?: number) =>
    ({ type, fatal: true, response: code === undefined ? undefined : { code, text: '' } }) as never;

  it.each([
    [
      '403',
      fatal('networkError', 403),
      'Máy chủ video từ chối truy cập (403). Hãy báo cho giảng viên.',
    ],
    ['404', fatal('networkError', 404), 'Không tìm thấy video trên máy chủ (404).'],
    ['500', fatal('networkError', 500), 'Lỗi mạng khi tải video (500).'],
    ['no answer', fatal('networkError', 0), 'Lỗi mạng khi tải video.'],
    ['other class', fatal('otherError'), 'Không phát được video.'],
  ])(
    'a fatal network/other error (%s) stops the library and shows its text',
    (_name, data, text) => {
      const hls = { recoverMediaError: vi.fn(), destroy: vi.fn() };
      const shown: string[] = [];
      hlsErrorHandler(hls, (t) => shown.push(t))(data);
      expect(shown).toEqual([text]);
      expect(hls.destroy).toHaveBeenCalledOnce();
      expect(hls.recoverMediaError).not.toHaveBeenCalled();
    },
  );

  it('recovers from exactly one fatal media error, ignores non-fatal ones, then gives up', () => {
    const hls = { recoverMediaError: vi.fn(), destroy: vi.fn() };
    const shown: string[] = [];
    const handle = hlsErrorHandler(hls, (t) => shown.push(t));
    handle({ type: 'mediaError', fatal: false } as never);
    handle(fatal('mediaError'));
    expect(hls.recoverMediaError).toHaveBeenCalledOnce();
    expect(shown).toEqual([]);
    handle(fatal('mediaError'));
    expect(hls.recoverMediaError).toHaveBeenCalledOnce();
    expect(hls.destroy).toHaveBeenCalledOnce();
    expect(shown).toEqual(['Không giải mã được video.']);
  });

  it.each([
    [1, '', 'Trình phát đã huỷ tải video.'],
    [2, 'net::ERR', 'Lỗi mạng khi tải video. (net::ERR)'],
    [3, '', 'Không giải mã được video (codec không được hỗ trợ).'],
    [
      4,
      'MEDIA_ELEMENT_ERROR',
      'Định dạng video không được hỗ trợ hoặc không tải được nguồn. (MEDIA_ELEMENT_ERROR)',
    ],
    [null, '', 'Định dạng video không được hỗ trợ hoặc không tải được nguồn.'],
    [7, '', 'Không phát được video.'],
  ])('media element error %s', (code, message, text) => {
    expect(mediaElementErrorText(code, message)).toBe(text);
  });
});

describe('video tracking session', () => {
  it('sends each event at most once per session, with the target ids it knows', () => {
    const sent: ContentEvent[] = [];
    const session = new VideoTrackingSession({ mediaId: 'm1', lectureId: null }, 's-1', (e) =>
      sent.push(e),
    );
    session.trackView();
    session.trackCompleted();
    session.trackView();
    session.trackCompleted();
    expect(sent).toEqual([
      { eventType: 'video_view', sessionId: 's-1', mediaId: 'm1' },
      { eventType: 'video_completed', sessionId: 's-1', mediaId: 'm1' },
    ]);
  });

  it.each([
    [{ mediaId: 'm', lectureId: 'l' }, 'm|l'],
    [{ mediaId: 'm' }, 'm|'],
    [{ lectureId: 'l' }, '|l'],
    [null, null],
  ])('target %j has key %j', (target, key) => {
    expect(trackingKey(target)).toBe(key);
  });
});
