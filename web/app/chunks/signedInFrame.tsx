import { AppLayout } from '../../core/frame/AppLayout';
import { layoutSlots } from '../layoutSlots';

export { ProgressPlaceholder, RedeemPlaceholder } from '../../core/frame/placeholders';

/** The frame around every signed-in screen, with the features' pieces in its slots. */
export function SignedInLayout() {
  return <AppLayout slots={layoutSlots} />;
}
