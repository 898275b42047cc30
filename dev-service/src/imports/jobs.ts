// Import jobs: the upload is checked and split into rows at once, then the rows run a small batch
// at a time, yielding to the event loop between batches so that polls see the counters move.
import type { ServiceContext } from '../context.js';
import { toCsv, type CsvCell } from '../analytics/csv.js';
import { newId } from '../security/tokens.js';
import {
  IMPORT_COLUMNS,
  REQUIRED_IMPORT_COLUMNS,
  type ImportJob,
  type ImportKind,
} from '../../../web/core/contract/imports.js';
import { CsvSyntaxError, DELIMITERS, decodeCsv, parseCsv, type Delimiter } from './csv.js';
import { importRow, temporaryPasswordHashes, type RowCells, type RowScope } from './rows.js';

const BATCH_SIZE = 10;

export interface ImportJobRecord {
  id: string;
  orgId: string;
  kind: ImportKind;
  status: 'queued' | 'running' | 'completed' | 'failed';
  /** Known once the file has been read; until then the answer leaves it out. */
  totalRows: number | null;
  processedRows: number;
  succeededRows: number;
  skippedRows: number;
  failedRows: number;
  errorMessage: string | null;
  /** Rows that failed or were skipped, with the cells as uploaded. */
  problems: { line: number; cells: RowCells; result: 'failed' | 'skipped'; reason: string }[];
  createdAt: number;
  /** Settles when the job ends; for callers that run the service in-process. */
  done: Promise<void>;
}

export function jobView(job: ImportJobRecord): ImportJob {
  return {
    id: job.id,
    importerType: job.kind,
    status: job.status,
    processedRows: job.processedRows,
    succeededRows: job.succeededRows,
    skippedRows: job.skippedRows,
    failedRows: job.failedRows,
    ...(job.totalRows !== null ? { totalRows: job.totalRows } : {}),
    hasErrorReport: job.problems.length > 0,
    ...(job.errorMessage !== null ? { errorMessage: job.errorMessage } : {}),
  };
}

/** Where the file cannot be read at all: the job fails with this message and no row runs. */
class FileProblem extends Error {}

/** Header names as people type them: any case, stray spaces. */
const headerName = (cell: string) => cell.trim().toLowerCase();

function rowsOf(
  bytes: Uint8Array,
  kind: ImportKind,
  delimiter: Delimiter,
): { line: number; cells: RowCells; extra: boolean }[] {
  let text: string;
  try {
    text = decodeCsv(bytes);
  } catch {
    throw new FileProblem('File không phải văn bản UTF-8.');
  }
  let records;
  try {
    records = parseCsv(text, delimiter);
  } catch (error) {
    if (error instanceof CsvSyntaxError) {
      throw new FileProblem(`Dòng ${error.line}: dấu ngoặc kép chưa được đóng.`);
    }
    throw error;
  }
  const [header, ...data] = records;
  if (!header) throw new FileProblem('File trống: thiếu dòng tiêu đề.');
  const names = header.cells.map(headerName);
  const missing = REQUIRED_IMPORT_COLUMNS[kind].filter((column) => !names.includes(column));
  if (missing.length > 0) {
    // A header read as one cell that holds another delimiter was split with the wrong one.
    const wrongDelimiter =
      names.length === 1 && DELIMITERS.some((d) => d !== delimiter && names[0]!.includes(d));
    throw new FileProblem(
      wrongDelimiter
        ? 'Không đọc được dòng tiêu đề với dấu phân cách đã chọn.'
        : `Thiếu cột bắt buộc: ${missing.join(', ')}.`,
    );
  }
  const known = new Set<string>(IMPORT_COLUMNS[kind]);
  // Spreadsheets save rows that were only formatted as rows of empty cells: they are not rows.
  const filled = data.filter((record) => record.cells.some((cell) => cell.trim() !== ''));
  return filled.map((record) => {
    const cells: RowCells = {};
    names.forEach((name, index) => {
      if (known.has(name) && cells[name] === undefined) {
        cells[name] = (record.cells[index] ?? '').trim();
      }
    });
    // Cells beyond the header's mean the row was split where it should not have been.
    const extra = record.cells.slice(names.length).some((cell) => cell.trim() !== '');
    return { line: record.line, cells, extra };
  });
}

export class ImportJobs {
  private readonly jobs = new Map<string, ImportJobRecord>();

  constructor(private readonly ctx: ServiceContext) {}

  get(id: string): ImportJobRecord | undefined {
    return this.jobs.get(id);
  }

  /** Registers the job and starts it in the background; the answer comes before any row runs. */
  start(orgId: string, kind: ImportKind, delimiter: Delimiter, bytes: Uint8Array): ImportJobRecord {
    let settle!: () => void;
    const job: ImportJobRecord = {
      id: newId(),
      orgId,
      kind,
      status: 'queued',
      totalRows: null,
      processedRows: 0,
      succeededRows: 0,
      skippedRows: 0,
      failedRows: 0,
      errorMessage: null,
      problems: [],
      createdAt: this.ctx.clock.now(),
      done: new Promise<void>((resolve) => (settle = resolve)),
    };
    this.jobs.set(job.id, job);
    setImmediate(() => {
      this.run(job, delimiter, bytes).then(settle, (error: unknown) => {
        job.status = 'failed';
        job.errorMessage = 'Đã xảy ra lỗi khi xử lý file.';
        console.error('import job stopped', job.id, error instanceof Error ? error.name : '');
        settle();
      });
    });
    return job;
  }

  private async run(job: ImportJobRecord, delimiter: Delimiter, bytes: Uint8Array): Promise<void> {
    job.status = 'running';
    let rows;
    try {
      rows = rowsOf(bytes, job.kind, delimiter);
    } catch (error) {
      if (!(error instanceof FileProblem)) throw error;
      job.status = 'failed';
      job.errorMessage = error.message;
      return;
    }
    job.totalRows = rows.length;
    const scope: RowScope = {
      ctx: this.ctx,
      orgId: job.orgId,
      seen: new Set(),
      temporaryPasswordHash: temporaryPasswordHashes(),
    };
    for (let start = 0; start < rows.length; start += BATCH_SIZE) {
      await new Promise<void>((resolve) => setImmediate(resolve));
      for (const row of rows.slice(start, start + BATCH_SIZE)) {
        const outcome = row.extra
          ? {
              result: 'failed' as const,
              reason:
                'Dòng có nhiều cột hơn dòng tiêu đề (kiểm tra dấu phân cách và dấu ngoặc kép).',
            }
          : await importRow(job.kind, scope, row.cells);
        job.processedRows++;
        if (outcome.result === 'succeeded') job.succeededRows++;
        else {
          if (outcome.result === 'skipped') job.skippedRows++;
          else job.failedRows++;
          job.problems.push({ line: row.line, cells: row.cells, ...outcome });
        }
      }
    }
    job.status = 'completed';
  }
}

/**
 * The report of the rows that did not go through: their line in the file, the cells as uploaded
 * (formula-looking ones neutralised) and why. It opens with a byte-order mark so spreadsheet
 * programs read the Vietnamese text as UTF-8.
 */
export function errorReport(job: ImportJobRecord): string {
  const columns = ['line', ...IMPORT_COLUMNS[job.kind], 'result', 'reason'];
  const rows = job.problems.map((problem) => {
    const row: Record<string, CsvCell> = { ...problem.cells };
    row.line = problem.line;
    row.result = problem.result === 'failed' ? 'Lỗi' : 'Bỏ qua';
    row.reason = problem.reason;
    return row;
  });
  return `\uFEFF${toCsv(columns, rows)}`;
}
