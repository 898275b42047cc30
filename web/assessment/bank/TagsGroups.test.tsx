import { afterEach, describe, expect, it } from 'vitest';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { MemoryRouter, Route, Routes } from 'react-router';
import { Toaster } from 'sonner';
import { sessionStore } from '../../core/session/SessionStore';
import { TooltipProvider } from '../../core/ui';
import { API, server } from '../../test/server';
import { org, session, user } from '../../test/fixtures';
import { GroupListPage } from './GroupListPage';
import { GroupCreatePage, GroupDetailPage } from './GroupPages';
import { TagsPage } from './TagsPage';

type TagRow = { id: string; name: string; slug: string; color: string | null };

afterEach(() => sessionStore.set(null));

function renderAt(path: string, permission: 'edit' | 'view' = 'edit') {
  sessionStore.set(session({ user: user({ org: org('x', { permission }) }) }));
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <TooltipProvider>
        <MemoryRouter initialEntries={[path]}>
          <Routes>
            <Route path="/admin/tags" element={<TagsPage />} />
            <Route path="/admin/question-groups" element={<GroupListPage />} />
            <Route path="/admin/question-groups/new" element={<GroupCreatePage />} />
            <Route
              path="/admin/question-groups/:id"
              element={path.endsWith('/g1') ? <GroupDetailPage /> : <p>trang nhóm</p>}
            />
            <Route path="/admin/questions/:id" element={<p>trang câu hỏi</p>} />
          </Routes>
        </MemoryRouter>
        <Toaster />
      </TooltipProvider>
    </QueryClientProvider>,
  );
}

/** A tag dictionary on the fake service that keeps what the page writes. */
function tagService(initial: TagRow[]) {
  const rows = [...initial];
  const bodies: unknown[] = [];
  server.use(
    http.get(`${API}/tags`, () => HttpResponse.json({ data: rows })),
    http.post(`${API}/tags`, async ({ request }) => {
      const body = (await request.json()) as { name: string; slug?: string; color?: string };
      bodies.push(body);
      const row = { id: `t${rows.length + 1}`, slug: '', color: null, ...body };
      rows.push(row);
      return HttpResponse.json({ data: row });
    }),
    http.patch(`${API}/tags/:id`, async ({ request, params }) => {
      const body = (await request.json()) as { name: string; color: string | null };
      bodies.push(body);
      const row = rows.find((r) => r.id === params.id)!;
      Object.assign(row, body);
      return HttpResponse.json({ data: row });
    }),
    http.delete(`${API}/tags/:id`, ({ params }) => {
      rows.splice(
        rows.findIndex((r) => r.id === params.id),
        1,
      );
      return HttpResponse.json({ data: null });
    }),
  );
  return { rows, bodies };
}

const tagRow = async (name: string) =>
  (await screen.findByText(name, { selector: 'td *' })).closest('tr') as HTMLElement;

