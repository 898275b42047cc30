import { useEffect, useId, useState, type FormEvent } from 'react';
import { useNavigate, useParams } from 'react-router';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { errorMessage } from '../../core/api';
import {
  ConfirmDialog,
  ErrorPanel,
  FormField,
  LeavePageGuard,
  LoadingPanel,
  PageContainer,
  PageHeader,
  Panel,
  ReloadButton,
} from '../../core/kit';
import {
  Alert,
  AlertDescription,
  Button,
  Label,
  Select,
  SelectContent,
  SelectItem,
  SelectTrigger,
  SelectValue,
  Textarea,
  toast,
} from '../../core/ui';
import {
  DIFFICULTY_LEVELS,
  QUESTION_TYPES,
  QUESTION_TYPE_LABELS,
  type QuestionStatus,
  type QuestionType,
} from '../model';
import {
  editorToInput,
  hasFieldErrors,
  newQuestionDefaults,
  questionToEditor,
  rebuildOptionsForType,
  validateAnswerSet,
  validateQuestionFields,
  type QuestionEditorValues,
  type QuestionFieldErrors,
} from '../model/editor';
import {
  fetchQuestion,
  patchQuestion,
  postQuestion,
  removeQuestion,
  type BankQuestion,
} from './api';
import { AttachmentsCard } from './AttachmentsCard';
import { bankKeys } from './keys';
import { QuestionStatusBadge } from './StatusBadge';
import { OptionRowsEditor } from './OptionRowsEditor';
import { useCanEditBank } from './permissions';
import { Switch } from './Switch';

const BACK = { label: 'Ngân hàng câu hỏi', to: '/admin/questions' };

/** `admin/questions/new` and `admin/questions/:id`. */
export function QuestionEditorPage() {
  const { id } = useParams();
  if (!id) return <QuestionForm key="new" question={null} />;
  return <EditQuestion id={id} />;
}

function EditQuestion({ id }: { id: string }) {
  const query = useQuery({
    queryKey: bankKeys.questions.detail(id),
    queryFn: ({ signal }) => fetchQuestion(id, signal),
  });
  if (query.isPending) {
    return (
      <PageContainer width="narrow">
        <LoadingPanel rows={6} />
      </PageContainer>
    );
  }
  if (query.isError) {
    return (
      <PageContainer width="narrow">
        <PageHeader title="Sửa câu hỏi" back={BACK} />
        <ErrorPanel
          title="Không tìm thấy câu hỏi."
          message={errorMessage(query.error, 'Không tìm thấy câu hỏi.')}
          onRetry={() => void query.refetch()}
        />
      </PageContainer>
    );
  }
  return (
    <QuestionForm
      key={id}
      question={query.data}
      reload={() => query.refetch()}
      reloading={query.isFetching}
    />
  );
}

const sameValues = (a: QuestionEditorValues, b: QuestionEditorValues) =>
  JSON.stringify(a) === JSON.stringify(b);

const NO_FIELD_ERRORS: QuestionFieldErrors = { optionKeys: {} };

