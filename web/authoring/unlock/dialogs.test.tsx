import { afterEach, describe, expect, it } from 'vitest';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { Toaster } from 'sonner';
import type { LectureItem } from '../../core/contract/courses';
import type {
  CourseUnlockConfig,
  CourseUnlockSettings,
  ItemRule,
} from '../../core/contract/unlock';
import { sessionStore } from '../../core/session/SessionStore';
import { TooltipProvider, toast } from '../../core/ui';
import { org, session, user } from '../../test/fixtures';
import { API, server } from '../../test/server';
import {
  ChapterLockChip,
  ItemLockChip,
  ItemRuleDialog,
  LectureGateDialog,
  LectureLockChip,
  UnlockSummaryBar,
} from './index';

const settings: CourseUnlockSettings = {
  progressionMode: 'sequential',
  chapterMode: 'chain',
  itemProgression: 'sequential',
  requireCompletion: true,
  completionVideoPct: 80,
  documentRule: 'opened',
  quizMinScore: 5,
  scorePolicy: 'best',
  onAttemptsExhausted: 'stay_locked',
};
const rule = (
  id: number,
  itemType: ItemRule['itemType'],
  patch: Partial<Omit<ItemRule, 'rule'>> = {},
  own: Partial<ItemRule['rule']> = {},
): ItemRule => ({
  id,
  itemType,
  title: `Nội dung ${id}`,
  isRequired: true,
  isGate: false,
  ...patch,
  rule: { videoPct: null, documentRule: null, minScore: null, ...own },
});
const baseConfig: CourseUnlockConfig = {
  settings,
  chapters: [
    { id: 'h1', startOpen: null },
    { id: 'h2', startOpen: true },
    { id: 'h3', startOpen: null },
  ],
  lectures: [
    {
      id: 'l1',
      gate: null,
      items: [
        rule(11, 'video'),
        rule(12, 'quiz', { isGate: true, title: 'Kiểm tra nhanh' }, { minScore: 8 }),
      ],
    },
    {
      id: 'l2',
      gate: {
        gateOff: false,
        requireCompletion: false,
        itemProgression: null,
        onAttemptsExhausted: 'open_next',
      },
      items: [rule(21, 'document')],
    },
    { id: 'l3', gate: null, items: [] },
  ],
};
const item = (id: number, itemType: LectureItem['itemType'], title: string): LectureItem => ({
  id,
  lectureId: 'l1',
  itemType,
  title,
  mediaId: null,
  mediaTitle: null,
  mediaFileName: null,
  mediaStatus: null,
  mediaDurationSec: null,
  mediaPages: null,
  quizId: null,
  quizTitle: null,
  quizQuestionCount: null,
});

const ok = (data: unknown) => HttpResponse.json({ success: true, data });

afterEach(() => {
  sessionStore.set(null);
  // Toasts outlive a test's screen; each test should meet only its own.
  toast.dismiss();
});

interface Sent {
  method: string;
  path: string;
  body: unknown;
}

/** The rule routes, answering from `config` and recording every change the dialogs send. */
function serve(config: CourseUnlockConfig = baseConfig, failChanges = false) {
  const sent: Sent[] = [];
  const reads = { course: 0 };
  const record = async ({ request }: { request: Request }) => {
    const text = await request.text();
    sent.push({
      method: request.method,
      path: new URL(request.url).pathname.replace('/api/v1', ''),
      body: text ? JSON.parse(text) : null,
    });
    return failChanges
      ? HttpResponse.json({ success: false, message: 'Lưu không được' }, { status: 500 })
      : ok(null);
  };
  server.use(
    http.get(`${API}/courses/c1/unlock-settings`, () => {
      reads.course += 1;
      return ok(config);
    }),
    http.get(`${API}/lectures/:id/unlock-rules`, ({ params }) => {
      const index = config.lectures.findIndex((lecture) => lecture.id === params.id);
      return ok({
        lecture: config.lectures[index],
        settings: config.settings,
        last: index === config.lectures.length - 1,
      });
    }),
    http.put(`${API}/chapters/:id/gate`, record),
    http.delete(`${API}/chapters/:id/gate`, record),
    http.put(`${API}/lectures/:id/gate`, record),
    http.delete(`${API}/lectures/:id/gate`, record),
    http.put(`${API}/lecture-items/:id/rules`, record),
  );
  return { sent, reads };
}

