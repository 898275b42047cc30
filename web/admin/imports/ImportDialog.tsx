import { useEffect, useId, useRef, useState, type ReactNode } from 'react';
import { Download, FileUp, Upload } from 'lucide-react';
import { errorMessage } from '../../core/api';
import {
  isImportFinished,
  type ImportDelimiter,
  type ImportJob,
  type ImportKind,
} from '../../core/contract/imports';
import { useStoredSession } from '../../core/session';
import {
  Alert,
  AlertDescription,
  AlertTitle,
  Button,
  Checkbox,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  Label,
  Select,
  SelectContent,
  SelectItem,
  SelectTrigger,
  SelectValue,
  Spinner,
  cn,
  toast,
} from '../../core/ui';
import { fetchErrorReport, fetchImportJob, uploadImport } from './api';
import { DELIMITERS, IMPORT_KINDS, isCsvName, saveCsvText, templateText } from './kinds';
import { resultOf } from './result';

/** How often a running job is asked for its progress. */
export const IMPORT_POLL_MS = 1500;

const UPLOAD_FAILED = 'Không gửi được file import.';
const POLL_FAILED = 'Không theo dõi được tiến trình import.';
const REPORT_FAILED = 'Không tải được báo cáo lỗi.';
const NOTHING_IMPORTED = 'Đã nhập xong nhưng không có dòng nào thành công.';

/** The translated service message; the screen's own text when the service gave none. */
const failureText = (error: unknown, fallback: string) => errorMessage(error, fallback) || fallback;

type Step = 'pick' | 'uploading' | 'running' | 'done';

export interface ImportDialogProps {
  kind: ImportKind;
  /** Given when the import runs on behalf of this organization rather than the session's own. */
  orgId?: string;
  /** The organization named in the learners' description; the session's organization otherwise. */
  orgName?: string;
  /** Runs after a completed import, so the calling list can refresh. */
  onCompleted?: () => void;
  /** Label of the opening button; the kind's own by default. */
  label?: string;
  /** The open flag, when the caller holds it. */
  open?: boolean;
  onOpenChange?: (open: boolean) => void;
  /** False when the caller opens the dialog from its own control. */
  showButton?: boolean;
  buttonClassName?: string;
}