function QuestionForm({
  question,
  reload,
  reloading = false,
}: {
  /** Null: creating. The live record (attachments change under the form). */
  question: BankQuestion | null;
  reload?: () => unknown;
  reloading?: boolean;
}) {
  const navigate = useNavigate();
  const client = useQueryClient();
  const canEdit = useCanEditBank();
  const formId = useId();
  const creating = question === null;
  const [saved, setSaved] = useState<QuestionEditorValues>(() =>
    question ? questionToEditor(question) : newQuestionDefaults(),
  );
  const [values, setValues] = useState<QuestionEditorValues>(saved);
  const [status, setStatus] = useState<QuestionStatus>(question?.status ?? 'draft');
  const [fieldErrors, setFieldErrors] = useState<QuestionFieldErrors>(NO_FIELD_ERRORS);
  const [answerSetMessage, setAnswerSetMessage] = useState<string | null>(null);
  const [formMessage, setFormMessage] = useState<string | null>(null);
  const [attachmentChanged, setAttachmentChanged] = useState(false);
  const [saving, setSaving] = useState(false);
  const [confirmDelete, setConfirmDelete] = useState(false);
  const [redirect, setRedirect] = useState<{ to: string; replace: boolean } | null>(null);

  const dirty = !sameValues(values, saved) || attachmentChanged;

  // Moves after a save or a delete wait until the leave guard has let go.
  useEffect(() => {
    if (redirect && !dirty) navigate(redirect.to, { replace: redirect.replace });
  }, [redirect, dirty, navigate]);

  const change = (patch: Partial<QuestionEditorValues>) =>
    setValues((current) => ({ ...current, ...patch }));

  const save = async (nextStatus?: QuestionStatus) => {
    if (saving || !canEdit) return;
    const errors = validateQuestionFields(values);
    setFieldErrors(errors);
    if (hasFieldErrors(errors)) return;
    const answerSet = validateAnswerSet(values.type, values.options);
    setAnswerSetMessage(answerSet);
    if (answerSet) return;
    setSaving(true);
    setFormMessage(null);
    const snapshot = values;
    try {
      if (question) {
        const result = await patchQuestion(
          question.id,
          editorToInput(snapshot, nextStatus, 'update'),
        );
        setStatus(result.status);
        toast.success(
          nextStatus === 'published'
            ? 'Đã xuất bản câu hỏi.'
            : nextStatus === 'draft'
              ? 'Đã chuyển câu hỏi về trạng thái nháp.'
              : 'Đã lưu câu hỏi.',
        );
        setSaved(snapshot);
      } else {
        const result = await postQuestion(editorToInput(snapshot));
        toast.success('Đã tạo câu hỏi.');
        setSaved(snapshot);
        setRedirect({ to: `/admin/questions/${result.id}`, replace: true });
      }
      setAttachmentChanged(false);
      setFormMessage(null);
      void client.invalidateQueries({ queryKey: bankKeys.questions.all });
    } catch (error) {
      setFormMessage(
        errorMessage(error, question ? 'Lưu câu hỏi thất bại.' : 'Tạo câu hỏi thất bại.'),
      );
    } finally {
      setSaving(false);
    }
  };

  const onSubmit = (event: FormEvent) => {
    event.preventDefault();
    void save();
  };

  const deleteIt = async () => {
    if (!question) return;
    try {
      await removeQuestion(question.id);
    } catch (error) {
      toast.error(errorMessage(error, 'Xoá câu hỏi thất bại.'));
      throw error;
    }
    client.removeQueries({ queryKey: bankKeys.questions.detail(question.id) });
    void client.invalidateQueries({ queryKey: bankKeys.questions.all });
    toast.success('Đã xoá câu hỏi.');
    setSaved(values);
    setAttachmentChanged(false);
    setRedirect({ to: '/admin/questions', replace: false });
  };

  const readOnly = !canEdit;
  const disabled = saving || readOnly;

  return (
    <PageContainer width="narrow">
      <LeavePageGuard active={dirty && !saving && redirect === null} />
      <PageHeader
        back={BACK}
        title={creating ? 'Tạo câu hỏi' : 'Sửa câu hỏi'}
        description={
          creating
            ? 'Tạo câu hỏi mới cho ngân hàng câu hỏi.'
            : 'Chỉnh nội dung, đáp án hoặc trạng thái xuất bản của câu hỏi.'
        }
        badges={creating ? undefined : <QuestionStatusBadge status={status} />}
        actions={
          creating ? undefined : (
            <>
              {reload && <ReloadButton onReload={reload} loading={reloading} />}
              {canEdit && (
                <Button
                  variant="outline"
                  disabled={saving}
                  onClick={() => void save(status === 'draft' ? 'published' : 'draft')}
                >
                  {status === 'draft' ? 'Xuất bản' : 'Lưu nháp'}
                </Button>
              )}
            </>
          )
        }
      />
      <form id={formId} onSubmit={onSubmit} className="flex flex-col gap-6" noValidate>
        <Panel title="Thông tin câu hỏi" contentClassName="grid gap-4">
          <div className="grid gap-4 sm:grid-cols-2">
            <FormField label="Loại câu hỏi">
              <SelectField
                value={values.type}
                disabled={disabled}
                onChange={(type) => {
                  change({
                    type: type as QuestionType,
                    options: rebuildOptionsForType(type as QuestionType, values.options),
                  });
                  setAnswerSetMessage(null);
                }}
                items={QUESTION_TYPES.map((t) => ({ value: t, label: QUESTION_TYPE_LABELS[t] }))}
              />
            </FormField>
            <FormField label="Độ khó" error={fieldErrors.difficulty}>
              <SelectField
                value={String(values.difficulty)}
                disabled={disabled}
                onChange={(level) => change({ difficulty: Number(level) })}
                items={DIFFICULTY_LEVELS.map((n) => ({ value: String(n), label: `Mức ${n}` }))}
              />
            </FormField>
          </div>
          <FormField label="Nội dung câu hỏi" required error={fieldErrors.content}>
            <Textarea
              rows={4}
              value={values.content}
              disabled={disabled}
              placeholder="Nhập nội dung câu hỏi…"
              onChange={(event) => change({ content: event.target.value })}
            />
          </FormField>
          <FormField label="Giải thích (không bắt buộc)">
            <Textarea
              rows={2}
              value={values.explanation}
              disabled={disabled}
              placeholder="Giải thích vì sao đáp án đúng — hiển thị sau khi học viên trả lời."
              onChange={(event) => change({ explanation: event.target.value })}
            />
          </FormField>
          <PublicSwitch
            checked={values.isPublic}
            disabled={disabled}
            onChange={(isPublic) => change({ isPublic })}
          />
        </Panel>
        <Panel title="Đáp án">
          <OptionRowsEditor
            type={values.type}
            rows={values.options}
            disabled={disabled}
            answerSetMessage={answerSetMessage}
            keyErrors={fieldErrors.optionKeys}
            onRowsChange={(options) => {
              change({ options });
              setAnswerSetMessage(null);
            }}
          />
        </Panel>
      </form>
      {question ? (
        <AttachmentsCard
          question={question}
          readOnly={readOnly}
          onChanged={() => {
            setAttachmentChanged(true);
            return reload?.();
          }}
        />
      ) : (
        <Panel title="Hình ảnh, Video & Tài liệu">
          <p className="text-sm text-muted-foreground">
            Lưu câu hỏi trước, sau đó bạn có thể gắn hình ảnh, video hoặc tài liệu PDF minh hoạ vào
            nội dung.
          </p>
        </Panel>
      )}
      {formMessage && (
        <Alert variant="destructive">
          <AlertDescription>{formMessage}</AlertDescription>
        </Alert>
      )}
      {canEdit && (
        <div className="flex justify-end">
          <Button type="submit" form={formId} loading={saving} disabled={!dirty || saving}>
            {creating ? 'Tạo câu hỏi' : 'Lưu câu hỏi'}
          </Button>
        </div>
      )}
      {question && canEdit && (
        <section
          aria-labelledby={`${formId}-delete`}
          className="flex flex-wrap items-center justify-between gap-3 rounded-lg border border-destructive/40 p-4"
        >
          <div>
            <h2 id={`${formId}-delete`} className="font-semibold">
              Xoá câu hỏi
            </h2>
            <p className="text-sm text-muted-foreground">
              Câu hỏi sẽ bị xoá vĩnh viễn khỏi ngân hàng. Không thể hoàn tác.
            </p>
          </div>
          <Button variant="destructive" onClick={() => setConfirmDelete(true)}>
            Xoá câu hỏi
          </Button>
        </section>
      )}
      <ConfirmDialog
        open={confirmDelete}
        onOpenChange={setConfirmDelete}
        title="Xoá câu hỏi này?"
        description="Câu hỏi sẽ bị xoá vĩnh viễn. Những đề thi đang dùng câu hỏi này có thể bị ảnh hưởng."
        confirmLabel="Xoá câu hỏi"
        onConfirm={deleteIt}
      />
    </PageContainer>
  );
}

