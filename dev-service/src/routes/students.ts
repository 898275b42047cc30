import type { FastifyInstance } from 'fastify';
import type { ServiceContext } from '../context.js';
import type { Guards } from '../http/guards.js';

export function registerStudentRoutes(
  _api: FastifyInstance,
  _ctx: ServiceContext,
  _guards: Guards,
): void {}
