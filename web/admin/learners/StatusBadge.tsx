import { Badge } from '../../core/ui';
import type { Tone } from './rules';

const VARIANT = {
  success: 'success',
  outline: 'outline',
  destructive: 'destructive',
  secondary: 'secondary',
  warning: 'warning',
} as const satisfies Record<Tone, string>;

export function StatusBadge({ look }: { look: { label: string; tone: Tone } }) {
  return <Badge variant={VARIANT[look.tone]}>{look.label}</Badge>;
}
