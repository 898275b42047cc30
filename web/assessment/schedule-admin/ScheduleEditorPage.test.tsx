import { afterEach, describe, expect, it, vi } from 'vitest';
import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { createMemoryRouter, RouterProvider, useLocation } from 'react-router';
import { toast, Toaster } from 'sonner';
import type { ScheduleGrant, StaffSchedule } from '../../core/contract/scheduleAdmin';
import { sessionStore } from '../../core/session/SessionStore';
import { TooltipProvider } from '../../core/ui';
import { API, server } from '../../test/server';
import { org, session, user } from '../../test/fixtures';
import { ScheduleEditorPage } from './ScheduleEditorPage';
import { ScheduleListTab } from './ScheduleListTab';

// Each case walks a whole form through many renders; a busy two-core runner needs the room.
vi.setConfig({ testTimeout: 20_000 });

afterEach(() => {
  sessionStore.set(null);
  toast.dismiss();
});

const TEST = {
  id: 't-1',
  name: 'Thi giữa kỳ Verilog',
  type: 'midterm',
  description: null,
  status: 'published',
  updatedAt: '2025-02-01T00:00:00.000Z',
};

const stored = (extra: Partial<StaffSchedule> = {}): StaffSchedule => ({
  id: 's-1',
  testId: 't-1',
  testName: 'Thi giữa kỳ Verilog',
  type: 'centralized',
  startAt: '2025-03-01T01:00:00.000Z',
  endAt: '2025-03-01T03:00:00.000Z',
  durationMin: 60,
  attemptLimit: 1,
  passScore: 5,
  shuffleQuestions: true,
  isPublic: false,
  classId: 'class-9',
  courseId: null,
  studentId: null,
  reminderLeadMinutes: [1440, 30],
  ...extra,
});

const learner = (userId: string, fullName: string, email: string) => ({
  userId,
  fullName,
  email,
  occupation: null,
  institution: null,
  status: 'active',
  createdAt: '2025-01-01T00:00:00.000Z',
  joinedAt: '2025-01-01T00:00:00.000Z',
  classes: [],
});
const STUDENTS = [
  learner('u-an', 'Nguyễn Văn An', 'hocvien.an@lumora.vn'),
  learner('u-binh', 'Trần Thị Bình', 'hocvien.binh@lumora.vn'),
];

/** A fake service holding one schedule and its grants; it records what is sent. */
function scheduleService(options: { schedule?: StaffSchedule; grants?: ScheduleGrant[] } = {}) {
  let schedule = options.schedule ?? stored();
  const grants = [...(options.grants ?? [])];
  const sent: { method: string; path: string; body: unknown }[] = [];
  server.use(
    http.get(`${API}/tests`, () => HttpResponse.json({ data: [TEST] })),
    http.get(`${API}/students`, () => HttpResponse.json({ data: STUDENTS })),
    http.get(`${API}/exam-schedules`, () => HttpResponse.json({ data: [schedule] })),
    http.get(`${API}/exam-schedules/:id`, () => HttpResponse.json({ data: schedule })),
    http.post(`${API}/exam-schedules`, async ({ request }) => {
      const body = (await request.json()) as Partial<StaffSchedule>;
      sent.push({ method: 'POST', path: '/exam-schedules', body });
      schedule = stored({ ...body, id: 's-new' });
      return HttpResponse.json({ data: schedule }, { status: 201 });
    }),
    http.patch(`${API}/exam-schedules/:id`, async ({ request }) => {
      const body = (await request.json()) as Partial<StaffSchedule>;
      sent.push({ method: 'PATCH', path: '/exam-schedules/s-1', body });
      schedule = { ...schedule, ...body };
      return HttpResponse.json({ data: schedule });
    }),
    http.get(`${API}/exam-schedules/:id/student-grants`, () => HttpResponse.json({ data: grants })),
    http.post(`${API}/exam-schedules/:id/student-grants/:studentId`, ({ params }) => {
      sent.push({ method: 'POST', path: `grant ${String(params.studentId)}`, body: null });
      const grant = {
        id: `g-${grants.length}`,
        studentId: String(params.studentId),
        createdAt: '2025-03-01T02:00:00.000Z',
      };
      grants.push(grant);
      return HttpResponse.json({ data: { ...grant, scheduleId: 's-1' } }, { status: 201 });
    }),
  );
  return { sent };
}

