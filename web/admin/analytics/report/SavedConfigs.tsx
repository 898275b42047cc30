import { useState, type FormEvent } from 'react';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { Save } from 'lucide-react';
import { call, errorMessage } from '../../../core/api';
import {
  createReportConfig,
  deleteReportConfig,
  listReportConfigs,
  runReportConfig,
  type ReportConfig,
  type ReportScope,
  type ReportTable,
} from '../../../core/contract/analytics';
import { formatDateTime } from '../../../core/dates';
import { useCanEditOrg } from '../../../core/session';
import {
  ConfirmDialog,
  DataTable,
  EmptyPanel,
  ErrorPanel,
  FormField,
  Panel,
  type DataTableColumn,
} from '../../../core/kit';
import {
  Alert,
  AlertDescription,
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  Input,
  Spinner,
  toast,
} from '../../../core/ui';
import { fetchReportCsv, reportConfigKeys, saveCsv } from '../api';
import { SCOPE_LABELS, joinLabels, validateConfigName } from '../rules';

export interface SavedConfigsProps {
  scope: ReportScope;
  courseId: string | null;
  scheduleId: string | null;
  /** The form's current choices; saving stores them, running uses the dates among the filters. */
  dimensions: string[];
  metrics: string[];
  filters: Record<string, string>;
  onResult: (table: ReportTable) => void;
}

/** Card "Cấu hình đã lưu": run again, export or delete saved configurations; save the current one. */
export function SavedConfigs(props: SavedConfigsProps) {
  const { scope, courseId, scheduleId, filters, onResult } = props;
  const client = useQueryClient();
  const [busyId, setBusyId] = useState<string | null>(null);
  const [deleting, setDeleting] = useState<ReportConfig | null>(null);
  const [saving, setSaving] = useState(false);
  // Members who may only read run and export reports; the service refuses their writes anyway.
  const canEdit = useCanEditOrg();
  const waiting = (scope === 'course' && !courseId) || (scope === 'schedule' && !scheduleId);

  const configs = useQuery({
    queryKey: reportConfigKeys.list(scope, courseId, scheduleId),
    queryFn: ({ signal }) =>
      call(listReportConfigs, {
        query: { scope, courseId: courseId ?? undefined, scheduleId: scheduleId ?? undefined },
        signal,
      }),
    enabled: !waiting,
  });
  const refresh = () => client.invalidateQueries({ queryKey: reportConfigKeys.all });
  // Dates only when the user set them: otherwise the service uses the saved ones.
  const dates = {
    ...(filters.from ? { from: filters.from } : {}),
    ...(filters.to ? { to: filters.to } : {}),
  };

  const runOne = async (config: ReportConfig) => {
    setBusyId(config.id);
    try {
      onResult(await call(runReportConfig, { params: { id: config.id }, body: dates }));
    } catch (error) {
      toast.error(errorMessage(error, 'Chạy báo cáo thất bại.'));
    } finally {
      setBusyId(null);
    }
  };

  const exportOne = async (config: ReportConfig) => {
    setBusyId(config.id);
    try {
      saveCsv(await fetchReportCsv(config.id, dates), config.name);
    } catch (error) {
      toast.error(errorMessage(error, 'Xuất báo cáo thất bại.'));
    } finally {
      setBusyId(null);
    }
  };

  const columns: DataTableColumn<ReportConfig>[] = [
    { id: 'name', header: 'Tên', cell: (c) => <span className="user-text">{c.name}</span> },
    { id: 'scope', header: 'Phạm vi', cell: (c) => SCOPE_LABELS[c.scope] },
    { id: 'dimensions', header: 'Chiều', cell: (c) => joinLabels(c.dimensions) },
    { id: 'metrics', header: 'Chỉ số', cell: (c) => joinLabels(c.metrics) },
    {
      id: 'updated',
      header: 'Cập nhật',
      cell: (c) => formatDateTime(c.updatedAt),
      className: 'whitespace-nowrap tabular-nums',
    },
    {
      id: 'actions',
      header: 'Thao tác',
      cell: (c) => (
        <div className="flex gap-1">
          <Button
            size="sm"
            variant="outline"
            disabled={busyId === c.id}
            aria-label={`Chạy ${c.name}`}
            onClick={() => void runOne(c)}
          >
            {busyId === c.id && <Spinner />}
            Chạy
          </Button>
          <Button
            size="sm"
            variant="outline"
            disabled={busyId === c.id}
            aria-label={`CSV ${c.name}`}
            onClick={() => void exportOne(c)}
          >
            CSV
          </Button>
          {canEdit && (
            <Button
              size="sm"
              variant="ghost"
              className="text-destructive"
              aria-label={`Xoá ${c.name}`}
              onClick={() => setDeleting(c)}
            >
              Xoá
            </Button>
          )}
        </div>
      ),
    },
  ];

  return (
    <Panel
      title="Cấu hình đã lưu"
      description="Chạy lại, xuất CSV hoặc lưu bộ chiều/chỉ số hiện tại."
      action={
        canEdit && (
          <Button variant="outline" onClick={() => setSaving(true)}>
            <Save aria-hidden />
            Lưu cấu hình
          </Button>
        )
      }
      className="min-w-0"
    >
      {configs.isError ? (
        <ErrorPanel
          title="Không tải được cấu hình báo cáo."
          onRetry={() => void configs.refetch()}
        />
      ) : (
        <DataTable
          columns={columns}
          rows={waiting ? [] : configs.data}
          rowKey={(c) => c.id}
          loading={!waiting && configs.isPending}
          skeletonRows={2}
          empty={
            <EmptyPanel
              bare
              title="Chưa có cấu hình nào"
              description="Lưu bộ chiều và chỉ số đang chọn để chạy lại nhanh."
            />
          }
        />
      )}
      <ConfirmDialog
        open={deleting !== null}
        onOpenChange={(open) => !open && setDeleting(null)}
        title="Xoá cấu hình báo cáo?"
        description={deleting ? `Cấu hình "${deleting.name}" sẽ bị xoá.` : undefined}
        confirmLabel="Xoá cấu hình"
        onConfirm={async () => {
          if (!deleting) return;
          try {
            await call(deleteReportConfig, { params: { id: deleting.id } });
          } catch (error) {
            toast.error(errorMessage(error, 'Xoá cấu hình thất bại.'));
            throw error;
          }
          toast.success('Đã xoá cấu hình báo cáo.');
          setDeleting(null);
          await refresh();
        }}
      />
      <SaveConfigDialog
        open={saving}
        onOpenChange={setSaving}
        onSave={async (name) => {
          await call(createReportConfig, {
            body: {
              name,
              scope,
              courseId: scope === 'course' ? courseId : null,
              scheduleId: scope === 'schedule' ? scheduleId : null,
              dimensions: props.dimensions,
              metrics: props.metrics,
              filters,
            },
          });
          toast.success('Đã lưu cấu hình báo cáo.');
          await refresh();
        }}
      />
    </Panel>
  );
}

