// Bulk imports. Only staff who may edit in the organization bound to the token start or follow a
// job; a job of another organization answers like an unknown one.
import type { FastifyInstance, FastifyRequest } from 'fastify';
import type { ServiceContext } from '../context.js';
import { route } from '../http/contract.js';
import { envelope } from '../http/envelope.js';
import { badRequest, notFound } from '../http/errors.js';
import { orgCallerOf, type Guards } from '../http/guards.js';
import { ImportJobs, errorReport, jobView, type ImportJobRecord } from '../imports/jobs.js';
import { parseMultipart } from '../media-library/multipart.js';
import { routerPath } from '../../../web/core/contract/endpoint.js';
import {
  getImport,
  importDelimiter,
  importErrorReport,
  importKind,
  startImport,
} from '../../../web/core/contract/imports.js';

/** Larger than any list of learners a person would upload; the file is read whole in memory. */
const MAX_FILE_BYTES = 20 * 1024 * 1024;

export function registerImportRoutes(
  api: FastifyInstance,
  ctx: ServiceContext,
  guards: Guards,
): ImportJobs {
  const jobs = new ImportJobs(ctx);
  const edit = [
    guards.authenticate,
    guards.requireOrgRole('admin', 'teacher'),
    guards.requireOrgEdit,
  ];

  const jobOf = (request: FastifyRequest, id: string): ImportJobRecord => {
    const job = jobs.get(id);
    if (!job || job.orgId !== orgCallerOf(request).org.orgId) throw notFound('Import not found');
    return job;
  };

  // The form is read by the multipart parser the media library registers on this scope.
  api.post(routerPath(startImport.path), { preHandler: edit }, async (request, reply) => {
    const raw = request.body as { contentType?: string; body: Buffer } | undefined;
    if (!raw?.contentType?.startsWith('multipart/form-data')) {
      throw badRequest('A multipart form is required');
    }
    const parts = parseMultipart(raw.contentType, raw.body);
    const field = (name: string) => parts.find((p) => p.name === name && p.fileName === null);
    const kind = importKind.safeParse(field('importerType')?.data.toString('utf8'));
    if (!kind.success) throw badRequest('importerType must be students, classes or enrollments');
    // An absent delimiter means the comma the form offers first.
    const delimiter = importDelimiter.safeParse(field('delimiter')?.data.toString('utf8') ?? ',');
    if (!delimiter.success) throw badRequest('delimiter must be a comma, a semicolon or a tab');
    const file = parts.find((p) => p.name === 'file' && p.fileName !== null);
    if (!file) throw badRequest('The form has no file part');
    if (file.data.length > MAX_FILE_BYTES) throw badRequest('File is too large');
    const job = jobs.start(orgCallerOf(request).org.orgId, kind.data, delimiter.data, file.data);
    reply.status(202);
    return envelope(jobView(job));
  });

  route(api, getImport, edit, ({ request, params }) => jobView(jobOf(request, params.id!)));

  // The one answer that is not JSON: the rows that did not go through, as CSV text.
  api.get(routerPath(importErrorReport.path), { preHandler: edit }, async (request, reply) => {
    const job = jobOf(request, (request.params as { id: string }).id);
    if (job.problems.length === 0) throw notFound('This import has no error report');
    return reply
      .type('text/csv; charset=utf-8')
      .header('content-disposition', `attachment; filename="import-errors-${job.id}.csv"`)
      .send(errorReport(job));
  });

  return jobs;
}
