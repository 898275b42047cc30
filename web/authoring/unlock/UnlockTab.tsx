import { useState, type ReactNode } from 'react';
import { useNavigate } from 'react-router';
import { useQueryClient } from '@tanstack/react-query';
import { call, errorMessage } from '../../core/api';
import type { Course } from '../../core/contract/courses';
import {
  previewCourseUnlock,
  saveCourseUnlock,
  type CourseUnlockConfig,
  type CourseUnlockSettings,
  type UnlockImpactPreview,
} from '../../core/contract/unlock';
import { ConfirmDialog, ErrorPanel, LeavePageGuard, LoadingPanel } from '../../core/kit';
import { useCanEditOrg } from '../../core/session';
import {
  Button,
  Card,
  CardContent,
  CardDescription,
  CardFooter,
  CardHeader,
  Input,
  toast,
} from '../../core/ui';
import { invalidateUnlockRules, unlockKeys, useCourseUnlock } from './api';
import { customisationCount } from './labels';
import { RuleField, RuleSelect } from './pieces';
import {
  draftMatches,
  draftProblems,
  fromDraft,
  toDraft,
  type SettingsDraft,
} from './settingsForm';
import { SETTING_CHOICES, SETTING_HELP, SETTING_LABELS } from './texts';

/** The course's unlock rules, previewed on its learners before they are saved. */
export function UnlockTab({ course }: { course: Course }) {
  const query = useCourseUnlock(course.id);
  return (
    <div className="grid gap-6">
      <p className="text-sm text-muted-foreground">
        Học viên mở bài tiếp theo khi đạt điều kiện của bài trước. Thứ tự luôn theo vị trí hiện tại
        của nội dung.
      </p>
      {query.isPending ? (
        <LoadingPanel rows={6} />
      ) : query.data ? (
        <>
          <SettingsCard courseId={course.id} settings={query.data.settings} />
          <CustomisationsCard courseId={course.id} config={query.data} />
        </>
      ) : (
        <ErrorPanel
          message={errorMessage(query.error, 'Không tải được quy tắc mở khoá.')}
          onRetry={() => void query.refetch()}
        />
      )}
    </div>
  );
}

export const confirmationText = (preview: UnlockImpactPreview): string =>
  `Với ${preview.studentsChecked} học viên đang học: ${preview.studentsAffected} người bị ảnh hưởng, mở thêm ${preview.newlyOpened} nội dung, khoá ${preview.newlyLocked} nội dung đang mở. Nội dung học viên đã bắt đầu vẫn mở.`;

