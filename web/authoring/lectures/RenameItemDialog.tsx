import { useState } from 'react';
import { useQueryClient } from '@tanstack/react-query';
import { call, errorMessage } from '../../core/api';
import { renameLectureItem, type LectureItem } from '../../core/contract/courses';
import { FormField } from '../../core/kit';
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
  toast,
} from '../../core/ui';
import { invalidateAfterItemChange } from './api';
import { defaultItemName, renameValue } from './rules';

export interface RenameItemDialogProps {
  /** The item being renamed; null keeps the dialog closed. */
  item: LectureItem | null;
  onClose: () => void;
  /** The lecture page also refreshes every lecture list. */
  allLectures?: boolean;
}

export function RenameItemDialog({ item, onClose, allLectures }: RenameItemDialogProps) {
  return (
    <Dialog open={item !== null} onOpenChange={(open) => !open && onClose()}>
      {/* Keyed so every opening starts from the item's own title. */}
      {item && (
        <RenameForm
          key={item.id}
          item={item}
          onClose={onClose}
          allLectures={allLectures ?? false}
        />
      )}
    </Dialog>
  );
}

function RenameForm({
  item,
  onClose,
  allLectures,
}: {
  item: LectureItem;
  onClose: () => void;
  allLectures: boolean;
}) {
  const client = useQueryClient();
  const [value, setValue] = useState(item.title ?? '');
  const [problem, setProblem] = useState<string | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);

  const save = async (title: string | null) => {
    setSaving(true);
    setFailure(null);
    try {
      await call(renameLectureItem, {
        params: { lectureId: item.lectureId, itemId: String(item.id) },
        body: { title },
      });
      toast.success(title === null ? 'Đã dùng lại tên gốc.' : 'Đã đổi tên.');
      void invalidateAfterItemChange(client, item.lectureId, { allLectures });
      onClose();
    } catch (error) {
      setFailure(errorMessage(error, 'Đổi tên thất bại.'));
    } finally {
      setSaving(false);
    }
  };

  const submit = () => {
    const checked = renameValue(value);
    if ('problem' in checked) {
      setProblem(checked.problem);
      return;
    }
    void save(checked.title);
  };

  return (
    <DialogContent
      showCloseButton={!saving}
      onEscapeKeyDown={(event) => saving && event.preventDefault()}
      onInteractOutside={(event) => saving && event.preventDefault()}
    >
      <form
        className="grid gap-4"
        onSubmit={(event) => {
          event.preventDefault();
          submit();
        }}
      >
        <DialogHeader>
          <DialogTitle>Đổi tên nội dung</DialogTitle>
          <DialogDescription>
            Tên chỉ áp dụng trong bài giảng này. Tệp và thư viện media giữ nguyên tên.
          </DialogDescription>
        </DialogHeader>
        <FormField label="Tên hiển thị" error={problem}>
          <Input
            value={value}
            placeholder={defaultItemName(item)}
            onChange={(event) => {
              setValue(event.target.value);
              setProblem(null);
            }}
            autoFocus
          />
        </FormField>
        {failure && (
          <Alert variant="destructive">
            <AlertDescription>{failure}</AlertDescription>
          </Alert>
        )}
        <DialogFooter>
          {item.title !== null && item.title.trim() !== '' && (
            <Button
              type="button"
              variant="outline"
              className="sm:mr-auto"
              disabled={saving}
              onClick={() => void save(null)}
            >
              Dùng tên gốc
            </Button>
          )}
          <Button type="button" variant="outline" disabled={saving} onClick={onClose}>
            Huỷ
          </Button>
          <Button type="submit" loading={saving} disabled={saving}>
            Lưu
          </Button>
        </DialogFooter>
      </form>
    </DialogContent>
  );
}
