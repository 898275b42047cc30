import { useId, useState, type ComponentType, type ReactNode } from 'react';
import { useMutation, useQueryClient, type UseQueryResult } from '@tanstack/react-query';
import { Briefcase, Cake, Info, Mail, School, X } from 'lucide-react';
import { errorMessage } from '../../core/api';
import type { ApprovalSettings } from '../../core/contract/settings';
import { ErrorPanel, FormField, LoadingPanel, Panel } from '../../core/kit';
import {
  Alert,
  AlertDescription,
  AlertTitle,
  Badge,
  Button,
  Checkbox,
  cn,
  Input,
  Label,
  toast,
} from '../../core/ui';
import { InstitutionPicker } from '../../auth/register/InstitutionPicker';
import { settingsKeys, storeApproval } from './api';
import {
  approvalBody,
  approvalProblems,
  draftOf,
  occupationChoices,
  schoolAddProblem,
  type ApprovalDraft,
} from './rules';
import { Toggle } from './Toggle';

export function ApprovalTab({ query }: { query: UseQueryResult<ApprovalSettings | null> }) {
  return (
    <section className="flex flex-col gap-4" aria-labelledby="approval-heading">
      <div className="flex flex-col gap-1">
        <div className="flex items-center gap-2">
          <h2 id="approval-heading" className="text-lg font-semibold">
            Cấu hình duyệt
          </h2>
          {query.isSuccess &&
            (query.data?.enabled ? (
              <Badge variant="success">Đang tự động duyệt</Badge>
            ) : (
              <Badge variant="outline">Duyệt thủ công</Badge>
            ))}
        </div>
        <p className="text-sm text-muted-foreground">
          Quy định điều kiện để tài khoản đăng ký mới được duyệt tự động sau khi xác thực email.
        </p>
      </div>
      {query.isPending ? (
        <LoadingPanel rows={5} />
      ) : query.isError ? (
        <ErrorPanel
          message={errorMessage(query.error, 'Không tải được cấu hình duyệt.')}
          onRetry={() => void query.refetch()}
        />
      ) : (
        // A record with another time of change starts the form afresh.
        <ApprovalForm key={query.data?.updated_at ?? 'defaults'} record={query.data} />
      )}
    </section>
  );
}

