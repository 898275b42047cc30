import { randomBytes } from 'node:crypto';
import { AVATARS } from '../cdn/layout.js';
import { hashPassword } from '../security/passwords.js';
import { Database } from './database.js';
import { SEED_INSTITUTIONS } from './seed-reference.js';
import type {
  AccountStatus,
  Membership,
  OrgRole,
  Permission,
  SignInSession,
  StudentProfile,
  TeacherProfile,
} from './types.js';

/** Every demo account signs in with this password (listed in the README). */
export const DEMO_PASSWORD = 'Lumora@123';

// Fixed identifiers so that end-to-end tests and bookmarks survive restarts.
export const ORG_IDS = {
  lumora: '0b6f3c1e-1a2b-4c3d-8e4f-000000000001',
  bachKhoa: '0b6f3c1e-1a2b-4c3d-8e4f-000000000002',
  saoMai: '0b6f3c1e-1a2b-4c3d-8e4f-000000000003',
} as const;

interface SeedMembership {
  org: keyof typeof ORG_IDS;
  role: OrgRole;
  permission?: Permission;
  isOwner?: boolean;
}

interface SeedUser {
  id: string;
  email: string;
  fullName: string;
  status: AccountStatus;
  platformAdmin?: boolean;
  phone?: string;
  memberships: SeedMembership[];
  /** E-mail of the staff account this learner account belongs to. */
  linkedTo?: string;
}

const userId = (n: number) => `5e3d1a2b-7c4f-4a6e-9b8d-${n.toString().padStart(12, '0')}`;

export const SEED_USERS: SeedUser[] = [
  {
    id: userId(1),
    email: 'admin@lumora.vn',
    fullName: 'Nguyễn Quản Trị',
    status: 'active',
    platformAdmin: true,
    phone: '0901 234 567',
    memberships: [{ org: 'lumora', role: 'admin', isOwner: true }],
  },
  {
    id: userId(2),
    email: 'chutruong.bk@lumora.vn',
    fullName: 'Trần Văn Hùng',
    status: 'active',
    memberships: [{ org: 'bachKhoa', role: 'admin', isOwner: true }],
  },
  {
    id: userId(3),
    email: 'le.thu@lumora.vn',
    fullName: 'Lê Thị Thu',
    status: 'active',
    memberships: [
      { org: 'bachKhoa', role: 'teacher' },
      { org: 'saoMai', role: 'teacher', permission: 'view' },
    ],
  },
  {
    id: userId(4),
    email: 'pham.nam@lumora.vn',
    fullName: 'Phạm Hoài Nam',
    status: 'active',
    memberships: [{ org: 'saoMai', role: 'teacher' }],
  },
  {
    id: userId(5),
    email: 'vo.lan@lumora.vn',
    fullName: 'Võ Thị Lan',
    status: 'active',
    memberships: [{ org: 'bachKhoa', role: 'teacher' }],
  },
  {
    id: userId(6),
    email: 'vo.lan+hocvien@lumora.vn',
    fullName: 'Võ Thị Lan (học viên)',
    status: 'active',
    memberships: [{ org: 'bachKhoa', role: 'student' }],
    linkedTo: 'vo.lan@lumora.vn',
  },
  {
    id: userId(7),
    email: 'hocvien.an@lumora.vn',
    fullName: 'Nguyễn Văn An',
    status: 'active',
    phone: '0912 345 678',
    memberships: [{ org: 'bachKhoa', role: 'student' }],
  },
  {
    id: userId(8),
    email: 'hocvien.binh@lumora.vn',
    fullName: 'Trần Thị Bình',
    status: 'approved',
    memberships: [{ org: 'bachKhoa', role: 'student' }],
  },
  {
    id: userId(9),
    email: 'hocvien.chi@lumora.vn',
    fullName: 'Lê Minh Chi',
    status: 'registered',
    memberships: [{ org: 'bachKhoa', role: 'student' }],
  },
  {
    id: userId(10),
    email: 'hocvien.dung@lumora.vn',
    fullName: 'Võ Quốc Dũng',
    status: 'suspended',
    memberships: [{ org: 'bachKhoa', role: 'student' }],
  },
  {
    id: userId(11),
    email: 'hocvien.giang@lumora.vn',
    fullName: 'Hoàng Thu Giang',
    status: 'pending',
    memberships: [{ org: 'bachKhoa', role: 'student' }],
  },
];

type SeedTeacherProfile = Omit<TeacherProfile, 'userId' | 'updatedAt'>;
type SeedStudentProfile = Omit<StudentProfile, 'userId' | 'updatedAt'>;

