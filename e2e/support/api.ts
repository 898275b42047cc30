// Signing in through the stand-in service's API, without the sign-in screen: for tests
// whose subject is what comes after sign-in.

export const serviceOrigin = 'http://127.0.0.1:3006';
export const demoPassword = 'Lumora@123';

const device = {
  deviceType: 'desktop',
  deviceName: 'Lumora Learning Desktop',
  deviceId: '5f0c9a1e-6b8f-4c1d-9a57-3e2b8c4d7f10',
  location: null,
};

export interface ApiSession {
  accessToken: string;
  refreshToken?: string;
  user: Record<string, unknown> & { id: string; email: string };
}

async function call<T>(method: string, path: string, body?: unknown): Promise<T> {
  const response = await fetch(`${serviceOrigin}${path}`, {
    method,
    headers: body === undefined ? {} : { 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await response.text();
  if (!response.ok) throw new Error(`${method} ${path}: ${response.status} ${text}`);
  return (JSON.parse(text) as { data: T }).data;
}

/** The newest sign-in code mailed to the address. */
export async function latestSignInCode(email: string): Promise<string> {
  const query = new URLSearchParams({ email, purpose: 'sign-in' });
  const mails = await call<{ code: string }[]>('GET', `/dev/mailbox?${query}`);
  const code = mails[0]?.code;
  if (!code) throw new Error(`no sign-in code was mailed to ${email}`);
  return code;
}

/** Password, then the mailed code: the session the sign-in screen would have stored. */
export async function signInThroughApi(
  email: string,
  password = demoPassword,
): Promise<ApiSession> {
  await call('POST', '/api/v1/auth/sessions', { email, password, ...device });
  const otp = await latestSignInCode(email);
  return call<ApiSession>('POST', '/api/v1/auth/sessions/verify-otp', { email, otp, ...device });
}
