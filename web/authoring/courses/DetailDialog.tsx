import { useState, type ReactNode } from 'react';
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
  Textarea,
} from '../../core/ui';
import type { DetailValues } from './contentApi';
import { validateDetails } from './rules';
import { TagPicker } from './TagPicker';

export interface DetailDialogCopy {
  title: string;
  description?: string;
  nameLabel: string;
  blankName: string;
  submit: string;
  /** The submit button stays off while the name is blank. */
  blockBlank?: boolean;
}

/**
 * The chapter and lecture dialogs: a name, a description and tags. `onSave` resolves when the
 * dialog may close; a rejection carries the message to show at the top of the form, or null when
 * the caller reported the failure itself.
 */
export function DetailDialog({
  open,
  onOpenChange,
  copy,
  initial,
  onSave,
  children,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  copy: DetailDialogCopy;
  initial: DetailValues;
  onSave: (values: DetailValues) => Promise<void>;
  /** Fields above the name (the chapter choice of a lecture made from the library). */
  children?: ReactNode;
}) {
  const [saving, setSaving] = useState(false);
  return (
    <Dialog
      open={open}
      onOpenChange={(next) => {
        if (!saving) onOpenChange(next);
      }}
    >
      <DialogContent
        className="max-h-[90vh] overflow-y-auto"
        showCloseButton={!saving}
        onEscapeKeyDown={(event) => saving && event.preventDefault()}
        onPointerDownOutside={(event) => saving && event.preventDefault()}
      >
        {open && (
          <DetailForm
            copy={copy}
            initial={initial}
            saving={saving}
            setSaving={setSaving}
            onSave={onSave}
            onDone={() => onOpenChange(false)}
          >
            {children}
          </DetailForm>
        )}
      </DialogContent>
    </Dialog>
  );
}

export class ShownFailure extends Error {
  constructor(readonly shown: string | null) {
    super(shown ?? 'reported');
  }
}

function DetailForm({
  copy,
  initial,
  saving,
  setSaving,
  onSave,
  onDone,
  children,
}: {
  copy: DetailDialogCopy;
  initial: DetailValues;
  saving: boolean;
  setSaving: (saving: boolean) => void;
  onSave: (values: DetailValues) => Promise<void>;
  onDone: () => void;
  children?: ReactNode;
}) {
  const [values, setValues] = useState<DetailValues>(initial);
  const [touched, setTouched] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const errors = validateDetails(values, copy.blankName);

  const submit = async () => {
    setTouched(true);
    if (errors.name || errors.description || saving) return;
    setSaving(true);
    setFailure(null);
    try {
      await onSave(values);
      setSaving(false);
      onDone();
    } catch (error) {
      setSaving(false);
      setFailure(error instanceof ShownFailure ? error.shown : null);
    }
  };

  return (
    <form
      className="flex flex-col gap-4"
      noValidate
      onSubmit={(event) => {
        event.preventDefault();
        void submit();
      }}
    >
      <DialogHeader>
        <DialogTitle>{copy.title}</DialogTitle>
        <DialogDescription className={copy.description ? undefined : 'sr-only'}>
          {copy.description ?? copy.title}
        </DialogDescription>
      </DialogHeader>
      {failure && (
        <Alert variant="destructive">
          <AlertDescription>{failure}</AlertDescription>
        </Alert>
      )}
      {children}
      <FormField label={copy.nameLabel} required error={touched ? errors.name : undefined}>
        <Input
          autoFocus
          value={values.name}
          disabled={saving}
          onChange={(event) => setValues((v) => ({ ...v, name: event.target.value }))}
          onBlur={() => setTouched(true)}
        />
      </FormField>
      <FormField label="Mô tả" error={errors.description}>
        <Textarea
          rows={3}
          value={values.description}
          disabled={saving}
          onChange={(event) => setValues((v) => ({ ...v, description: event.target.value }))}
        />
      </FormField>
      <TagPicker
        label="Thẻ liên quan"
        value={values.tagIds}
        disabled={saving}
        onChange={(tagIds) => setValues((v) => ({ ...v, tagIds }))}
      />
      <DialogFooter>
        <Button type="button" variant="outline" disabled={saving} onClick={onDone}>
          Huỷ
        </Button>
        <Button
          type="submit"
          disabled={(copy.blockBlank && values.name.trim() === '') || saving}
          loading={saving}
        >
          {copy.submit}
        </Button>
      </DialogFooter>
    </form>
  );
}
