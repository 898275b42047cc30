import type { FastifyInstance } from 'fastify';
import { route } from '../http/contract.js';
import { health } from '../../../web/core/contract/session.js';

export function registerHealthRoutes(api: FastifyInstance): void {
  route(api, health, [], () => ({ status: 'ok' }));
}