export const SEED_TEACHER_PROFILES: Record<string, SeedTeacherProfile> = {
  'le.thu@lumora.vn': {
    workplace: 'Trường Đại học Bách khoa Hà Nội',
    specialization: 'Thiết kế vi mạch số, Verilog và SystemVerilog',
    bio: 'Giảng viên Khoa Điện tử, 9 năm kinh nghiệm thiết kế RTL và kiểm chứng cho các dự án ASIC. Hướng dẫn hơn 40 đồ án tốt nghiệp về vi mạch.',
    yearsOfExperience: 9,
  },
  'vo.lan@lumora.vn': {
    workplace: 'Trường Đại học Bách khoa Hà Nội',
    specialization: 'Thiết kế mạch tương tự và mạch tín hiệu hỗn hợp',
    bio: 'Phụ trách học phần Mạch tích hợp tương tự; quan tâm tới bộ chuyển đổi ADC/DAC công suất thấp.',
    yearsOfExperience: 6,
  },
  'chutruong.bk@lumora.vn': {
    workplace: 'Trường Đại học Bách khoa',
    specialization: 'Kiến trúc máy tính',
    bio: null,
    yearsOfExperience: 15,
  },
};

export const SEED_STUDENT_PROFILES: Record<string, SeedStudentProfile> = {
  'hocvien.an@lumora.vn': {
    dob: '2004-05-12',
    occupation: 'student',
    institution: 'Trường Đại học Bách khoa Hà Nội',
  },
  'hocvien.binh@lumora.vn': {
    dob: '1998-11-03',
    occupation: 'employee',
    institution: 'Công ty Cổ phần Điện tử Lạc Hồng',
  },
  'hocvien.chi@lumora.vn': {
    dob: '2005-02-27',
    occupation: 'student',
    institution: 'Trường Đại học Công nghệ – Đại học Quốc gia Hà Nội',
  },
};

const HOUR = 3600 * 1000;
const DAY = 24 * HOUR;
const SESSION_LIFETIME = 30 * DAY;

interface SeedSession {
  n: number;
  deviceType: string | null;
  deviceName: string | null;
  location: string | null;
  ipAddress: string;
  /** Times before the seeding instant. */
  createdAgo: number;
  lastActiveAgo: number;
  revokedAgo?: number;
}

const DESKTOP = { deviceType: 'desktop', deviceName: 'Lumora Learning Desktop' };

/**
 * Sign-ins from other devices, so the account page has history to show:
 * live ones, revoked ones, expired ones and one without device details.
 */
export const SEED_SESSIONS: Record<string, SeedSession[]> = {
  'hocvien.an@lumora.vn': [
    {
      n: 1,
      ...DESKTOP,
      location: 'Hà Nội, Việt Nam',
      ipAddress: '113.190.45.12',
      createdAgo: 3 * DAY,
      lastActiveAgo: 2 * HOUR,
    },
    {
      n: 2,
      deviceType: 'mobile',
      deviceName: 'Điện thoại Android',
      location: 'Hà Nội, Việt Nam',
      ipAddress: '14.232.78.41',
      createdAgo: 9 * DAY,
      lastActiveAgo: DAY,
    },
    {
      n: 3,
      ...DESKTOP,
      location: 'Thành phố Hồ Chí Minh, Việt Nam',
      ipAddress: '27.72.101.8',
      createdAgo: 20 * DAY,
      lastActiveAgo: 6 * DAY,
      revokedAgo: 6 * DAY,
    },
    {
      n: 4,
      ...DESKTOP,
      location: 'Đà Nẵng, Việt Nam',
      ipAddress: '118.69.12.230',
      createdAgo: 45 * DAY,
      lastActiveAgo: 31 * DAY,
    },
    {
      n: 5,
      deviceType: null,
      deviceName: null,
      location: null,
      ipAddress: '171.244.9.77',
      createdAgo: 12 * DAY,
      lastActiveAgo: 12 * DAY,
    },
  ],
  'le.thu@lumora.vn': [
    {
      n: 11,
      ...DESKTOP,
      location: 'Hà Nội, Việt Nam',
      ipAddress: '42.114.60.5',
      createdAgo: 2 * DAY,
      lastActiveAgo: 30 * 60 * 1000,
    },
    {
      n: 12,
      deviceType: 'web',
      deviceName: 'Trình duyệt trên máy tính',
      location: 'Hải Phòng, Việt Nam',
      ipAddress: '113.160.22.94',
      createdAgo: 5 * DAY,
      lastActiveAgo: 3 * DAY,
    },
    {
      n: 13,
      ...DESKTOP,
      location: 'Cần Thơ, Việt Nam',
      ipAddress: '14.177.201.63',
      createdAgo: 16 * DAY,
      lastActiveAgo: 15 * DAY,
      revokedAgo: 14 * DAY,
    },
  ],
  'admin@lumora.vn': [
    {
      n: 21,
      ...DESKTOP,
      location: 'Hà Nội, Việt Nam',
      ipAddress: '203.113.131.2',
      createdAgo: DAY,
      lastActiveAgo: 4 * HOUR,
    },
    {
      n: 22,
      ...DESKTOP,
      location: 'Huế, Việt Nam',
      ipAddress: '123.19.88.140',
      createdAgo: 40 * DAY,
      lastActiveAgo: 33 * DAY,
    },
  ],
};

