import { afterEach, describe, expect, it, vi } from 'vitest';
import { render, screen } from '@testing-library/react';
import { installFakeBridge } from '../../test/fakeBridge';
import { Avatar } from '../ui/Avatar';
import { MediaImage } from './MediaImage';
import { Thumbnail } from './Thumbnail';

const CDN = 'https://media.lumora.localhost';

/** Pictures "load" at once, so the avatar shows its picture rather than the initials. */
class LoadingImage extends EventTarget {
  private address = '';
  get src() {
    return this.address;
  }
  set src(value: string) {
    this.address = value;
    queueMicrotask(() => {
      this.complete = true;
      this.dispatchEvent(new Event('load'));
    });
  }
  complete = false;
  naturalWidth = 1;
}

const PICTURES = [
  ['a question picture', (src: string) => <MediaImage src={src} alt="Hình" />],
  ['a thumbnail', (src: string) => <Thumbnail src={src} alt="Hình" />],
  ['an avatar', (src: string) => <Avatar name="Hình" src={src} />],
] as const;

describe('media pictures', () => {
  afterEach(() => vi.unstubAllGlobals());

  it.each(
    PICTURES.flatMap(([what, draw]) => [
      {
        what,
        draw,
        inShell: true,
        src: `${CDN}/avatars/le-thu.png`,
        expected: 'media://localhost/avatars/le-thu.png',
      },
      {
        what,
        draw,
        inShell: false,
        src: `${CDN}/avatars/le-thu.png`,
        expected: `${CDN}/avatars/le-thu.png`,
      },
      {
        what,
        draw,
        inShell: true,
        src: '/uploads/a.png',
        expected: 'http://127.0.0.1:3006/uploads/a.png',
      },
    ]),
  )(
    '$what (in the shell: $inShell) loads $src as $expected',
    async ({ draw, inShell, src, expected }) => {
      if (inShell) installFakeBridge();
      vi.stubGlobal('Image', LoadingImage);
      render(draw(src));
      expect(await screen.findByRole('img', { name: 'Hình' })).toHaveAttribute('src', expected);
    },
  );

  it('shows nothing for a question picture without an address', () => {
    const { container } = render(<MediaImage src={null} alt="Hình" />);
    expect(container).toBeEmptyDOMElement();
  });
});