describe('tag dictionary', () => {
  it('creates a tag whose slug follows the name, with a colour from the extended palette', async () => {
    const { bodies } = tagService([]);
    renderAt('/admin/tags');
    await screen.findByText('Chưa có thẻ nào phù hợp.');
    await userEvent.click(screen.getByRole('button', { name: 'Tạo thẻ' }));
    const dialog = await screen.findByRole('dialog', { name: 'Tạo thẻ mới' });
    await userEvent.type(within(dialog).getByLabelText(/Tên thẻ/), 'Điện tử số');
    expect(within(dialog).getByLabelText('Slug')).toHaveValue('dien-tu-so');
    await userEvent.click(within(dialog).getByRole('button', { name: 'Thêm màu' }));
    await userEvent.click(within(dialog).getByRole('button', { name: 'Chàm 2' }));
    expect(within(dialog).getByLabelText('Mã màu')).toHaveValue('#4f46e5');
    await userEvent.click(within(dialog).getByRole('button', { name: 'Tạo thẻ' }));

    await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument());
    expect(bodies).toEqual([{ name: 'Điện tử số', slug: 'dien-tu-so', color: '#4f46e5' }]);
    expect(await screen.findByText('Đã tạo thẻ.')).toBeInTheDocument();
    // The list reads the dictionary again and shows the chip in its colour.
    const row = await tagRow('Điện tử số');
    expect(within(row).getByText('dien-tu-so')).toBeInTheDocument();
    expect(within(row).getByTestId('tag-dot')).toHaveStyle({ backgroundColor: '#4f46e5' });
  });

  it('keeps the dialog open with the field messages and sends nothing for a bad slug or colour', async () => {
    const { bodies } = tagService([]);
    renderAt('/admin/tags');
    await userEvent.click(await screen.findByRole('button', { name: 'Tạo thẻ' }));
    const dialog = await screen.findByRole('dialog');
    await userEvent.click(within(dialog).getByRole('button', { name: 'Tạo thẻ' }));
    expect(within(dialog).getByText('Vui lòng nhập tên thẻ.')).toBeInTheDocument();
    await userEvent.type(within(dialog).getByLabelText(/Tên thẻ/), 'Mạch');
    await userEvent.clear(within(dialog).getByLabelText('Slug'));
    await userEvent.type(within(dialog).getByLabelText('Slug'), 'Mạch Số');
    await userEvent.type(within(dialog).getByLabelText('Mã màu'), '#12');
    await userEvent.click(within(dialog).getByRole('button', { name: 'Tạo thẻ' }));
    expect(
      within(dialog).getByText('Slug chỉ gồm chữ thường, số và dấu gạch ngang.'),
    ).toBeInTheDocument();
    expect(within(dialog).getByText('Mã màu dạng #RRGGBB hoặc #RGB.')).toBeInTheDocument();
    expect(bodies).toEqual([]);
  });

  it("shows the service's refusal in the dialog and keeps what was typed", async () => {
    tagService([]);
    server.use(
      http.post(`${API}/tags`, () =>
        HttpResponse.json({ message: 'Slug already exists' }, { status: 409 }),
      ),
    );
    renderAt('/admin/tags');
    await userEvent.click(await screen.findByRole('button', { name: 'Tạo thẻ' }));
    const dialog = await screen.findByRole('dialog');
    await userEvent.type(within(dialog).getByLabelText(/Tên thẻ/), 'Mạch');
    await userEvent.click(within(dialog).getByRole('button', { name: 'Tạo thẻ' }));
    expect(await within(dialog).findByRole('alert')).toHaveTextContent(/\S/);
    expect(within(dialog).getByLabelText(/Tên thẻ/)).toHaveValue('Mạch');
  });

  it('edits a tag without a slug field and clears its colour as null', async () => {
    const { bodies } = tagService([{ id: 't1', name: 'Mạch', slug: 'mach', color: '#abc' }]);
    renderAt('/admin/tags');
    const row = await tagRow('Mạch');
    await userEvent.click(within(row).getByRole('button', { name: 'Sửa' }));
    const dialog = await screen.findByRole('dialog', { name: 'Sửa thẻ' });
    expect(within(dialog).queryByLabelText('Slug')).not.toBeInTheDocument();
    // A three-digit colour is no preset, so the palette starts open.
    expect(within(dialog).getByRole('button', { name: 'Thêm màu' })).toHaveAttribute(
      'aria-expanded',
      'true',
    );
    await userEvent.clear(within(dialog).getByLabelText('Mã màu'));
    await userEvent.click(within(dialog).getByRole('button', { name: 'Lưu thay đổi' }));
    await waitFor(() => expect(bodies).toEqual([{ name: 'Mạch', color: null }]));
  });

  it('deletes a tag after confirmation, and reports a failed delete', async () => {
    const { rows } = tagService([
      { id: 't1', name: 'Mạch', slug: 'mach', color: null },
      { id: 't2', name: 'Số', slug: 'so', color: null },
    ]);
    renderAt('/admin/tags');
    await userEvent.click(within(await tagRow('Mạch')).getByRole('button', { name: 'Xoá' }));
    const confirm = await screen.findByRole('alertdialog');
    expect(confirm).toHaveTextContent('Thẻ "Mạch" sẽ bị xoá khỏi từ điển.');
    await userEvent.click(within(confirm).getByRole('button', { name: 'Xoá thẻ' }));
    expect(await screen.findByText('Đã xoá thẻ.')).toBeInTheDocument();
    expect(rows.map((r) => r.id)).toEqual(['t2']);

    server.use(
      http.delete(`${API}/tags/:id`, () => HttpResponse.json({ message: 'x' }, { status: 500 })),
    );
    await userEvent.click(within(await tagRow('Số')).getByRole('button', { name: 'Xoá' }));
    await userEvent.click(
      within(await screen.findByRole('alertdialog')).getByRole('button', { name: 'Xoá thẻ' }),
    );
    await waitFor(() =>
      expect(document.querySelector('[data-sonner-toast][data-type="error"]')).not.toBeNull(),
    );
    expect(await tagRow('Số')).toBeInTheDocument();
  });

  it('offers a view-only member no way to write', async () => {
    tagService([{ id: 't1', name: 'Mạch', slug: 'mach', color: null }]);
    renderAt('/admin/tags', 'view');
    const row = await tagRow('Mạch');
    expect(within(row).queryByRole('button')).not.toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Tạo thẻ' })).not.toBeInTheDocument();
  });
});

