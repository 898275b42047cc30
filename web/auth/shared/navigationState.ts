import { useLocation } from 'react-router';

/** The e-mail handed from one signed-out screen to the next; it never goes into the URL. */
export function useStateEmail(): string | null {
  const state: unknown = useLocation().state;
  if (!state || typeof state !== 'object') return null;
  const email = (state as { email?: unknown }).email;
  return typeof email === 'string' && email !== '' ? email : null;
}
