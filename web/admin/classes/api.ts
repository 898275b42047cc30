// Cache keys of the class screens. Everything sits under `classes`, so one invalidation refreshes
// the lists, the open class and its tabs after a change; grants a class gives show in the
// enrollment lists, which are refreshed with it.
import type { QueryClient } from '@tanstack/react-query';
import type { ClassStatus } from '../../core/contract/classes';

export const classKeys = {
  all: ['classes'] as const,
  list: (status: ClassStatus | undefined) => ['classes', 'list', { status }] as const,
  one: (classId: string) => ['classes', 'one', classId] as const,
  members: (classId: string) => ['classes', 'one', classId, 'members'] as const,
  contents: (classId: string) => ['classes', 'one', classId, 'contents'] as const,
};

export async function invalidateClasses(client: QueryClient): Promise<void> {
  await Promise.all([
    client.invalidateQueries({ queryKey: classKeys.all }),
    client.invalidateQueries({ queryKey: ['enrollments'] }),
    client.invalidateQueries({ queryKey: ['students'] }),
  ]);
}
