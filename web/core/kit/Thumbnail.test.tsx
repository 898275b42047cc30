import { describe, expect, it } from 'vitest';
import { fireEvent, render, screen } from '@testing-library/react';
import { Thumbnail } from './Thumbnail';

const CDN_PICTURE = 'https://media.lumora.localhost/covers/c1.jpg';

describe('Thumbnail', () => {
  it.each([null, undefined, ''])('shows the placeholder without a picture (%j)', (src) => {
    render(<Thumbnail src={src} alt="Ảnh bìa" />);
    expect(screen.getByRole('img', { name: 'Ảnh bìa' })).toHaveAttribute('data-placeholder');
  });

  it('loads a CDN picture lazily through the media scheme inside the shell', () => {
    window.__LUMORA_BRIDGE__ = { invoke: async () => undefined };
    render(<Thumbnail src={CDN_PICTURE} alt="Ảnh bìa" />);
    const picture = screen.getByRole('img', { name: 'Ảnh bìa' });
    expect(picture).toHaveAttribute('loading', 'lazy');
    expect(picture.getAttribute('src')).toMatch(/^media:\/\/localhost\/covers\/c1\.jpg$/);
  });

  it('falls back to the placeholder when the picture fails, and tries a new address again', () => {
    const { rerender } = render(
      <Thumbnail src="https://cdn.example.invalid/a.jpg" alt="Ảnh bìa" />,
    );
    fireEvent.error(screen.getByRole('img', { name: 'Ảnh bìa' }));
    expect(screen.getByRole('img', { name: 'Ảnh bìa' })).toHaveAttribute('data-placeholder');

    rerender(<Thumbnail src="https://cdn.example.invalid/b.jpg" alt="Ảnh bìa" />);
    expect(screen.getByRole('img', { name: 'Ảnh bìa' })).toHaveAttribute(
      'src',
      'https://cdn.example.invalid/b.jpg',
    );
  });
});
