import { useState } from 'react';
import {
  ReportForm,
  ReportResultTable,
  SavedConfigs,
  reportFilters,
  useReportRun,
  type ReportFormState,
  type ReportTarget,
} from '../../admin/analytics';
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../core/ui';

/** Results of a schedule are about taking it: the family is fixed to attempts and passes. */
export const SCHEDULE_REPORT_FORM: ReportFormState = {
  family: 'quiz',
  dimensions: ['tag'],
  metrics: ['attempts', 'passRate'],
  from: '',
  to: '',
};

export function ScheduleReport({ scheduleId }: { scheduleId: string }) {
  const [form, setForm] = useState<ReportFormState>(SCHEDULE_REPORT_FORM);
  const report = useReportRun();
  const target: ReportTarget = { scope: 'schedule', courseId: null, scheduleId };
  const runWith = (values: ReportFormState) =>
    report.run({
      dimensions: values.dimensions,
      metrics: values.metrics,
      filters: reportFilters(values, target),
    });

  return (
    <div className="flex flex-col gap-4">
      <Card>
        <CardHeader>
          <CardTitle>Báo cáo động</CardTitle>
          <CardDescription>
            Chọn chiều, chỉ số và khoảng thời gian — giới hạn trong lịch thi này.
          </CardDescription>
        </CardHeader>
        <CardContent>
          <ReportForm
            form={form}
            onChange={setForm}
            familyLocked
            onSubmit={runWith}
            busy={report.busy}
          />
        </CardContent>
      </Card>
      <SavedConfigs
        scope="schedule"
        courseId={null}
        scheduleId={scheduleId}
        dimensions={form.dimensions}
        metrics={form.metrics}
        filters={reportFilters(form, target)}
        onResult={report.show}
      />
      <ReportResultTable
        table={report.table}
        busy={report.busy}
        error={report.error}
        onRetry={report.retry}
        emptyText="Chọn chiều và chỉ số rồi bấm Chạy báo cáo."
      />
    </div>
  );
}
