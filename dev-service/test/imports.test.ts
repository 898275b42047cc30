import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { classesOf } from '../src/imports/classes.js';
import { CsvSyntaxError, decodeCsv, parseCsv, type Delimiter } from '../src/imports/csv.js';
import { ORG_IDS } from '../src/store/seed.js';
import { EMAILS, startService, type Service } from './harness.js';

// eslint-disable-next-line @typescript-eslint/no-explicit-any
type Json = any;

const cellsOf = (text: string, delimiter: Delimiter = ',') =>
  parseCsv(text, delimiter).map((r) => r.cells);

describe('CSV reader', () => {
  it.each([
    {
      name: 'comma, LF',
      text: 'a,b\n1,2',
      delimiter: ',',
      rows: [
        ['a', 'b'],
        ['1', '2'],
      ],
    },
    {
      name: 'CRLF and final break',
      text: 'a,b\r\n1,2\r\n',
      delimiter: ',',
      rows: [
        ['a', 'b'],
        ['1', '2'],
      ],
    },
    {
      name: 'semicolon keeps commas',
      text: 'a;b\n1,5;2',
      delimiter: ';',
      rows: [
        ['a', 'b'],
        ['1,5', '2'],
      ],
    },
    {
      name: 'tab',
      text: 'a\tb\n1\t2',
      delimiter: '\t',
      rows: [
        ['a', 'b'],
        ['1', '2'],
      ],
    },
    {
      name: 'wrong delimiter gives one cell',
      text: 'a;b\n1;2',
      delimiter: ',',
      rows: [['a;b'], ['1;2']],
    },
    {
      name: 'quoted delimiter, doubled quote, newline',
      text: 'a,b\n"Hà Nội, VN","nói ""chào""\r\nnhé"\n',
      delimiter: ',',
      rows: [
        ['a', 'b'],
        ['Hà Nội, VN', 'nói "chào"\r\nnhé'],
      ],
    },
    {
      name: 'empty cells kept',
      text: 'a,,c\n,,\n',
      delimiter: ',',
      rows: [
        ['a', '', 'c'],
        ['', '', ''],
      ],
    },
    { name: 'blank lines skipped', text: 'a\n\n\r\nb\n', delimiter: ',', rows: [['a'], ['b']] },
    { name: 'quoted empty cell is a row', text: '""\n', delimiter: ',', rows: [['']] },
    {
      name: 'quote inside a bare cell is literal',
      text: 'a"b,c',
      delimiter: ',',
      rows: [['a"b', 'c']],
    },
    {
      name: 'byte-order mark dropped',
      text: '\uFEFFemail,x',
      delimiter: ',',
      rows: [['email', 'x']],
    },
    { name: 'empty file', text: '', delimiter: ',', rows: [] },
  ] as const)('$name', ({ text, delimiter, rows }) => {
    expect(cellsOf(text, delimiter)).toEqual(rows);
  });

  it('numbers each record by the line it starts on, past breaks inside quotes', () => {
    const records = parseCsv('h\n"x\ny"\n\nz\n', ',');
    expect(records.map((r) => [r.line, r.cells[0]])).toEqual([
      [1, 'h'],
      [2, 'x\ny'],
      [5, 'z'],
    ]);
  });

  it('refuses a quote that never closes, naming its line', () => {
    expect(() => parseCsv('a\n"b,c\nd', ',')).toThrow(CsvSyntaxError);
    try {
      parseCsv('a\n"b,c\nd', ',');
    } catch (error) {
      expect((error as CsvSyntaxError).line).toBe(2);
    }
  });

  it('decodes UTF-8 with or without a byte-order mark and refuses other encodings', () => {
    const plain = Buffer.from('họ_tên\nNguyễn', 'utf8');
    const withBom = Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), plain]);
    expect(decodeCsv(withBom)).toBe('họ_tên\nNguyễn');
    expect(decodeCsv(plain)).toBe('họ_tên\nNguyễn');
    // "Nguy\xea n" in a Windows code page is not valid UTF-8.
    expect(() => decodeCsv(Buffer.from([0x4e, 0x67, 0x75, 0x79, 0xea, 0x6e]))).toThrow();
  });
});

// ---------------------------------------------------------------------------------------------
// Import jobs through the real service on loopback.

let svc: Service;
let owner: string;
let saoMaiTeacher: string;

