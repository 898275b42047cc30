import { useSession } from '../core/session/context';
import { useSpace } from '../core/session/hooks';
import { resolveSpaceKind } from '../core/session/spaces';
import { LearnerHomePage, StaffHome } from './screens';

/** The index route: the learner home in the personal space, the staff home elsewhere. */
export function HomePage() {
  const { session } = useSession();
  const space = useSpace();
  const kind = session ? resolveSpaceKind(session.user, space) : 'personal';
  return kind === 'personal' ? <LearnerHomePage /> : <StaffHome />;
}
