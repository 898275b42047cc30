import { describe, it } from 'vitest';
import { render, screen } from '@testing-library/react';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { expectIsolated, expectWraps, LONG_WORD, RLO_NAME } from '../../test/userText';
import { InstitutionPicker } from './InstitutionPicker';

describe('institution picker', () => {
  it('lets a long school name wrap inside the field instead of widening the page', () => {
    const school = `${RLO_NAME} ${LONG_WORD}`;
    render(
      <QueryClientProvider client={new QueryClient()}>
        <InstitutionPicker
          type="school"
          value={school}
          onChange={() => undefined}
          placeholder="Tìm trường học…"
          emptyLabel="Nhập tên trường của bạn"
        />
      </QueryClientProvider>,
    );
    const shown = screen.getByText(school);
    expectWraps(shown);
    expectIsolated(shown);
  });
});
