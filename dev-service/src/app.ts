import Fastify, { type FastifyInstance } from 'fastify';
import { SessionManager } from './auth/sessions.js';
import { systemClock, type Clock } from './clock.js';
import { readConfig, readPlatformSettings, type ServiceConfig } from './config.js';
import type { ServiceContext } from './context.js';
import { installJsonParser } from './http/body.js';
import { installCors } from './http/cors.js';
import { installErrorHandling } from './http/errors.js';
import { createGuards, type Guards } from './http/guards.js';
import { Mailer } from './mail/mailer.js';
import { Learner } from './learning/learner.js';
import { registerAccountRoutes } from './routes/account.js';
import { registerAnalyticsRoutes } from './routes/analytics.js';
import { registerCatalogRoutes } from './routes/catalog.js';
import { registerCourseRoutes } from './routes/courses.js';
import { registerCourseStudentRoutes } from './routes/course-students.js';
import { registerEnrollmentRoutes } from './routes/enrollments.js';
import { registerImportRoutes } from './routes/imports.js';
import { registerLearningRoutes } from './routes/learning.js';
import { registerMediaRoutes } from './routes/media.js';
import {
  registerMediaLibraryDevRoutes,
  registerMediaLibraryRoutes,
} from './routes/media-library.js';
import { registerQuizAccessRoutes } from './routes/quiz-access.js';
import { registerExamRoutes } from './routes/exams.js';
import { registerRequestRoutes } from './routes/requests.js';
import { registerScheduleAdminRoutes } from './routes/schedule-admin.js';
import { registerScheduleResultRoutes } from './routes/schedule-results.js';
import { registerStudentRoutes } from './routes/students.js';
import { registerClassRoutes } from './routes/classes.js';
import { registerOrganizationRoutes } from './routes/organizations.js';
import { registerUserAdminRoutes } from './routes/users.js';
import { registerSettingsRoutes } from './routes/settings.js';
import { registerDashboardRoutes } from './routes/dashboard.js';
import { registerTestRoutes } from './routes/tests.js';
import { registerUnlockRoutes } from './routes/unlock.js';
import { registerQuestionRoutes } from './routes/questions.js';
import { ExamEngine } from './exams/engine.js';
import { seedExams } from './exams/seed.js';
import { seedAnalytics } from './analytics/seed.js';
import { registerAuthRoutes } from './routes/auth.js';
import { registerDevRoutes } from './routes/dev.js';
import { registerHealthRoutes } from './routes/health.js';
import { registerMeRoutes } from './routes/me.js';
import { registerOrgRoutes } from './routes/org.js';
import {
  registerNotificationDevRoutes,
  registerNotificationRoutes,
  registerNotificationStream,
} from './routes/notifications.js';
import { NotificationCenter } from './notifications/center.js';
import { seedNotifications } from './notifications/seed.js';
import { registerRecoveryRoutes } from './routes/recovery.js';
import { registerReferenceRoutes } from './routes/reference.js';
import { registerRegistrationRoutes } from './routes/registration.js';
import { CodeBook, RequestPace } from './security/codes.js';
import { seedDatabase } from './store/seed.js';
import { seedLearning } from './store/seed-learning.js';

export const API_PREFIX = '/api/v1';

export interface AppOptions {
  /** Overrides on top of the settings read from the environment. */
  config?: Partial<ServiceConfig>;
  clock?: Clock;
  /** Request log (method, path, status only). Off by default, on in `main`. */
  logger?: boolean;
  /** Destination of the request log; standard output when absent. */
  logStream?: NodeJS.WritableStream;
  /** Where the e-mail stand-in prints its one-line messages. */
  printMail?: (line: string) => void;
}

export interface LumoraApp {
  app: FastifyInstance;
  ctx: ServiceContext;
  guards: Guards;
  /** Inboxes and live streams, for parts that raise notifications of their own. */
  notifications: NotificationCenter;
}

// Request logs never carry headers, bodies or query strings: those hold
// passwords, codes and tokens (the event stream takes its token in the query).
const loggerOptions = {
  level: 'info',
  serializers: {
    req: (req: { method: string; url: string }) => ({
      method: req.method,
      url: req.url.split('?')[0],
    }),
    res: (res: { statusCode: number }) => ({ statusCode: res.statusCode }),
  },
};

