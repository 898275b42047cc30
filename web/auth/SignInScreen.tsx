import { ServiceStatus } from './ServiceStatus';

/** Signed-out entry screen; the sign-in form with device verification grows here. */
export function SignInScreen() {
  return (
    <main className="flex min-h-screen flex-col items-center justify-center gap-3 p-6">
      <img src="/favicon.svg" alt="" width={48} height={48} />
      <h1 className="text-2xl font-semibold tracking-tight">Đăng nhập</h1>
      <ServiceStatus />
    </main>
  );
}
