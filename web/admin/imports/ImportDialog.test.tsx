import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { Toaster, toast } from 'sonner';
import type { ImportJob, ImportKind } from '../../core/contract/imports';
import { sessionStore } from '../../core/session/SessionStore';
import { TooltipProvider } from '../../core/ui';
import { API, server } from '../../test/server';
import { org, session, user } from '../../test/fixtures';
import { ImportDialog, IMPORT_POLL_MS } from './ImportDialog';
import { IMPORT_KINDS, templateText } from './kinds';
import { resultOf } from './result';

const blobs: { name: string; blob: Blob }[] = [];
beforeEach(() => {
  // The clock still runs (the fake service and the toasts need it); tests jump it a poll ahead.
  vi.useFakeTimers({ shouldAdvanceTime: true });
  sessionStore.set(session({ user: user({ org: org('o1', { name: 'Đại học Bách khoa' }) }) }));
  blobs.length = 0;
  let lastBlob: Blob | null = null;
  URL.createObjectURL = vi.fn((blob: Blob) => {
    lastBlob = blob;
    return 'blob:csv';
  });
  URL.revokeObjectURL = vi.fn();
  vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (
    this: HTMLAnchorElement,
  ) {
    blobs.push({ name: this.download, blob: lastBlob! });
  });
});
afterEach(() => {
  // Toasts live in one store for the whole file; a test sees only its own.
  toast.dismiss();
  vi.useRealTimers();
  vi.restoreAllMocks();
  sessionStore.set(null);
});

const job = (extra: Partial<ImportJob> = {}): ImportJob => ({
  id: 'j1',
  status: 'running',
  processedRows: 0,
  succeededRows: 0,
  skippedRows: 0,
  failedRows: 0,
  hasErrorReport: false,
  ...extra,
});

interface Sent {
  what: string;
  token: string | null;
  form?: Record<string, string>;
}

/**
 * The import routes on the fake service. Polls answer the queued jobs in turn (the last one
 * repeats); each organization token is numbered so a test can tell which call carried which.
 */
function importService(
  options: {
    polls?: ImportJob[];
    started?: ImportJob;
    uploadFails?: { status: number; message: string };
    reportFails?: boolean;
  } = {},
) {
  const sent: Sent[] = [];
  const polls = [...(options.polls ?? [])];
  let tokens = 0;
  const tokenOf = (request: Request) =>
    request.headers.get('authorization')?.replace('Bearer ', '') ?? null;
  server.use(
    http.post(`${API}/auth/context`, async ({ request }) => {
      const body = (await request.json()) as { orgId: string };
      tokens += 1;
      sent.push({ what: `context ${body.orgId}`, token: tokenOf(request) });
      return HttpResponse.json({ data: { accessToken: `org-token-${tokens}`, org: null } });
    }),
    http.post(`${API}/imports`, async ({ request }) => {
      const form = await request.formData();
      const file = form.get('file');
      sent.push({
        what: 'upload',
        token: tokenOf(request),
        form: {
          importerType: String(form.get('importerType')),
          delimiter: String(form.get('delimiter')),
          // jsdom's File does not survive the fetch stack whole: only its presence is checked.
          file: file ? 'present' : 'missing',
        },
      });
      if (options.uploadFails) {
        return HttpResponse.json(
          {
            statusCode: options.uploadFails.status,
            error: 'Err',
            message: options.uploadFails.message,
          },
          { status: options.uploadFails.status },
        );
      }
      return HttpResponse.json({ data: options.started ?? job() }, { status: 202 });
    }),
    http.get(`${API}/imports/:id`, ({ request, params }) => {
      sent.push({ what: `poll ${String(params.id)}`, token: tokenOf(request) });
      const next = polls.length > 1 ? polls.shift()! : polls[0];
      if (!next) return HttpResponse.json({ message: 'boom' }, { status: 500 });
      return HttpResponse.json({ data: next });
    }),
    http.get(`${API}/imports/:id/errors`, ({ request, params }) => {
      sent.push({ what: `report ${String(params.id)}`, token: tokenOf(request) });
      if (options.reportFails) {
        return HttpResponse.json({ message: 'This import has no error report' }, { status: 404 });
      }
      return new HttpResponse('\uFEFFrow,error\n2,Email không hợp lệ', {
        headers: { 'content-type': 'text/csv; charset=utf-8' },
      });
    }),
  );
  return { sent };
}

