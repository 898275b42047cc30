import type { Institution, InstitutionType } from './types.js';

type Row = [name: string, city: string, domains: string[]];

// Schools and colleges with the e-mail domains their students receive; the
// academic e-mail approval rule matches addresses against them.
const SCHOOLS: Row[] = [
  ['Trường Đại học Bách khoa Hà Nội', 'Hà Nội', ['hust.edu.vn', 'sis.hust.edu.vn']],
  ['Trường Đại học Bách khoa – Đại học Quốc gia TP.HCM', 'TP. Hồ Chí Minh', ['hcmut.edu.vn']],
  ['Trường Đại học Bách khoa – Đại học Đà Nẵng', 'Đà Nẵng', ['dut.udn.vn']],
  ['Trường Đại học Công nghệ – Đại học Quốc gia Hà Nội', 'Hà Nội', ['vnu.edu.vn']],
  ['Trường Đại học Khoa học Tự nhiên – ĐHQG TP.HCM', 'TP. Hồ Chí Minh', ['hcmus.edu.vn']],
  [
    'Trường Đại học Công nghệ Thông tin – ĐHQG TP.HCM',
    'TP. Hồ Chí Minh',
    ['uit.edu.vn', 'gm.uit.edu.vn'],
  ],
  ['Trường Đại học Quốc tế – ĐHQG TP.HCM', 'TP. Hồ Chí Minh', ['hcmiu.edu.vn']],
  ['Học viện Công nghệ Bưu chính Viễn thông', 'Hà Nội', ['ptit.edu.vn', 'stu.ptit.edu.vn']],
  ['Học viện Kỹ thuật Quân sự', 'Hà Nội', ['mta.edu.vn']],
  ['Trường Đại học Giao thông Vận tải', 'Hà Nội', ['utc.edu.vn']],
  ['Trường Đại học Điện lực', 'Hà Nội', ['epu.edu.vn']],
  [
    'Trường Đại học Sư phạm Kỹ thuật TP.HCM',
    'TP. Hồ Chí Minh',
    ['hcmute.edu.vn', 'student.hcmute.edu.vn'],
  ],
  ['Trường Đại học Tôn Đức Thắng', 'TP. Hồ Chí Minh', ['tdtu.edu.vn', 'student.tdtu.edu.vn']],
  ['Trường Đại học Cần Thơ', 'Cần Thơ', ['ctu.edu.vn', 'student.ctu.edu.vn']],
  ['Trường Đại học Việt Đức', 'Bình Dương', ['vgu.edu.vn', 'student.vgu.edu.vn']],
  ['Trường Đại học Khoa học – Đại học Huế', 'Huế', ['husc.edu.vn']],
  ['Trường Đại học Kỹ thuật Công nghiệp – Đại học Thái Nguyên', 'Thái Nguyên', ['tnut.edu.vn']],
  ['Trường Đại học Quy Nhơn', 'Quy Nhơn', ['qnu.edu.vn']],
  ['Trường Đại học Vinh', 'Nghệ An', ['vinhuni.edu.vn']],
  ['Trường Cao đẳng Kỹ thuật Cao Thắng', 'TP. Hồ Chí Minh', ['caothang.edu.vn']],
  ['Trường Cao đẳng Công nghệ Thủ Đức', 'TP. Hồ Chí Minh', ['tdc.edu.vn']],
  ['Trường Cao đẳng Điện tử – Điện lạnh Hà Nội', 'Hà Nội', []],
  ['Trường Cao đẳng Kỹ thuật Lý Tự Trọng', 'TP. Hồ Chí Minh', ['lttc.edu.vn']],
  ['Trường Phổ thông Năng khiếu – ĐHQG TP.HCM', 'TP. Hồ Chí Minh', ['ptnk.edu.vn']],
  ['Trường THPT chuyên Hà Nội – Amsterdam', 'Hà Nội', []],
];

const COMPANIES: Row[] = [
  ['Công ty Vi mạch Sao Mai', 'Hà Nội', ['saomai-ic.vn']],
  ['Công ty TNHH Thiết kế Vi mạch Sông Hồng', 'Hà Nội', []],
  ['Công ty Cổ phần Bán dẫn Phương Nam', 'TP. Hồ Chí Minh', []],
  ['Công ty TNHH Kiểm thử Chip Đà Nẵng', 'Đà Nẵng', []],
  ['Công ty Cổ phần Điện tử Lạc Hồng', 'Bắc Ninh', []],
  ['Công ty TNHH Hệ thống Nhúng Trường Sơn', 'Hà Nội', []],
  ['Công ty Cổ phần Công nghệ Vi điện tử Cửu Long', 'Cần Thơ', []],
  ['Trung tâm Nghiên cứu Vi mạch Bắc Giang', 'Bắc Giang', []],
  ['Công ty TNHH Đóng gói Bán dẫn Tân Thuận', 'TP. Hồ Chí Minh', []],
  ['Công ty Cổ phần Giải pháp FPGA Hoà Lạc', 'Hà Nội', []],
  ['Công ty TNHH Thiết kế Mạch Tương tự Sài Gòn', 'TP. Hồ Chí Minh', []],
  ['Viện Kỹ thuật Điện tử và Vi mạch Miền Trung', 'Huế', []],
];

function rows(type: InstitutionType, list: Row[], first: number): Institution[] {
  return list.map(([name, city, domains], index) => ({
    id: `9c4e2d1a-3b5f-4e6a-8d7c-${(first + index).toString().padStart(12, '0')}`,
    name,
    type,
    city,
    domains,
  }));
}

export const SEED_INSTITUTIONS: Institution[] = [
  ...rows('school', SCHOOLS, 1),
  ...rows('company', COMPANIES, 101),
];
