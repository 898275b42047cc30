import { Suspense } from 'react';
import { useSession } from '../session/context';
import { useSpace } from '../session/hooks';
import { resolveSpaceKind } from '../session/spaces';
import { lazyScreen } from '../lazyScreen';
import { BreadcrumbLabelProvider } from './BreadcrumbLabels';
import { FullWindowSpinner } from './guards';
import { LearnerLayout } from './LearnerLayout';
import type { LayoutSlots } from './slots';
import { loadStaffLayout } from './staffLayoutChunk';

const StaffLayout = lazyScreen(loadStaffLayout, (m) => m.StaffLayout);

/** Learners get the top-bar layout; platform and workspace staff the side-bar layout. */
export function AppLayout({ slots = {} }: { slots?: LayoutSlots }) {
  const { session } = useSession();
  const space = useSpace();
  const kind = session ? resolveSpaceKind(session.user, space) : 'personal';
  return (
    <BreadcrumbLabelProvider>
      {kind === 'personal' ? (
        <LearnerLayout slots={slots} />
      ) : (
        <Suspense fallback={<FullWindowSpinner />}>
          <StaffLayout slots={slots} />
        </Suspense>
      )}
    </BreadcrumbLabelProvider>
  );
}
