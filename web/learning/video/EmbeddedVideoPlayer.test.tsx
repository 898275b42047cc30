import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { VideoPlayer } from './VideoPlayer';
import { embedOrigin, parsePlayerMessage } from './EmbeddedVideoPlayer';

describe('embedded player address', () => {
  it.each([
    ['https://iframe.video.example/embed/1/abc?autoplay=false', 'https://iframe.video.example'],
    ['http://iframe.video.example/embed/1/abc', null],
    ['javascript:alert(1)', null],
    ['data:text/html,<script>1</script>', null],
    ['/embed/relative', null],
    ['', null],
  ])('%s → %s', (url, origin) => {
    expect(embedOrigin(url)).toBe(origin);
  });

  it('frames only an https player page', () => {
    const { rerender, container } = render(
      <VideoPlayer playback={{ kind: 'embed', url: 'http://iframe.video.example/embed/1' }} />,
    );
    expect(container.querySelector('iframe')).toBeNull();
    expect(screen.getByRole('alert')).toHaveTextContent('Không phát được video.');
    rerender(
      <VideoPlayer playback={{ kind: 'embed', url: 'https://iframe.video.example/embed/1' }} />,
    );
    const frame = screen.getByTitle('Video bài giảng');
    expect(frame).toHaveAttribute('src', 'https://iframe.video.example/embed/1');
    expect(frame).toHaveAttribute('loading', 'lazy');
  });
});

describe('player messages', () => {
  it.each([
    ['{"context":"player.js","event":"ready"}', { event: 'ready', value: undefined }],
    [
      { context: 'player.js', event: 'timeupdate', value: { seconds: 3, duration: 9 } },
      { event: 'timeupdate', value: { seconds: 3, duration: 9 } },
    ],
    ['{"context":"other","event":"ready"}', null],
    ['not json', null],
    ['null', null],
    [42, null],
  ])('%j', (data, parsed) => {
    expect(parsePlayerMessage(data)).toEqual(parsed);
  });
});

describe('embedded player session', () => {
  const origin = 'https://iframe.video.example';

  function mount() {
    const reports: [number, number][] = [];
    let completed = 0;
    render(
      <VideoPlayer
        playback={{ kind: 'embed', url: `${origin}/embed/1` }}
        progress={{
          startAt: 42,
          onProgress: (p, w) => reports.push([p, w]),
          onCompleted: () => completed++,
        }}
      />,
    );
    const frame = screen.getByTitle<HTMLIFrameElement>('Video bài giảng');
    const posted: unknown[] = [];
    const target = frame.contentWindow as Window;
    target.postMessage = ((message: string, targetOrigin: string) =>
      posted.push([JSON.parse(message), targetOrigin])) as never;
    const send = (data: unknown, from = origin, source: unknown = target) =>
      window.dispatchEvent(
        new MessageEvent('message', {
          data: JSON.stringify(data),
          origin: from,
          source: source as Window,
        }),
      );
    return { reports, posted, send, completed: () => completed };
  }

  it('answers ready by listening and resuming once, and takes messages only from its own frame and origin', () => {
    const p = mount();
    const ready = { context: 'player.js', event: 'ready' };
    p.send(ready);
    p.send(ready);
    const methods = p.posted.map((m) => {
      const [message, targetOrigin] = m as [
        { method: string; value: unknown; version: string },
        string,
      ];
      expect(targetOrigin).toBe(origin);
      expect(message.version).toBe('0.0.11');
      return `${message.method}:${String(message.value)}`;
    });
    expect(methods.filter((m) => m.startsWith('setCurrentTime'))).toEqual(['setCurrentTime:42']);
    expect(methods.slice(0, 3)).toEqual([
      'addEventListener:play',
      'addEventListener:timeupdate',
      'addEventListener:ended',
    ]);

    const time = (seconds: number) => ({
      context: 'player.js',
      event: 'timeupdate',
      value: { seconds, duration: 100 },
    });
    p.send(time(90), 'https://evil.example');
    p.send(time(90), origin, window);
    expect(p.reports).toEqual([]);
    expect(p.completed()).toBe(0);
    p.send(time(10));
    p.send(time(14));
    expect(p.reports).toEqual([[10, 0]]);
    p.send({ context: 'player.js', event: 'ended' });
    p.send({ context: 'player.js', event: 'ended' });
    expect(p.completed()).toBe(1);
  });
});
