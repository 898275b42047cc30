import { useId, useState } from 'react';
import { useQueryClient } from '@tanstack/react-query';
import { errorMessage } from '../../core/api';
import { FormField } from '../../core/kit';
import {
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
  Textarea,
  toast,
} from '../../core/ui';
import { OptionRowsEditor } from '../bank';
import {
  DIFFICULTY_LEVELS,
  QUESTION_TYPE_LABELS,
  QUESTION_TYPES,
  type Question,
  type QuestionType,
} from '../model';
import {
  editorToInput,
  hasFieldErrors,
  newQuestionDefaults,
  rebuildOptionsForType,
  validateAnswerSet,
  validateQuestionFields,
  type QuestionEditorValues,
  type QuestionFieldErrors,
} from '../model/editor';
import { createBankQuestion } from './bank';

/** Writes a new bank question without leaving the test; the caller then places it in the test. */
export function QuickCreateDialog({
  open,
  onOpenChange,
  onCreated,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  onCreated: (question: Question) => Promise<void>;
}) {
  const [saving, setSaving] = useState(false);
  return (
    <Dialog open={open} onOpenChange={(next) => !saving && onOpenChange(next)}>
      <DialogContent
        className="max-h-[90vh] overflow-y-auto sm:max-w-2xl"
        onEscapeKeyDown={(event) => saving && event.preventDefault()}
        onInteractOutside={(event) => saving && event.preventDefault()}
      >
        {/* Mounted only while open: closing resets the form and its message. */}
        {open && (
          <QuickCreateForm
            saving={saving}
            setSaving={setSaving}
            onCancel={() => onOpenChange(false)}
            onCreated={async (question) => {
              onOpenChange(false);
              await onCreated(question);
            }}
          />
        )}
      </DialogContent>
    </Dialog>
  );
}

function QuickCreateForm({
  saving,
  setSaving,
  onCancel,
  onCreated,
}: {
  saving: boolean;
  setSaving: (saving: boolean) => void;
  onCancel: () => void;
  onCreated: (question: Question) => Promise<void>;
}) {
  const queryClient = useQueryClient();
  const [values, setValues] = useState<QuestionEditorValues>(newQuestionDefaults);
  const [errors, setErrors] = useState<QuestionFieldErrors>({ optionKeys: {} });
  const [answerSetMessage, setAnswerSetMessage] = useState<string | null>(null);
  const ids = useId();
  const set = (patch: Partial<QuestionEditorValues>) => setValues((v) => ({ ...v, ...patch }));

  async function submit() {
    const fieldErrors = validateQuestionFields(values);
    setErrors(fieldErrors);
    if (hasFieldErrors(fieldErrors)) return;
    const answerSet = validateAnswerSet(values.type, values.options);
    setAnswerSetMessage(answerSet);
    if (answerSet) return;
    setSaving(true);
    let question: Question;
    try {
      question = await createBankQuestion(editorToInput(values));
    } catch (error) {
      toast.error(errorMessage(error, 'Tạo câu hỏi thất bại.'));
      setSaving(false);
      return;
    }
    toast.success('Đã tạo câu hỏi.');
    void queryClient.invalidateQueries({ queryKey: ['questions'] });
    setSaving(false);
    await onCreated(question);
  }

  return (
    <form
      className="grid gap-4"
      onSubmit={(event) => {
        event.preventDefault();
        if (!saving) void submit();
      }}
    >
      <DialogHeader>
        <DialogTitle>Tạo câu hỏi mới</DialogTitle>
        <DialogDescription className="sr-only">
          Câu hỏi mới được lưu vào ngân hàng và thêm vào đề thi này.
        </DialogDescription>
      </DialogHeader>
      <div className="grid gap-4 sm:grid-cols-2">
        <div className="grid gap-2">
          <Label htmlFor={`${ids}-type`}>Loại câu hỏi</Label>
          <Select
            value={values.type}
            disabled={saving}
            onValueChange={(value) => {
              const type = value as QuestionType;
              setAnswerSetMessage(null);
              set({ type, options: rebuildOptionsForType(type, values.options) });
            }}
          >
            <SelectTrigger id={`${ids}-type`} className="w-full">
              <SelectValue />
            </SelectTrigger>
            <SelectContent>
              {QUESTION_TYPES.map((type) => (
                <SelectItem key={type} value={type}>
                  {QUESTION_TYPE_LABELS[type]}
                </SelectItem>
              ))}
            </SelectContent>
          </Select>
        </div>
        <div className="grid gap-2">
          <Label htmlFor={`${ids}-difficulty`}>Độ khó</Label>
          <Select
            value={String(values.difficulty)}
            disabled={saving}
            onValueChange={(value) => set({ difficulty: Number(value) })}
          >
            <SelectTrigger id={`${ids}-difficulty`} className="w-full">
              <SelectValue />
            </SelectTrigger>
            <SelectContent>
              {DIFFICULTY_LEVELS.map((level) => (
                <SelectItem key={level} value={String(level)}>
                  Mức {level}
                </SelectItem>
              ))}
            </SelectContent>
          </Select>
          {errors.difficulty && <p className="text-sm text-destructive">{errors.difficulty}</p>}
        </div>
      </div>
      <FormField label="Nội dung câu hỏi" required error={errors.content}>
        <Textarea
          rows={4}
          value={values.content}
          disabled={saving}
          placeholder="Nhập nội dung câu hỏi…"
          onChange={(event) => set({ content: event.target.value })}
        />
      </FormField>
      <FormField label="Giải thích">
        <Textarea
          rows={2}
          value={values.explanation}
          disabled={saving}
          placeholder="Giải thích vì sao đáp án đúng — hiển thị sau khi học viên trả lời."
          onChange={(event) => set({ explanation: event.target.value })}
        />
      </FormField>
      <div className="flex items-start gap-2">
        <Checkbox
          id="quick-create-public"
          checked={values.isPublic}
          disabled={saving}
          onCheckedChange={(checked) => set({ isPublic: checked === true })}
        />
        <div className="grid gap-1">
          <Label htmlFor="quick-create-public">Công khai</Label>
          <p className="text-sm text-muted-foreground">
            Cho phép giáo viên khác trong tổ chức dùng câu hỏi này.
          </p>
        </div>
      </div>
      <OptionRowsEditor
        type={values.type}
        rows={values.options}
        disabled={saving}
        answerSetMessage={answerSetMessage}
        keyErrors={errors.optionKeys}
        onRowsChange={(options) => {
          setAnswerSetMessage(null);
          set({ options });
        }}
      />
      <DialogFooter>
        <Button type="button" variant="outline" disabled={saving} onClick={onCancel}>
          Huỷ
        </Button>
        <Button type="submit" loading={saving}>
          Tạo câu hỏi
        </Button>
      </DialogFooter>
    </form>
  );
}
