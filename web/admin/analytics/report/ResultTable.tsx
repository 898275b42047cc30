import type { ReportTable } from '../../../core/contract/analytics';
import { DataTable, EmptyPanel, ErrorPanel, Panel, type DataTableColumn } from '../../../core/kit';
import { cellText, columnLabel, visibleColumns } from '../rules';

export interface ReportResultTableProps {
  table: ReportTable | null;
  busy?: boolean;
  /** The already translated failure. */
  error?: string | null;
  onRetry?: () => void;
  emptyText?: string;
}

type Row = Record<string, unknown>;

/** Card "Kết quả": the answer's columns without identifiers, numbers grouped the Vietnamese way. */
export function ReportResultTable({
  table,
  busy,
  error,
  onRetry,
  emptyText,
}: ReportResultTableProps) {
  let body;
  if (!table && !error && !busy) {
    body = (
      <EmptyPanel
        title="Chưa có kết quả"
        description={emptyText ?? 'Chọn chiều và chỉ số rồi bấm Chạy báo cáo.'}
      />
    );
  } else if (error && !busy) {
    body = <ErrorPanel title={error} onRetry={onRetry} />;
  } else {
    const columns: DataTableColumn<Row>[] = visibleColumns(table?.columns ?? []).map((name) => ({
      id: name,
      header: columnLabel(name),
      cell: (row) => {
        const value = row[name];
        return typeof value === 'number' ? (
          <span className="tabular-nums">{cellText(value)}</span>
        ) : (
          <span className="user-text">{cellText(value)}</span>
        );
      },
    }));
    body = (
      <DataTable
        columns={columns.length > 0 ? columns : [{ id: 'x', header: '', cell: () => null }]}
        rows={table?.rows}
        rowKey={(row) => JSON.stringify(row)}
        loading={busy}
        skeletonRows={3}
        empty={<EmptyPanel bare title="Không có dữ liệu" description="Thử nới khoảng thời gian." />}
      />
    );
  }
  return (
    <Panel title="Kết quả" className="min-w-0">
      <div aria-live="polite">{body}</div>
    </Panel>
  );
}
