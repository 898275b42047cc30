import type {
  FastifyInstance,
  FastifyReply,
  FastifyRequest,
  preHandlerAsyncHookHandler,
} from 'fastify';
import {
  routerPath,
  type Endpoint,
  type ParsedBodyOf,
  type ParsedQueryOf,
  type ReplyOf,
} from '../../../web/core/contract/endpoint.js';
import { parseInput } from './body.js';
import { envelope } from './envelope.js';
import { ServiceError } from './errors.js';

export interface ContractInput<E extends Endpoint> {
  params: Record<string, string>;
  body: ParsedBodyOf<E>;
  query: ParsedQueryOf<E>;
  request: FastifyRequest;
  reply: FastifyReply;
}

export type ContractHandler<E extends Endpoint> = (
  input: ContractInput<E>,
) => Promise<ReplyOf<E>> | ReplyOf<E>;

/**
 * Registers a route from its contract declaration. The body and the query are checked against the
 * declaration (400 with the reasons otherwise) and so is the answer: a reply of the wrong shape is
 * this service's own bug and answers 500 rather than teaching the client a shape it must not rely on.
 */
export function route<E extends Endpoint>(
  api: FastifyInstance,
  endpoint: E,
  preHandler: preHandlerAsyncHookHandler[],
  handler: ContractHandler<E>,
): void {
  api.route({
    method: endpoint.method,
    url: routerPath(endpoint.path),
    preHandler,
    handler: async (request, reply) => {
      const body = (
        endpoint.body ? parseInput(endpoint.body, request.body) : undefined
      ) as ParsedBodyOf<E>;
      const query = (
        endpoint.query ? parseInput(endpoint.query, request.query) : undefined
      ) as ParsedQueryOf<E>;
      const params = (request.params ?? {}) as Record<string, string>;
      const data = await handler({ params, body, query, request, reply });
      const checked = endpoint.response.safeParse(data);
      if (!checked.success) {
        request.log.error(
          { issues: checked.error.issues, route: `${endpoint.method} ${endpoint.path}` },
          'reply does not fit its contract',
        );
        throw new ServiceError(500, 'InternalServerError', 'Internal server error');
      }
      // The declared input form goes out, so transforms in the declaration never reach the wire.
      return envelope(data);
    },
  });
}
