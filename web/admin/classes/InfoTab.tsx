import { useState } from 'react';
import { useNavigate } from 'react-router';
import { useQueryClient } from '@tanstack/react-query';
import { call, errorMessage } from '../../core/api';
import { deleteClass, updateClass, type StudyClass } from '../../core/contract/classes';
import { ConfirmDialog, FormField, LeavePageGuard, Panel } from '../../core/kit';
import { useCanEditOrg } from '../../core/session';
import { Alert, AlertDescription, Button, Input, toast } from '../../core/ui';
import { classKeys, invalidateClasses } from './api';
import {
  classInfoBody,
  classLabel,
  infoValuesOf,
  periodText,
  sameInfo,
  validateClassInfo,
  type ClassInfoValues,
} from './rules';

export function InfoTab({
  record,
  memberCount,
  contentCount,
}: {
  record: StudyClass;
  memberCount: number | undefined;
  contentCount: number | undefined;
}) {
  const canEdit = useCanEditOrg();
  return (
    <div className="flex flex-col gap-4">
      <div className="grid gap-3 sm:grid-cols-3">
        <Tile label="Học viên" value={memberCount ?? '—'} />
        <Tile label="Nội dung được mở" value={contentCount ?? '—'} />
        <Tile label="Thời gian" value={periodText(record)} />
      </div>
      {/* Keyed by the saved record, so a save or a reload starts the form from what was saved. */}
      <InfoForm
        key={`${record.name}|${record.code}|${record.startDate}|${record.endDate}`}
        record={record}
        canEdit={canEdit}
      />
      {canEdit && <DeleteSection record={record} />}
    </div>
  );
}

function Tile({ label, value }: { label: string; value: string | number }) {
  return (
    <div className="rounded-lg border bg-card p-4">
      <p className="text-sm text-muted-foreground">{label}</p>
      <p className="mt-1 text-lg font-semibold tabular-nums">{value}</p>
    </div>
  );
}

function InfoForm({ record, canEdit }: { record: StudyClass; canEdit: boolean }) {
  const client = useQueryClient();
  const saved = infoValuesOf(record);
  const [values, setValues] = useState<ClassInfoValues>(saved);
  const [errors, setErrors] = useState<ReturnType<typeof validateClassInfo>>({});
  const [failure, setFailure] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const changed = !sameInfo(values, saved);
  const change = (patch: Partial<ClassInfoValues>) =>
    setValues((current) => ({ ...current, ...patch }));

  const save = async () => {
    const found = validateClassInfo(values);
    setErrors(found);
    if (Object.keys(found).length > 0 || saving) return;
    setSaving(true);
    setFailure(null);
    try {
      const updated = await call(updateClass, {
        params: { classId: record.id },
        body: classInfoBody(values),
      });
      client.setQueryData(classKeys.one(record.id), updated);
      toast.success('Đã lưu thay đổi.');
      void invalidateClasses(client);
    } catch (error) {
      setFailure(errorMessage(error, 'Lưu lớp thất bại.'));
    } finally {
      setSaving(false);
    }
  };

  return (
    <Panel>
      <form
        className="flex flex-col gap-4"
        noValidate
        onSubmit={(event) => {
          event.preventDefault();
          void save();
        }}
      >
        <div>
          <h2 className="font-semibold">Thông tin lớp</h2>
          <p className="text-sm text-muted-foreground">Mã lớp không bắt buộc; có thể để trống.</p>
        </div>
        <div className="grid gap-4 sm:grid-cols-2">
          <FormField label="Tên lớp" required error={errors.name}>
            <Input
              value={values.name}
              maxLength={255}
              readOnly={!canEdit}
              disabled={saving}
              onChange={(event) => change({ name: event.target.value })}
            />
          </FormField>
          <FormField label="Mã lớp">
            <Input
              value={values.code}
              maxLength={20}
              readOnly={!canEdit}
              disabled={saving}
              onChange={(event) => change({ code: event.target.value })}
            />
          </FormField>
          <FormField label="Ngày bắt đầu">
            <Input
              type="date"
              value={values.startDate}
              readOnly={!canEdit}
              disabled={saving}
              onChange={(event) => change({ startDate: event.target.value })}
            />
          </FormField>
          <FormField label="Ngày kết thúc" error={errors.endDate}>
            <Input
              type="date"
              value={values.endDate}
              readOnly={!canEdit}
              disabled={saving}
              onChange={(event) => change({ endDate: event.target.value })}
            />
          </FormField>
        </div>
        {failure && (
          <Alert variant="destructive">
            <AlertDescription>{failure}</AlertDescription>
          </Alert>
        )}
        {canEdit && (
          <div className="flex justify-end gap-2">
            {changed && (
              <Button
                type="button"
                variant="outline"
                disabled={saving}
                onClick={() => {
                  setValues(saved);
                  setErrors({});
                  setFailure(null);
                }}
              >
                Hoàn tác
              </Button>
            )}
            <Button type="submit" disabled={!changed || saving} loading={saving}>
              Lưu thay đổi
            </Button>
          </div>
        )}
      </form>
      <LeavePageGuard active={changed && !saving} />
    </Panel>
  );
}

function DeleteSection({ record }: { record: StudyClass }) {
  const navigate = useNavigate();
  const client = useQueryClient();
  const [confirming, setConfirming] = useState(false);

  const remove = async () => {
    try {
      await call(deleteClass, { params: { classId: record.id } });
    } catch (error) {
      toast.error(errorMessage(error, 'Xoá lớp thất bại.'));
      throw error;
    }
    toast.success('Đã xoá lớp.');
    client.removeQueries({ queryKey: classKeys.one(record.id) });
    void invalidateClasses(client);
    navigate('/admin/classes');
  };

  return (
    <Panel className="border-destructive/40">
      <div className="flex flex-wrap items-center justify-between gap-3">
        <div>
          <h2 className="font-semibold">Xoá lớp</h2>
          <p className="text-sm text-muted-foreground">
            Học viên trong lớp sẽ mất quyền truy cập các nội dung đã thêm. Không thể hoàn tác.
          </p>
        </div>
        <Button variant="destructive" onClick={() => setConfirming(true)}>
          Xoá lớp
        </Button>
      </div>
      <ConfirmDialog
        open={confirming}
        onOpenChange={setConfirming}
        title="Xoá lớp này?"
        description={`Lớp ${classLabel(record)} sẽ bị xoá. Học viên trong lớp sẽ mất quyền truy cập các nội dung của lớp. Không thể hoàn tác.`}
        confirmLabel="Xoá lớp"
        onConfirm={remove}
      />
    </Panel>
  );
}