function SaveConfigDialog({
  open,
  onOpenChange,
  onSave,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  onSave: (name: string) => Promise<void>;
}) {
  const [busy, setBusy] = useState(false);
  return (
    <Dialog open={open} onOpenChange={(next) => !busy && onOpenChange(next)}>
      <DialogContent
        showCloseButton={!busy}
        onEscapeKeyDown={(event) => busy && event.preventDefault()}
        onPointerDownOutside={(event) => busy && event.preventDefault()}
      >
        {/* Mounted at each opening, so the name starts empty every time. */}
        <SaveConfigForm
          busy={busy}
          setBusy={setBusy}
          onSave={async (name) => {
            await onSave(name);
            onOpenChange(false);
          }}
        />
      </DialogContent>
    </Dialog>
  );
}

function SaveConfigForm({
  busy,
  setBusy,
  onSave,
}: {
  busy: boolean;
  setBusy: (busy: boolean) => void;
  onSave: (name: string) => Promise<void>;
}) {
  const [name, setName] = useState('');
  const [nameError, setNameError] = useState<string | null>(null);
  const [failure, setFailure] = useState<string | null>(null);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    const problem = validateConfigName(name);
    setNameError(problem);
    if (problem) return;
    setBusy(true);
    setFailure(null);
    try {
      await onSave(name.trim());
    } catch (error) {
      setFailure(errorMessage(error, 'Lưu cấu hình thất bại.'));
    } finally {
      setBusy(false);
    }
  };

  return (
    <form className="grid gap-4" onSubmit={submit} noValidate>
      <DialogHeader>
        <DialogTitle>Lưu cấu hình báo cáo</DialogTitle>
        <DialogDescription>
          Đặt tên để chạy lại báo cáo với đúng chiều, chỉ số và bộ lọc hiện tại.
        </DialogDescription>
      </DialogHeader>
      <FormField label="Tên báo cáo" required error={nameError}>
        <Input
          value={name}
          placeholder="VD: Điểm theo thẻ tháng 9"
          disabled={busy}
          onChange={(event) => setName(event.target.value)}
        />
      </FormField>
      {failure && (
        <Alert variant="destructive">
          <AlertDescription>{failure}</AlertDescription>
        </Alert>
      )}
      <DialogFooter>
        <Button type="submit" disabled={busy}>
          {busy && <Spinner />}
          Lưu cấu hình
        </Button>
      </DialogFooter>
    </form>
  );
}