function renderDialog(props: { kind?: ImportKind; orgId?: string; onCompleted?: () => void } = {}) {
  const onCompleted = props.onCompleted ?? vi.fn();
  const view = render(
    <TooltipProvider>
      <ImportDialog kind={props.kind ?? 'students'} orgId={props.orgId} onCompleted={onCompleted} />
      <Toaster />
    </TooltipProvider>,
  );
  return { ...view, onCompleted };
}

const ui = () => userEvent.setup({ advanceTimers: (ms) => vi.advanceTimersByTime(ms) });
const csv = (name = 'hoc-vien.csv', size = 2048) =>
  new File(['x'.repeat(size)], name, { type: 'text/csv' });
const dialog = () => screen.getByRole('dialog');
const pick = (file: File) =>
  fireEvent.change(within(dialog()).getByLabelText('File CSV'), { target: { files: [file] } });
const nextPoll = () => act(() => vi.advanceTimersByTimeAsync(IMPORT_POLL_MS));

async function openAndStart(user: ReturnType<typeof ui>, file = csv()) {
  await user.click(screen.getByRole('button', { name: 'Nhập CSV học viên' }));
  pick(file);
  await user.click(within(dialog()).getByRole('checkbox'));
  await user.click(within(dialog()).getByRole('button', { name: 'Bắt đầu nhập' }));
}