export function ImportDialog({
  kind,
  orgId,
  orgName,
  onCompleted,
  label,
  open: openProp,
  onOpenChange,
  showButton = true,
  buttonClassName,
}: ImportDialogProps) {
  const config = IMPORT_KINDS[kind];
  const sessionOrgName = useStoredSession()?.user.org?.name ?? '';
  const [ownOpen, setOwnOpen] = useState(false);
  const open = openProp ?? ownOpen;

  const [step, setStep] = useState<Step>('pick');
  const [file, setFile] = useState<File | null>(null);
  const [delimiter, setDelimiter] = useState<ImportDelimiter>(',');
  const [confirmed, setConfirmed] = useState(false);
  const [fileError, setFileError] = useState<string | null>(null);
  const [pollError, setPollError] = useState<string | null>(null);
  const [job, setJob] = useState<ImportJob | null>(null);
  const [reportError, setReportError] = useState<string | null>(null);
  const [reportLoading, setReportLoading] = useState(false);

  // Each followed job gets a run number; a newer run (or leaving the page) silences older ones.
  const run = useRef(0);
  const timer = useRef<number | undefined>(undefined);
  const latest = useRef({ orgId, onCompleted, config });
  useEffect(() => {
    latest.current = { orgId, onCompleted, config };
  });

  const stopFollowing = () => {
    run.current += 1;
    window.clearTimeout(timer.current);
  };
  useEffect(() => stopFollowing, []);

  const finish = (ended: ImportJob) => {
    setStep('done');
    if (ended.status !== 'completed') return;
    const { config: kindConfig, onCompleted: done } = latest.current;
    if (ended.succeededRows > 0) toast.success(kindConfig.successToast);
    else toast(NOTHING_IMPORTED);
    done?.();
  };

  const follow = (id: string, mine: number) => {
    const poll = async () => {
      if (run.current !== mine) return;
      try {
        const next = await fetchImportJob(latest.current.orgId, id);
        if (run.current !== mine) return;
        setJob(next);
        setPollError(null);
        if (isImportFinished(next)) {
          finish(next);
          return;
        }
      } catch (error) {
        if (run.current !== mine) return;
        setPollError(failureText(error, POLL_FAILED));
      }
      timer.current = window.setTimeout(() => void poll(), IMPORT_POLL_MS);
    };
    timer.current = window.setTimeout(() => void poll(), IMPORT_POLL_MS);
  };

  const reset = () => {
    stopFollowing();
    setStep('pick');
    setFile(null);
    setDelimiter(',');
    setConfirmed(false);
    setFileError(null);
    setPollError(null);
    setJob(null);
    setReportError(null);
    setReportLoading(false);
  };

  const setOpen = (next: boolean) => {
    if (!next && step === 'uploading') return;
    if (next) reset();
    if (openProp === undefined) setOwnOpen(next);
    onOpenChange?.(next);
  };

  // A caller that holds the open flag opens the dialog without our setter: reset on that edge too.
  const wasOpen = useRef(open);
  useEffect(() => {
    if (open && !wasOpen.current && openProp !== undefined) reset();
    wasOpen.current = open;
    // reset only reads setters and refs
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [open, openProp]);

  const start = async () => {
    if (!file || !confirmed) return;
    stopFollowing();
    const mine = run.current;
    setStep('uploading');
    setFileError(null);
    setPollError(null);
    setReportError(null);
    try {
      const started = await uploadImport({ orgId, kind, delimiter, file });
      if (run.current !== mine) return;
      setJob(started);
      if (isImportFinished(started)) finish(started);
      else {
        setStep('running');
        follow(started.id, mine);
      }
    } catch (error) {
      if (run.current !== mine) return;
      setFileError(failureText(error, UPLOAD_FAILED));
      setStep('pick');
    }
  };

  const downloadReport = async () => {
    if (!job) return;
    setReportLoading(true);
    setReportError(null);
    try {
      const text = await fetchErrorReport(orgId, job.id);
      saveCsvText(text, `import-errors-${job.id}.csv`);
    } catch (error) {
      setReportError(failureText(error, REPORT_FAILED));
    } finally {
      setReportLoading(false);
    }
  };

  const chooseFile = (chosen: File | null) => {
    if (!chosen) return;
    if (!isCsvName(chosen.name)) {
      setFileError('Chỉ chấp nhận file .csv.');
      return;
    }
    setFileError(null);
    setFile(chosen);
  };

  return (
    <>
      {showButton && (
        <Button variant="outline" className={buttonClassName} onClick={() => setOpen(true)}>
          <FileUp aria-hidden="true" />
          {label ?? config.button}
        </Button>
      )}
      <Dialog open={open} onOpenChange={setOpen}>
        <DialogContent
          className="sm:max-w-xl"
          showCloseButton={step !== 'uploading'}
          onEscapeKeyDown={(event) => step === 'uploading' && event.preventDefault()}
          onInteractOutside={(event) => step === 'uploading' && event.preventDefault()}
        >
          <DialogHeader>
            <DialogTitle>{config.title}</DialogTitle>
            <DialogDescription>{config.description(orgName ?? sessionOrgName)}</DialogDescription>
          </DialogHeader>

          {(step === 'pick' || step === 'uploading') && (
            <PickStep
              kind={kind}
              file={file}
              fileError={fileError}
              delimiter={delimiter}
              confirmed={confirmed}
              busy={step === 'uploading'}
              onFile={chooseFile}
              onDelimiter={setDelimiter}
              onConfirmed={setConfirmed}
            />
          )}
          {step === 'uploading' && (
            <p role="status" className="flex items-center gap-2 text-sm text-muted-foreground">
              <Spinner /> Đang gửi file lên máy chủ…
            </p>
          )}
          {step === 'running' && (
            <RunningStep running={config.running} job={job} error={pollError} />
          )}
          {step === 'done' && job && (
            <DoneStep
              kind={kind}
              job={job}
              reportLoading={reportLoading}
              reportError={reportError}
              onReport={() => void downloadReport()}
            />
          )}

          <DialogFooter>
            {(step === 'pick' || step === 'uploading') && (
              <>
                <Button
                  variant="outline"
                  disabled={step === 'uploading'}
                  onClick={() => setOpen(false)}
                >
                  Huỷ
                </Button>
                <Button
                  disabled={step === 'uploading' || !file || !confirmed}
                  loading={step === 'uploading'}
                  onClick={() => void start()}
                >
                  {step === 'uploading' ? (
                    'Đang gửi…'
                  ) : (
                    <>
                      <Upload aria-hidden="true" /> Bắt đầu nhập
                    </>
                  )}
                </Button>
              </>
            )}
            {step === 'running' && (
              <Button variant="outline" onClick={() => setOpen(false)}>
                Đóng (chạy nền)
              </Button>
            )}
            {step === 'done' && (
              <>
                <Button variant="outline" onClick={() => setOpen(false)}>
                  Đóng
                </Button>
                <Button
                  onClick={() => {
                    stopFollowing();
                    setStep('pick');
                    setJob(null);
                    setPollError(null);
                    setReportError(null);
                  }}
                >
                  Nhập file khác
                </Button>
              </>
            )}
          </DialogFooter>
        </DialogContent>
      </Dialog>
    </>
  );
}

function PickStep(props: {
  kind: ImportKind;
  file: File | null;
  fileError: string | null;
  delimiter: ImportDelimiter;
  confirmed: boolean;
  busy: boolean;
  onFile: (file: File | null) => void;
  onDelimiter: (value: ImportDelimiter) => void;
  onConfirmed: (value: boolean) => void;
}) {
  const config = IMPORT_KINDS[props.kind];
  const inputId = useId();
  const errorId = useId();
  const checkId = useId();
  return (
    <div className="grid gap-4">
      <div className="grid gap-1.5">
        <Label htmlFor={inputId}>File CSV</Label>
        <label
          htmlFor={inputId}
          className={cn(
            'flex cursor-pointer flex-col items-center gap-1 rounded-lg border border-dashed px-4 py-5 text-center text-sm hover:bg-accent',
            props.fileError && 'border-destructive',
            props.busy && 'pointer-events-none opacity-60',
          )}
        >
          <FileUp aria-hidden="true" className="size-5 text-muted-foreground" />
          {props.file ? (
            <>
              <span className="font-medium break-all">{props.file.name}</span>
              <span className="text-muted-foreground">
                Nhấn để chọn file khác · {Math.round(props.file.size / 1024)} KB
              </span>
            </>
          ) : (
            <span className="text-muted-foreground">Chọn file .csv để nhập</span>
          )}
        </label>
        <input
          id={inputId}
          type="file"
          accept=".csv,text/csv,application/csv"
          className="sr-only"
          disabled={props.busy}
          aria-invalid={props.fileError ? true : undefined}
          aria-describedby={props.fileError ? errorId : undefined}
          onChange={(event) => {
            props.onFile(event.target.files?.[0] ?? null);
            // The same file chosen again after a fix must still fire a change.
            event.target.value = '';
          }}
        />
        {props.fileError && (
          <p id={errorId} role="alert" className="text-sm text-destructive">
            {props.fileError}
          </p>
        )}
      </div>

      <div className="flex flex-wrap items-end justify-between gap-3">
        <div className="grid gap-1.5">
          <Label asChild>
            <span>Dấu phân cách</span>
          </Label>
          <Select
            value={props.delimiter}
            disabled={props.busy}
            onValueChange={(value) => props.onDelimiter(value as ImportDelimiter)}
          >
            <SelectTrigger aria-label="Dấu phân cách cột" className="w-52">
              <SelectValue />
            </SelectTrigger>
            <SelectContent>
              {DELIMITERS.map((choice) => (
                <SelectItem key={choice.label} value={choice.value}>
                  {choice.label}
                </SelectItem>
              ))}
            </SelectContent>
          </Select>
        </div>
        <Button
          variant="outline"
          onClick={() => saveCsvText(templateText(props.kind), config.templateFile)}
        >
          <Download aria-hidden="true" /> Tải mẫu CSV
        </Button>
      </div>

      <div className="grid gap-1.5">
        <p className="text-sm font-medium">Cấu trúc cột</p>
        <ul className="grid gap-0.5 text-sm text-muted-foreground">
          {config.columns.map((column) => (
            <li key={column.name}>
              <code className="font-mono text-foreground">{column.name}</code>
              {column.required && <span className="text-foreground"> (bắt buộc)</span>} —{' '}
              {column.note}
            </li>
          ))}
        </ul>
      </div>

      <div
        className={cn(
          'grid gap-2 rounded-lg border p-3 text-sm',
          props.confirmed ? 'border-success/50 bg-success/10' : 'bg-muted/40',
        )}
      >
        <p className="font-medium">{config.confirmTitle}</p>
        <p className="text-muted-foreground">{config.confirmText}</p>
        <div className="flex items-start gap-2">
          <Checkbox
            id={checkId}
            checked={props.confirmed}
            disabled={props.busy}
            onCheckedChange={(value) => props.onConfirmed(value === true)}
          />
          <Label htmlFor={checkId} className="leading-snug font-normal">
            {config.checkbox}
          </Label>
        </div>
      </div>
    </div>
  );
}

function Counter({ label, value, tone }: { label: string; value: number; tone?: string }) {
  return (
    <div className="rounded-lg border px-3 py-2">
      <dt className="text-xs text-muted-foreground">{label}</dt>
      <dd className={cn('text-lg font-semibold tabular-nums', tone)}>{value}</dd>
    </div>
  );
}

function Counters({ children }: { children: ReactNode }) {
  return <dl className="grid grid-cols-2 gap-2 sm:grid-cols-4">{children}</dl>;
}

function RunningStep({
  running,
  job,
  error,
}: {
  running: string;
  job: ImportJob | null;
  error: string | null;
}) {
  return (
    <div className="grid gap-3">
      <p role="status" className="flex items-center gap-2 text-sm font-medium">
        <Spinner /> {running}
      </p>
      <Counters>
        <Counter label="Đã xử lý" value={job?.processedRows ?? 0} />
        <Counter label="Thành công" value={job?.succeededRows ?? 0} tone="text-success" />
        <Counter label="Bỏ qua" value={job?.skippedRows ?? 0} />
        <Counter label="Lỗi" value={job?.failedRows ?? 0} tone="text-destructive" />
      </Counters>
      {error && (
        <p role="alert" className="text-sm text-destructive">
          {error}
        </p>
      )}
      <p className="text-sm text-muted-foreground">
        Bạn có thể đóng cửa sổ này — việc nhập vẫn tiếp tục chạy trong nền.
      </p>
    </div>
  );
}

function DoneStep({
  kind,
  job,
  reportLoading,
  reportError,
  onReport,
}: {
  kind: ImportKind;
  job: ImportJob;
  reportLoading: boolean;
  reportError: string | null;
  onReport: () => void;
}) {
  const config = IMPORT_KINDS[kind];
  const result = resultOf(job);
  return (
    <div className="grid gap-3">
      {result.box === 'failed' ? (
        <Alert variant="destructive">
          <AlertTitle>Việc nhập thất bại</AlertTitle>
          <AlertDescription>{job.errorMessage || 'Đã xảy ra lỗi khi xử lý file.'}</AlertDescription>
        </Alert>
      ) : result.box === 'partial' ? (
        <Alert className="border-warning/50 text-warning">
          <AlertTitle>Đã nhập xong nhưng có dòng bị bỏ qua</AlertTitle>
          <AlertDescription className="text-foreground">
            Kiểm tra báo cáo lỗi bên dưới và nhập lại file đã sửa nếu cần.
          </AlertDescription>
        </Alert>
      ) : (
        <Alert className="border-success/50 text-success">
          <AlertTitle>{config.allGoodTitle}</AlertTitle>
          <AlertDescription className="text-foreground">{config.allGoodText}</AlertDescription>
        </Alert>
      )}
      <Counters>
        <Counter label="Tổng dòng" value={result.total} />
        <Counter label="Thành công" value={job.succeededRows} tone="text-success" />
        <Counter label={config.skippedLabel} value={job.skippedRows} />
        <Counter label="Lỗi" value={job.failedRows} tone="text-destructive" />
      </Counters>
      {result.offerReport && (
        <div className="grid justify-items-start gap-1">
          <Button variant="outline" loading={reportLoading} onClick={onReport}>
            <Download aria-hidden="true" /> Tải báo cáo lỗi (CSV)
          </Button>
          {reportError && (
            <p role="alert" className="text-sm text-destructive">
              {reportError}
            </p>
          )}
        </div>
      )}
    </div>
  );
}
