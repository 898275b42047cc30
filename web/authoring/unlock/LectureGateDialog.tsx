import { useState } from 'react';
import { useQueryClient } from '@tanstack/react-query';
import { call, errorMessage } from '../../core/api';
import type { Lecture } from '../../core/contract/courses';
import {
  resetLectureGate,
  setLectureGate,
  type LectureGate,
  type LectureUnlockRules,
} from '../../core/contract/unlock';
import { ErrorPanel } from '../../core/kit';
import { useCanEditOrg } from '../../core/session';
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogHeader,
  DialogTitle,
  toast,
} from '../../core/ui';
import { invalidateUnlockRules, useLectureUnlock } from './api';
import { lectureSummary } from './labels';
import { LoadingRows, RuleDialogActions, RuleSelect } from './pieces';
import { SAVE_RULE_FAILED, SETTING_HELP } from './texts';

type GateChoice = 'inherit' | 'off' | 'custom';
type Inherit = 'inherit';

interface GateForm {
  choice: GateChoice;
  requireCompletion: Inherit | 'true' | 'false';
  itemProgression: Inherit | NonNullable<LectureGate['itemProgression']>;
  onAttemptsExhausted: Inherit | NonNullable<LectureGate['onAttemptsExhausted']>;
}

function formOf(gate: LectureGate | null): GateForm {
  return {
    choice: gate === null ? 'inherit' : gate.gateOff ? 'off' : 'custom',
    requireCompletion: gate?.requireCompletion == null ? 'inherit' : `${gate.requireCompletion}`,
    itemProgression: gate?.itemProgression ?? 'inherit',
    onAttemptsExhausted: gate?.onAttemptsExhausted ?? 'inherit',
  };
}

const orNull = <V extends string>(value: V | Inherit): V | null =>
  value === 'inherit' ? null : (value as V);

/** The gate a form stands for; the hidden fields travel as they are even when the gate is off. */
export function gateOfForm(form: GateForm): LectureGate | null {
  if (form.choice === 'inherit') return null;
  const requireCompletion = orNull(form.requireCompletion);
  return {
    gateOff: form.choice === 'off',
    requireCompletion: requireCompletion === null ? null : requireCompletion === 'true',
    itemProgression: orNull(form.itemProgression),
    onAttemptsExhausted: orNull(form.onAttemptsExhausted),
  };
}

export interface LectureGateDialogProps {
  courseId: string;
  lecture: Pick<Lecture, 'id' | 'title'>;
  open: boolean;
  onOpenChange: (open: boolean) => void;
}

/** When the lecture after this one opens. */
export function LectureGateDialog({ lecture, open, onOpenChange }: LectureGateDialogProps) {
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent>
        <DialogHeader>
          <DialogTitle>Điều kiện mở bài sau</DialogTitle>
          <DialogDescription>{lecture.title}</DialogDescription>
        </DialogHeader>
        <LectureGateLoader lectureId={lecture.id} close={() => onOpenChange(false)} />
      </DialogContent>
    </Dialog>
  );
}

function LectureGateLoader({ lectureId, close }: { lectureId: string; close: () => void }) {
  const query = useLectureUnlock(lectureId);
  if (query.isPending) return <LoadingRows rows={3} />;
  if (!query.data) {
    return (
      <ErrorPanel
        message={errorMessage(query.error, 'Không tải được điều kiện.')}
        onRetry={() => void query.refetch()}
      />
    );
  }
  return <LectureGateFields lectureId={lectureId} rules={query.data} close={close} />;
}