beforeAll(async () => {
  svc = await startService();
  owner = (await svc.signIn(EMAILS.owner)).accessToken;
  // le.thu teaches in Bách khoa and Sao Mai; here she may edit in Sao Mai, and her token is
  // bound to it, so only the organization of a job stands between her and it.
  const leThuId = svc.ctx.db.findUserByEmail(EMAILS.twoOrgTeacher)!.id;
  svc.ctx.db.membership(leThuId, ORG_IDS.saoMai)!.permission = 'edit';
  const leThu = (await svc.signIn(EMAILS.twoOrgTeacher)).accessToken;
  saoMaiTeacher = (
    await svc.api('POST', '/auth/context', { token: leThu, body: { orgId: ORG_IDS.saoMai } })
  ).body.data.accessToken;
});
afterAll(() => svc.close());

async function upload(
  kind: string,
  content: string | Uint8Array,
  delimiter: string | null = ',',
  token = owner,
): Promise<{ status: number; body: Json }> {
  const form = new FormData();
  form.append('importerType', kind);
  if (delimiter !== null) form.append('delimiter', delimiter);
  const bytes = typeof content === 'string' ? content : Buffer.from(content);
  form.append('file', new Blob([bytes], { type: 'text/csv' }), 'nhap.csv');
  const response = await fetch(`${svc.base}/api/v1/imports`, {
    method: 'POST',
    headers: { authorization: `Bearer ${token}` },
    body: form,
  });
  return { status: response.status, body: await response.json() };
}

/** Polls as the page does until the job ends; every answer seen along the way is kept. */
async function follow(id: string, token = owner): Promise<{ job: Json; seen: Json[] }> {
  const seen: Json[] = [];
  for (;;) {
    const reply = await svc.api('GET', `/imports/${id}`, { token });
    expect(reply.status).toBe(200);
    seen.push(reply.body.data);
    if (reply.body.data.status === 'completed' || reply.body.data.status === 'failed') {
      return { job: reply.body.data, seen };
    }
    await new Promise((resolve) => setTimeout(resolve, 5));
  }
}

async function runImport(kind: string, content: string | Uint8Array, delimiter = ',') {
  const started = await upload(kind, content, delimiter);
  expect(started.status).toBe(202);
  return (await follow(started.body.data.id)).job;
}

async function reportOf(id: string, token = owner) {
  const response = await fetch(`${svc.base}/api/v1/imports/${id}/errors`, {
    headers: { authorization: `Bearer ${token}` },
  });
  return {
    status: response.status,
    // Decoded by hand: `text()` would drop the byte-order mark the report must start with.
    text: new TextDecoder('utf-8', { ignoreBOM: true }).decode(await response.arrayBuffer()),
    type: response.headers.get('content-type'),
  };
}

const counts = (job: Json) => ({
  status: job.status,
  totalRows: job.totalRows,
  processedRows: job.processedRows,
  succeededRows: job.succeededRows,
  skippedRows: job.skippedRows,
  failedRows: job.failedRows,
});

