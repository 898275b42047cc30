import type { FastifyInstance } from 'fastify';
import type { ServiceContext } from '../context.js';
import { route } from '../http/contract.js';
import { listInstitutions } from '../../../web/core/contract/reference.js';
import { foldForSearch } from '../../../web/core/text/foldForSearch.js';

/** Reference lists that sign-up forms read before anyone is signed in. */
export function registerReferenceRoutes(api: FastifyInstance, ctx: ServiceContext): void {
  route(api, listInstitutions, [], ({ query }) => {
    const wanted = foldForSearch(query.q ?? '').trim();
    const list = ctx.db.institutions
      .filter((i) => query.type === undefined || i.type === query.type)
      .filter((i) => wanted === '' || foldForSearch(i.name).includes(wanted))
      .sort((a, b) => a.name.localeCompare(b.name, 'vi'))
      .map((i) => ({ id: i.id, name: i.name, type: i.type, city: i.city }));
    return list;
  });
}