export const seedSessionId = (n: number) =>
  `7a1c5e3f-2d4b-4c6a-9e8f-${n.toString().padStart(12, '0')}`;

function seedSessions(db: Database, now: number): void {
  for (const [email, list] of Object.entries(SEED_SESSIONS)) {
    const user = db.findUserByEmail(email)!;
    for (const s of list) {
      const createdAt = now - s.createdAgo;
      const session: SignInSession = {
        id: seedSessionId(s.n),
        userId: user.id,
        deviceType: s.deviceType,
        deviceName: s.deviceName,
        deviceId: s.deviceName
          ? `6f2d8c40-91ab-4e3c-8a57-${s.n.toString().padStart(12, '0')}`
          : null,
        location: s.location,
        ipAddress: s.ipAddress,
        createdAt,
        lastActiveAt: now - s.lastActiveAgo,
        expiresAt: createdAt + SESSION_LIFETIME,
        revokedAt: s.revokedAgo === undefined ? null : now - s.revokedAgo,
      };
      db.sessions.set(session.id, session);
    }
  }
}

/**
 * A fresh database with the Vietnamese demo data. With the media CDN's host, the accounts that
 * have a picture on it point their avatar there.
 */
export async function seedDatabase(now: number, cdnHost?: string): Promise<Database> {
  const db = new Database();
  db.addOrganization({
    id: ORG_IDS.lumora,
    name: 'Lumora',
    slug: 'lumora',
    code: 'LUM',
    createdAt: now,
  });
  db.addOrganization({
    id: ORG_IDS.bachKhoa,
    name: 'Trường Đại học Bách khoa',
    slug: 'bach-khoa',
    code: 'BK',
    createdAt: now,
  });
  db.addOrganization({
    id: ORG_IDS.saoMai,
    name: 'Công ty Vi mạch Sao Mai',
    slug: 'sao-mai',
    code: 'SM',
    createdAt: now,
  });

  // Hashing dominates start-up; run it concurrently on the crypto thread pool.
  // Linked learner accounts are entered only from their staff account, never by password.
  const hashes = await Promise.all(
    SEED_USERS.map((seed) =>
      hashPassword(seed.linkedTo ? randomBytes(24).toString('base64url') : DEMO_PASSWORD),
    ),
  );
  SEED_USERS.forEach((seed, index) => {
    db.addUser({
      id: seed.id,
      email: seed.email,
      fullName: seed.fullName,
      passwordHash: hashes[index]!,
      status: seed.status,
      platformRole: seed.platformAdmin ? 'admin' : null,
      phone: seed.phone ?? null,
      avatarUrl:
        cdnHost && AVATARS[seed.email] ? `https://${cdnHost}/${AVATARS[seed.email]!.path}` : null,
      createdAt: now,
      linkedToUserId: seed.linkedTo ? db.findUserByEmail(seed.linkedTo)!.id : null,
    });
    for (const m of seed.memberships) {
      const membership: Membership = {
        orgId: ORG_IDS[m.org],
        userId: seed.id,
        role: m.role,
        permission: m.permission ?? (m.role === 'student' ? 'view' : 'edit'),
        isOwner: m.isOwner ?? false,
        active: true,
        joinedAt: now,
      };
      db.addMembership(membership);
    }
  });

  db.institutions.push(...SEED_INSTITUTIONS.map((i) => ({ ...i, domains: [...i.domains] })));
  for (const [email, profile] of Object.entries(SEED_TEACHER_PROFILES)) {
    const id = db.findUserByEmail(email)!.id;
    db.teacherProfiles.set(id, { ...profile, userId: id, updatedAt: now });
  }
  for (const [email, profile] of Object.entries(SEED_STUDENT_PROFILES)) {
    const id = db.findUserByEmail(email)!.id;
    db.studentProfiles.set(id, { ...profile, userId: id, updatedAt: now });
  }
  seedSessions(db, now);
  return db;
}