function LectureGateFields({
  lectureId,
  rules,
  close,
}: {
  lectureId: string;
  rules: LectureUnlockRules;
  close: () => void;
}) {
  const client = useQueryClient();
  const canEdit = useCanEditOrg();
  const { settings, lecture, last } = rules;
  const initial = formOf(lecture.gate);
  const [form, setForm] = useState<GateForm>(initial);
  const [busy, setBusy] = useState<'save' | 'reset' | null>(null);
  const changed = (Object.keys(initial) as (keyof GateForm)[]).some(
    (key) => form[key] !== initial[key],
  );
  const patch = (next: Partial<GateForm>) => setForm((current) => ({ ...current, ...next }));

  const send = async (gate: LectureGate | null, which: 'save' | 'reset') => {
    setBusy(which);
    try {
      if (gate === null) {
        await call(resetLectureGate, { params: { id: lectureId } });
      } else {
        await call(setLectureGate, { params: { id: lectureId }, body: gate });
      }
    } catch (error) {
      toast.error(errorMessage(error, SAVE_RULE_FAILED));
      setBusy(null);
      return;
    }
    toast.success('Đã lưu điều kiện mở bài sau.');
    void invalidateUnlockRules(client);
    setBusy(null);
    close();
  };

  const disabled = busy !== null || !canEdit;
  return (
    <>
      <div className="grid gap-4">
        {last && (
          <p className="rounded-md border border-warning/40 bg-warning/10 px-3 py-2 text-sm">
            Đây là bài cuối của khoá học; điều kiện chỉ có tác dụng khi có bài sau.
          </p>
        )}
        <p className="text-sm">
          Hiện tại: {lectureSummary({ settings, gate: lecture.gate, items: lecture.items, last })}
        </p>
        <RuleSelect<GateChoice>
          label="Khi nào mở bài tiếp theo?"
          help="Theo cài đặt khoá học: dùng quy tắc ở tab Mở khoá. Không khoá bài sau: bài sau luôn mở. Tuỳ chỉnh: đặt quy tắc riêng cho bài này."
          value={form.choice}
          onChange={(choice) => patch({ choice })}
          choices={[
            { value: 'inherit', label: 'Theo cài đặt khoá học' },
            { value: 'off', label: 'Không khoá bài sau' },
            { value: 'custom', label: 'Tuỳ chỉnh cho bài này' },
          ]}
          disabled={disabled}
        />
        {form.choice === 'custom' && (
          <>
            <RuleSelect<GateForm['requireCompletion']>
              label="Mở bài sau khi"
              help={SETTING_HELP.requireCompletion}
              value={form.requireCompletion}
              onChange={(requireCompletion) => patch({ requireCompletion })}
              choices={[
                {
                  value: 'inherit',
                  label: `Theo khoá học (${settings.requireCompletion ? 'hoàn thành bài' : 'chỉ cần đạt quiz mở khoá'})`,
                },
                { value: 'true', label: 'Hoàn thành bài này' },
                { value: 'false', label: 'Chỉ cần đạt quiz mở khoá' },
              ]}
              disabled={disabled}
            />
            <RuleSelect<GateForm['itemProgression']>
              label="Nội dung trong bài này"
              help={SETTING_HELP.itemProgression}
              value={form.itemProgression}
              onChange={(itemProgression) => patch({ itemProgression })}
              choices={[
                {
                  value: 'inherit',
                  label: `Theo khoá học (${settings.itemProgression === 'sequential' ? 'theo thứ tự' : 'tự do'})`,
                },
                { value: 'sequential', label: 'Theo thứ tự' },
                { value: 'free', label: 'Tự do khi bài đã mở' },
              ]}
              disabled={disabled}
            />
            <RuleSelect<GateForm['onAttemptsExhausted']>
              label="Khi hết lượt quiz mở khoá"
              help={SETTING_HELP.onAttemptsExhausted}
              value={form.onAttemptsExhausted}
              onChange={(onAttemptsExhausted) => patch({ onAttemptsExhausted })}
              choices={[
                {
                  value: 'inherit',
                  label: `Theo khoá học (${settings.onAttemptsExhausted === 'open_next' ? 'vẫn mở bài sau' : 'giữ khoá'})`,
                },
                { value: 'stay_locked', label: 'Giữ khoá, chờ giảng viên duyệt' },
                { value: 'open_next', label: 'Vẫn mở bài sau' },
              ]}
              disabled={disabled}
            />
          </>
        )}
      </div>
      <RuleDialogActions
        busy={busy}
        canReset={lecture.gate !== null}
        onReset={() => void send(null, 'reset')}
        onCancel={close}
        onSave={() => void send(gateOfForm(form), 'save')}
        unchanged={!changed}
      />
    </>
  );
}