describe('templates', { timeout: 20_000 }, () => {
  it.each([
    [
      'students',
      'mau-import-hoc-vien.csv',
      'email,full_name,date_of_birth,phone,occupation,school',
      2,
    ],
    [
      'classes',
      'mau-import-lop-hoc.csv',
      'name,code,course,teacher_email,start_date,end_date,is_public,members',
      1,
    ],
    [
      'enrollments',
      'mau-import-ghi-danh.csv',
      'student_email,course,chapter,lecture,term_start,term_end',
      2,
    ],
  ] as const)(
    '%s: header row, sample rows of the same width, LF only',
    (kind, file, header, rows) => {
      const text = templateText(kind);
      const lines = text.split('\n');
      expect(lines[0]).toBe(header);
      expect(lines).toHaveLength(1 + rows);
      expect(text).not.toMatch(/\r|\n$/);
      for (const line of lines) expect(line.split(',')).toHaveLength(header.split(',').length);
      expect(IMPORT_KINDS[kind].templateFile).toBe(file);
    },
  );

  it('saves the template with a byte-order mark as UTF-8 CSV under its name', async () => {
    importService();
    renderDialog({ kind: 'enrollments' });
    const user = ui();
    await user.click(screen.getByRole('button', { name: 'Nhập CSV ghi danh' }));
    await user.click(within(dialog()).getByRole('button', { name: 'Tải mẫu CSV' }));
    expect(blobs.map((b) => b.name)).toEqual(['mau-import-ghi-danh.csv']);
    expect(blobs[0]!.blob.type).toBe('text/csv;charset=utf-8');
    const bytes = new Uint8Array(await blobs[0]!.blob.arrayBuffer());
    expect([...bytes.slice(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
    expect(new TextDecoder().decode(bytes.slice(3)).split('\n')[0]).toBe(
      'student_email,course,chapter,lecture,term_start,term_end',
    );
  });
});

describe('result of an ended job', () => {
  it.each([
    [
      'all rows through',
      job({ status: 'completed', processedRows: 3, succeededRows: 3 }),
      'allGood',
      3,
      false,
    ],
    [
      'skipped rows with a report',
      job({
        status: 'completed',
        processedRows: 5,
        succeededRows: 3,
        skippedRows: 2,
        hasErrorReport: true,
        totalRows: 6,
      }),
      'partial',
      6,
      true,
    ],
    [
      'failed rows without a report',
      job({ status: 'completed', processedRows: 2, succeededRows: 1, failedRows: 1 }),
      'partial',
      2,
      false,
    ],
    [
      'no row through, nothing counted against it',
      job({ status: 'completed', processedRows: 0 }),
      'partial',
      0,
      false,
    ],
    [
      'a failed job',
      job({ status: 'failed', failedRows: 4, hasErrorReport: true }),
      'failed',
      0,
      true,
    ],
  ] as const)('%s', (_name, ended, box, total, offerReport) => {
    expect(resultOf(ended)).toEqual({ box, total, offerReport });
  });
});

describe('import dialog', { timeout: 20_000 }, () => {
  it('opens on a clean pick step and takes only .csv names, in any letter case', async () => {
    importService();
    renderDialog();
    const user = ui();
    await user.click(screen.getByRole('button', { name: 'Nhập CSV học viên' }));
    expect(
      within(dialog()).getByText(/Thêm hàng loạt học viên vào tổ chức “Đại học Bách khoa”/),
    ).toBeInTheDocument();
    const start = within(dialog()).getByRole('button', { name: 'Bắt đầu nhập' });
    expect(start).toBeDisabled();
    expect(within(dialog()).getByText('Chọn file .csv để nhập')).toBeInTheDocument();
    expect(
      within(dialog()).getByText(/email/, { selector: 'code' }).parentElement,
    ).toHaveTextContent('email (bắt buộc) — Email đăng nhập');

    pick(csv('hoc-vien.xlsx'));
    expect(within(dialog()).getByRole('alert')).toHaveTextContent('Chỉ chấp nhận file .csv.');
    pick(csv('HOC-VIEN.CSV', 3000));
    expect(within(dialog()).queryByRole('alert')).toBeNull();
    expect(within(dialog()).getByText('HOC-VIEN.CSV')).toBeInTheDocument();
    expect(within(dialog()).getByText('Nhấn để chọn file khác · 3 KB')).toBeInTheDocument();
    expect(start).toBeDisabled();
    await user.click(within(dialog()).getByRole('checkbox'));
    expect(start).toBeEnabled();
  });

  it('uploads with the chosen delimiter, follows the job to its end, toasts and refreshes', async () => {
    const { sent } = importService({
      polls: [
        job({ processedRows: 2, succeededRows: 2 }),
        job({ status: 'completed', processedRows: 4, succeededRows: 4, totalRows: 4 }),
      ],
    });
    const { onCompleted } = renderDialog();
    const user = ui();
    await user.click(screen.getByRole('button', { name: 'Nhập CSV học viên' }));
    pick(csv());
    await user.click(within(dialog()).getByRole('combobox', { name: 'Dấu phân cách cột' }));
    await user.click(await screen.findByRole('option', { name: 'Tab' }));
    await user.click(within(dialog()).getByRole('checkbox'));
    await user.click(within(dialog()).getByRole('button', { name: 'Bắt đầu nhập' }));

    await within(dialog()).findByText('Đang nhập học viên…');
    expect(sent[0]).toEqual({
      what: 'upload',
      token: 'old-access',
      form: { importerType: 'students', delimiter: '\t', file: 'present' },
    });
    await nextPoll();
    await waitFor(() =>
      expect(within(dialog()).getByText('Thành công').nextSibling).toHaveTextContent('2'),
    );
    expect(onCompleted).not.toHaveBeenCalled();
    await nextPoll();
    await within(dialog()).findByText('Đã nhập toàn bộ học viên');
    expect(await screen.findByText('Đã hoàn tất việc nhập học viên.')).toBeInTheDocument();
    expect(onCompleted).toHaveBeenCalledTimes(1);
    expect(within(dialog()).queryByRole('button', { name: 'Tải báo cáo lỗi (CSV)' })).toBeNull();
    // Polling has ended with the job.
    await nextPoll();
    expect(sent.filter((s) => s.what === 'poll j1')).toHaveLength(2);

    await user.click(within(dialog()).getByRole('button', { name: 'Nhập file khác' }));
    expect(within(dialog()).getByText('hoc-vien.csv')).toBeInTheDocument();
    expect(within(dialog()).getByRole('checkbox')).toBeChecked();
    expect(within(dialog()).getByRole('combobox', { name: 'Dấu phân cách cột' })).toHaveTextContent(
      'Tab',
    );
  });

  it.each([
    [
      'a known service message, translated',
      { status: 403, message: 'Missing organization context' },
      'Thiếu ngữ cảnh tổ chức.',
    ],
    [
      'an unknown failure, with the fallback',
      { status: 500, message: '' },
      'Không gửi được file import.',
    ],
  ])('returns to the pick step on %s', async (_name, uploadFails, shown) => {
    importService({ uploadFails });
    renderDialog();
    await openAndStart(ui());
    expect(await within(dialog()).findByRole('alert')).toHaveTextContent(shown);
    expect(within(dialog()).getByRole('button', { name: 'Bắt đầu nhập' })).toBeEnabled();
  });

  it('for an organization, fetches its token before the upload, every poll and the report', async () => {
    const { sent } = importService({
      polls: [
        job({ processedRows: 1 }),
        job({
          status: 'completed',
          processedRows: 3,
          succeededRows: 1,
          skippedRows: 2,
          hasErrorReport: true,
        }),
      ],
    });
    renderDialog({ orgId: 'o9' });
    const user = ui();
    await openAndStart(user);
    await within(dialog()).findByText('Đang nhập học viên…');
    await nextPoll();
    await nextPoll();
    await within(dialog()).findByText('Đã nhập xong nhưng có dòng bị bỏ qua');
    expect(within(dialog()).getByText('Bỏ qua (đã có thành viên / trùng)')).toBeInTheDocument();
    expect(within(dialog()).getByText('Tổng dòng').nextSibling).toHaveTextContent('3');
    await user.click(within(dialog()).getByRole('button', { name: 'Tải báo cáo lỗi (CSV)' }));
    await waitFor(() => expect(blobs.map((b) => b.name)).toEqual(['import-errors-j1.csv']));
    // The report already starts with a byte-order mark: it is not doubled.
    const bytes = new Uint8Array(await blobs[0]!.blob.arrayBuffer());
    expect([...bytes.slice(0, 6)]).toEqual([0xef, 0xbb, 0xbf, 0x72, 0x6f, 0x77]);

    expect(sent.map((s) => `${s.what} ${s.token}`)).toEqual([
      'context o9 old-access',
      'upload org-token-1',
      'context o9 old-access',
      'poll j1 org-token-2',
      'context o9 old-access',
      'poll j1 org-token-3',
      'context o9 old-access',
      'report j1 org-token-4',
    ]);
  });

  it('shows a failed job as a result, and a report that cannot be fetched under its button', async () => {
    importService({
      started: job({
        status: 'failed',
        failedRows: 2,
        hasErrorReport: true,
        errorMessage: 'Tệp hỏng',
      }),
      reportFails: true,
    });
    const { onCompleted } = renderDialog();
    const user = ui();
    await openAndStart(user);
    const box = await within(dialog()).findByText('Việc nhập thất bại');
    expect(box.parentElement).toHaveTextContent('Tệp hỏng');
    expect(onCompleted).not.toHaveBeenCalled();
    await user.click(within(dialog()).getByRole('button', { name: 'Tải báo cáo lỗi (CSV)' }));
    expect(
      await within(dialog()).findByText('Lần nhập này không có báo cáo lỗi.'),
    ).toBeInTheDocument();
  });

  it('keeps polling through a failed poll and shows why meanwhile', async () => {
    importService({ polls: [] });
    renderDialog();
    await openAndStart(ui());
    await within(dialog()).findByText('Đang nhập học viên…');
    await nextPoll();
    expect(await within(dialog()).findByRole('alert')).toHaveTextContent('boom');
    await nextPoll();
    expect(within(dialog()).getByText('Đang nhập học viên…')).toBeInTheDocument();
  });

  it('keeps following a job after the dialog closes, and stops when it opens again', async () => {
    const { sent } = importService({
      polls: [job({ processedRows: 1 }), job({ status: 'completed', processedRows: 0 })],
    });
    const { onCompleted } = renderDialog();
    const user = ui();
    await openAndStart(user);
    await user.click(await within(dialog()).findByRole('button', { name: 'Đóng (chạy nền)' }));
    await waitFor(() => expect(screen.queryByText('Đang nhập học viên…')).toBeNull());
    await nextPoll();
    await nextPoll();
    // Nothing went through: not a success toast, yet the list still refreshes.
    expect(
      await screen.findByText('Đã nhập xong nhưng không có dòng nào thành công.'),
    ).toBeInTheDocument();
    expect(screen.queryByText('Đã hoàn tất việc nhập học viên.')).toBeNull();
    expect(onCompleted).toHaveBeenCalledTimes(1);

    await openAndStart(user);
    await within(dialog()).findByText('Đang nhập học viên…');
    const before = sent.length;
    await user.click(screen.getByRole('button', { name: 'Đóng (chạy nền)' }));
    await user.click(screen.getByRole('button', { name: 'Nhập CSV học viên' }));
    expect(within(dialog()).getByText('Chọn file .csv để nhập')).toBeInTheDocument();
    await nextPoll();
    await nextPoll();
    expect(sent.length).toBe(before);
  });

  it('stops polling when the page holding it goes away', async () => {
    const { sent } = importService({ polls: [job()] });
    const { unmount } = renderDialog();
    await openAndStart(ui());
    await within(dialog()).findByText('Đang nhập học viên…');
    unmount();
    await nextPoll();
    await nextPoll();
    expect(sent.filter((s) => s.what.startsWith('poll'))).toHaveLength(0);
  });
});
