import { describe, expect, it } from 'vitest';
import { render, screen } from '@testing-library/react';
import { initials } from './initials';
import { Avatar } from './Avatar';

describe('initials', () => {
  it.each([
    ['first and last word of a full name', 'Nguyễn Văn An', 'NA'],
    ['two words', 'Trần Bình', 'TB'],
    ['a single word gives one letter', 'Bình', 'B'],
    ['surrounding and repeated white space', '  lê \t  cường \n', 'LC'],
    ['lower-case Vietnamese letters are upper-cased', 'đặng thị ánh', 'ĐÁ'],
    ['empty name', '', '?'],
    ['only white space', '   \t ', '?'],
    ['missing name', null, '?'],
    ['undefined name', undefined, '?'],
  ])('%s', (_case, name, expected) => {
    expect(initials(name)).toBe(expected);
  });

  it('shows the initials when there is no picture', () => {
    render(<Avatar name="Phạm Minh Châu" />);
    expect(screen.getByText('PC')).toBeInTheDocument();
  });
});
