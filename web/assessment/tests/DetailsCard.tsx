import { useEffect, useId, useState } from 'react';
import { useQueryClient } from '@tanstack/react-query';
import { errorMessage } from '../../core/api';
import { FormField, LeavePageGuard, Panel } from '../../core/kit';
import { queryKeys } from '../../core/query';
import {
  Input,
  Label,
  Select,
  SelectContent,
  SelectItem,
  SelectTrigger,
  SelectValue,
  Spinner,
  Textarea,
  toast,
} from '../../core/ui';
import { patchTest, type Test, type TestType } from './api';
import { DetailsAutosave, type DetailsAutosaveState, type DetailsValues } from './detailsAutosave';
import { TEST_TYPE_LABELS, TEST_TYPES, validateDetails } from './labels';

export function detailsOf(test: Test): DetailsValues {
  return { name: test.name, type: test.type, description: test.description ?? '' };
}

/** The details form: saves itself while the author types, and guards leaving with unsaved text. */
export function DetailsCard({
  test,
  readOnly,
  onNameChange,
}: {
  test: Test;
  readOnly: boolean;
  /** The name being typed, for the page title. */
  onNameChange: (name: string) => void;
}) {
  const queryClient = useQueryClient();
  const [state, setState] = useState<DetailsAutosaveState | null>(null);
  const [saver] = useState(
    () =>
      new DetailsAutosave(detailsOf(test), {
        save: async (values) => {
          const saved = await patchTest(test.id, {
            name: values.name.trim(),
            type: values.type as TestType,
            description: values.description.trim() || null,
          });
          queryClient.setQueryData(queryKeys.tests.detail(saved.id), saved);
          void queryClient.invalidateQueries({ queryKey: queryKeys.tests.lists() });
          return detailsOf(saved);
        },
        validate: validateDetails,
        onChange: setState,
        onFailure: (error) => toast.error(errorMessage(error, 'Lưu thông tin đề thi thất bại.')),
      }),
  );
  const current = state ?? saver.getState();
  const typeId = useId();

  useEffect(() => {
    saver.resume();
    return () => saver.dispose();
  }, [saver]);

  // A fresh read of the test reaches the form only while the form holds nothing of its own.
  useEffect(() => {
    saver.receive(detailsOf(test));
  }, [saver, test]);

  useEffect(() => {
    onNameChange(current.values.name);
  }, [current.values.name, onNameChange]);

  return (
    <Panel
      title="Thông tin đề thi"
      description="Tên, loại đề và phạm vi câu hỏi — tự động lưu khi chỉnh sửa."
    >
      <div className="grid gap-4">
        <FormField label="Tên đề thi" required error={current.errors.name}>
          <Input
            value={current.values.name}
            placeholder="VD: Kiểm tra đầu vào lớp 10A"
            readOnly={readOnly}
            onChange={(event) => saver.edit({ name: event.target.value })}
          />
        </FormField>
        <div className="grid gap-2">
          <Label htmlFor={typeId}>Loại đề</Label>
          <Select
            value={current.values.type}
            disabled={readOnly}
            onValueChange={(value) => saver.edit({ type: value }, true)}
          >
            <SelectTrigger id={typeId} className="w-full sm:w-60">
              <SelectValue />
            </SelectTrigger>
            <SelectContent>
              {TEST_TYPES.map((type) => (
                <SelectItem key={type} value={type}>
                  {TEST_TYPE_LABELS[type]}
                </SelectItem>
              ))}
            </SelectContent>
          </Select>
        </div>
        <FormField label="Mô tả (không bắt buộc)" error={current.errors.description}>
          <Textarea
            rows={2}
            value={current.values.description}
            placeholder="Phạm vi kiến thức, hình thức làm bài…"
            readOnly={readOnly}
            onChange={(event) => saver.edit({ description: event.target.value })}
          />
        </FormField>
        <SaveLine status={current.status} />
      </div>
      <LeavePageGuard active={current.dirty} />
    </Panel>
  );
}

function SaveLine({ status }: { status: DetailsAutosaveState['status'] }) {
  return (
    <p className="flex min-h-5 items-center gap-2 text-sm" role="status" aria-live="polite">
      {status === 'saving' && (
        <>
          <Spinner className="size-4" />
          <span className="text-muted-foreground">Đang lưu…</span>
        </>
      )}
      {status === 'saved' && <span className="text-muted-foreground">Đã lưu</span>}
      {status === 'failed' && <span className="text-destructive">Lưu thất bại</span>}
    </p>
  );
}
