import { useState } from 'react';
import { useQuery } from '@tanstack/react-query';
import { PageContainer, PageHeader, Panel, ReloadButton } from '../../core/kit';
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '../../core/ui';
import { coursesKey, fetchCourses } from './api';
import { ReportForm } from './report/ReportForm';
import { ReportResultTable } from './report/ResultTable';
import { SavedConfigs } from './report/SavedConfigs';
import { useReportRun } from './report/useReportRun';
import {
  INITIAL_REPORT_FORM,
  SCOPE_LABELS,
  reportFilters,
  type ReportFormState,
  type ReportTarget,
} from './rules';

type PageScope = 'org' | 'course';

export function ReportsPage() {
  const [scope, setScope] = useState<PageScope>('org');
  const [courseId, setCourseId] = useState<string | null>(null);
  const [form, setForm] = useState<ReportFormState>(INITIAL_REPORT_FORM);
  const report = useReportRun();

  const courses = useQuery({
    queryKey: coursesKey,
    queryFn: ({ signal }) => fetchCourses(signal),
    enabled: scope === 'course',
  });
  // The course scope takes the first course by itself until the user picks one.
  const chosenCourse = scope === 'course' ? (courseId ?? courses.data?.[0]?.id ?? null) : null;

  const target: ReportTarget = { scope, courseId: chosenCourse, scheduleId: null };
  const filters = reportFilters(form, target);
  const runWith = (values: ReportFormState) =>
    report.run({
      dimensions: values.dimensions,
      metrics: values.metrics,
      filters: reportFilters(values, target),
    });

  return (
    <PageContainer>
      <PageHeader
        title="Báo cáo tự tạo"
        description="Chọn phạm vi, chiều, chỉ số và khoảng thời gian — số lượt xem đã khử trùng lặp theo phiên xem."
        actions={<ReloadButton onReload={() => runWith(form)} loading={report.busy} />}
      />
      <div className="flex flex-wrap items-end gap-3">
        <div className="grid gap-1">
          <span className="text-sm font-medium">Phạm vi</span>
          <Select
            value={scope}
            onValueChange={(value) => {
              setScope(value as PageScope);
              if (value !== 'course') setCourseId(null);
            }}
          >
            <SelectTrigger aria-label="Phạm vi báo cáo" className="w-48">
              <SelectValue />
            </SelectTrigger>
            <SelectContent>
              <SelectItem value="org">{SCOPE_LABELS.org}</SelectItem>
              <SelectItem value="course">{SCOPE_LABELS.course}</SelectItem>
            </SelectContent>
          </Select>
        </div>
        {scope === 'course' && (
          <div className="grid gap-1">
            <span className="text-sm font-medium">Khoá học</span>
            <Select
              value={chosenCourse ?? undefined}
              onValueChange={setCourseId}
              disabled={courses.isPending}
            >
              <SelectTrigger aria-label="Chọn khoá học" className="w-72">
                <SelectValue placeholder="Chọn khoá học…" />
              </SelectTrigger>
              <SelectContent>
                {courses.data?.map((course) => (
                  <SelectItem key={course.id} value={course.id}>
                    {course.name}
                  </SelectItem>
                ))}
              </SelectContent>
            </Select>
          </div>
        )}
      </div>
      <Panel>
        <ReportForm form={form} onChange={setForm} onSubmit={runWith} busy={report.busy} />
      </Panel>
      <ReportResultTable
        table={report.table}
        busy={report.busy}
        error={report.error}
        onRetry={report.retry}
      />
      <SavedConfigs
        scope={scope}
        courseId={target.courseId}
        scheduleId={null}
        dimensions={form.dimensions}
        metrics={form.metrics}
        filters={filters}
        onResult={report.show}
      />
    </PageContainer>
  );
}
