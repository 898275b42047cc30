import { CircleAlert } from 'lucide-react';
import { Alert, AlertDescription } from '../../core/ui';

/** The failure of the last attempt, above the form; nothing while there is none. */
export function FormAlert({ message }: { message?: string | null }) {
  if (!message) return null;
  return (
    <Alert variant="destructive">
      <CircleAlert aria-hidden="true" />
      <AlertDescription>{message}</AlertDescription>
    </Alert>
  );
}
