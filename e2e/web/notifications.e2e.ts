// Live notifications in Chromium against the stand-in: a learner receives an owner's broadcast
// and an exam announcement while on the home screen, works through the inbox, survives an outage
// of the event stream, and clears the inbox; the owner's home shows the organization's numbers;
// a teacher grants her linked learner a course, then is taken off the organization while her
// window is open.
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser, Page, Response } from 'playwright-core';
import { launchChromium } from '../support/chromium';
import { serviceOrigin } from '../support/api';
import {
  BACH_KHOA,
  api,
  dev,
  expectAxeClean,
  openAs,
  pageOrigin,
  sessionIn,
  toast,
} from './staff-helpers';

let browser: Browser;
beforeAll(async () => {
  browser = await launchChromium();
});
afterAll(async () => {
  await browser?.close();
});

const badgeCount = async (page: Page) => {
  const badge = page.getByTestId('notification-badge');
  if ((await badge.count()) === 0) return 0;
  return Number.parseInt((await badge.innerText()).trim(), 10);
};

/** What the service holds for the signed-in page, asked with the page's own token. */
const inboxTotal = (page: Page) =>
  page.evaluate(async (origin) => {
    const session = JSON.parse(localStorage.getItem('lumora.session') ?? '{}') as {
      accessToken?: string;
    };
    const reply = await fetch(`${origin}/api/v1/notifications/summary`, {
      headers: { Authorization: `Bearer ${session.accessToken ?? ''}` },
    });
    return ((await reply.json()) as { data: { total: number } }).data.total;
  }, serviceOrigin);

const streamAnswer = (page: Page, status: number) =>
  page.waitForResponse((r) => r.url().includes('/sse?') && r.status() === status, {
    timeout: 30_000,
  });