function SettingsCard({
  courseId,
  settings,
}: {
  courseId: string;
  settings: CourseUnlockSettings;
}) {
  const client = useQueryClient();
  const canEdit = useCanEditOrg();
  const [draft, setDraft] = useState<SettingsDraft>(() => toDraft(settings));
  const [showProblems, setShowProblems] = useState(false);
  const [previewing, setPreviewing] = useState(false);
  const [saving, setSaving] = useState(false);
  const [pending, setPending] = useState<{
    values: CourseUnlockSettings;
    preview: UnlockImpactPreview;
  } | null>(null);
  const changed = !draftMatches(draft, settings);
  const problems = showProblems ? draftProblems(draft) : {};

  // Fresh rules from the service replace the form only while it holds no edits of the user's.
  const [seen, setSeen] = useState(settings);
  if (seen !== settings) {
    setSeen(settings);
    if (draftMatches(draft, seen)) setDraft(toDraft(settings));
  }

  const set = <K extends keyof SettingsDraft>(key: K, value: SettingsDraft[K]) =>
    setDraft((current) => ({ ...current, [key]: value }));

  const preview = async () => {
    setShowProblems(true);
    const values = fromDraft(draft);
    if (!values) return;
    setPreviewing(true);
    try {
      const impact = await call(previewCourseUnlock, { params: { id: courseId }, body: values });
      setPending({ values, preview: impact });
    } catch (error) {
      toast.error(errorMessage(error, 'Không xem trước được ảnh hưởng.'));
    } finally {
      setPreviewing(false);
    }
  };

  const save = async (values: CourseUnlockSettings) => {
    setSaving(true);
    try {
      let saved: CourseUnlockSettings;
      try {
        saved = await call(saveCourseUnlock, { params: { id: courseId }, body: values });
      } catch (error) {
        toast.error(errorMessage(error, 'Lưu quy tắc mở khoá thất bại.'));
        throw error;
      }
      setDraft(toDraft(saved));
      setShowProblems(false);
      client.setQueryData<CourseUnlockConfig>(unlockKeys.course(courseId), (config) =>
        config ? { ...config, settings: saved } : config,
      );
      toast.success('Đã lưu quy tắc mở khoá.');
      await invalidateUnlockRules(client);
    } finally {
      setSaving(false);
    }
  };

  const select = <K extends keyof typeof SETTING_CHOICES>(key: K) => (
    <RuleSelect<string>
      label={SETTING_LABELS[key]}
      help={SETTING_HELP[key]}
      value={draft[key]}
      onChange={(value) => set(key, value as SettingsDraft[K])}
      choices={SETTING_CHOICES[key]}
      disabled={!canEdit}
    />
  );
  const number = (key: 'completionVideoPct' | 'quizMinScore', unit: string, step: number) => (
    <RuleField label={SETTING_LABELS[key]} help={SETTING_HELP[key]} error={problems[key] ?? null}>
      {(aria) => (
        <div className="flex items-center gap-2">
          <Input
            {...aria}
            type="number"
            inputMode="decimal"
            step={step}
            min={key === 'completionVideoPct' ? 1 : 0}
            max={key === 'completionVideoPct' ? 100 : 10}
            className="w-28"
            disabled={!canEdit}
            value={draft[key]}
            onChange={(event) => set(key, event.target.value)}
          />
          <span className="text-sm text-muted-foreground">{unit}</span>
        </div>
      )}
    </RuleField>
  );

  return (
    <Card>
      <CardHeader>
        <h2 className="leading-none font-semibold">Quy tắc mở khoá</h2>
        <CardDescription>Áp dụng cho cả khoá học.</CardDescription>
      </CardHeader>
      <form
        noValidate
        className="contents"
        onSubmit={(event) => {
          event.preventDefault();
          if (changed && !previewing) void preview();
        }}
      >
        <CardContent className="grid gap-8">
          <FormSection title="Thứ tự mở khoá" line="Nội dung nào mở trước, nội dung nào phải chờ.">
            {select('progressionMode')}
            {select('chapterMode')}
            {select('itemProgression')}
            {select('requireCompletion')}
          </FormSection>
          <FormSection
            title="Điều kiện hoàn thành"
            line="Mặc định cho mọi nội dung. Từng nội dung có thể đổi riêng trong tab Nội dung."
          >
            {number('completionVideoPct', '%', 1)}
            {select('documentRule')}
            {number('quizMinScore', '/ 10', 0.5)}
            {select('scorePolicy')}
          </FormSection>
          <FormSection
            title="Quiz mở khoá"
            line="Sau 3 lượt chưa đạt, học viên gửi yêu cầu làm lại cho giảng viên."
          >
            {select('onAttemptsExhausted')}
          </FormSection>
        </CardContent>
        <CardFooter className="flex flex-wrap items-center gap-2 border-t pt-6">
          <p className="mr-auto text-sm text-muted-foreground" aria-live="polite">
            {changed
              ? 'Có thay đổi chưa lưu. Bạn sẽ thấy ảnh hưởng tới học viên trước khi lưu.'
              : 'Đang dùng quy tắc hiện tại.'}
          </p>
          {canEdit && changed && (
            <Button
              type="button"
              variant="outline"
              disabled={previewing}
              onClick={() => {
                setDraft(toDraft(settings));
                setShowProblems(false);
              }}
            >
              Hoàn tác
            </Button>
          )}
          {canEdit && (
            <Button type="submit" disabled={!changed} loading={previewing}>
              Lưu thay đổi
            </Button>
          )}
        </CardFooter>
      </form>
      <ConfirmDialog
        open={pending !== null}
        onOpenChange={(open) => {
          if (!open) setPending(null);
        }}
        title="Lưu quy tắc mở khoá?"
        description={pending ? confirmationText(pending.preview) : undefined}
        confirmLabel="Lưu thay đổi"
        onConfirm={() => (pending ? save(pending.values) : undefined)}
      />
      <LeavePageGuard active={changed && !saving} />
    </Card>
  );
}

function FormSection({
  title,
  line,
  children,
}: {
  title: string;
  line: string;
  children: ReactNode;
}) {
  return (
    <section className="grid gap-4">
      <div className="grid gap-1">
        <h3 className="text-sm font-semibold">{title}</h3>
        <p className="text-sm text-muted-foreground">{line}</p>
      </div>
      <div className="grid gap-4 sm:grid-cols-2">{children}</div>
    </section>
  );
}

function CustomisationsCard({
  courseId,
  config,
}: {
  courseId: string;
  config: CourseUnlockConfig;
}) {
  const navigate = useNavigate();
  const count = customisationCount(config);
  return (
    <Card>
      <CardHeader>
        <h2 className="leading-none font-semibold">Tuỳ chỉnh từng chương, bài giảng, nội dung</h2>
        <CardDescription>
          Làm trong tab Nội dung: bấm vào nhãn khoá ở từng dòng để đổi hoặc đặt lại.
        </CardDescription>
      </CardHeader>
      <CardContent className="flex flex-wrap items-center gap-3">
        <p className="mr-auto text-sm">
          {count === 0
            ? 'Chưa có tuỳ chỉnh nào: mọi chương, bài giảng và nội dung đang theo quy tắc chung ở trên.'
            : `${count} chương, bài giảng hoặc nội dung đang có điều kiện riêng.`}
        </p>
        <Button
          variant="outline"
          onClick={() => void navigate(`/admin/courses/${courseId}/content`)}
        >
          Mở tab Nội dung
        </Button>
      </CardContent>
    </Card>
  );
}