describe('question groups', () => {
  it('creates a group and replaces the page with the new group', async () => {
    const bodies: unknown[] = [];
    server.use(
      http.post(`${API}/question-groups`, async ({ request }) => {
        bodies.push(await request.json());
        return HttpResponse.json({ data: { id: 'g9', name: 'Cuối kỳ', description: null } });
      }),
    );
    renderAt('/admin/question-groups/new');
    const create = screen.getByRole('button', { name: 'Tạo nhóm' });
    expect(create).toBeDisabled();
    await userEvent.type(screen.getByLabelText(/Tên nhóm/), '  Cuối kỳ ');
    await userEvent.click(create);
    expect(await screen.findByText('trang nhóm')).toBeInTheDocument();
    expect(bodies).toEqual([{ name: 'Cuối kỳ' }]);
    expect(await screen.findByText('Đã tạo nhóm câu hỏi.')).toBeInTheDocument();
  });

  it('refuses a blank name and shows a failed create on the form', async () => {
    server.use(
      http.post(`${API}/question-groups`, () =>
        HttpResponse.json({ message: 'x' }, { status: 500 }),
      ),
    );
    renderAt('/admin/question-groups/new');
    await userEvent.type(screen.getByLabelText(/Tên nhóm/), '   ');
    await userEvent.click(screen.getByRole('button', { name: 'Tạo nhóm' }));
    expect(screen.getByText('Vui lòng nhập tên nhóm.')).toBeInTheDocument();
    await userEvent.type(screen.getByLabelText(/Tên nhóm/), 'Cuối kỳ');
    await userEvent.click(screen.getByRole('button', { name: 'Tạo nhóm' }));
    expect(await screen.findByRole('alert')).toBeInTheDocument();
    expect(screen.queryByText('trang nhóm')).not.toBeInTheDocument();
  });

  it('searches name and description, and deletes a group after confirmation', async () => {
    const rows = [
      { id: 'g1', name: 'Cuối kỳ', description: 'Đề tổng hợp' },
      { id: 'g2', name: 'Giữa kỳ', description: null },
    ];
    server.use(
      http.get(`${API}/question-groups`, () => HttpResponse.json({ data: rows })),
      http.delete(`${API}/question-groups/:id`, ({ params }) => {
        rows.splice(
          rows.findIndex((r) => r.id === params.id),
          1,
        );
        return HttpResponse.json({ data: null });
      }),
    );
    renderAt('/admin/question-groups');
    expect(await screen.findByText('—')).toBeInTheDocument();
    await userEvent.type(screen.getByLabelText('Tìm nhóm câu hỏi'), 'tong hop');
    await waitFor(() => expect(screen.queryByText('Giữa kỳ')).not.toBeInTheDocument());
    const row = screen.getByText('Cuối kỳ').closest('tr') as HTMLElement;
    await userEvent.click(within(row).getByRole('button', { name: 'Xoá' }));
    const confirm = await screen.findByRole('alertdialog');
    expect(confirm).toHaveTextContent('Nhóm “Cuối kỳ” sẽ bị xoá.');
    await userEvent.click(within(confirm).getByRole('button', { name: 'Xoá nhóm' }));
    expect(await screen.findByText('Đã xoá nhóm câu hỏi.')).toBeInTheDocument();
    expect(rows.map((r) => r.id)).toEqual(['g2']);
  });

  it('adds bank questions from the dialog until none is left, and removes one after confirmation', async () => {
    const question = (id: string, content: string) => ({
      id,
      type: 'single_choice',
      content,
      difficulty: 2,
      status: 'published',
    });
    const members = [{ id: 'm1', questionId: 'q1' }];
    server.use(
      http.get(`${API}/question-groups/g1`, () =>
        HttpResponse.json({ data: { id: 'g1', name: 'Cuối kỳ', description: null } }),
      ),
      http.get(`${API}/question-groups/g1/questions`, () => HttpResponse.json({ data: members })),
      http.get(`${API}/questions`, () =>
        HttpResponse.json({
          data: [question('q1', 'Cổng AND là gì?'), question('q2', 'Flip-flop D là gì?')],
        }),
      ),
      http.post(`${API}/question-groups/g1/questions`, async ({ request }) => {
        const { questionId } = (await request.json()) as { questionId: string };
        members.push({ id: `m${members.length + 1}`, questionId });
        return HttpResponse.json({ data: members.at(-1) });
      }),
      http.delete(`${API}/question-groups/g1/questions/:questionId`, ({ params }) => {
        members.splice(
          members.findIndex((m) => m.questionId === params.questionId),
          1,
        );
        return HttpResponse.json({ data: null });
      }),
    );
    renderAt('/admin/question-groups/g1');
    expect(await screen.findByText('Câu hỏi trong nhóm (1)')).toBeInTheDocument();
    expect(screen.getByText('Nhóm câu hỏi dùng chung.')).toBeInTheDocument();

    await userEvent.click(screen.getByRole('button', { name: 'Thêm câu hỏi' }));
    const dialog = await screen.findByRole('dialog', { name: 'Thêm câu hỏi vào nhóm' });
    // Only the question outside the group is offered.
    expect(within(dialog).queryByText('Cổng AND là gì?')).not.toBeInTheDocument();
    await userEvent.click(within(dialog).getByRole('button', { name: /^Thêm Flip-flop/ }));
    expect(
      await within(dialog).findByText('Mọi câu hỏi đều đã nằm trong nhóm.'),
    ).toBeInTheDocument();
    expect(await screen.findByText('Câu hỏi trong nhóm (2)')).toBeInTheDocument();
    await userEvent.keyboard('{Escape}');

    const row = (await screen.findByText('Cổng AND là gì?', { selector: 'td *' })).closest(
      'tr',
    ) as HTMLElement;
    await userEvent.click(within(row).getByRole('button', { name: 'Gỡ khỏi nhóm' }));
    const confirm = await screen.findByRole('alertdialog');
    expect(confirm).toHaveTextContent('Câu hỏi “Cổng AND là gì?” sẽ được gỡ khỏi nhóm.');
    await userEvent.click(within(confirm).getByRole('button', { name: 'Gỡ khỏi nhóm' }));
    expect(await screen.findByText('Câu hỏi trong nhóm (1)')).toBeInTheDocument();
    expect(members.map((m) => m.questionId)).toEqual(['q2']);
  });
});
