import { describe, expect, it, vi } from 'vitest';
import { chooseSourceRoute, hlsErrorHandler } from './videoSource';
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
      'plain file behind the shell scheme is read into memory',
      'media://localhost/v.mp4',
      true,
      'buffered',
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