function renderRows(signedIn = session()) {
  sessionStore.set(signedIn);
  const toggles: string[] = [];
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const row = (name: string, chip: React.ReactNode) => (
    <div data-testid={name} onClick={() => toggles.push(name)}>
      {chip}
    </div>
  );
  const router = createMemoryRouter(
    [
      {
        path: '/admin/courses/c1/content',
        element: (
          <>
            <UnlockSummaryBar courseId="c1" />
            {row(
              'chương 1',
              <ChapterLockChip courseId="c1" chapter={{ id: 'h1', name: 'Mở đầu' }} index={0} />,
            )}
            {row(
              'chương 2',
              <ChapterLockChip
                courseId="c1"
                chapter={{ id: 'h2', name: 'Cổng logic' }}
                index={1}
              />,
            )}
            {row(
              'chương 3',
              <ChapterLockChip
                courseId="c1"
                chapter={{ id: 'h3', name: 'Mạch tổ hợp' }}
                index={2}
              />,
            )}
            {row(
              'bài 1',
              <LectureLockChip
                courseId="c1"
                lecture={{ id: 'l1', title: 'AND' }}
                isLastOfCourse={false}
              />,
            )}
            {row(
              'bài 2',
              <LectureLockChip
                courseId="c1"
                lecture={{ id: 'l2', title: 'OR' }}
                isLastOfCourse={false}
              />,
            )}
            {row(
              'bài 3',
              <LectureLockChip courseId="c1" lecture={{ id: 'l3', title: 'XOR' }} isLastOfCourse />,
            )}
            {row(
              'video',
              <ItemLockChip courseId="c1" lectureId="l1" item={item(11, 'video', 'Giới thiệu')} />,
            )}
            {row(
              'quiz',
              <ItemLockChip
                courseId="c1"
                lectureId="l1"
                item={item(12, 'quiz', 'Kiểm tra nhanh')}
              />,
            )}
            {row(
              'tài liệu',
              <ItemLockChip
                courseId="c1"
                lectureId="l2"
                item={{ ...item(21, 'document', ''), mediaTitle: 'Bảng chân trị' }}
              />,
            )}
            {row(
              'lạ',
              <ItemLockChip courseId="c1" lectureId="l1" item={item(99, 'video', 'Mới thêm')} />,
            )}
          </>
        ),
      },
      { path: '/admin/courses/c1/unlock', element: <h1>Tab mở khoá</h1> },
    ],
    { initialEntries: ['/admin/courses/c1/content'] },
  );
  render(
    <QueryClientProvider client={client}>
      <TooltipProvider>
        <RouterProvider router={router} />
        <Toaster />
      </TooltipProvider>
    </QueryClientProvider>,
  );
  return { toggles, router };
}

const chip = (name: string) => screen.findByRole('button', { name });

async function choose(combobox: string, option: string) {
  const dialog = screen.getByRole('dialog');
  await userEvent.click(within(dialog).getByRole('combobox', { name: combobox }));
  await userEvent.click(await screen.findByRole('option', { name: option }));
}

