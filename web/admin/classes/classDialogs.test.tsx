import { afterEach, describe, expect, it } from 'vitest';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { QueryClient, QueryClientProvider, useQuery } from '@tanstack/react-query';
import { MemoryRouter } from 'react-router';
import { Toaster } from 'sonner';
import type { ClassContent, ClassMember } from '../../core/contract/classes';
import { sessionStore } from '../../core/session/SessionStore';
import { TooltipProvider } from '../../core/ui';
import { API, server } from '../../test/server';
import { session } from '../../test/fixtures';
import { AddContentDialog } from './AddContentDialog';
import { AddMembersDialog } from './AddMembersDialog';
import { CreateClassDialog } from './CreateClassDialog';
import { MembersTab } from './MembersTab';

const ok = (data: unknown, status = 200) => HttpResponse.json({ data }, { status });
const fail = (status: number, message: string) =>
  HttpResponse.json({ error: 'Error', message }, { status });

interface Sent {
  method: string;
  path: string;
  body: unknown;
}

function recorder() {
  const sent: Sent[] = [];
  const record = async (request: Request) => {
    const body: unknown = await request.json().catch(() => undefined);
    sent.push({
      method: request.method,
      path: new URL(request.url).pathname.replace(/^\/api\/v1/, ''),
      body,
    });
    return body;
  };
  return { sent, record };
}

afterEach(() => sessionStore.set(null));

function renderWith(ui: React.ReactNode) {
  sessionStore.set(session());
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <TooltipProvider>
        <MemoryRouter>{ui}</MemoryRouter>
        <Toaster />
      </TooltipProvider>
    </QueryClientProvider>,
  );
  return client;
}

const noop = () => {};

// Typing into several fields is slow on a loaded machine; the first test also warms up the dialog.
describe('create class dialog', { timeout: 20_000 }, () => {
  it('refuses a duration without a start, then sends the computed end date', async () => {
    const { sent, record } = recorder();
    server.use(
      http.post(`${API}/classes`, async ({ request }) => {
        await record(request);
        return ok(
          { id: 'k1', name: 'Lớp A', status: 'draft', startDate: null, endDate: null },
          201,
        );
      }),
    );
    const user = userEvent.setup();
    renderWith(<CreateClassDialog open onOpenChange={noop} />);
    await user.type(screen.getByLabelText('Tên lớp'), 'Lớp Verilog');
    await user.click(screen.getByRole('button', { name: 'Tạo lớp' }));
    expect(
      await screen.findByText('Vui lòng nhập ngày bắt đầu để tính thời lượng.'),
    ).toBeInTheDocument();
    expect(sent).toEqual([]);

    await user.type(screen.getByLabelText('Ngày bắt đầu'), '2025-09-05');
    await user.click(screen.getByRole('button', { name: 'Tạo lớp' }));
    await waitFor(() => expect(sent).toHaveLength(1));
    expect(sent[0]!.body).toEqual({
      name: 'Lớp Verilog',
      startDate: '2025-09-05',
      endDate: '2025-12-05',
    });
    expect(await screen.findByText('Đã tạo lớp mới.')).toBeInTheDocument();
  });

  it('keeps the input and shows the translated failure above the form; switching tabs clears errors', async () => {
    server.use(http.post(`${API}/classes`, () => fail(409, 'Class code already exists')));
    const user = userEvent.setup();
    renderWith(<CreateClassDialog open onOpenChange={noop} />);
    await user.click(screen.getByRole('button', { name: 'Tạo lớp' }));
    expect(await screen.findByText('Vui lòng nhập tên lớp')).toBeInTheDocument();
    await user.click(screen.getByRole('tab', { name: 'Theo ngày kết thúc' }));
    expect(screen.queryByText('Vui lòng nhập tên lớp')).not.toBeInTheDocument();

    await user.type(screen.getByLabelText('Tên lớp'), 'Lớp B');
    await user.type(screen.getByLabelText('Mã lớp'), 'L001');
    await user.click(screen.getByRole('button', { name: 'Tạo lớp' }));
    expect(await screen.findByText('Mã lớp đã tồn tại.')).toBeInTheDocument();
    expect(screen.getByLabelText('Mã lớp')).toHaveValue('L001');
  });
});

