import type { FastifyInstance } from 'fastify';
import type { ServiceContext } from '../context.js';
import type { Guards } from '../http/guards.js';
import type { NotificationCenter } from '../notifications/center.js';

export function registerScheduleAdminRoutes(
  _api: FastifyInstance,
  _ctx: ServiceContext,
  _guards: Guards,
  _notifications: NotificationCenter,
): void {}