describe('learner import', () => {
  it('creates members from good rows, reports bad ones and never keeps a password in clear', async () => {
    const file =
      '\uFEFFemail,full_name,date_of_birth,phone,occupation,school\r\n' +
      'moi.mot@example.com,Nguyễn Văn An,2002-03-15,,Sinh viên,"Đại học Bách Khoa, TP.HCM"\r\n' +
      'MOI.HAI@example.com,"Trần Thị ""Bích"" Ngọc",2003-07-22,0901234567,Người đi làm,Đại học Mở\r\n' +
      `${EMAILS.learner},Đã có,,,,\r\n` +
      'moi.mot@example.com,Lặp lại,,,,\r\n' +
      'khong-phai-email,=HYPERLINK("http://x"),,,,\r\n' +
      'moi.ba@example.com,,,,,\r\n' +
      'moi.bon@example.com,Ngày sai,2003-02-30,,,\r\n' +
      'moi.nam@example.com,Nghề lạ,,,phi hành gia,\r\n';
    const job = await runImport('students', file);
    expect(counts(job)).toEqual({
      status: 'completed',
      totalRows: 8,
      processedRows: 8,
      succeededRows: 2,
      skippedRows: 2,
      failedRows: 4,
    });
    expect(job.hasErrorReport).toBe(true);

    const { db } = svc.ctx;
    const hai = db.findUserByEmail('moi.hai@example.com')!;
    expect(hai).toMatchObject({ fullName: 'Trần Thị "Bích" Ngọc', phone: '0901234567' });
    expect(hai.passwordHash).toMatch(/^scrypt\$/);
    expect(db.membership(hai.id, ORG_IDS.bachKhoa)).toMatchObject({
      role: 'student',
      active: true,
    });
    const mot = db.findUserByEmail('moi.mot@example.com')!;
    expect(db.studentProfiles.get(mot.id)).toMatchObject({
      dob: '2002-03-15',
      occupation: 'student',
      institution: 'Đại học Bách Khoa, TP.HCM',
    });
    for (const address of ['moi.ba@example.com', 'moi.bon@example.com', 'moi.nam@example.com']) {
      expect(db.findUserByEmail(address)).toBeUndefined();
    }
    // Nothing printed mentions the new accounts: no invitation line can leak a password.
    expect(svc.mailLines.join('\n')).not.toContain('moi.hai@example.com');

    const report = await reportOf(job.id);
    expect(report.status).toBe(200);
    expect(report.type).toMatch(/^text\/csv/);
    expect(report.text.startsWith('\uFEFFline,email,full_name,')).toBe(true);
    const lines = parseCsv(report.text, ',');
    expect(lines.slice(1).map((r) => [r.cells[0], r.cells.at(-2)])).toEqual([
      ['4', 'Bỏ qua'],
      ['5', 'Bỏ qua'],
      ['6', 'Lỗi'],
      ['7', 'Lỗi'],
      ['8', 'Lỗi'],
      ['9', 'Lỗi'],
    ]);
    // A cell a spreadsheet would run as a formula comes back as text.
    expect(lines[3]!.cells[2]).toBe('\'=HYPERLINK("http://x")');
  });

  it('lets polls watch the counters move while a long file runs', async () => {
    const rows = Array.from({ length: 40 }, (_, i) => `tien.do${i}@example.com,Học viên ${i}`);
    const started = await upload('students', ['email,full_name', ...rows].join('\n'));
    expect(started.body.data).toMatchObject({ processedRows: 0, hasErrorReport: false });
    // The answer comes before the file is read: the row count is not known yet.
    expect(started.body.data.totalRows).toBeUndefined();
    const { job, seen } = await follow(started.body.data.id);
    expect(counts(job)).toMatchObject({ status: 'completed', succeededRows: 40 });
    const processed = seen.map((s) => s.processedRows as number);
    expect(processed).toEqual([...processed].sort((a, b) => a - b));
    expect(
      seen.some((s) => s.status === 'running' && s.processedRows > 0 && s.processedRows < 40),
    ).toBe(true);
  });

  it.each([
    {
      name: 'semicolon with quoted semicolons',
      delimiter: ';',
      file: 'email;full_name;school\nchamphay@example.com;"Lê; Văn";"A; B"\n',
      want: { status: 'completed', succeededRows: 1, failedRows: 0 },
    },
    {
      name: 'tab, header in other case and order',
      delimiter: '\t',
      file: 'Full_Name\t EMAIL \nTab Một\ttab.mot@example.com',
      want: { status: 'completed', succeededRows: 1, failedRows: 0 },
    },
    {
      name: 'newline inside a quoted cell',
      delimiter: ',',
      file: 'email,full_name,school\nxuongdong@example.com,Xuống Dòng,"Trường A\nCơ sở 2"',
      want: { status: 'completed', succeededRows: 1 },
    },
    {
      name: 'unquoted comma splits a row',
      delimiter: ',',
      file: 'email,full_name\ndu.cot@example.com,Lê,Văn,Tám',
      want: { status: 'completed', succeededRows: 0, failedRows: 1 },
    },
    {
      name: 'rows of empty cells left by a spreadsheet',
      delimiter: ',',
      file: 'email,full_name\r\nrong.cuoi@example.com,Rỗng Cuối\r\n,\r\n , \r\n',
      want: { status: 'completed', totalRows: 1, succeededRows: 1, failedRows: 0 },
    },
    {
      name: 'header only',
      delimiter: ',',
      file: 'email,full_name\r\n',
      want: { status: 'completed', totalRows: 0, processedRows: 0 },
    },
    {
      name: 'wrong delimiter',
      delimiter: ',',
      file: 'email;full_name\nsai@example.com;Sai',
      want: {
        status: 'failed',
        errorMessage: 'Không đọc được dòng tiêu đề với dấu phân cách đã chọn.',
      },
    },
    {
      name: 'missing required column',
      delimiter: ',',
      file: 'email,phone\nthieu@example.com,0901234567',
      want: { status: 'failed', errorMessage: 'Thiếu cột bắt buộc: full_name.' },
    },
    {
      name: 'empty file',
      delimiter: ',',
      file: '',
      want: { status: 'failed', errorMessage: 'File trống: thiếu dòng tiêu đề.' },
    },
    {
      name: 'unclosed quote',
      delimiter: ',',
      file: 'email,full_name\nmo@example.com,"Chưa đóng',
      want: { status: 'failed', errorMessage: 'Dòng 2: dấu ngoặc kép chưa được đóng.' },
    },
    {
      name: 'not UTF-8',
      delimiter: ',',
      file: Uint8Array.from([...Buffer.from('email,full_name\nx@example.com,Nguy'), 0xea, 0x6e]),
      want: { status: 'failed', errorMessage: 'File không phải văn bản UTF-8.' },
    },
  ] as { name: string; delimiter: string; file: string | Uint8Array; want: Json }[])(
    '$name',
    async ({ file, delimiter, want }) => {
      const job = await runImport('students', file, delimiter);
      expect(job).toMatchObject(want);
      if (want.status === 'failed') expect(job.hasErrorReport).toBe(false);
    },
  );
});

