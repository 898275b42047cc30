import { act, render, screen, waitFor } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';

// The page tests' setup loads the toast library up front; these cases need a module that has not
// loaded it yet.
async function freshToaster() {
  vi.resetModules();
  const [facade, { ThemeProvider }] = await Promise.all([import('./Toaster'), import('./theme')]);
  function Toaster() {
    return (
      <ThemeProvider>
        <facade.Toaster />
      </ThemeProvider>
    );
  }
  return { ...facade, Toaster };
}

describe('toasts raised before their library is loaded', () => {
  let facade: Awaited<ReturnType<typeof freshToaster>>;
  beforeEach(async () => {
    facade = await freshToaster();
  });

  it('returns an id at once and shows the toasts when the library arrives', async () => {
    render(<facade.Toaster />);
    const first = facade.toast.success('Đã lưu bài giảng.');
    const second = facade.toast.error('Không lưu được câu hỏi.', { id: 'save-question' });
    expect(first).toEqual(expect.any(String));
    expect(second).toBe('save-question');

    expect(await screen.findByText('Đã lưu bài giảng.')).toBeInTheDocument();
    expect(screen.getByText('Không lưu được câu hỏi.')).toBeInTheDocument();
  });

  it('applies an early update and dismissal to the toast they name', async () => {
    render(<facade.Toaster />);
    const loading = facade.toast.loading('Đang tải bản cập nhật...');
    facade.toast.success('Cập nhật xong.', { id: loading });
    const gone = facade.toast.info('Sẽ bị đóng');
    facade.toast.dismiss(gone);

    expect(await screen.findByText('Cập nhật xong.')).toBeInTheDocument();
    expect(screen.queryByText('Đang tải bản cập nhật...')).not.toBeInTheDocument();
    await waitFor(() => expect(screen.queryByText('Sẽ bị đóng')).not.toBeInTheDocument());
  });

  it('renders no toaster until the screen has been idle, then the library is there', async () => {
    const { container } = render(<facade.Toaster />);
    expect(container).toBeEmptyDOMElement();
    await act(() => facade.loadToastLibrary());
    await waitFor(() => expect(container).not.toBeEmptyDOMElement());
    act(() => void facade.toast('Xin chào'));
    expect(await screen.findByText('Xin chào')).toBeInTheDocument();
  });
});
