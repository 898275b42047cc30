import { useState } from 'react';
import { useQueryClient } from '@tanstack/react-query';
import { call, errorMessage } from '../../core/api';
import { createCourse } from '../../core/contract/courses';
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
import { invalidateCourses } from './api';
import { CourseFields, type CourseFormValues } from './CourseFields';
import { createCourseBody, validateDetails } from './rules';

export function CreateCourseDialog({
  open,
  onOpenChange,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
}) {
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="max-h-[90vh] overflow-y-auto">
        {/* Mounted only while open, so every opening starts from an empty form. */}
        {open && <CreateCourseForm onDone={() => onOpenChange(false)} />}
      </DialogContent>
    </Dialog>
  );
}

function CreateCourseForm({ onDone }: { onDone: () => void }) {
  const client = useQueryClient();
  const [values, setValues] = useState<CourseFormValues>({
    name: '',
    description: '',
    cover: '',
    tagIds: [],
  });
  const [touched, setTouched] = useState(false);
  const [submitting, setSubmitting] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const [uploading, setUploading] = useState(false);
  const errors = validateDetails(values);

  const submit = async () => {
    setTouched(true);
    if (errors.name || errors.description || submitting) return;
    setSubmitting(true);
    setFailure(null);
    try {
      await call(createCourse, {
        body: createCourseBody(values),
      });
      toast.success('Đã tạo khoá học.');
      void invalidateCourses(client);
      onDone();
    } catch (error) {
      setFailure(errorMessage(error, 'Tạo khoá học thất bại.'));
    } finally {
      setSubmitting(false);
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
        <DialogTitle>Tạo khoá học</DialogTitle>
        <DialogDescription>
          Tạo khoá học trước, rồi thêm chương và bài giảng trong trang soạn khoá học.
        </DialogDescription>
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
        showNameError={touched}
        disabled={submitting}
        onNameBlur={() => setTouched(true)}
      />
      <DialogFooter>
        <Button type="button" variant="outline" disabled={submitting} onClick={onDone}>
          Huỷ
        </Button>
        <Button
          type="submit"
          disabled={values.name.trim() === '' || submitting || uploading}
          loading={submitting}
        >
          Tạo khoá học
        </Button>
      </DialogFooter>
    </form>
  );
}
