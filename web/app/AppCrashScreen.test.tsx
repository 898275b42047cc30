import { render, screen } from '@testing-library/react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { describe, expect, it, vi } from 'vitest';
import { AppCrashScreen } from './AppCrashScreen';

function Broken(): never {
  throw new TypeError('h.has is not a function');
}

describe('the crash screen outside the layouts', () => {
  it('says so in Vietnamese, logs the failure and keeps its text folded away', async () => {
    const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const router = createMemoryRouter(
      [{ path: '/', element: <Broken />, errorElement: <AppCrashScreen /> }],
      { initialEntries: ['/'] },
    );
    render(<RouterProvider router={router} />);
    const alert = await screen.findByRole('alert');
    expect(alert).toHaveTextContent('Đã có lỗi xảy ra');
    expect(alert).toHaveTextContent('Không tải được nội dung trang này.');
    expect(alert).not.toHaveTextContent('h.has is not a function');
    const details = screen.getByText('Chi tiết kỹ thuật').closest('details')!;
    expect(details.open).toBe(false);
    expect(details).toHaveTextContent('TypeError: h.has is not a function');
    expect(logged).toHaveBeenCalledWith('Shell caught a render error', expect.any(TypeError));
  });
});
