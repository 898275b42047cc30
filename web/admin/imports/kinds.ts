// What each import kind says and the template file it hands out. The service reads the files; the
// page only needs the texts, the column guide and a sample to start from.
import {
  IMPORT_COLUMNS,
  REQUIRED_IMPORT_COLUMNS,
  type ImportDelimiter,
  type ImportKind,
} from '../../core/contract/imports';

export interface ImportColumn {
  name: string;
  required: boolean;
  note: string;
}

export interface ImportKindConfig {
  importerType: ImportKind;
  button: string;
  title: string;
  description: (orgName: string) => string;
  confirmTitle: string;
  confirmText: string;
  checkbox: string;
  running: string;
  successToast: string;
  allGoodTitle: string;
  allGoodText: string;
  skippedLabel: string;
  templateFile: string;
  columns: ImportColumn[];
  /** Sample rows of the template, one array of cells per row, in column order. */
  sampleRows: string[][];
}

const NOTES: Record<ImportKind, Record<string, string>> = {
  students: {
    email: 'Email đăng nhập',
    full_name: 'Họ và tên',
    date_of_birth: 'YYYY-MM-DD',
    phone: 'Số điện thoại',
    occupation: 'Nghề nghiệp',
    school: 'Nơi học tập / công tác',
  },
  classes: {
    name: 'Tên lớp',
    code: 'Mã lớp (không trùng)',
    course: 'Slug hoặc tên khoá học',
    teacher_email: 'Email giảng viên (thành viên)',
    start_date: 'YYYY-MM-DD',
    end_date: 'YYYY-MM-DD',
    is_public: 'true / false',
    members: 'Email học viên, cách nhau “;”',
  },
  enrollments: {
    student_email: 'Email học viên (thành viên)',
    course: 'Slug hoặc tên khoá học',
    chapter: 'Tên chương trong khoá',
    lecture: 'Tiêu đề bài giảng',
    term_start: 'YYYY-MM-DD',
    term_end: 'YYYY-MM-DD',
  },
};

function columnsOf(kind: ImportKind): ImportColumn[] {
  const required: readonly string[] = REQUIRED_IMPORT_COLUMNS[kind];
  return IMPORT_COLUMNS[kind].map((name) => ({
    name,
    required: required.includes(name),
    note: NOTES[kind][name] ?? '',
  }));
}

