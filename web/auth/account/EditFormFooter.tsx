import { Button } from '../../core/ui';

/** "Hoàn tác" and "Lưu thay đổi", usable only while the form differs from what was loaded. */
export function EditFormFooter({
  dirty,
  saving,
  onUndo,
}: {
  dirty: boolean;
  saving: boolean;
  onUndo: () => void;
}) {
  return (
    <div className="flex flex-wrap justify-end gap-2 border-t pt-4">
      <Button variant="outline" disabled={!dirty || saving} onClick={onUndo}>
        Hoàn tác
      </Button>
      <Button type="submit" disabled={!dirty} loading={saving}>
        Lưu thay đổi
      </Button>
    </div>
  );
}
