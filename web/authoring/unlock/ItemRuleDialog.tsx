import { useId, useState } from 'react';
import { useQueryClient } from '@tanstack/react-query';
import { call, errorMessage } from '../../core/api';
import type { LectureItem } from '../../core/contract/courses';
import type { BodyOf } from '../../core/contract/endpoint';
import { setItemRule, type CourseUnlockSettings, type ItemRule } from '../../core/contract/unlock';
import { ErrorPanel } from '../../core/kit';
import { useCanEditOrg } from '../../core/session';
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogHeader,
  DialogTitle,
  Input,
  Label,
  toast,
} from '../../core/ui';
import { Switch } from '../../assessment/bank/Switch';
import { findItemRule, invalidateUnlockRules, useCourseUnlock, useLectureUnlock } from './api';
import { itemDisplayName } from '../lectures/rules';
import { formatScore, isItemCustomised, minScoreProblem, videoPctProblem } from './labels';
import { LoadingRows, RuleDialogActions, RuleField, RuleSelect } from './pieces';
import { SAVE_RULE_FAILED } from './texts';

export type ItemRuleTarget = Pick<
  LectureItem,
  'id' | 'itemType' | 'title' | 'quizTitle' | 'mediaTitle' | 'mediaFileName'
>;

type RuleBody = BodyOf<typeof setItemRule>;

interface ItemForm {
  isRequired: boolean;
  isGate: boolean;
  videoPct: string;
  documentRule: 'inherit' | 'opened' | 'last_page';
  minScore: string;
}

const formOf = (rule: ItemRule): ItemForm => ({
  isRequired: rule.isRequired,
  isGate: rule.isGate,
  videoPct: rule.rule.videoPct === null ? '' : String(rule.rule.videoPct),
  documentRule: rule.rule.documentRule ?? 'inherit',
  minScore: rule.rule.minScore === null ? '' : String(rule.rule.minScore),
});

/** What the service is sent: only the override that fits the item's kind, the rest null. */
export function ruleBody(itemType: ItemRule['itemType'], form: ItemForm): RuleBody {
  const videoPct = form.videoPct.trim();
  const minScore = form.minScore.trim();
  return {
    isRequired: form.isRequired,
    ...(itemType === 'quiz' ? { isGate: form.isGate } : {}),
    videoPct: itemType === 'video' && videoPct !== '' ? Number(videoPct) : null,
    documentRule:
      itemType === 'document' && form.documentRule !== 'inherit' ? form.documentRule : null,
    minScore: itemType === 'quiz' && minScore !== '' ? Number(minScore) : null,
  };
}

export interface ItemRuleDialogProps {
  courseId: string;
  lectureId: string;
  item: ItemRuleTarget;
  open: boolean;
  onOpenChange: (open: boolean) => void;
}

/** When one item counts as done, and for a quiz whether the next lecture waits for it. */
export function ItemRuleDialog({
  courseId,
  lectureId,
  item,
  open,
  onOpenChange,
}: ItemRuleDialogProps) {
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent>
        <DialogHeader>
          <DialogTitle>Điều kiện hoàn thành</DialogTitle>
          <DialogDescription>{itemDisplayName(item)}</DialogDescription>
        </DialogHeader>
        <ItemRuleLoader
          courseId={courseId}
          lectureId={lectureId}
          itemId={item.id}
          close={() => onOpenChange(false)}
        />
      </DialogContent>
    </Dialog>
  );
}

/** The course's configuration holds the rule; an item it does not know yet is read from its lecture. */
function ItemRuleLoader({
  courseId,
  lectureId,
  itemId,
  close,
}: {
  courseId: string;
  lectureId: string;
  itemId: number;
  close: () => void;
}) {
  const course = useCourseUnlock(courseId);
  const fromCourse = findItemRule(course.data, lectureId, itemId);
  const lecture = useLectureUnlock(lectureId, !course.isPending && !fromCourse);
  const fromLecture = lecture.data?.lecture.items.find((rule) => rule.id === Number(itemId));
  const rule = fromCourse ?? fromLecture;
  const settings = course.data?.settings ?? lecture.data?.settings;
  if (rule && settings) {
    return <ItemRuleFields rule={rule} settings={settings} close={close} />;
  }
  if (course.isPending || lecture.isPending) return <LoadingRows rows={3} />;
  return (
    <ErrorPanel
      message={errorMessage(lecture.error ?? course.error, 'Không tải được điều kiện.')}
      onRetry={() => void (course.isError ? course.refetch() : lecture.refetch())}
    />
  );
}