describe('add members dialog', () => {
  const learners = [
    { userId: 'u1', fullName: 'Nguyễn Văn An', email: 'an@x.vn' },
    { userId: 'u2', fullName: 'Trần Thị Bình', email: 'binh@x.vn' },
    { userId: 'u3', fullName: 'Lê Chi', email: 'chi@x.vn' },
  ].map((l) => ({
    ...l,
    occupation: null,
    institution: null,
    status: 'active',
    createdAt: '2026-01-01T00:00:00.000Z',
    joinedAt: '2026-01-01T00:00:00.000Z',
    classes: [],
  }));
  const present: ClassMember[] = [
    { id: 'u3', studentId: 'u3', studentName: 'Lê Chi', studentEmail: 'chi@x.vn' },
  ];

  it.each([
    [['Nguyễn Văn An'], 'Thêm vào lớp', '/classes/k1/members', { userId: 'u1' }],
    [
      ['Nguyễn Văn An', 'Trần Thị Bình'],
      'Thêm 2 học viên vào lớp',
      '/classes/k1/members/bulk',
      { userIds: ['u1', 'u2'] },
    ],
  ])('choosing %o sends one call with the right body', async (names, button, path, body) => {
    const { sent, record } = recorder();
    server.use(
      http.get(`${API}/students`, () => ok(learners)),
      http.post(`${API}/classes/k1/members`, async ({ request }) => {
        await record(request);
        return ok(present[0], 201);
      }),
      http.post(`${API}/classes/k1/members/bulk`, async ({ request }) => {
        await record(request);
        return ok([], 201);
      }),
    );
    const user = userEvent.setup();
    renderWith(<AddMembersDialog classId="k1" present={present} open onOpenChange={noop} />);
    await screen.findByText('Nguyễn Văn An · an@x.vn');
    // Present members are not offered.
    expect(screen.queryByText('Lê Chi · chi@x.vn')).not.toBeInTheDocument();
    expect(
      screen.getByText('Chưa chọn học viên nào. Chọn từ danh sách bên trái.'),
    ).toBeInTheDocument();
    for (const name of names) {
      const learner = learners.find((l) => l.fullName === name)!;
      await user.click(screen.getByRole('checkbox', { name: `${name} · ${learner.email}` }));
    }
    expect(screen.getByText(`Sẽ thêm vào lớp (${names.length})`)).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: button }));
    await waitFor(() => expect(sent).toHaveLength(1));
    expect(sent[0]).toMatchObject({ method: 'POST', path, body });
    expect(
      await screen.findByText(`Đã thêm ${names.length} học viên vào lớp.`),
    ).toBeInTheDocument();
  });
});

