import { afterEach, expect, it, vi } from 'vitest';
import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { MemoryRouter } from 'react-router';
import type { PdfViewerProps } from '../../learning/document';
import { sessionStore } from '../../core/session/SessionStore';
import { API, server } from '../../test/server';
import { session } from '../../test/fixtures';
import { ItemPreviewDialog } from '.';

// The first download of the document view's code fails, as a dropped chunk request would.
const downloads = vi.hoisted(() => ({ count: 0 }));
vi.mock('../../learning/document/PdfDocumentView', () => {
  downloads.count += 1;
  if (downloads.count === 1) throw new Error('chunk download failed');
  return {
    default: ({ url }: PdfViewerProps) => <output aria-label="Tài liệu">{url}</output>,
  };
});

afterEach(() => sessionStore.set(null));

it('says when the document viewer code fails to load, and a retry downloads it again', async () => {
  sessionStore.set(session());
  server.use(
    http.get(`${API}/media/m2/file-url`, () =>
      HttpResponse.json({ success: true, data: { url: '/files/slide.pdf' } }),
    ),
  );
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <MemoryRouter>
        <ItemPreviewDialog
          open
          onOpenChange={() => {}}
          item={{
            id: 2,
            lectureId: 'l1',
            itemType: 'document',
            title: null,
            mediaId: 'm2',
            mediaTitle: null,
            mediaFileName: 'slide.pdf',
            mediaStatus: 'ready',
            mediaDurationSec: null,
            mediaPages: 3,
            quizId: null,
            quizTitle: null,
            quizQuestionCount: null,
          }}
        />
      </MemoryRouter>
    </QueryClientProvider>,
  );
  const alert = await screen.findByRole('alert');
  expect(alert).toHaveTextContent('Không tải được trình xem tài liệu. Vui lòng thử lại.');
  await userEvent.click(within(alert).getByRole('button', { name: 'Thử lại' }));
  expect(await screen.findByRole('status', { name: 'Tài liệu' })).toHaveTextContent(
    'http://127.0.0.1:3006/files/slide.pdf',
  );
  expect(downloads.count).toBe(2);
});
