import { Toaster } from 'sonner';
import { SignInScreen } from './auth/SignInScreen';
import { QueryProvider } from './core/query/QueryProvider';
import { SessionProvider } from './core/session/SessionProvider';

export function App() {
  return (
    <QueryProvider>
      <SessionProvider>
        <SignInScreen />
        <Toaster position="top-center" />
      </SessionProvider>
    </QueryProvider>
  );
}
