import { useState } from 'react';
import { useQueryClient } from '@tanstack/react-query';
import { errorMessage } from '../../core/api';
import type { Course } from '../../core/contract/courses';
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
  toast,
} from '../../core/ui';
import { invalidateCourses, saveCourseEdits, storeCourse } from './api';
import { CourseFields, type CourseFormValues } from './CourseFields';
import { validateDetails } from './rules';

export function EditCourseDialog({
  course,
  open,
  onOpenChange,
}: {
  course: Course;
  open: boolean;
  onOpenChange: (open: boolean) => void;
}) {
  const [saving, setSaving] = useState(false);
  return (
    <Dialog
      open={open}
      onOpenChange={(next) => {
        if (!saving) onOpenChange(next);
      }}
    >
      <DialogContent className="max-h-[90vh] overflow-y-auto" showCloseButton={!saving}>
        {/* Mounted at each opening, so the form starts from the course as it is now. */}
        {open && (
          <EditCourseForm
            course={course}
            saving={saving}
            setSaving={setSaving}
            onDone={() => onOpenChange(false)}
          />
        )}
      </DialogContent>
    </Dialog>
  );
}

function EditCourseForm({
  course,
  saving,
  setSaving,
  onDone,
}: {
  course: Course;
  saving: boolean;
  setSaving: (saving: boolean) => void;
  onDone: () => void;
}) {
  const client = useQueryClient();
  const [values, setValues] = useState<CourseFormValues>(() => ({
    name: course.name,
    description: course.description ?? '',
    cover: course.thumbnailUrl ?? '',
    tagIds: [...(course.tagIds ?? [])],
  }));
  const [failure, setFailure] = useState<string | null>(null);
  const [uploading, setUploading] = useState(false);
  const errors = validateDetails(values);

  const submit = async () => {
    if (errors.name || errors.description || saving) return;
    setSaving(true);
    setFailure(null);
    try {
      const saved = await saveCourseEdits(course, values);
      storeCourse(client, saved);
      void invalidateCourses(client);
      toast.success('Đã lưu khoá học.');
      setSaving(false);
      onDone();
    } catch (error) {
      setFailure(errorMessage(error, 'Lưu khoá học thất bại.'));
      setSaving(false);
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
        <DialogTitle>Sửa thông tin khoá học</DialogTitle>
        <DialogDescription className="sr-only">Sửa thông tin khoá học</DialogDescription>
      </DialogHeader>
      {failure && (
        <Alert variant="destructive">
          <AlertDescription>{failure}</AlertDescription>
        </Alert>
      )}
      <CourseFields
        values={values}
        onChange={(change) => setValues((current) => ({ ...current, ...change }))}
        errors={errors}
        onUploadingChange={setUploading}
        showNameError
        disabled={saving}
      />
      <DialogFooter>
        <Button type="button" variant="outline" disabled={saving} onClick={onDone}>
          Huỷ
        </Button>
        <Button
          type="submit"
          disabled={values.name.trim() === '' || saving || uploading}
          loading={saving}
        >
          Lưu thông tin
        </Button>
      </DialogFooter>
    </form>
  );
}
