import type { FastifyInstance } from 'fastify';
import { envelope } from '../http/envelope.js';

export function registerHealthRoutes(api: FastifyInstance): void {
  api.get('/health', async () => envelope({ status: 'ok' }));
}