/** The service with freshly seeded data; the instance is ready but not listening. */
export async function createService(options: AppOptions = {}): Promise<LumoraApp> {
  const config: ServiceConfig = {
    ...readConfig(),
    ...(await readPlatformSettings()),
    ...options.config,
  };
  const clock = options.clock ?? systemClock;
  const db = await seedDatabase(clock.now(), config.mediaCdnHost);
  seedLearning(db, clock.now());
  seedExams(db, clock.now());
  seedAnalytics(db, clock.now());
  const codePolicy = {
    ttlSeconds: config.codeTtlSeconds,
    maxAttempts: config.codeMaxAttempts,
    resendCooldownSeconds: config.resendCooldownSeconds,
  };
  const ctx: ServiceContext = {
    config,
    clock,
    db,
    mailer: new Mailer(clock, options.printMail ?? ((line) => console.log(line))),
    codes: new CodeBook(clock, codePolicy),
    recoveryPace: new RequestPace(clock, codePolicy),
    sessions: new SessionManager(db, clock, config),
  };

  const app = Fastify({
    logger: options.logger
      ? { ...loggerOptions, ...(options.logStream ? { stream: options.logStream } : {}) }
      : false,
    routerOptions: { ignoreTrailingSlash: true },
  });
  app.decorateRequest('caller', null);
  installJsonParser(app);
  installErrorHandling(app);
  await installCors(app, config.allowedOrigins);

  const guards = createGuards(ctx);
  const learner = new Learner(ctx);
  const engine = new ExamEngine(ctx, learner);
  const notifications = new NotificationCenter(ctx);
  seedNotifications(notifications, db, clock.now());
  notifications.start();
  // Open streams never end by themselves: cut them so that closing does not wait on them.
  app.addHook('preClose', async () => notifications.stop());
  registerNotificationStream(app, ctx, notifications);
  await app.register(
    async (api) => {
      registerHealthRoutes(api);
      registerAuthRoutes(api, ctx, guards);
      registerRegistrationRoutes(api, ctx);
      registerRecoveryRoutes(api, ctx);
      registerAccountRoutes(api, ctx, guards);
      registerReferenceRoutes(api, ctx);
      registerMeRoutes(api, ctx, guards);
      registerOrgRoutes(api, ctx, guards);
      registerCatalogRoutes(api, ctx, guards, learner);
      registerLearningRoutes(api, ctx, guards, learner);
      registerMediaRoutes(api, ctx, guards, learner);
      registerMediaLibraryRoutes(api, ctx, guards);
      registerQuizAccessRoutes(api, ctx, guards, learner);
      registerExamRoutes(api, ctx, guards, engine);
      registerRequestRoutes(api, ctx, guards);
      registerTestRoutes(api, ctx, guards);
      const authoring = registerCourseRoutes(api, ctx, guards);
      registerUnlockRoutes(api, ctx, guards, authoring);
      registerCourseStudentRoutes(api, ctx, guards, authoring);
      registerEnrollmentRoutes(api, ctx, guards);
      registerImportRoutes(api, ctx, guards);
      registerQuestionRoutes(api, ctx, guards);
      registerAnalyticsRoutes(api, ctx, guards);
      registerNotificationRoutes(api, ctx, guards, notifications);
      registerScheduleAdminRoutes(api, ctx, guards, notifications);
      registerScheduleResultRoutes(api, ctx, guards, engine, notifications);
      registerStudentRoutes(api, ctx, guards);
      registerClassRoutes(api, ctx, guards, notifications);
      registerOrganizationRoutes(api, ctx, guards, notifications);
      registerUserAdminRoutes(api, ctx, guards);
      registerSettingsRoutes(api, ctx, guards);
      registerDashboardRoutes(api, ctx, guards);
    },
    { prefix: API_PREFIX },
  );
  if (config.devEndpoints) {
    await app.register(
      async (dev) => {
        registerDevRoutes(dev, ctx);
        registerMediaLibraryDevRoutes(dev, ctx);
        registerNotificationDevRoutes(dev, notifications);
      },
      { prefix: '/dev' },
    );
  }
  return { app, ctx, guards, notifications };
}

/** The Fastify instance alone, for callers that only speak HTTP to it. */
export async function buildApp(options: AppOptions = {}): Promise<FastifyInstance> {
  return (await createService(options)).app;
}
