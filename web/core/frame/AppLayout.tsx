import { useSession } from '../session/context';
import { useSpace } from '../session/hooks';
import { resolveSpaceKind } from '../session/spaces';
import { BreadcrumbLabelProvider } from './BreadcrumbLabels';
import { LearnerLayout } from './LearnerLayout';
import type { LayoutSlots } from './slots';
import { StaffLayout } from './StaffLayout';

/** Learners get the top-bar layout; platform and workspace staff the side-bar layout. */
export function AppLayout({ slots = {} }: { slots?: LayoutSlots }) {
  const { session } = useSession();
  const space = useSpace();
  const kind = session ? resolveSpaceKind(session.user, space) : 'personal';
  return (
    <BreadcrumbLabelProvider>
      {kind === 'personal' ? <LearnerLayout slots={slots} /> : <StaffLayout slots={slots} />}
    </BreadcrumbLabelProvider>
  );
}
