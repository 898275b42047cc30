import type { FastifyInstance } from 'fastify';
import type { ServiceContext } from '../context.js';
import { route } from '../http/contract.js';
import { listInstitutions } from '../../../web/core/contract/reference.js';

/** Lower case without diacritics, so "bach khoa" finds "Bách khoa". */
export function foldForSearch(text: string): string {
  return text
    .normalize('NFD')
    .replace(/\p{M}/gu, '')
    .replace(/đ/g, 'd')
    .replace(/Đ/g, 'D')
    .toLowerCase()
    .trim();
}

/** Reference lists that sign-up forms read before anyone is signed in. */
export function registerReferenceRoutes(api: FastifyInstance, ctx: ServiceContext): void {
  route(api, listInstitutions, [], ({ query }) => {
    const wanted = foldForSearch(query.q ?? '');
    const list = ctx.db.institutions
      .filter((i) => query.type === undefined || i.type === query.type)
      .filter((i) => wanted === '' || foldForSearch(i.name).includes(wanted))
      .sort((a, b) => a.name.localeCompare(b.name, 'vi'))
      .map((i) => ({ id: i.id, name: i.name, type: i.type, city: i.city }));
    return list;
  });
}