describe('rule chips', { timeout: 20_000 }, () => {
  it('label every row with its effective rule, and mark the rows with rules of their own', async () => {
    serve();
    renderRows();
    const expected = [
      ['Điều kiện mở khoá Cổng logic: Bài đầu luôn mở', true],
      ['Điều kiện mở khoá Mạch tổ hợp: Bài đầu chờ chương trước', false],
      ['Điều kiện mở bài sau AND: Bài sau: hoàn thành bài', false],
      ['Điều kiện mở bài sau OR: Bài sau: đạt quiz', true],
      ['Điều kiện hoàn thành Giới thiệu: Xem 80%', false],
      ['Điều kiện hoàn thành Kiểm tra nhanh: Đạt 8.0 · mở khoá', true],
      ['Điều kiện hoàn thành Bảng chân trị: Mở tài liệu', false],
    ] as const;
    for (const [name, customised] of expected) {
      const button = await chip(name);
      expect(button.hasAttribute('data-customised'), name).toBe(customised);
      expect(button).not.toHaveAttribute('data-dimmed');
    }
    expect(within(screen.getByTestId('chương 1')).getByText('Chương đầu luôn mở')).toBeVisible();
    expect(within(screen.getByTestId('chương 1')).queryByRole('button')).toBeNull();
    expect(within(screen.getByTestId('bài 3')).getByText('Bài cuối khoá học')).toBeVisible();
    expect(within(screen.getByTestId('bài 3')).queryByRole('button')).toBeNull();
    // An item the configuration does not know has no chip.
    expect(within(screen.getByTestId('lạ')).queryByRole('button')).toBeNull();

    const bar = screen.getByRole('region', { name: 'Quy tắc mở khoá' });
    expect(bar).toHaveTextContent('Tuần tự · mở bài sau khi hoàn thành bài · video 80% · quiz 5.0');
    expect(bar).toHaveTextContent(
      'Bấm vào nhãn khoá ở từng chương, bài giảng hoặc nội dung để tuỳ chỉnh riêng.',
    );
    expect(within(bar).getByText('3 tuỳ chỉnh')).toBeVisible();
  });

  it('dims every chip of a free course and says its overrides wait', async () => {
    serve({ ...baseConfig, settings: { ...settings, progressionMode: 'free' } });
    const { router } = renderRows();
    const button = await chip('Điều kiện mở bài sau OR: Bài sau: đạt quiz');
    expect(button).toHaveAttribute('data-dimmed');
    expect(screen.getAllByRole('button', { name: /^Điều kiện/ })).toHaveLength(7);
    expect(screen.getByRole('region', { name: 'Quy tắc mở khoá' })).toHaveTextContent(
      'Tự do: học viên mở được mọi nội dungĐiều kiện ở từng chương, bài và nội dung được giữ lại nhưng chưa áp dụng.',
    );
    await userEvent.click(screen.getByRole('button', { name: 'Quy tắc chung' }));
    expect(router.state.location.pathname).toBe('/admin/courses/c1/unlock');
  });

  it('open their dialog without toggling the row, even for clicks inside the dialog', async () => {
    serve();
    const { toggles } = renderRows();
    await userEvent.click(await chip('Điều kiện mở khoá Cổng logic: Bài đầu luôn mở'));
    const dialog = await screen.findByRole('dialog', { name: 'Điều kiện mở khoá của chương' });
    expect(dialog).toHaveAccessibleDescription('Cổng logic');
    await userEvent.click(within(dialog).getByRole('button', { name: 'Huỷ' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(toggles).toEqual([]);
  });
});

describe('a member who may only view', { timeout: 20_000 }, () => {
  it('reads a rule in its dialog but is offered no change', async () => {
    serve();
    renderRows(session({ user: user({ org: org('x', { permission: 'view' }) }) }));
    await userEvent.click(await chip('Điều kiện mở bài sau OR: Bài sau: đạt quiz'));
    const dialog = await screen.findByRole('dialog', { name: 'Điều kiện mở bài sau' });
    expect(await within(dialog).findByRole('combobox', { name: 'Mở bài sau khi' })).toBeDisabled();
    expect(within(dialog).getByRole('button', { name: 'Huỷ' })).toBeEnabled();
    expect(within(dialog).queryByRole('button', { name: 'Lưu' })).toBeNull();
    expect(within(dialog).queryByRole('button', { name: 'Đặt lại theo khoá học' })).toBeNull();
  });
});

describe('chapter dialog', { timeout: 20_000 }, () => {
  it.each([
    [
      'back to the course rule resets',
      'Theo khoá học (chờ chương trước)',
      'DELETE',
      null,
      'Đã đặt lại theo khoá học.',
    ],
    [
      'waiting is sent as such',
      'Chờ chương trước',
      'PUT',
      { startOpen: false },
      'Đã lưu điều kiện của chương.',
    ],
  ])('%s', async (_, option, method, body, toast) => {
    const { sent, reads } = serve();
    renderRows();
    await userEvent.click(await chip('Điều kiện mở khoá Cổng logic: Bài đầu luôn mở'));
    const dialog = await screen.findByRole('dialog');
    const save = within(dialog).getByRole('button', { name: 'Lưu' });
    expect(save).toBeDisabled();
    await choose('Bài đầu của chương', option);
    const readsBefore = reads.course;
    await userEvent.click(save);
    expect(await screen.findByText(toast)).toBeVisible();
    expect(sent).toEqual([{ method, path: '/chapters/h2/gate', body }]);
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    await waitFor(() => expect(reads.course).toBeGreaterThan(readsBefore));
  });

  it('offers the reset button only for a chapter with its own rule', async () => {
    serve({ ...baseConfig, settings: { ...settings, chapterMode: 'independent' } });
    renderRows();
    await userEvent.click(await chip('Điều kiện mở khoá Mạch tổ hợp: Bài đầu luôn mở'));
    const dialog = await screen.findByRole('dialog');
    expect(within(dialog).getByRole('combobox', { name: 'Bài đầu của chương' })).toHaveTextContent(
      'Theo khoá học (luôn mở)',
    );
    expect(within(dialog).queryByRole('button', { name: 'Đặt lại theo khoá học' })).toBeNull();
  });
});

describe('lecture dialog', { timeout: 20_000 }, () => {
  it('saves a gate of its own with the course-wide fields sent as null', async () => {
    const { sent } = serve();
    renderRows();
    await userEvent.click(await chip('Điều kiện mở bài sau AND: Bài sau: hoàn thành bài'));
    const dialog = await screen.findByRole('dialog', { name: 'Điều kiện mở bài sau' });
    expect(await within(dialog).findByText('Hiện tại: Mặc định: hoàn thành bài')).toBeVisible();
    expect(within(dialog).queryByText(/Đây là bài cuối/)).toBeNull();
    expect(within(dialog).queryByRole('button', { name: 'Đặt lại theo khoá học' })).toBeNull();
    expect(within(dialog).queryByRole('combobox', { name: 'Mở bài sau khi' })).toBeNull();

    await choose('Khi nào mở bài tiếp theo?', 'Tuỳ chỉnh cho bài này');
    expect(
      within(dialog).getByRole('combobox', { name: 'Nội dung trong bài này' }),
    ).toHaveTextContent('Theo khoá học (theo thứ tự)');
    await choose('Mở bài sau khi', 'Chỉ cần đạt quiz mở khoá');
    await userEvent.click(within(dialog).getByRole('button', { name: 'Lưu' }));
    expect(await screen.findByText('Đã lưu điều kiện mở bài sau.')).toBeVisible();
    expect(sent).toEqual([
      {
        method: 'PUT',
        path: '/lectures/l1/gate',
        body: {
          gateOff: false,
          requireCompletion: false,
          itemProgression: null,
          onAttemptsExhausted: null,
        },
      },
    ]);
  });

  it.each([
    ['the reset button', 'reset'],
    ['choosing the course rule', 'inherit'],
  ])('%s removes the gate', async (_, how) => {
    const { sent } = serve();
    renderRows();
    await userEvent.click(await chip('Điều kiện mở bài sau OR: Bài sau: đạt quiz'));
    const dialog = await screen.findByRole('dialog');
    expect(await within(dialog).findByText('Hiện tại: Tuỳ chỉnh: hết lượt vẫn mở')).toBeVisible();
    if (how === 'reset') {
      await userEvent.click(within(dialog).getByRole('button', { name: 'Đặt lại theo khoá học' }));
    } else {
      await choose('Khi nào mở bài tiếp theo?', 'Theo cài đặt khoá học');
      await userEvent.click(within(dialog).getByRole('button', { name: 'Lưu' }));
    }
    expect(await screen.findByText('Đã lưu điều kiện mở bài sau.')).toBeVisible();
    expect(sent).toEqual([{ method: 'DELETE', path: '/lectures/l2/gate', body: null }]);
  });

  it('tells about the last lecture whenever its rules say so, and stays open on failure', async () => {
    const { sent } = serve(baseConfig, true);
    sessionStore.set(session());
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
    render(
      <QueryClientProvider client={client}>
        <TooltipProvider>
          <LectureGateDialog
            courseId="c1"
            lecture={{ id: 'l3', title: 'XOR' }}
            open
            onOpenChange={() => {}}
          />
          <Toaster />
        </TooltipProvider>
      </QueryClientProvider>,
    );
    const dialog = await screen.findByRole('dialog', { name: 'Điều kiện mở bài sau' });
    expect(
      await within(dialog).findByText(
        'Đây là bài cuối của khoá học; điều kiện chỉ có tác dụng khi có bài sau.',
      ),
    ).toBeVisible();
    expect(within(dialog).getByText('Hiện tại: Bài cuối, không mở bài nào')).toBeVisible();
    await choose('Khi nào mở bài tiếp theo?', 'Không khoá bài sau');
    await userEvent.click(within(dialog).getByRole('button', { name: 'Lưu' }));
    expect(await screen.findByText('Lưu không được')).toBeVisible();
    expect(sent).toEqual([
      {
        method: 'PUT',
        path: '/lectures/l3/gate',
        body: {
          gateOff: true,
          requireCompletion: null,
          itemProgression: null,
          onAttemptsExhausted: null,
        },
      },
    ]);
    expect(screen.getByRole('dialog')).toBeVisible();
  });
});

describe('item dialog', { timeout: 20_000 }, () => {
  it('checks the video field and sends only the video override', async () => {
    const { sent } = serve();
    renderRows();
    await userEvent.click(await chip('Điều kiện hoàn thành Giới thiệu: Xem 80%'));
    const dialog = await screen.findByRole('dialog', { name: 'Điều kiện hoàn thành' });
    expect(dialog).toHaveAccessibleDescription('Giới thiệu');
    expect(within(dialog).queryByRole('button', { name: 'Đặt lại theo khoá học' })).toBeNull();
    const field = within(dialog).getByRole('textbox', { name: 'Tính là xong khi xem (%)' });
    expect(field).toHaveAttribute('placeholder', '80 (theo khoá học)');
    const save = within(dialog).getByRole('button', { name: 'Lưu' });
    expect(save).toBeDisabled();
    for (const refused of ['0', '101']) {
      await userEvent.clear(field);
      await userEvent.type(field, refused);
      expect(field).toHaveAccessibleDescription(
        'Để trống để theo cài đặt khoá học. Nhập số từ 1 đến 100',
      );
      await userEvent.click(save);
    }
    expect(sent).toEqual([]);
    await userEvent.clear(field);
    await userEvent.type(field, '100');
    await userEvent.click(within(dialog).getByRole('switch', { name: 'Bắt buộc' }));
    await userEvent.click(save);
    expect(await screen.findByText('Đã lưu điều kiện hoàn thành.')).toBeVisible();
    expect(sent).toEqual([
      {
        method: 'PUT',
        path: '/lecture-items/11/rules',
        body: { isRequired: false, videoPct: 100, documentRule: null, minScore: null },
      },
    ]);
  });

  it('takes a score with one decimal for a quiz, and resets it keeping the unlocking flag', async () => {
    const { sent } = serve();
    renderRows();
    await userEvent.click(await chip('Điều kiện hoàn thành Kiểm tra nhanh: Đạt 8.0 · mở khoá'));
    const dialog = await screen.findByRole('dialog');
    const field = within(dialog).getByRole('textbox', { name: 'Điểm tối thiểu để đạt (/10)' });
    expect(field).toHaveValue('8');
    expect(field).toHaveAttribute('placeholder', '5.0 (theo khoá học)');
    expect(within(dialog).getByRole('switch', { name: 'Quiz mở khoá' })).toBeChecked();
    await userEvent.clear(field);
    await userEvent.type(field, '7.25');
    expect(within(dialog).getByText('Nhập điểm từ 0 đến 10')).toBeVisible();
    await userEvent.type(field, '{Backspace}');
    expect(within(dialog).queryByText('Nhập điểm từ 0 đến 10')).toBeNull();
    await userEvent.click(within(dialog).getByRole('switch', { name: 'Quiz mở khoá' }));
    // The reset ignores what the form holds: required, the stored flag, no overrides.
    await userEvent.click(within(dialog).getByRole('button', { name: 'Đặt lại theo khoá học' }));
    expect(await screen.findByText('Đã lưu điều kiện hoàn thành.')).toBeVisible();
    expect(sent).toEqual([
      {
        method: 'PUT',
        path: '/lecture-items/12/rules',
        body: {
          isRequired: true,
          isGate: true,
          videoPct: null,
          documentRule: null,
          minScore: null,
        },
      },
    ]);

    await userEvent.click(await chip('Điều kiện hoàn thành Kiểm tra nhanh: Đạt 8.0 · mở khoá'));
    const again = await screen.findByRole('dialog');
    const score = within(again).getByRole('textbox', { name: 'Điểm tối thiểu để đạt (/10)' });
    await userEvent.clear(score);
    await userEvent.type(score, '7.5');
    await userEvent.click(within(again).getByRole('button', { name: 'Lưu' }));
    await waitFor(() => expect(sent).toHaveLength(2));
    expect(sent[1]?.body).toEqual({
      isRequired: true,
      isGate: true,
      videoPct: null,
      documentRule: null,
      minScore: 7.5,
    });
  });

  it('reads an item the course configuration does not know yet from its lecture', async () => {
    const fresh = rule(99, 'video', { title: 'Mới thêm' }, { videoPct: 90 });
    const { sent } = serve();
    server.use(
      http.get(`${API}/lectures/l1/unlock-rules`, () =>
        ok({
          lecture: { ...baseConfig.lectures[0], items: [fresh] },
          settings: { ...settings, completionVideoPct: 70 },
          last: false,
        }),
      ),
    );
    sessionStore.set(session());
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
    render(
      <QueryClientProvider client={client}>
        <ItemRuleDialog
          courseId="c1"
          lectureId="l1"
          item={item(99, 'video', 'Mới thêm')}
          open
          onOpenChange={() => {}}
        />
        <Toaster />
      </QueryClientProvider>,
    );
    const dialog = await screen.findByRole('dialog', { name: 'Điều kiện hoàn thành' });
    const field = await within(dialog).findByRole('textbox', { name: 'Tính là xong khi xem (%)' });
    expect(field).toHaveValue('90');
    // The course's own settings, already loaded, win over the lecture's copy.
    expect(field).toHaveAttribute('placeholder', '80 (theo khoá học)');
    await userEvent.click(within(dialog).getByRole('button', { name: 'Đặt lại theo khoá học' }));
    await waitFor(() => expect(sent).toHaveLength(1));
    expect(sent[0]?.path).toBe('/lecture-items/99/rules');
  });

  it('sends a document rule only when one is chosen, without the unlocking flag', async () => {
    const { sent } = serve();
    renderRows();
    await userEvent.click(await chip('Điều kiện hoàn thành Bảng chân trị: Mở tài liệu'));
    const dialog = await screen.findByRole('dialog');
    expect(within(dialog).queryByRole('switch', { name: 'Quiz mở khoá' })).toBeNull();
    await choose('Tính là xong khi', 'Đọc đến trang cuối');
    await userEvent.click(within(dialog).getByRole('button', { name: 'Lưu' }));
    await waitFor(() => expect(sent).toHaveLength(1));
    expect(sent[0]).toEqual({
      method: 'PUT',
      path: '/lecture-items/21/rules',
      body: { isRequired: true, videoPct: null, documentRule: 'last_page', minScore: null },
    });
  });
});
