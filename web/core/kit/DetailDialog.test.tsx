import { describe, expect, it } from 'vitest';
import { render, screen } from '@testing-library/react';
import type { ReactNode } from 'react';
import { DetailDialog } from './DetailDialog';

describe('DetailDialog fields', () => {
  it.each<[string, ReactNode, string]>([
    ['missing', null, '—'],
    ['undefined', undefined, '—'],
    ['empty text', '', '—'],
    ['blank text', '   ', '—'],
    ['zero is a value', 0, '0'],
    ['text', 'an@example.com', 'an@example.com'],
  ])('%s', (_case, value, shown) => {
    render(
      <DetailDialog
        open
        onOpenChange={() => {}}
        title="Học viên"
        fields={[{ label: 'Giá trị', value }]}
      />,
    );
    const term = screen.getByText('Giá trị');
    expect(term.nextElementSibling).toHaveTextContent(shown, { normalizeWhitespace: false });
  });
});
