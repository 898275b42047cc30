// A few notifications in the demo accounts' inboxes, so the bell and the centre have something to
// show on a fresh start.
import type { Database } from '../store/database.js';
import { ORG_IDS } from '../store/seed.js';
import type { NotificationCenter } from './center.js';
import type { NotificationCategory } from '../../../web/core/contract/notifications.js';

interface SeedNotification {
  email: string;
  title: string;
  body?: string;
  category: NotificationCategory;
  actionUrl?: string;
  /** Age in hours. */
  hoursAgo: number;
  isRead: boolean;
}

const SEED: SeedNotification[] = [
  {
    email: 'hocvien.an@lumora.vn',
    title: 'Chào mừng bạn đến với Lumora',
    body: 'Khám phá các khoá học và bắt đầu học ngay hôm nay.',
    category: 'system',
    hoursAgo: 24 * 12,
    isRead: true,
  },
  {
    email: 'hocvien.an@lumora.vn',
    title: 'Lịch thi giữa kỳ Thiết kế số',
    body: 'Bài thi mở vào 8:00 sáng thứ Hai tuần tới.',
    category: 'exam',
    actionUrl: '/exams',
    hoursAgo: 5,
    isRead: false,
  },
  {
    email: 'hocvien.an@lumora.vn',
    title: 'Đã có điểm bài kiểm tra chương 1',
    category: 'score',
    hoursAgo: 30,
    isRead: false,
  },
  {
    email: 'chutruong.bk@lumora.vn',
    title: 'Có 2 tài khoản chờ duyệt',
    body: 'Xem và duyệt các yêu cầu đăng ký mới của tổ chức.',
    category: 'system',
    hoursAgo: 2,
    isRead: false,
  },
  {
    email: 'le.thu@lumora.vn',
    title: 'Bài thi cần chấm tay',
    body: 'Một bài tự luận đang chờ bạn chấm.',
    category: 'exam',
    hoursAgo: 3,
    isRead: false,
  },
  {
    email: 'admin@lumora.vn',
    title: 'Bảo trì hệ thống cuối tuần',
    body: 'Hệ thống tạm ngừng từ 23:00 đến 23:30 thứ Bảy.',
    category: 'system',
    hoursAgo: 48,
    isRead: true,
  },
];

export function seedNotifications(center: NotificationCenter, db: Database, now: number): void {
  for (const entry of SEED) {
    const user = db.findUserByEmail(entry.email);
    if (!user) continue;
    const orgId = db.membershipsOf(user.id)[0]?.orgId ?? ORG_IDS.lumora;
    const stored = center.notify(user.id, {
      title: entry.title,
      category: entry.category,
      orgId,
      ...(entry.body ? { body: entry.body } : {}),
      ...(entry.actionUrl ? { actionUrl: entry.actionUrl } : {}),
    });
    stored.createdAt = now - entry.hoursAgo * 3_600_000;
    stored.isRead = entry.isRead;
  }
}