function ApprovalForm({ record }: { record: ApprovalSettings | null }) {
  const queryClient = useQueryClient();
  const loaded = draftOf(record);
  const [draft, setDraft] = useState<ApprovalDraft>(loaded);
  const [problems, setProblems] = useState<ReturnType<typeof approvalProblems>>({});
  const [school, setSchool] = useState('');
  const changed = JSON.stringify(draft) !== JSON.stringify(loaded);
  const set = (patch: Partial<ApprovalDraft>) => setDraft((d) => ({ ...d, ...patch }));

  const save = useMutation({
    mutationFn: () => storeApproval(approvalBody(draft)),
    onSuccess: (saved) => {
      queryClient.setQueryData(settingsKeys.approval, saved);
      toast.success('Đã lưu cấu hình duyệt');
    },
    onError: (error) => toast.error(errorMessage(error, 'Lưu cấu hình duyệt thất bại.')),
  });

  const schoolProblem = schoolAddProblem(draft.allowedSchools, school);
  const off = !draft.enabled;
  const choices = occupationChoices(loaded.allowedOccupations);

  return (
    <form
      noValidate
      className="flex flex-col gap-4"
      onSubmit={(event) => {
        event.preventDefault();
        const found = approvalProblems(draft);
        setProblems(found);
        if (!found.ageMin && !found.ageMax) save.mutate();
      }}
    >
      {!record && (
        <Alert>
          <Info aria-hidden="true" />
          <AlertTitle>Chưa có cấu hình cho tổ chức này</AlertTitle>
          <AlertDescription>
            Các giá trị bên dưới là mặc định. Nhấn “Lưu thay đổi” để tạo cấu hình đầu tiên.
          </AlertDescription>
        </Alert>
      )}
      <Panel className="p-0">
        <RuleRow
          title="Tự động duyệt tài khoản"
          line="Khi tắt, mọi tài khoản đăng ký mới đều chờ quản trị viên duyệt thủ công."
          checked={draft.enabled}
          onChange={(enabled) => set({ enabled })}
        />
        <div className={cn('divide-y border-t', off && 'opacity-60')}>
          <RuleRow
            icon={Cake}
            title="Độ tuổi"
            line="Chỉ duyệt tài khoản có ngày sinh nằm trong khoảng tuổi này."
            checked={draft.ageRuleEnabled}
            disabled={off}
            onChange={(ageRuleEnabled) => set({ ageRuleEnabled })}
          >
            <div className="grid gap-3 sm:grid-cols-2">
              <FormField label="Tuổi tối thiểu" error={problems.ageMin}>
                <Input
                  inputMode="numeric"
                  value={draft.ageMin}
                  disabled={off}
                  onChange={(e) => set({ ageMin: e.target.value })}
                />
              </FormField>
              <FormField label="Tuổi tối đa" error={problems.ageMax}>
                <Input
                  inputMode="numeric"
                  value={draft.ageMax}
                  disabled={off}
                  onChange={(e) => set({ ageMax: e.target.value })}
                />
              </FormField>
            </div>
            <p className="text-sm text-muted-foreground">
              Tài khoản không khai ngày sinh sẽ không được tự động duyệt.
            </p>
          </RuleRow>
          <RuleRow
            icon={Briefcase}
            title="Nghề nghiệp"
            line="Chỉ duyệt tài khoản có nghề nghiệp thuộc danh sách đã chọn."
            checked={draft.occupationRuleEnabled}
            disabled={off}
            onChange={(occupationRuleEnabled) => set({ occupationRuleEnabled })}
          >
            <fieldset className="grid gap-2">
              <legend className="mb-1 text-sm font-medium">Nghề nghiệp được chấp nhận</legend>
              {choices.map((choice) => (
                <div key={choice.value} className="flex items-center gap-2">
                  <Checkbox
                    id={`occupation-${choice.value}`}
                    checked={draft.allowedOccupations.includes(choice.value)}
                    disabled={off}
                    onCheckedChange={(checked) =>
                      set({
                        allowedOccupations:
                          checked === true
                            ? [...draft.allowedOccupations, choice.value]
                            : draft.allowedOccupations.filter((v) => v !== choice.value),
                      })
                    }
                  />
                  <Label htmlFor={`occupation-${choice.value}`}>{choice.label}</Label>
                </div>
              ))}
              {draft.allowedOccupations.length === 0 && (
                <p className="text-sm text-muted-foreground">
                  Danh sách trống — quy tắc này được bỏ qua.
                </p>
              )}
            </fieldset>
          </RuleRow>
          <RuleRow
            icon={School}
            title="Trường học"
            line="Chỉ duyệt tài khoản khai đúng một trong các trường bên dưới."
            checked={draft.schoolRuleEnabled}
            disabled={off}
            onChange={(schoolRuleEnabled) => set({ schoolRuleEnabled })}
          >
            <div className="grid gap-2">
              <div className="flex items-end gap-2">
                <FormField label="Trường được chấp nhận" className="flex-1">
                  <InstitutionPicker
                    type="school"
                    value={school}
                    onChange={setSchool}
                    disabled={off}
                    placeholder="Tìm hoặc nhập tên trường…"
                    emptyLabel="Nhập tên trường để thêm"
                  />
                </FormField>
                <Button
                  type="button"
                  variant="outline"
                  disabled={off || schoolProblem !== null}
                  onClick={() => {
                    set({ allowedSchools: [...draft.allowedSchools, school.trim()] });
                    setSchool('');
                  }}
                >
                  Thêm
                </Button>
              </div>
              {schoolProblem !== null && schoolProblem !== 'empty' && (
                <p className="text-sm text-muted-foreground">{schoolProblem}</p>
              )}
              {draft.allowedSchools.length === 0 ? (
                <p className="text-sm text-muted-foreground">
                  Chưa có trường nào. Khi danh sách trống, quy tắc này được bỏ qua.
                </p>
              ) : (
                <ul className="flex flex-wrap gap-2" aria-label="Trường được chấp nhận">
                  {draft.allowedSchools.map((name) => (
                    <li key={name}>
                      <Badge variant="secondary" className="gap-1 pr-1">
                        {name}
                        <button
                          type="button"
                          aria-label={`Xoá ${name}`}
                          disabled={off}
                          className="rounded-sm p-0.5 hover:bg-muted"
                          onClick={() =>
                            set({ allowedSchools: draft.allowedSchools.filter((s) => s !== name) })
                          }
                        >
                          <X className="size-3" aria-hidden="true" />
                        </button>
                      </Badge>
                    </li>
                  ))}
                </ul>
              )}
            </div>
          </RuleRow>
          <RuleRow
            icon={Mail}
            title="Email học thuật"
            line="Yêu cầu email thuộc tên miền .edu hoặc .edu.vn."
            checked={draft.eduEmailRuleEnabled}
            disabled={off}
            onChange={(eduEmailRuleEnabled) => set({ eduEmailRuleEnabled })}
          >
            <p className="text-sm text-muted-foreground">
              Nếu tài khoản có khai trường học, tên miền email còn phải khớp với đúng trường đó
              trong danh mục.
            </p>
          </RuleRow>
        </div>
      </Panel>
      <div className="flex justify-end gap-2">
        <Button
          type="button"
          variant="outline"
          disabled={!changed || save.isPending}
          onClick={() => {
            setDraft(loaded);
            setProblems({});
          }}
        >
          Hoàn tác
        </Button>
        <Button type="submit" loading={save.isPending}>
          Lưu thay đổi
        </Button>
      </div>
    </form>
  );
}

function RuleRow({
  icon: Icon,
  title,
  line,
  checked,
  disabled,
  onChange,
  children,
}: {
  icon?: ComponentType<{ className?: string }>;
  title: string;
  line: string;
  checked: boolean;
  disabled?: boolean;
  onChange: (checked: boolean) => void;
  children?: ReactNode;
}) {
  const id = useId();
  return (
    <div className="flex flex-col gap-3 p-4">
      <div className="flex items-start gap-3">
        {Icon && <Icon className="mt-0.5 size-5 text-muted-foreground" />}
        <div className="flex-1">
          <p id={`${id}-title`} className="font-medium">
            {title}
          </p>
          <p id={`${id}-line`} className="text-sm text-muted-foreground">
            {line}
          </p>
        </div>
        <Toggle
          checked={checked}
          onCheckedChange={onChange}
          disabled={disabled}
          labelledBy={`${id}-title`}
          describedBy={`${id}-line`}
        />
      </div>
      {checked && children && <div className="flex flex-col gap-3 pl-8">{children}</div>}
    </div>
  );
}
