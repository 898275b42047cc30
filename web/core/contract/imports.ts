// Bulk imports from CSV files. The service reads the file; the page uploads it with the delimiter
// the user chose, follows the job and offers the service's error report. Started on behalf of an
// organization, all three calls carry the token that `importToken` returns for it.
import { z } from 'zod/mini';
import { endpoint } from './endpoint.js';
import { switchContext } from './session.js';

export const importKinds = ['students', 'classes', 'enrollments'] as const;
export const importKind = z.enum(importKinds);
export type ImportKind = z.infer<typeof importKind>;

/** The three delimiters the upload form offers; tab travels as a single tab character. */
export const importDelimiter = z.enum([',', ';', '\t']);
export type ImportDelimiter = z.infer<typeof importDelimiter>;

/** Columns of each kind's file, in the order of its template's header row. */
export const IMPORT_COLUMNS = {
  students: ['email', 'full_name', 'date_of_birth', 'phone', 'occupation', 'school'],
  classes: [
    'name',
    'code',
    'course',
    'teacher_email',
    'start_date',
    'end_date',
    'is_public',
    'members',
  ],
  enrollments: ['student_email', 'course', 'chapter', 'lecture', 'term_start', 'term_end'],
} as const satisfies Record<ImportKind, readonly string[]>;

export const REQUIRED_IMPORT_COLUMNS = {
  students: ['email', 'full_name'],
  classes: ['name'],
  enrollments: ['student_email', 'course'],
} as const satisfies Record<ImportKind, readonly string[]>;

/** `completed` and `failed` end a job; any other status means it is still running. */
export const importJob = z.object({
  id: z.string(),
  importerType: z.optional(importKind),
  status: z.string(),
  processedRows: z.int().check(z.nonnegative()),
  succeededRows: z.int().check(z.nonnegative()),
  skippedRows: z.int().check(z.nonnegative()),
  failedRows: z.int().check(z.nonnegative()),
  totalRows: z.optional(z.int().check(z.nonnegative())),
  hasErrorReport: z.boolean(),
  errorMessage: z.optional(z.string()),
});
export type ImportJob = z.infer<typeof importJob>;

export const isImportFinished = (job: Pick<ImportJob, 'status'>): boolean =>
  job.status === 'completed' || job.status === 'failed';

/** The organization-scoped token, fetched before the upload and before every poll. */
export const importToken = switchContext;

/**
 * Multipart form with `importerType`, `delimiter` and `file`; it is not JSON, so the declaration
 * carries the answer only.
 */
export const startImport = endpoint({ method: 'POST', path: '/imports', response: importJob });

export const getImport = endpoint({ method: 'GET', path: '/imports/{id}', response: importJob });

/** Answers CSV text (with a byte-order mark) rather than a JSON envelope. */
export const importErrorReport = endpoint({
  method: 'GET',
  path: '/imports/{id}/errors',
  response: z.string(),
});
