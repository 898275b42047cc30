import { act, fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { PdfViewer } from './PdfViewer';

// The renderer stands in for pdf.js: documents of a given page count, or a failing load.
const renderer = vi.hoisted(() => ({
  pages: 10,
  failWith: null as Error | null,
  params: [] as Record<string, unknown>[],
}));

vi.mock('./loadPdfjs', () => ({
  loadPdfjs: async () => ({
    PDFDataRangeTransport: class {},
    getDocument(params: Record<string, unknown>) {
      renderer.params.push(params);
      const page = {
        getViewport: ({ scale }: { scale: number }) => ({
          width: 600 * scale,
          height: 800 * scale,
        }),
        render: () => ({ promise: Promise.resolve(), cancel() {} }),
      };
      const promise = renderer.failWith
        ? Promise.reject(renderer.failWith)
        : Promise.resolve({ numPages: renderer.pages, getPage: async () => page });
      return { promise, destroy: async () => undefined };
    },
  }),
}));

beforeEach(() => {
  renderer.pages = 10;
  renderer.failWith = null;
  renderer.params = [];
});

async function open(props: Partial<Parameters<typeof PdfViewer>[0]> = {}) {
  const onLoad = vi.fn();
  const onLastPage = vi.fn();
  render(
    <PdfViewer url="/uploads/tai-lieu.pdf" onLoad={onLoad} onLastPage={onLastPage} {...props} />,
  );
  // The viewer's code arrives lazily; the first import in a test run is slow.
  await screen.findByText(/^Trang 1 \//, undefined, { timeout: 10_000 });
  return { onLoad, onLastPage, area: screen.getByLabelText('Tài liệu PDF') };
}

describe('PDF viewer', () => {
  it('pages by keys and buttons within the document and reports the last page once', async () => {
    const { onLoad, onLastPage, area } = await open();
    expect(onLoad).toHaveBeenCalledExactlyOnceWith(10);
    expect(renderer.params[0]).toMatchObject({ isEvalSupported: false });
    const steps: [string, string][] = [
      ['PageUp', 'Trang 1 / 10'],
      ['ArrowLeft', 'Trang 1 / 10'],
      ['ArrowRight', 'Trang 2 / 10'],
      ['PageDown', 'Trang 3 / 10'],
      ['PageUp', 'Trang 2 / 10'],
    ];
    for (const [key, text] of steps) {
      fireEvent.keyDown(area, { key });
      expect(screen.getByText(text), key).toBeInTheDocument();
    }
    for (let n = 0; n < 12; n++) fireEvent.keyDown(area, { key: 'ArrowRight' });
    expect(screen.getByText('Trang 10 / 10')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Trang sau' })).toBeDisabled();
    await userEvent.click(screen.getByRole('button', { name: 'Trang trước' }));
    fireEvent.keyDown(area, { key: 'ArrowRight' });
    expect(onLastPage).toHaveBeenCalledOnce();
  });

  it('draws only the shown page and its neighbours, the neighbours hidden', async () => {
    const { area } = await open();
    fireEvent.keyDown(area, { key: 'ArrowRight' });
    fireEvent.keyDown(area, { key: 'ArrowRight' });
    const mounted = [...document.querySelectorAll('[data-page]')].map((el) => [
      el.getAttribute('data-page'),
      el.getAttribute('aria-hidden'),
    ]);
    expect(mounted).toEqual([
      ['2', 'true'],
      ['3', null],
      ['4', 'true'],
    ]);
  });

  it('a one-page document reports its last page as soon as it loads', async () => {
    renderer.pages = 1;
    const { onLastPage } = await open();
    expect(onLastPage).toHaveBeenCalledOnce();
  });

  it('shows a load failure with retry, and a successful retry clears it', async () => {
    renderer.failWith = new Error('Invalid PDF structure.');
    render(<PdfViewer url="/uploads/hong.pdf" />);
    expect(await screen.findByText('Không mở được tài liệu PDF')).toBeInTheDocument();
    expect(screen.getByText('Invalid PDF structure.')).toBeInTheDocument();
    renderer.failWith = null;
    await act(() => userEvent.click(screen.getByRole('button', { name: 'Thử lại' })));
    expect(await screen.findByText('Trang 1 / 10')).toBeInTheDocument();
    expect(screen.queryByText('Không mở được tài liệu PDF')).toBeNull();
  });

  it.each([
    [404, 'HTTP 404'],
    [403, 'HTTP 403'],
    [0, 'Không mở được tài liệu PDF.'],
  ])('a file the server answers with %i shows “%s”, never the address', async (status, text) => {
    const address = 'media://media.lumora.localhost/docs/slide.pdf';
    renderer.failWith = Object.assign(
      new Error(`Unexpected server response (${status}) while retrieving PDF "${address}".`),
      { name: 'ResponseException', status, missing: status === 404 },
    );
    render(<PdfViewer url={address} />);
    expect(await screen.findByText('Không mở được tài liệu PDF')).toBeInTheDocument();
    expect(screen.getByText(text)).toBeInTheDocument();
    expect(document.body.textContent).not.toContain('media://');
  });

  it('a failure without a message gets the viewer text', async () => {
    renderer.failWith = new Error('');
    render(<PdfViewer url="/uploads/hong.pdf" />);
    expect(await screen.findByText('Không mở được tài liệu PDF.')).toBeInTheDocument();
  });
});