describe('class import', () => {
  it('creates draft classes with members and refuses bad references', async () => {
    const course = [...svc.ctx.db.learning.courses.values()].find(
      (c) => c.orgId === ORG_IDS.bachKhoa && c.deletedAt === null,
    )!;
    const file = [
      'name,code,course,teacher_email,start_date,end_date,is_public,members',
      `Lớp Một,LOP01,${course.title.toUpperCase()},${EMAILS.twoOrgTeacher},2026-09-01,2026-12-31,TRUE,"${EMAILS.learner}; ${EMAILS.neverSignedIn}"`,
      'Lớp Trùng,lop01,,,,,,',
      'Lớp Khoá Lạ,,khong-co-khoa-nay,,,,,',
      `Lớp Thầy Lạ,,,${EMAILS.learner},,,,`,
      'Lớp Ngược,,,,2026-12-31,2026-09-01,,',
      'Lớp Người Lạ,,,,,,,nguoi.la@example.com',
      'Lớp Cờ,,,,,,có,',
    ].join('\n');
    const job = await runImport('classes', file);
    expect(counts(job)).toMatchObject({ succeededRows: 1, failedRows: 6 });
    const made = classesOf(svc.ctx.db).filter((c) => c.orgId === ORG_IDS.bachKhoa);
    expect(made).toHaveLength(1);
    const db = svc.ctx.db;
    expect(made[0]).toMatchObject({
      name: 'Lớp Một',
      code: 'LOP01',
      status: 'draft',
      isPublic: true,
      courseId: course.id,
      teacherId: db.findUserByEmail(EMAILS.twoOrgTeacher)!.id,
      memberIds: [
        db.findUserByEmail(EMAILS.learner)!.id,
        db.findUserByEmail(EMAILS.neverSignedIn)!.id,
      ],
    });
  });
});

describe('a long file', () => {
  it('runs all of 10 000 rows and finds the one bad row among them', async () => {
    const rows = Array.from({ length: 10_000 }, (_, i) =>
      i === 7_777 ? 'Lớp Sai,,,,2026-13-01,,,' : `Lớp số ${i},DAI${i},,,,,,`,
    );
    const job = await runImport(
      'classes',
      ['name,code,course,teacher_email,start_date,end_date,is_public,members', ...rows].join(
        '\r\n',
      ),
    );
    expect(counts(job)).toEqual({
      status: 'completed',
      totalRows: 10_000,
      processedRows: 10_000,
      succeededRows: 9_999,
      skippedRows: 0,
      failedRows: 1,
    });
    const report = parseCsv((await reportOf(job.id)).text, ',');
    expect(report.slice(1).map((r) => r.cells[0])).toEqual(['7779']);
  });
});