function SelectField({
  value,
  onChange,
  items,
  disabled,
  ...props
}: {
  value: string;
  onChange: (value: string) => void;
  items: { value: string; label: string }[];
  disabled?: boolean;
  id?: string;
}) {
  return (
    <Select value={value} onValueChange={onChange} disabled={disabled}>
      <SelectTrigger className="w-full" {...props}>
        <SelectValue />
      </SelectTrigger>
      <SelectContent>
        {items.map((item) => (
          <SelectItem key={item.value} value={item.value}>
            {item.label}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  );
}

function PublicSwitch({
  checked,
  onChange,
  disabled,
}: {
  checked: boolean;
  onChange: (checked: boolean) => void;
  disabled: boolean;
}) {
  const id = useId();
  return (
    <div className="flex items-start gap-3">
      <Switch
        id={id}
        checked={checked}
        disabled={disabled}
        onCheckedChange={onChange}
        aria-describedby={`${id}-hint`}
      />
      <div className="grid gap-1">
        <Label htmlFor={id}>Công khai</Label>
        <p id={`${id}-hint`} className="text-sm text-muted-foreground">
          Cho phép giáo viên khác trong tổ chức dùng câu hỏi này.
        </p>
      </div>
    </div>
  );
}

export default QuestionEditorPage;
