import { describe, expect, it } from 'vitest';
import { useState } from 'react';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { Toaster } from 'sonner';
import { TooltipProvider } from '../../core/ui';
import { API, server } from '../../test/server';
import { CoverPicker } from './CoverPicker';
import { TagPicker } from './TagPicker';

const ok = (data: unknown) => HttpResponse.json({ success: true, data });
const tags = {
  t1: { id: 't1', name: 'Điện tử', slug: 'dien-tu', color: '#ef4444' },
  t2: { id: 't2', name: 'Cơ bản', slug: 'co-ban', color: null },
  t3: { id: 't3', name: 'Nâng cao', slug: 'nang-cao', color: null },
};

function wrap(ui: React.ReactNode) {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <TooltipProvider>
        {ui}
        <Toaster />
      </TooltipProvider>
    </QueryClientProvider>,
  );
}

/** Shows the field's value so a test reads what the picker handed back. */
function Field<T>({
  initial,
  children,
}: {
  initial: T;
  children: (v: T, set: (v: T) => void) => React.ReactNode;
}) {
  const [value, setValue] = useState(initial);
  return (
    <>
      {children(value, setValue)}
      <output aria-label="giá trị">{JSON.stringify(value)}</output>
    </>
  );
}
const shown = () => JSON.parse(screen.getByLabelText('giá trị').textContent ?? 'null') as unknown;

function tagHandlers(searches: (string | null)[] = []) {
  return [
    http.get(`${API}/tags/:tagId`, ({ params }) => {
      const tag = tags[params.tagId as keyof typeof tags];
      return tag ? ok(tag) : HttpResponse.json({ message: 'Không tìm thấy thẻ.' }, { status: 404 });
    }),
    http.get(`${API}/tags`, ({ request }) => {
      const name = new URL(request.url).searchParams.get('name');
      searches.push(name);
      const all = Object.values(tags);
      return ok(
        name ? all.filter((tag) => tag.name.toLowerCase().includes(name.toLowerCase())) : all,
      );
    }),
  ];
}

function renderTags(initial: string[]) {
  wrap(
    <Field initial={initial}>
      {(value, set) => <TagPicker label="Thẻ liên quan" value={value} onChange={set} />}
    </Field>,
  );
}

describe('TagPicker', () => {
  it('drops an id the dictionary no longer has, silently, and keeps the others', async () => {
    server.use(...tagHandlers());
    renderTags(['t1', 'gone', 't2']);
    expect(await screen.findByRole('button', { name: 'Gỡ thẻ Điện tử' })).toBeVisible();
    await waitFor(() => expect(shown()).toEqual(['t1', 't2']));
    expect(screen.getByRole('button', { name: 'Gỡ thẻ Cơ bản' })).toBeVisible();
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('offers only tags not yet chosen, appends a pick, and removes a badge', async () => {
    const searches: (string | null)[] = [];
    server.use(...tagHandlers(searches));
    renderTags(['t1']);
    await screen.findByRole('button', { name: 'Gỡ thẻ Điện tử' });
    expect(searches).toEqual([]); // the option list is read only once the popover opens
    await userEvent.click(screen.getByRole('button', { name: 'Thêm thẻ' }));
    const list = await screen.findByRole('list', { name: 'Thẻ' });
    expect(within(list).queryByText('Điện tử')).toBeNull();
    await userEvent.click(within(list).getByRole('button', { name: 'Nâng cao' }));
    expect(shown()).toEqual(['t1', 't3']);
    await userEvent.click(within(list).getByRole('button', { name: 'Cơ bản' }));
    expect(await screen.findByText('Đã gắn hết thẻ.')).toBeVisible();
    await userEvent.type(screen.getByRole('textbox', { name: 'Tìm kiếm' }), 'zzz');
    expect(await screen.findByText('Không có thẻ phù hợp.')).toBeVisible();
    expect(searches).toContain('zzz');
    await userEvent.keyboard('{Escape}');
    await userEvent.click(await screen.findByRole('button', { name: 'Gỡ thẻ Điện tử' }));
    expect(shown()).toEqual(['t3', 't2']);
  });

  it('appends a tag made in the create dialog', async () => {
    server.use(
      ...tagHandlers(),
      http.post(`${API}/tags`, async ({ request }) => {
        const body = (await request.json()) as { name: string };
        return ok({ id: 't9', name: body.name, slug: 'moi', color: null });
      }),
    );
    renderTags([]);
    await userEvent.click(screen.getByRole('button', { name: 'Thêm thẻ' }));
    await userEvent.click(await screen.findByRole('button', { name: 'Tạo thẻ mới' }));
    const dialog = await screen.findByRole('dialog', { name: 'Tạo thẻ mới' });
    await userEvent.type(within(dialog).getByRole('textbox', { name: /Tên thẻ/ }), 'Mới');
    await userEvent.click(within(dialog).getByRole('button', { name: 'Tạo thẻ' }));
    expect(await screen.findByRole('button', { name: 'Gỡ thẻ Mới' })).toBeVisible();
    expect(shown()).toEqual(['t9']);
  });
});

function coverFile(size: number) {
  const file = new File(['x'], 'bia.png', { type: 'image/png' });
  Object.defineProperty(file, 'size', { value: size });
  return file;
}

describe('CoverPicker', () => {
  function renderCover() {
    wrap(<Field initial="">{(value, set) => <CoverPicker value={value} onChange={set} />}</Field>);
  }

  it.each([
    [5_242_880, true],
    [5_242_881, false],
  ])('a %i-byte cover is sent: %s', async (size, sent) => {
    const purposes: (string | null)[] = [];
    server.use(
      http.post(`${API}/media/upload`, ({ request }) => {
        purposes.push(new URL(request.url).searchParams.get('purpose'));
        return ok({ id: 'm1', url: '/media/covers/bia.png' });
      }),
    );
    renderCover();
    await userEvent.upload(screen.getByLabelText('Tệp ảnh bìa'), coverFile(size));
    if (sent) {
      expect(await screen.findByRole('img', { name: 'Ảnh bìa khoá học' })).toBeVisible();
      expect(shown()).toBe('/media/covers/bia.png');
      expect(purposes).toEqual(['course-cover']);
    } else {
      expect(await screen.findByText('Ảnh bìa tối đa 5 MB.')).toBeVisible();
      expect(shown()).toBe('');
      expect(purposes).toEqual([]);
    }
  });

  it('shows an upload failure under the field, and the remove button empties the value', async () => {
    let fail = true;
    server.use(
      http.post(`${API}/media/upload`, () =>
        fail
          ? HttpResponse.json({ message: 'Máy chủ bận.' }, { status: 503 })
          : ok({ id: 'm1', url: '/media/covers/bia.png' }),
      ),
    );
    renderCover();
    const input = screen.getByLabelText('Tệp ảnh bìa');
    await userEvent.upload(input, coverFile(10));
    expect(await screen.findByRole('alert')).toHaveTextContent('Máy chủ bận.');
    fail = false;
    await userEvent.upload(input, coverFile(10));
    await waitFor(() => expect(shown()).toBe('/media/covers/bia.png'));
    expect(screen.queryByRole('alert')).toBeNull();
    await userEvent.click(screen.getByRole('button', { name: 'Xoá ảnh bìa' }));
    expect(shown()).toBe('');
    expect(screen.getByRole('button', { name: /Chọn ảnh bìa/ })).toBeVisible();
  });
});
