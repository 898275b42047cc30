import { useState, type FormEvent } from 'react';
import { Check } from 'lucide-react';
import { errorMessage } from '../../core/api';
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
  Spinner,
  cn,
  toast,
} from '../../core/ui';
import { patchTag, postTag, type Tag } from './api';
import {
  EXTENDED_PALETTE,
  PRESET_COLORS,
  chooserValue,
  slugAfterNameChange,
  startsExtended,
  validateTagForm,
  type TagFormErrors,
  type TagFormValues,
} from './tagRules';

function Swatch({
  color,
  name,
  selected,
  onPick,
  disabled,
}: {
  color: string;
  name: string;
  selected: boolean;
  onPick: () => void;
  disabled?: boolean;
}) {
  return (
    <button
      type="button"
      aria-label={name}
      aria-pressed={selected}
      disabled={disabled}
      onClick={onPick}
      className={cn(
        'flex size-7 items-center justify-center rounded-full border text-white outline-none focus-visible:ring-2 focus-visible:ring-ring',
        selected && 'ring-2 ring-ring ring-offset-1',
      )}
      style={{ backgroundColor: color }}
    >
      {selected && <Check aria-hidden="true" className="size-4" />}
    </button>
  );
}

/** The colour field: ten presets, an optional 72-swatch palette, a chooser and the hex box. */
export function TagColorField({
  value,
  onChange,
  error,
  disabled,
}: {
  value: string;
  onChange: (color: string) => void;
  error?: string;
  disabled?: boolean;
}) {
  const [extended, setExtended] = useState(() => startsExtended(value));
  const current = value.trim().toLowerCase();
  return (
    <div className="grid gap-2">
      <div className="flex flex-wrap items-center gap-2">
        {PRESET_COLORS.map((color) => (
          <Swatch
            key={color}
            color={color}
            name={`Màu ${color}`}
            selected={current === color}
            disabled={disabled}
            onPick={() => onChange(color)}
          />
        ))}
        <Button
          type="button"
          variant="outline"
          size="sm"
          aria-expanded={extended}
          disabled={disabled}
          onClick={() => setExtended((open) => !open)}
        >
          Thêm màu
        </Button>
      </div>
      {extended && (
        <div className="grid gap-2">
          <div className="grid grid-cols-9 gap-1.5 sm:grid-cols-[repeat(18,minmax(0,1fr))]">
            {EXTENDED_PALETTE.map(({ name, color }) => (
              <Swatch
                key={name}
                color={color}
                name={name}
                selected={current === color}
                disabled={disabled}
                onPick={() => onChange(color)}
              />
            ))}
          </div>
          <input
            type="color"
            aria-label="Chọn màu tuỳ ý"
            className="h-8 w-14 cursor-pointer rounded border"
            value={chooserValue(value)}
            disabled={disabled}
            onChange={(event) => onChange(event.target.value)}
          />
        </div>
      )}
      <FormField label="Mã màu" error={error}>
        <Input
          value={value}
          placeholder="#0ea5e9"
          disabled={disabled}
          onChange={(event) => onChange(event.target.value)}
        />
      </FormField>
    </div>
  );
}

export interface TagDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  /** The tag to change; none creates a new one. */
  tag?: Tag | null;
  onSaved: (tag: Tag) => void;
}

const EMPTY: TagFormValues = { name: '', slug: '', color: '' };

/** Creates or changes one tag of the dictionary and hands the saved tag to the opener. */
export function TagDialog({ open, onOpenChange, tag, onSaved }: TagDialogProps) {
  const [saving, setSaving] = useState(false);
  return (
    <Dialog
      open={open}
      onOpenChange={(next) => {
        if (!saving) onOpenChange(next);
      }}
    >
      <DialogContent
        showCloseButton={!saving}
        onEscapeKeyDown={(event) => saving && event.preventDefault()}
        onPointerDownOutside={(event) => saving && event.preventDefault()}
      >
        {/* The content mounts at each opening, so the form starts from the tag every time. */}
        <TagForm
          tag={tag ?? null}
          saving={saving}
          setSaving={setSaving}
          onDone={(saved) => {
            onOpenChange(false);
            onSaved(saved);
          }}
        />
      </DialogContent>
    </Dialog>
  );
}

function TagForm({
  tag,
  saving,
  setSaving,
  onDone,
}: {
  tag: Tag | null;
  saving: boolean;
  setSaving: (saving: boolean) => void;
  onDone: (tag: Tag) => void;
}) {
  const creating = !tag;
  const [values, setValues] = useState<TagFormValues>(() =>
    tag ? { name: tag.name, slug: tag.slug, color: tag.color ?? '' } : EMPTY,
  );
  const [errors, setErrors] = useState<TagFormErrors>({});
  const [failure, setFailure] = useState<string | null>(null);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    const found = validateTagForm(values, creating);
    setErrors(found);
    if (Object.keys(found).length > 0) return;
    setSaving(true);
    setFailure(null);
    let saved: Tag;
    try {
      saved = tag ? await patchTag(tag.id, values) : await postTag(values);
    } catch (error) {
      setFailure(errorMessage(error, 'Lưu thẻ thất bại.'));
      setSaving(false);
      return;
    }
    setSaving(false);
    toast.success(creating ? 'Đã tạo thẻ.' : 'Đã lưu thay đổi.');
    onDone(saved);
  };

  return (
    <form className="grid gap-4" onSubmit={(event) => void submit(event)} noValidate>
      <DialogHeader>
        <DialogTitle>{creating ? 'Tạo thẻ mới' : 'Sửa thẻ'}</DialogTitle>
        <DialogDescription className="sr-only">
          {creating ? 'Tạo thẻ mới' : 'Sửa thẻ'}
        </DialogDescription>
      </DialogHeader>
      {failure && (
        <Alert variant="destructive">
          <AlertDescription>{failure}</AlertDescription>
        </Alert>
      )}
      <FormField label="Tên thẻ" required error={errors.name}>
        <Input
          value={values.name}
          maxLength={100}
          disabled={saving}
          onChange={(event) => {
            const name = event.target.value;
            setValues((v) => ({
              ...v,
              name,
              slug: creating ? slugAfterNameChange(v.name, name, v.slug) : v.slug,
            }));
          }}
        />
      </FormField>
      {creating && (
        <FormField label="Slug" error={errors.slug}>
          <Input
            value={values.slug}
            placeholder="vi-du-khoa-hoc"
            className="font-mono"
            disabled={saving}
            onChange={(event) => setValues((v) => ({ ...v, slug: event.target.value }))}
          />
        </FormField>
      )}
      <fieldset className="grid gap-2">
        <legend className="mb-2 text-sm font-medium">Màu sắc</legend>
        <TagColorField
          value={values.color}
          error={errors.color}
          disabled={saving}
          onChange={(color) => setValues((v) => ({ ...v, color }))}
        />
      </fieldset>
      <DialogFooter>
        <Button type="submit" disabled={saving}>
          {saving && <Spinner />}
          {creating ? 'Tạo thẻ' : 'Lưu thay đổi'}
        </Button>
      </DialogFooter>
    </form>
  );
}