describe('live notifications', () => {
  test('a learner gets notifications live, works the inbox and keeps them through an outage', async () => {
    const owner = await sessionIn('chutruong.bk@lumora.vn', BACH_KHOA);
    const learner = await sessionIn('hocvien.an@lumora.vn');
    const stamp = Date.now().toString(36);
    // The owner writes to the learner's class, so only its members hear of it.
    const learnersClass = await api<{ data: { id: string } }>(owner, 'POST', '/classes', {
      name: `Lớp vi mạch số ${stamp}`,
    });
    expect(learnersClass.status).toBe(201);
    const classId = learnersClass.body.data.id;
    const joined = await api(owner, 'POST', `/classes/${classId}/members`, {
      userId: learner.user.id,
    });
    expect(joined.status).toBe(201);
    const broadcast = (title: string, body: string) =>
      api(owner, 'POST', '/admin/notifications', {
        title,
        body,
        category: 'system',
        scope: 'org',
        audience: { kind: 'class', classId },
      });

    const page = await openAs(browser, learner, '/');
    await page.getByRole('heading', { level: 1, name: /Chào/ }).waitFor();
    // Once more, watching the stream open, so nothing is sent before the page listens.
    const listening = streamAnswer(page, 200);
    await page.reload();
    await listening;
    await page.getByRole('heading', { name: 'Thông báo mới' }).waitFor();
    const bell = page.getByRole('button', { name: 'Thông báo', exact: true });
    await bell.waitFor();
    const before = await badgeCount(page);

    // A broadcast arrives as a toast and raises the count.
    const first = `Nghỉ học thứ Bảy ${stamp}`;
    expect((await broadcast(first, 'Phòng thí nghiệm VLSI bảo trì.')).status).toBe(201);
    await toast(page, first);
    await expect.poll(() => badgeCount(page), { timeout: 15_000 }).toBe(before + 1);

    // An exam announcement carries an in-app address: "Mở" follows it.
    const tests = await api<{ data: { id: string; name: string }[] }>(
      owner,
      'GET',
      '/tests?limit=100',
    );
    const test0 = tests.body.data[0]!;
    const startAt = new Date(Date.now() + 7 * 86_400_000).toISOString();
    const made = await api(owner, 'POST', '/exam-schedules', { testId: test0.id, startAt });
    expect(made.status).toBe(201);
    const examToast = page
      .locator('[data-sonner-toast]')
      .filter({ hasText: `Lịch thi mới: ${test0.name}` })
      .first();
    await examToast.waitFor();
    await examToast.getByRole('button', { name: 'Mở' }).click();
    await page.waitForURL(/\/exams$/);

    // The pop-over lists the newest and leads to the inbox.
    await bell.click();
    const popover = page.getByRole('dialog', { name: 'Thông báo mới' });
    await popover.getByText(first).waitFor();
    await expectAxeClean(page);
    await popover.getByRole('link', { name: 'Hộp thư' }).click();
    await page.waitForURL(/\/notifications$/);
    expect(await popover.count()).toBe(0);

    // Search, the unread filter, marking read and deleting one.
    await page.getByRole('heading', { level: 1, name: 'Thông báo' }).waitFor();
    const list = page.getByRole('list', { name: 'Danh sách thông báo' });
    await list.waitFor();
    await page.getByRole('searchbox', { name: 'Tìm thông báo' }).fill(stamp);
    await expect.poll(() => list.getByRole('listitem').count()).toBe(1);
    await page.getByText('Trang 1 / 1 · 1 thông báo').waitFor();
    await page.getByRole('combobox', { name: 'Lọc theo trạng thái đọc' }).click();
    await page.getByRole('option', { name: 'Chưa đọc' }).click();
    const entry = list.getByRole('listitem').filter({ hasText: first });
    await entry.getByRole('button', { name: 'Đã đọc' }).click();
    await page.getByText('Không có thông báo nào trong mục này').waitFor();
    await page.getByRole('combobox', { name: 'Lọc theo trạng thái đọc' }).click();
    await page.getByRole('option', { name: 'Đã đọc' }).click();
    await entry.getByRole('button', { name: 'Chưa đọc' }).waitFor();
    await page.getByRole('searchbox', { name: 'Tìm thông báo' }).fill('');
    await page.getByRole('combobox', { name: 'Lọc theo trạng thái đọc' }).click();
    await page.getByRole('option', { name: 'Tất cả' }).click();
    const examEntry = list
      .getByRole('listitem')
      .filter({ hasText: `Lịch thi mới: ${test0.name}` })
      .first();
    await examEntry.getByRole('button', { name: 'Xoá' }).click();
    const confirm = page.getByRole('alertdialog', { name: 'Xoá thông báo?' });
    await confirm
      .getByText(`“Lịch thi mới: ${test0.name}” sẽ bị xoá khỏi hộp thư của bạn.`)
      .waitFor();
    await confirm.getByRole('button', { name: 'Xoá' }).click();
    await toast(page, 'Đã xoá thông báo.');
    await expectAxeClean(page);

    // The stream is refused for 40 s; the page keeps retrying on its back-off and, once the
    // service answers again, reconnects by itself and picks up what came meanwhile.
    const refusals: number[] = [];
    const countRefusal = (response: Response) => {
      if (response.url().includes('/sse?') && response.status() === 503) refusals.push(Date.now());
    };
    page.on('response', countRefusal);
    const outageStart = Date.now();
    expect((await dev('PUT', '/notifications/stream', { status: 503 })).status).toBe(200);
    await new Promise((resolve) => setTimeout(resolve, 40_000));
    // 1, 2, 4, 8 and 16 s apart: at least four refused attempts fit in the outage.
    expect(refusals.length).toBeGreaterThanOrEqual(4);
    expect(refusals.every((at) => at >= outageStart)).toBe(true);
    page.off('response', countRefusal);
    const reopened = page.waitForResponse((r) => r.url().includes('/sse?') && r.status() === 200, {
      timeout: 45_000,
    });
    expect((await dev('PUT', '/notifications/stream', { status: null })).status).toBe(200);
    await reopened;
    const second = `Đổi phòng thi ${stamp}`;
    expect((await broadcast(second, 'Thi tại phòng C4-201.')).status).toBe(201);
    // On the inbox itself no toast is shown; the list refreshes.
    await list.getByText(second).waitFor({ timeout: 20_000 });

    // Delete-all states what the service holds, not just the loaded page.
    const total = await inboxTotal(page);
    await page.getByRole('button', { name: 'Xoá tất cả' }).click();
    const confirmAll = page.getByRole('alertdialog', { name: 'Xoá tất cả thông báo?' });
    await confirmAll
      .getByText(`Toàn bộ ${total} thông báo trong hộp thư của bạn sẽ bị xoá.`)
      .waitFor();
    await confirmAll.getByRole('button', { name: 'Xoá tất cả' }).click();
    await toast(page, 'Đã xoá tất cả thông báo.');
    await page.getByText('Chưa có thông báo nào').waitFor();
    await expect.poll(() => badgeCount(page)).toBe(0);
    await page.context().close();
  }, 180_000);

  test("an owner's home shows the organization's counters and the 30-day curves", async () => {
    const owner = await sessionIn('chutruong.bk@lumora.vn', BACH_KHOA);
    const page = await openAs(browser, owner, '/');
    await page.getByRole('heading', { level: 1, name: /Xin chào/ }).waitFor();
    const counters = page.getByRole('list', { name: 'Số liệu tổ chức' });
    await counters.getByText('Lớp học').waitFor();
    await counters.getByText('Lịch thi').waitFor();
    await page.getByTestId('sparkline').first().waitFor();
    await page.getByText('Chưa có module thanh toán').waitFor();
    await page.getByRole('heading', { name: 'Cần xử lý' }).waitFor();
    await page.getByRole('heading', { name: 'Khoá học gần đây' }).waitFor();
    // Each recent course counts the learners the service says hold it now.
    const recent = await api<{ data: { name: string; createdAt: string; studentCount: number }[] }>(
      owner,
      'GET',
      '/courses?limit=4',
    );
    const shown = [...recent.body.data].sort((a, b) => b.createdAt.localeCompare(a.createdAt));
    expect(shown.some((c) => c.studentCount > 0)).toBe(true);
    for (const course of shown)
      await page
        .getByRole('listitem')
        .filter({ has: page.getByRole('link', { name: course.name, exact: true }) })
        .getByText(`${course.studentCount} học viên ·`)
        .waitFor();
    await page.getByRole('heading', { name: 'Tài khoản học viên của bạn' }).waitFor();
    await expectAxeClean(page);
    await page.context().close();
  });

  test('a teacher grants her linked learner a course, then, removed while the app is open, lands in her own space', async () => {
    const teacher = await sessionIn('vo.lan@lumora.vn', BACH_KHOA);
    const page = await openAs(browser, teacher, '/');
    await page.getByRole('heading', { level: 1, name: /Xin chào/ }).waitFor();
    // Once more, watching the stream open, so the removal is not sent before the page listens.
    const listening = streamAnswer(page, 200);
    await page.reload();
    await listening;

    // Her linked learner account is granted a course it does not hold yet, from her home.
    const me = await api<{ data: { linkedStudent: { id: string } } }>(teacher, 'GET', '/me');
    const learnerId = me.body.data.linkedStudent.id;
    const held = async () =>
      (
        await api<{ data: { courseId: string; status: string }[] }>(
          teacher,
          'GET',
          `/enrollments?studentId=${learnerId}`,
        )
      ).body.data;
    const heldBefore = new Set((await held()).map((e) => e.courseId));
    const courses = await api<{ data: { id: string; name: string }[] }>(teacher, 'GET', '/courses');
    const course = courses.body.data.find((c) => !heldBefore.has(c.id))!;
    await page.getByRole('heading', { name: 'Tài khoản học viên của bạn' }).waitFor();
    await page.getByText('vo.lan+hocvien@lumora.vn').waitFor();
    await page.getByRole('button', { name: 'Cấp quyền khoá học' }).click();
    const grant = page.getByRole('dialog', { name: 'Ghi danh học viên' });
    await grant.getByText('Võ Thị Lan (học viên)').waitFor();
    expect(await grant.getByRole('button', { name: 'Thêm' }).count()).toBe(0);
    await grant.getByRole('combobox', { name: 'Khoá học' }).click();
    await page.getByPlaceholder('Tìm khoá học theo tên…').fill(course.name);
    await page.getByRole('option', { name: course.name }).click();
    await expectAxeClean(page);
    await grant.getByRole('button', { name: 'Ghi danh', exact: true }).click();
    await toast(page, 'Đã ghi danh học viên.');
    await grant.waitFor({ state: 'detached' });
    expect((await held()).map((e) => e.courseId)).toContain(course.id);

    // The owner takes her off the organization's members list.
    const owner = await sessionIn('chutruong.bk@lumora.vn', BACH_KHOA);
    const org = await openAs(browser, owner, '/org');
    await org
      .getByRole('row', { name: /vo\.lan@lumora\.vn/ })
      .getByRole('button', { name: 'Thao tác khác' })
      .click();
    await org.getByRole('menuitem', { name: 'Gỡ' }).click();
    await org
      .getByRole('alertdialog', { name: 'Gỡ thành viên khỏi tổ chức?' })
      .getByRole('button', { name: 'Gỡ thành viên' })
      .click();
    await toast(org, 'Đã gỡ Võ Thị Lan khỏi tổ chức.');
    await org.context().close();

    // Without a reload her window leaves the workspace and says why.
    await toast(page, 'Đã chuyển về không gian của bạn.');
    const warning = page.locator('[data-sonner-toast]').filter({ hasText: 'Bạn không còn quyền' });
    expect(await warning.first().innerText()).toContain('Bạn không còn quyền truy cập');
    await page.waitForURL(`${pageOrigin}/`);
    await expect
      .poll(() => page.evaluate(() => localStorage.getItem('lumora.space')))
      .toContain('"personal"');
    expect(await page.getByRole('heading', { name: 'Tài khoản học viên của bạn' }).count()).toBe(0);
    await expectAxeClean(page);
    await page.context().close();
  });
});
