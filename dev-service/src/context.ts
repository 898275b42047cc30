import type { SessionManager } from './auth/sessions.js';
import type { Clock } from './clock.js';
import type { ServiceConfig } from './config.js';
import type { Mailer } from './mail/mailer.js';
import type { CodeBook, RequestPace } from './security/codes.js';
import type { Database } from './store/database.js';

/** Everything a route needs, built once per app instance. */
export interface ServiceContext {
  config: ServiceConfig;
  clock: Clock;
  db: Database;
  mailer: Mailer;
  codes: CodeBook;
  /** Pace of password-recovery requests, the same for every address. */
  recoveryPace: RequestPace;
  sessions: SessionManager;
}
