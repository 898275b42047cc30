import type { FastifyInstance } from 'fastify';
import type { ServiceContext } from '../context.js';
import type { Guards } from '../http/guards.js';
import type { ExamEngine } from '../exams/engine.js';
import type { NotificationCenter } from '../notifications/center.js';

export function registerScheduleResultRoutes(
  _api: FastifyInstance,
  _ctx: ServiceContext,
  _guards: Guards,
  _engine: ExamEngine,
  _notifications: NotificationCenter,
): void {}
