import type { ImportJob } from '../../core/contract/imports';

export type ResultBox = 'failed' | 'partial' | 'allGood';

export interface ImportResult {
  box: ResultBox;
  /** "Tổng dòng": the job's total when the service knows it, else the rows it processed. */
  total: number;
  offerReport: boolean;
}

/**
 * How an ended job is shown. A completed job in which no row went through is not an all-good
 * result even when nothing was counted as failed: the user has to look at the file again.
 */
export function resultOf(job: ImportJob): ImportResult {
  const troubled = job.failedRows + job.skippedRows > 0;
  const box: ResultBox =
    job.status === 'failed'
      ? 'failed'
      : troubled || job.succeededRows === 0
        ? 'partial'
        : 'allGood';
  return {
    box,
    total: job.totalRows ?? job.processedRows,
    offerReport: troubled && job.hasErrorReport,
  };
}