describe('removing a member', () => {
  it('removes, and the toast action adds the same learner back', async () => {
    const { sent, record } = recorder();
    const member: ClassMember = {
      id: 'u1',
      studentId: 'u1',
      studentName: 'Nguyễn Văn An',
      studentEmail: 'an@x.vn',
    };
    server.use(
      http.get(`${API}/classes/k1/members`, () => ok([member])),
      http.delete(`${API}/classes/k1/members/u1`, async ({ request }) => {
        await record(request);
        return ok(null);
      }),
      http.post(`${API}/classes/k1/members`, async ({ request }) => {
        await record(request);
        return ok(member, 201);
      }),
    );
    function Tab() {
      const members = useQuery({
        queryKey: ['classes', 'one', 'k1', 'members'],
        queryFn: async () =>
          (await (await fetch(`${API}/classes/k1/members`)).json()).data as ClassMember[],
      });
      return <MembersTab classId="k1" members={members} />;
    }
    const user = userEvent.setup();
    renderWith(<Tab />);
    await user.click(await screen.findByRole('button', { name: 'Gỡ Nguyễn Văn An' }));
    const dialog = await screen.findByRole('alertdialog');
    expect(dialog).toHaveTextContent(
      'Nguyễn Văn An (an@x.vn) sẽ mất quyền truy cập các nội dung của lớp. Có thể hoàn tác ngay sau đó.',
    );
    await user.click(within(dialog).getByRole('button', { name: 'Gỡ khỏi lớp' }));
    expect(await screen.findByText('Đã gỡ Nguyễn Văn An khỏi lớp.')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Hoàn tác' }));
    expect(await screen.findByText('Đã thêm lại Nguyễn Văn An vào lớp.')).toBeInTheDocument();
    expect(sent.map((s) => [s.method, s.path, s.body])).toEqual([
      ['DELETE', '/classes/k1/members/u1', undefined],
      ['POST', '/classes/k1/members', { userId: 'u1' }],
    ]);
  });
});

describe('add content dialog', () => {
  const present: ClassContent[] = [
    {
      id: 'x1',
      contentType: 'course',
      courseId: 'c1',
      courseTitle: 'Verilog',
      isRequired: false,
      createdAt: '2026-03-01T00:00:00.000Z',
    },
    {
      id: 'x2',
      contentType: 'lecture',
      lectureId: 'l1',
      lectureTitle: 'Bài 1',
      isRequired: false,
      createdAt: '2026-03-01T00:00:00.000Z',
    },
  ];
  const course = (id: string, name: string) => ({
    id,
    name,
    description: null,
    status: 'published',
    thumbnailUrl: null,
    createdAt: '2026-03-01T00:00:00.000Z',
    updatedAt: '2026-03-01T00:00:00.000Z',
  });

  function contentService() {
    const { sent, record } = recorder();
    server.use(
      http.get(`${API}/courses`, () => ok([course('c1', 'Verilog'), course('c2', 'CMOS')])),
      http.get(`${API}/courses/c1/chapters`, () =>
        ok([
          {
            id: 'h1',
            courseId: 'c1',
            name: 'Chương 1',
            description: null,
            priceVnd: 0,
            tagIds: [],
          },
        ]),
      ),
      http.get(`${API}/chapters/h1/lectures`, () =>
        ok(
          ['l1', 'l2'].map((id, i) => ({
            id,
            chapterId: 'h1',
            title: `Bài ${i + 1}`,
            description: null,
            tagIds: [],
          })),
        ),
      ),
      http.post(`${API}/classes/k1/contents`, async ({ request }) => {
        await record(request);
        return ok({ ...present[0], id: 'x3' }, 201);
      }),
    );
    return sent;
  }

  it('leaves present courses out of the course picker', async () => {
    contentService();
    renderWith(<AddContentDialog classId="k1" present={present} open onOpenChange={noop} />);
    const list = await screen.findByRole('listbox', { name: 'Khoá học' });
    expect(
      within(list)
        .getAllByRole('option')
        .map((o) => o.textContent),
    ).toEqual(['CMOS']);
  });

  it('walks course → chapter → lecture, leaves the present lecture out, and sends the lecture', async () => {
    const sent = contentService();
    const user = userEvent.setup();
    renderWith(<AddContentDialog classId="k1" present={present} open onOpenChange={noop} />);
    await user.click(screen.getByRole('button', { name: 'Bài giảng' }));
    expect(screen.getByText('Chưa chọn khoá học.')).toBeInTheDocument();
    expect(screen.getByText('Chưa chọn chương.')).toBeInTheDocument();
    const add = screen.getByRole('button', { name: 'Thêm vào lớp' });
    expect(add).toBeDisabled();

    // As the root of a lecture, a course already in the class is still offered.
    const courses = await screen.findByRole('listbox', { name: 'Khoá học gốc' });
    await user.click(within(courses).getByRole('option', { name: 'Verilog' }));
    await user.click(
      within(await screen.findByRole('listbox', { name: 'Chương' })).getByRole('option', {
        name: 'Chương 1',
      }),
    );
    const lectures = await screen.findByRole('listbox', { name: 'Bài giảng' });
    expect(
      within(lectures)
        .getAllByRole('option')
        .map((o) => o.textContent),
    ).toEqual(['Bài 2']);
    await user.click(within(lectures).getByRole('option', { name: 'Bài 2' }));
    await user.click(screen.getByRole('checkbox', { name: /Nội dung bắt buộc/ }));
    await user.click(add);
    await waitFor(() => expect(sent).toHaveLength(1));
    expect(sent[0]!.body).toEqual({ contentType: 'lecture', lectureId: 'l2', isRequired: true });
  });

  it('clears the choices when the type changes', async () => {
    contentService();
    const user = userEvent.setup();
    renderWith(<AddContentDialog classId="k1" present={present} open onOpenChange={noop} />);
    const courses = await screen.findByRole('listbox', { name: 'Khoá học' });
    await user.click(within(courses).getByRole('option', { name: 'CMOS' }));
    expect(screen.getByRole('button', { name: 'Thêm vào lớp' })).toBeEnabled();
    await user.click(screen.getByRole('button', { name: 'Chương' }));
    expect(screen.getByRole('button', { name: 'Thêm vào lớp' })).toBeDisabled();
    expect(screen.getByText('Chưa chọn khoá học.')).toBeInTheDocument();
  });
});