function Where() {
  return <p data-testid="where">{useLocation().pathname}</p>;
}

function renderAt(path: string, permission: 'edit' | 'view' = 'edit') {
  sessionStore.set(session({ user: user({ org: org('x', { permission }) }) }));
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const page = (element: React.ReactNode) => (
    <>
      {element}
      <Where />
    </>
  );
  const router = createMemoryRouter(
    [
      { path: '/admin/exam-schedules', element: page(<ScheduleListTab />) },
      { path: '/admin/exam-schedules/new', element: page(<ScheduleEditorPage />) },
      { path: '/admin/exam-schedules/:id', element: page(<ScheduleEditorPage />) },
    ],
    { initialEntries: [path] },
  );
  render(
    <QueryClientProvider client={client}>
      <TooltipProvider>
        <RouterProvider router={router} />
        <Toaster />
      </TooltipProvider>
    </QueryClientProvider>,
  );
}

describe('creating a schedule', () => {
  it('shows each message under its field and sends nothing until the form holds', async () => {
    const { sent } = scheduleService();
    renderAt('/admin/exam-schedules/new');
    const ui = userEvent.setup();
    await ui.clear(screen.getByLabelText('Giới hạn lượt làm'));
    fireEvent.change(screen.getByLabelText('Bắt đầu'), { target: { value: '2025-03-01T08:00' } });
    fireEvent.change(screen.getByLabelText('Kết thúc'), { target: { value: '2025-03-01T07:00' } });
    await ui.click(screen.getByRole('button', { name: 'Tạo lịch thi' }));
    expect(await screen.findByText('Vui lòng chọn đề thi')).toBeInTheDocument();
    expect(screen.getByText('Ít nhất 1 lượt làm')).toBeInTheDocument();
    expect(screen.getByLabelText('Kết thúc')).toHaveAccessibleDescription(
      'Thời điểm kết thúc phải sau thời điểm bắt đầu',
    );
    expect(sent).toEqual([]);
  });

  it('sends the chosen test with offset instants and opens the new editor', async () => {
    const { sent } = scheduleService();
    renderAt('/admin/exam-schedules/new');
    const ui = userEvent.setup();
    await ui.click(screen.getByLabelText('Đề thi'));
    await ui.click(await screen.findByRole('option', { name: TEST.name }));
    await ui.type(screen.getByLabelText('Số phút nhắc khác'), '90');
    await ui.click(screen.getByRole('button', { name: 'Thêm' }));
    expect(screen.getByRole('button', { name: 'Bỏ mốc nhắc 1.5 giờ' })).toHaveTextContent(
      '1.5 giờ ✕',
    );
    await ui.click(screen.getByRole('button', { name: 'Tạo lịch thi' }));
    await waitFor(() =>
      expect(screen.getByTestId('where')).toHaveTextContent('/admin/exam-schedules/s-new'),
    );
    expect(sent).toHaveLength(1);
    expect(sent[0]!.body).toEqual({
      testId: 't-1',
      type: 'centralized',
      attemptLimit: 1,
      isPublic: false,
      startAt: null,
      endAt: null,
      durationMin: null,
      passScore: null,
      shuffleQuestions: true,
      reminderLeadMinutes: [1440, 90, 30],
    });
    expect(await screen.findByText('Đã tạo lịch thi.')).toBeInTheDocument();
  });

  it('keeps the form and shows the service reason when creating fails', async () => {
    scheduleService();
    server.use(
      http.post(`${API}/exam-schedules`, () =>
        HttpResponse.json({ error: 'NotFoundError', message: 'Test not found' }, { status: 404 }),
      ),
    );
    renderAt('/admin/exam-schedules/new');
    const ui = userEvent.setup();
    await ui.click(screen.getByLabelText('Đề thi'));
    await ui.click(await screen.findByRole('option', { name: TEST.name }));
    await ui.click(screen.getByRole('button', { name: 'Tạo lịch thi' }));
    expect(await screen.findByText('Không tìm thấy đề thi.')).toBeInTheDocument();
    expect(screen.getByTestId('where')).toHaveTextContent('/admin/exam-schedules/new');
  });
});