export const IMPORT_KINDS: Record<ImportKind, ImportKindConfig> = {
  students: {
    importerType: 'students',
    button: 'Nhập CSV học viên',
    title: 'Nhập học viên từ CSV',
    description: (orgName) =>
      `Thêm hàng loạt học viên vào tổ chức “${orgName}”. Email chưa có tài khoản sẽ được tạo và nhận thư mời kèm mật khẩu tạm thời; email đã có sẽ được thêm làm học viên.`,
    confirmTitle: 'Xác nhận gửi thư mời',
    confirmText: 'Mọi email mới sẽ nhận thư mời kèm mật khẩu tạm thời qua email.',
    checkbox: 'Tôi đồng ý tạo tài khoản mới và gửi thư mời tới các email chưa có trên nền tảng.',
    running: 'Đang nhập học viên…',
    successToast: 'Đã hoàn tất việc nhập học viên.',
    allGoodTitle: 'Đã nhập toàn bộ học viên',
    allGoodText: 'Tất cả học viên đều được xử lý thành công.',
    skippedLabel: 'Bỏ qua (đã có thành viên / trùng)',
    templateFile: 'mau-import-hoc-vien.csv',
    columns: columnsOf('students'),
    sampleRows: [
      [
        'an.nguyen@example.com',
        'Nguyễn Văn An',
        '2002-03-15',
        '',
        'Sinh viên',
        'Đại học Bách Khoa TP.HCM',
      ],
      [
        'ngoc.tran@example.com',
        'Trần Thị Bích Ngọc',
        '2003-07-22',
        '0901234567',
        'Sinh viên',
        'Đại học Mở TP.HCM',
      ],
    ],
  },
  classes: {
    importerType: 'classes',
    button: 'Nhập CSV lớp học',
    title: 'Nhập lớp học từ CSV',
    description: () =>
      'Tạo hàng loạt lớp học từ file CSV. Mỗi dòng là một lớp; lớp luôn được tạo ở trạng thái nháp.',
    confirmTitle: 'Tạo lớp mới',
    confirmText: 'Mỗi dòng tạo một lớp mới. Nếu mã lớp đã tồn tại, dòng đó sẽ bị báo lỗi.',
    checkbox: 'Tôi hiểu thao tác này tạo lớp mới và không cập nhật lớp đang có.',
    running: 'Đang nhập lớp học…',
    successToast: 'Đã hoàn tất việc nhập lớp học.',
    allGoodTitle: 'Đã nhập toàn bộ lớp học',
    allGoodText: 'Tất cả lớp học đều được tạo thành công.',
    skippedLabel: 'Bỏ qua',
    templateFile: 'mau-import-lop-hoc.csv',
    columns: columnsOf('classes'),
    sampleRows: [
      [
        'Lớp Thiết kế số 01',
        'KTS01',
        'khoa-hoc-mau',
        'giangvien@example.com',
        '2026-09-01',
        '2026-12-31',
        'false',
        'an.nguyen@example.com;ngoc.tran@example.com',
      ],
    ],
  },
  enrollments: {
    importerType: 'enrollments',
    button: 'Nhập CSV ghi danh',
    title: 'Nhập ghi danh từ CSV',
    description: () =>
      'Cấp quyền truy cập khoá học, chương hoặc bài giảng cho học viên từ file CSV. Học viên phải đã là thành viên của tổ chức.',
    confirmTitle: 'Cấp quyền truy cập',
    confirmText: 'Mỗi dòng cấp quyền cho một học viên. Ghi danh đã tồn tại sẽ được bỏ qua.',
    checkbox: 'Tôi hiểu thao tác này cấp quyền truy cập nội dung cho các học viên trong file.',
    running: 'Đang nhập ghi danh…',
    successToast: 'Đã hoàn tất việc nhập ghi danh.',
    allGoodTitle: 'Đã nhập toàn bộ ghi danh',
    allGoodText: 'Tất cả ghi danh đều được tạo thành công.',
    skippedLabel: 'Bỏ qua',
    templateFile: 'mau-import-ghi-danh.csv',
    columns: columnsOf('enrollments'),
    sampleRows: [
      ['an.nguyen@example.com', 'khoa-hoc-mau', '', '', '2026-09-01', '2026-12-31'],
      ['ngoc.tran@example.com', 'khoa-hoc-mau', 'Chương 1', '', '', ''],
    ],
  },
};

export const DELIMITERS: readonly { value: ImportDelimiter; label: string }[] = [
  { value: ',', label: 'Dấu phẩy (,)' },
  { value: ';', label: 'Dấu chấm phẩy (;)' },
  { value: '\t', label: 'Tab' },
];

/** The header row, then the samples, joined by single line feeds with none after the last row. */
export function templateText(kind: ImportKind): string {
  const config = IMPORT_KINDS[kind];
  return [config.columns.map((c) => c.name), ...config.sampleRows]
    .map((cells) => cells.join(','))
    .join('\n');
}

/** Only the name is checked: the service reads and judges the content. */
export const isCsvName = (name: string): boolean => name.toLowerCase().endsWith('.csv');

const BOM = '\uFEFF';
export const withBom = (text: string): string => (text.startsWith(BOM) ? text : BOM + text);

/**
 * Saves CSV text through the web engine's download, with a byte-order mark so spreadsheets read
 * the Vietnamese text as UTF-8. The text never touches storage: it goes from memory to the file.
 */
export function saveCsvText(text: string, fileName: string): void {
  const blob = new Blob([withBom(text)], { type: 'text/csv;charset=utf-8' });
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  link.rel = 'noopener';
  document.body.append(link);
  link.click();
  link.remove();
  window.setTimeout(() => URL.revokeObjectURL(url), 0);
}