function ItemRuleFields({
  rule,
  settings,
  close,
}: {
  rule: ItemRule;
  settings: CourseUnlockSettings;
  close: () => void;
}) {
  const client = useQueryClient();
  const canEdit = useCanEditOrg();
  const initial = formOf(rule);
  const [form, setForm] = useState<ItemForm>(initial);
  const [busy, setBusy] = useState<'save' | 'reset' | null>(null);
  const patch = (next: Partial<ItemForm>) => setForm((current) => ({ ...current, ...next }));
  const type = rule.itemType;
  const videoProblem = type === 'video' ? videoPctProblem(form.videoPct) : null;
  const scoreProblem = type === 'quiz' ? minScoreProblem(form.minScore) : null;
  const changed = (Object.keys(initial) as (keyof ItemForm)[]).some((key) => {
    const value = form[key];
    return (typeof value === 'string' ? value.trim() : value) !== initial[key];
  });

  const send = async (body: RuleBody, which: 'save' | 'reset') => {
    setBusy(which);
    try {
      await call(setItemRule, { params: { id: String(rule.id) }, body });
    } catch (error) {
      toast.error(errorMessage(error, SAVE_RULE_FAILED));
      setBusy(null);
      return;
    }
    toast.success('Đã lưu điều kiện hoàn thành.');
    void invalidateUnlockRules(client);
    setBusy(null);
    close();
  };

  const save = () => {
    if (videoProblem || scoreProblem) return;
    void send(ruleBody(type, form), 'save');
  };
  const reset = () =>
    void send(
      ruleBody(type, {
        isRequired: true,
        isGate: rule.isGate,
        videoPct: '',
        documentRule: 'inherit',
        minScore: '',
      }),
      'reset',
    );

  const disabled = busy !== null || !canEdit;
  const inheritHint = 'Để trống để theo cài đặt khoá học.';
  return (
    <>
      <form
        className="grid gap-4"
        onSubmit={(event) => {
          event.preventDefault();
          save();
        }}
      >
        <SwitchRow
          label="Bắt buộc"
          description="Nội dung không bắt buộc không chặn nội dung sau và không tính vào hoàn thành bài."
          checked={form.isRequired}
          onChange={(isRequired) => patch({ isRequired })}
          disabled={disabled}
        />
        {type === 'video' && (
          <RuleField label="Tính là xong khi xem (%)" hint={inheritHint} error={videoProblem}>
            {(aria) => (
              <Input
                {...aria}
                inputMode="numeric"
                placeholder={`${settings.completionVideoPct} (theo khoá học)`}
                value={form.videoPct}
                disabled={disabled}
                onChange={(event) => patch({ videoPct: event.target.value })}
              />
            )}
          </RuleField>
        )}
        {type === 'document' && (
          <RuleSelect<ItemForm['documentRule']>
            label="Tính là xong khi"
            value={form.documentRule}
            onChange={(documentRule) => patch({ documentRule })}
            choices={[
              {
                value: 'inherit',
                label: `Theo khoá học (${settings.documentRule === 'last_page' ? 'đọc đến trang cuối' : 'mở ra'})`,
              },
              { value: 'opened', label: 'Mở ra' },
              { value: 'last_page', label: 'Đọc đến trang cuối' },
            ]}
            disabled={disabled}
          />
        )}
        {type === 'quiz' && (
          <>
            <RuleField label="Điểm tối thiểu để đạt (/10)" hint={inheritHint} error={scoreProblem}>
              {(aria) => (
                <Input
                  {...aria}
                  inputMode="decimal"
                  placeholder={`${formatScore(settings.quizMinScore)} (theo khoá học)`}
                  value={form.minScore}
                  disabled={disabled}
                  onChange={(event) => patch({ minScore: event.target.value })}
                />
              )}
            </RuleField>
            <SwitchRow
              label="Quiz mở khoá"
              description="Bài tiếp theo chờ quiz này. Mỗi bài chỉ có một quiz mở khoá; chọn quiz này sẽ bỏ chọn quiz khác."
              checked={form.isGate}
              onChange={(isGate) => patch({ isGate })}
              disabled={disabled}
            />
          </>
        )}
        {/* Return in a text field saves, as in any form. */}
        <button type="submit" hidden aria-hidden="true" tabIndex={-1} />
      </form>
      <RuleDialogActions
        busy={busy}
        canReset={isItemCustomised(rule)}
        onReset={reset}
        onCancel={close}
        onSave={save}
        unchanged={!changed}
      />
    </>
  );
}

function SwitchRow({
  label,
  description,
  checked,
  onChange,
  disabled,
}: {
  label: string;
  description: string;
  checked: boolean;
  onChange: (checked: boolean) => void;
  disabled: boolean;
}) {
  const id = useId();
  return (
    <div className="flex items-start justify-between gap-4">
      <div className="grid gap-1">
        <Label htmlFor={id}>{label}</Label>
        <p id={`${id}-description`} className="text-sm text-muted-foreground">
          {description}
        </p>
      </div>
      <Switch
        id={id}
        checked={checked}
        onCheckedChange={onChange}
        disabled={disabled}
        aria-describedby={`${id}-description`}
      />
    </div>
  );
}
