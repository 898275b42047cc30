// The media library in Chromium against the built page and the stand-in service: a teacher
// uploads a 30 MB video by the resumable path through a dropped connection and the upload goes
// on from where it broke; the entry is renamed, hidden and restored; a teacher who may only read
// sees no write actions and the service refuses a write.
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser } from 'playwright-core';
import { serviceOrigin, type ApiSession } from '../support/api';
import { launchChromium } from '../support/chromium';
import {
  SAO_MAI,
  api,
  dev,
  expectAxeClean,
  openAs as openIn,
  sessionIn,
  toast,
} from './staff-helpers';

const MiB = 1024 * 1024;
const VIDEO_BYTES = 30 * MiB;
/** Small requests, so that the 30 MB file spans six of them. */
const CHUNK = 5 * MiB;

let browser: Browser;
let folder: string;
beforeAll(async () => {
  browser = await launchChromium();
  folder = await mkdtemp(join(tmpdir(), 'lumora-media-e2e-'));
});
afterAll(async () => {
  await browser?.close();
  if (folder) await rm(folder, { recursive: true, force: true });
});

const openAs = (session: ApiSession, path: string) => openIn(browser, session, path);

interface Counters {
  received: number;
  offset: number;
  sizeBytes: number;
  creations: number;
  patches: number;
  status: string;
}

describe('media library', () => {
  test('a teacher uploads a video through a dropped connection, renames, hides and restores it', async () => {
    const fileName = `bai-giang-${Date.now()}.mp4`;
    const path = join(folder, fileName);
    const bytes = Buffer.alloc(VIDEO_BYTES);
    for (let i = 0; i < bytes.length; i += 4096) bytes.writeUInt32BE(i, i);
    await writeFile(path, bytes);

    expect(
      (await dev('POST', '/media/capabilities', { videoUpload: 'tus', tusChunkSize: CHUNK }))
        .status,
    ).toBe(200);
    // The third request breaks after 1 MiB of its body has arrived.
    await dev('POST', '/media/drop-next-patch', { afterBytes: MiB, skipPatches: 2 });

    const teacher = await sessionIn('vo.lan@lumora.vn');
    const page = await openAs(teacher, '/admin/media');
    await page.getByRole('heading', { level: 1, name: 'Thư viện media' }).waitFor();
    await page.getByRole('table', { name: 'Thư viện media' }).waitFor();
    await expectAxeClean(page);

    await page.getByRole('button', { name: 'Tải lên', exact: true }).click();
    const dialog = page.getByRole('dialog', { name: 'Tải lên thư viện' });
    await dialog.waitFor();
    await expectAxeClean(page);
    await dialog.getByLabel('Chọn tệp tải lên').setInputFiles(path);
    await dialog.getByLabel('Đã tải lên').waitFor({ timeout: 45_000 });

    const [entry] = (await dev<{ id: string }[]>('GET', `/media/by-name?fileName=${fileName}`)).body
      .data;
    const counters = (await dev<Counters>('GET', `/media/${entry!.id}/received`)).body.data;
    expect(counters).toMatchObject({ offset: VIDEO_BYTES, sizeBytes: VIDEO_BYTES, creations: 1 });
    // Six requests plus the one that broke; the bytes that arrived before the break were kept,
    // so the upload went on from there instead of sending the file again from zero.
    expect(counters.patches).toBe(7);
    expect(counters.received).toBeGreaterThanOrEqual(VIDEO_BYTES);
    expect(counters.received).toBeLessThan(VIDEO_BYTES + CHUNK);

    // Once nothing is uploading the close icon is back beside the footer's "Đóng".
    await dialog.getByRole('button', { name: 'Đóng', exact: true }).first().click();
    await dialog.waitFor({ state: 'hidden' });
    await dev('POST', `/media/${entry!.id}/advance`, { to: 'ready' });

    // Rename in the detail sheet; a click on "Lưu" saves.
    const title = fileName.replace(/\.mp4$/, '');
    await page.getByRole('row', { name: title }).click();
    const sheet = page.getByRole('dialog', { name: title });
    await sheet.waitFor();
    await sheet.getByRole('button', { name: `Sửa tên ${title}` }).click();
    await sheet.getByRole('textbox', { name: 'Tên hiển thị' }).fill('Bài giảng mạch số 30 MB');
    await sheet.getByRole('button', { name: 'Lưu', exact: true }).click();
    await toast(page, 'Đã đổi tên.');
    await page.getByRole('dialog', { name: 'Bài giảng mạch số 30 MB' }).waitFor();
    await expectAxeClean(page);

    // Hide from the sheet, find it under "Đã ẩn", restore it from the row menu.
    await page.getByRole('button', { name: 'Ẩn khỏi thư viện' }).click();
    await toast(page, 'Đã ẩn khỏi thư viện.');
    await page
      .getByRole('dialog', { name: 'Bài giảng mạch số 30 MB' })
      .waitFor({ state: 'hidden' });
    await expect
      .poll(() => page.getByRole('row', { name: 'Bài giảng mạch số 30 MB' }).count())
      .toBe(0);
    await page.getByRole('tab', { name: 'Đã ẩn' }).click();
    const hiddenRow = page.getByRole('row', { name: 'Bài giảng mạch số 30 MB' });
    await hiddenRow.waitFor();
    await hiddenRow.getByRole('button', { name: 'Thao tác khác: Bài giảng mạch số 30 MB' }).click();
    await page.getByRole('menuitem', { name: 'Khôi phục' }).click();
    await toast(page, 'Đã khôi phục vào thư viện.');
    await page.getByRole('tab', { name: 'Thư viện' }).click();
    await page.getByRole('row', { name: 'Bài giảng mạch số 30 MB' }).waitFor();
    await page.context().close();
  });

  test('a teacher who may only read sees no write actions and the service refuses a write', async () => {
    // An entry of the second organization, added by a teacher who may edit there.
    const editor = await sessionIn('pham.nam@lumora.vn');
    const name = `so-do-khoi-${Date.now()}`;
    const form = new FormData();
    form.append(
      'file',
      new Blob([Buffer.from('GIF89a-test')], { type: 'image/gif' }),
      `${name}.gif`,
    );
    const uploaded = await fetch(`${serviceOrigin}/api/v1/media/upload?purpose=lecture`, {
      method: 'POST',
      headers: { authorization: `Bearer ${editor.accessToken}` },
      body: form,
    });
    expect(uploaded.status).toBe(201);
    const { id } = ((await uploaded.json()) as { data: { id: string } }).data;

    const viewer = await sessionIn('le.thu@lumora.vn', SAO_MAI);
    const page = await openAs(viewer, '/admin/media');
    const row = page.getByRole('row', { name });
    await row.waitFor();
    expect(await page.getByRole('button', { name: 'Tải lên', exact: true }).count()).toBe(0);
    expect(await page.getByRole('button', { name: /^Thao tác khác/ }).count()).toBe(0);
    await row.click();
    const sheet = page.getByRole('dialog', { name });
    await sheet.waitFor();
    for (const name of [/^Sửa tên/, /Ẩn khỏi thư viện/, /Xoá vĩnh viễn/]) {
      expect(await sheet.getByRole('button', { name }).count()).toBe(0);
    }
    await expectAxeClean(page);

    const forced = await api<{ message: string }>(viewer, 'PATCH', `/media/${id}`, {
      title: 'Đổi',
    });
    expect(forced.status).toBe(403);
    expect(forced.body.message).toBe('Edit permission required');
    await page.context().close();
  });
});
