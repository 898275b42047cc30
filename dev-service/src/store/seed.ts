import { randomBytes } from 'node:crypto';
import { hashPassword } from '../security/passwords.js';
import { Database } from './database.js';
import type { AccountStatus, Membership, OrgRole, Permission } from './types.js';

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

/** A fresh database with the Vietnamese demo data. */
export async function seedDatabase(now: number): Promise<Database> {
  const db = new Database();
  db.addOrganization({ id: ORG_IDS.lumora, name: 'Lumora', slug: 'lumora', createdAt: now });
  db.addOrganization({
    id: ORG_IDS.bachKhoa,
    name: 'Trường Đại học Bách khoa',
    slug: 'bach-khoa',
    createdAt: now,
  });
  db.addOrganization({
    id: ORG_IDS.saoMai,
    name: 'Công ty Vi mạch Sao Mai',
    slug: 'sao-mai',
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
      avatarUrl: null,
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
  return db;
}