describe('editing a schedule', () => {
  it('saves only once changed, carrying the assignment it has no box for', async () => {
    const { sent } = scheduleService();
    renderAt('/admin/exam-schedules/s-1');
    const ui = userEvent.setup();
    const save = await screen.findByRole('button', { name: 'Lưu thay đổi' });
    expect(save).toBeDisabled();
    await ui.clear(screen.getByLabelText('Điểm đạt (0-10)'));
    await ui.type(screen.getByLabelText('Điểm đạt (0-10)'), '7.5');
    await ui.click(screen.getByRole('switch', { name: 'Công khai lịch thi' }));
    await ui.click(save);
    expect(await screen.findByText('Đã lưu lịch thi.')).toBeInTheDocument();
    expect(sent[0]!.body).toMatchObject({
      passScore: 7.5,
      isPublic: true,
      classId: 'class-9',
      startAt: expect.stringMatching(/^2025-03-01T\d\d:00:00[+-]\d\d:\d\d$/),
    });
    await waitFor(() =>
      expect(screen.getByRole('button', { name: 'Lưu thay đổi' })).toBeDisabled(),
    );
  });

  it('offers in the grant dialog only the learners without a grant here', async () => {
    const { sent } = scheduleService({
      grants: [{ id: 'g-0', studentId: 'u-an', createdAt: '2025-03-01T02:00:00.000Z' }],
    });
    renderAt('/admin/exam-schedules/s-1');
    const ui = userEvent.setup();
    expect(await screen.findByText('Lượt cấp thêm (1)')).toBeInTheDocument();
    await ui.click(screen.getByRole('button', { name: 'Cấp lượt' }));
    const dialog = await screen.findByRole('dialog', { name: 'Cấp thêm lượt thi' });
    const confirm = within(dialog).getByRole('button', { name: 'Cấp 1 lượt thi' });
    expect(confirm).toBeDisabled();
    expect(within(dialog).queryByText(/Nguyễn Văn An/)).not.toBeInTheDocument();
    await ui.click(within(dialog).getByText('Trần Thị Bình · hocvien.binh@lumora.vn'));
    await ui.click(confirm);
    expect(await screen.findByText('Đã cấp thêm 1 lượt thi.')).toBeInTheDocument();
    expect(sent).toEqual([{ method: 'POST', path: 'grant u-binh', body: null }]);
    expect(await screen.findByText('Lượt cấp thêm (2)')).toBeInTheDocument();
  });

  it('shows a view member the schedule without any way to change it', async () => {
    scheduleService({
      grants: [{ id: 'g-0', studentId: 'u-gone', createdAt: '2025-03-01T02:00:00.000Z' }],
    });
    renderAt('/admin/exam-schedules/s-1', 'view');
    expect(await screen.findByText('u-gone')).toBeInTheDocument();
    for (const name of ['Lưu thay đổi', 'Cấp lượt', 'Thu hồi', 'Xoá lịch thi']) {
      expect(screen.queryByRole('button', { name })).not.toBeInTheDocument();
    }
    expect(screen.getByLabelText('Giới hạn lượt làm')).toBeDisabled();
    expect(screen.getByRole('link', { name: 'Xem kết quả' })).toHaveAttribute(
      'href',
      '/admin/exam-schedules/s-1/results',
    );
  });
});

describe('the schedules tab', () => {
  it('lists schedules with their columns and hides writes from view members', async () => {
    scheduleService();
    renderAt('/admin/exam-schedules', 'view');
    const row = await screen.findByRole('row', { name: /Thi giữa kỳ Verilog/ });
    expect(within(row).getByText('60 phút')).toBeInTheDocument();
    expect(within(row).getByText('5/10')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Tạo lịch thi' })).not.toBeInTheDocument();
    expect(within(row).queryByRole('button', { name: 'Xoá' })).not.toBeInTheDocument();
  });
});