describe('enrollment import', () => {
  it('grants course, chapter and lecture access and skips grants already held', async () => {
    const { db } = svc.ctx;
    const { learning } = db;
    const course = [...learning.courses.values()].find(
      (c) =>
        c.orgId === ORG_IDS.bachKhoa &&
        c.deletedAt === null &&
        [...learning.chapters.values()].some((ch) => ch.courseId === c.id),
    )!;
    const chapter = [...learning.chapters.values()].find((c) => c.courseId === course.id)!;
    const lecture = [...learning.lectures.values()].find((l) => l.chapterId === chapter.id)!;
    const slug = course.title
      .normalize('NFD')
      .replace(/\p{M}/gu, '')
      .replace(/đ/gi, 'd')
      .toLowerCase()
      .replace(/[^a-z0-9]+/g, '-')
      .replace(/^-|-$/g, '');
    const newcomer = await runImport('students', 'email,full_name\nghidanh@example.com,Ghi Danh');
    expect(newcomer.succeededRows).toBe(1);
    const file = [
      'student_email,course,chapter,lecture,term_start,term_end',
      `ghidanh@example.com,${slug},,,2026-09-01,2026-12-31`,
      `ghidanh@example.com,${course.id},"${chapter.title}",,,`,
      `ghidanh@example.com,${course.title},,${lecture.title},,`,
      `ghidanh@example.com,${slug},,,,`,
      `nguoi.la@example.com,${slug},,,,`,
      `ghidanh@example.com,khong-co-khoa-nay,,,,`,
      `ghidanh@example.com,${slug},Chương không có,,,`,
      `ghidanh@example.com,${slug},,,2026-12-31,2026-09-01`,
    ].join('\n');
    const job = await runImport('enrollments', file);
    expect(counts(job)).toMatchObject({ succeededRows: 3, skippedRows: 1, failedRows: 4 });
    const userId = db.findUserByEmail('ghidanh@example.com')!.id;
    const grants = learning.enrollments.filter((e) => e.userId === userId);
    expect(grants.map((g) => [g.resourceType, g.resourceId, g.termStart, g.termEnd])).toEqual([
      ['course', course.id, '2026-09-01', '2026-12-31'],
      ['chapter', chapter.id, '2026-03-02', null],
      ['lecture', lecture.id, '2026-03-02', null],
    ]);
  });
});

describe('who sees a job', () => {
  it('keeps a job and its report to the organization it was started in', async () => {
    const job = await runImport('students', 'email,full_name\n,Thiếu Email');
    expect(job.failedRows).toBe(1);
    expect((await svc.api('GET', `/imports/${job.id}`, { token: saoMaiTeacher })).status).toBe(404);
    expect((await reportOf(job.id, saoMaiTeacher)).status).toBe(404);
    expect((await reportOf(job.id)).status).toBe(200);
  });

  it('lets a platform administrator import into any organization, members into their own only', async () => {
    const admin = (await svc.signIn(EMAILS.admin)).accessToken;
    const context = (token: string, orgId: string) =>
      svc.api('POST', '/auth/context', { token, body: { orgId } });
    const switched = await context(admin, ORG_IDS.saoMai);
    expect(switched.status).toBe(200);
    expect(switched.body.data.org).toMatchObject({ orgId: ORG_IDS.saoMai, role: 'admin' });
    const token = switched.body.data.accessToken;
    const started = await upload(
      'students',
      'email,full_name\nquan.tri.nhap@example.com,Quản Trị Nhập',
      ',',
      token,
    );
    expect(started.status).toBe(202);
    expect((await follow(started.body.data.id, token)).job.succeededRows).toBe(1);
    const added = svc.ctx.db.findUserByEmail('quan.tri.nhap@example.com')!;
    expect(svc.ctx.db.membership(added.id, ORG_IDS.saoMai)).toMatchObject({ role: 'student' });

    expect((await context(owner, ORG_IDS.saoMai)).status).toBe(403);
    expect((await context(admin, '0b6f3c1e-1a2b-4c3d-8e4f-0000000000ff')).status).toBe(403);
  });

  it('answers 404 for the report of a job where every row went through', async () => {
    const job = await runImport('students', 'email,full_name\nsach.se@example.com,Sạch Sẽ');
    expect(job).toMatchObject({ succeededRows: 1, hasErrorReport: false });
    expect((await reportOf(job.id)).status).toBe(404);
  });

  it.each([
    { name: 'unknown kind', kind: 'teachers', delimiter: ',' },
    { name: 'unknown delimiter', kind: 'students', delimiter: '|' },
  ])('refuses an upload with an $name', async ({ kind, delimiter }) => {
    expect((await upload(kind, 'email,full_name', delimiter)).status).toBe(400);
  });
});
