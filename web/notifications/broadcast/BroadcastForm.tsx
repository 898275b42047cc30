import { useId, useState, type FormEvent } from 'react';
import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { Send, X } from 'lucide-react';
import { call } from '../../core/api';
import { listClasses } from '../../core/contract/classes';
import { listCourses } from '../../core/contract/courses';
import {
  NOTIFICATION_CATEGORIES,
  sendBroadcast,
  type NotificationCategory,
} from '../../core/contract/notifications';
import { listOrganizations } from '../../core/contract/organizations';
import { listAdminUsers } from '../../core/contract/users';
import { vietnamToday } from '../../core/dates';
import { FormField, useDebouncedValue } from '../../core/kit';
import {
  Button,
  Input,
  Label,
  Select,
  SelectContent,
  SelectItem,
  SelectTrigger,
  SelectValue,
  Textarea,
  toast,
} from '../../core/ui';
import { Switch } from '../../assessment/bank/Switch';
import { CATEGORY_LABELS } from '../format';
import {
  audiencesFor,
  buildBroadcastRequest,
  fieldErrors,
  isTargetAudience,
  sendBlocker,
  WHOLE_PLATFORM,
  type BroadcastDraft,
  type BroadcastScope,
  type FieldErrors,
  type SenderKind,
} from './rules';

export interface TeachingOrg {
  id: string;
  name: string;
}

export interface BroadcastFormProps {
  scope: BroadcastScope;
  /** The platform form may hand over to one organization. */
  allowOrgChoice?: boolean;
  /** The teacher form: the organizations taught in, the first chosen at the start. */
  teachingOrgs?: TeachingOrg[];
  onSent?: () => void;
}

/** Cache keys the form and the sent list share. */
export const broadcastKeys = {
  sent: ['admin', 'notifications'] as const,
  inbox: ['notifications'] as const,
};

function senderOf(props: BroadcastFormProps): SenderKind {
  if (props.teachingOrgs) return 'teacher';
  return props.scope === 'platform' ? 'platform' : 'owner';
}

function initialDraft(props: BroadcastFormProps): BroadcastDraft {
  const orgId = props.teachingOrgs
    ? (props.teachingOrgs[0]?.id ?? '')
    : props.allowOrgChoice
      ? WHOLE_PLATFORM
      : '';
  const draft = { scope: props.scope, orgId };
  return {
    ...draft,
    audience: audiencesFor(draft)[0]!.value,
    targetId: '',
    userIds: [],
    category: 'system',
    title: '',
    body: '',
    scheduled: false,
    date: '',
    time: '',
  };
}

export function BroadcastForm(props: BroadcastFormProps) {
  const { scope, allowOrgChoice = false, teachingOrgs, onSent } = props;
  const sender = senderOf(props);
  const queryClient = useQueryClient();
  const [draft, setDraft] = useState<BroadcastDraft>(() => initialDraft(props));
  const [errors, setErrors] = useState<FieldErrors>({});
  const [search, setSearch] = useState('');
  // E-mails of the chosen users, for their chips; an id without one shows as itself.
  const [emails, setEmails] = useState<Record<string, string>>({});
  const debounced = useDebouncedValue(search.trim(), 300);
  const ids = { audience: useId(), target: useId(), schedule: useId(), scheduleHint: useId() };

  const orgScoped = scope === 'org';
  const classes = useQuery({
    queryKey: ['classes', 'broadcast-options'],
    queryFn: ({ signal }) => call(listClasses, { query: { limit: 100 }, signal }),
    enabled: orgScoped,
  });
  const courses = useQuery({
    queryKey: ['courses', 'broadcast-options'],
    queryFn: ({ signal }) => call(listCourses, { query: { limit: 100 }, signal }),
    enabled: orgScoped,
  });
  const users = useQuery({
    queryKey: ['admin', 'users', 'broadcast-search', debounced],
    queryFn: ({ signal }) => call(listAdminUsers, { query: { search: debounced }, signal }),
    enabled: orgScoped && draft.audience === 'users' && debounced !== '',
  });
  const orgs = useQuery({
    queryKey: ['admin', 'organizations'],
    queryFn: ({ signal }) => call(listOrganizations, { signal }),
    enabled: allowOrgChoice,
  });

  const send = useMutation({
    mutationFn: () => call(sendBroadcast, { body: buildBroadcastRequest(draft) }),
    onSuccess: () => {
      toast.success(
        draft.scheduled
          ? 'Đã lên lịch gửi. Thông báo sẽ được gửi đúng giờ.'
          : 'Đã nhận yêu cầu gửi. Thông báo sẽ được gửi tới mọi người nhận trong giây lát.',
      );
      setDraft(initialDraft(props));
      setErrors({});
      setSearch('');
      void queryClient.invalidateQueries({ queryKey: broadcastKeys.inbox });
      void queryClient.invalidateQueries({ queryKey: broadcastKeys.sent });
      onSent?.();
    },
    onError: () => toast.error('Gửi thông báo thất bại.'),
  });

  const change = (patch: Partial<BroadcastDraft>) => setDraft((d) => ({ ...d, ...patch }));
  const chooseOrg = (orgId: string) =>
    setDraft((d) => {
      const next = { ...d, orgId };
      return { ...next, audience: audiencesFor(next)[0]!.value, targetId: '', userIds: [] };
    });

  const submit = (event: FormEvent) => {
    event.preventDefault();
    const found = fieldErrors(draft);
    setErrors(found);
    if (Object.keys(found).length > 0) return;
    const blocker = sendBlocker(draft, sender);
    if (blocker) {
      toast.error(blocker);
      return;
    }
    send.mutate();
  };

  const audiences = audiencesFor(draft);
  const targetIsClass = draft.audience === 'class';
  const targets = targetIsClass
    ? (classes.data ?? []).map((c) => ({ id: c.id, name: c.name }))
    : (courses.data ?? []).map((c) => ({ id: c.id, name: c.name }));
  const matches = (users.data ?? []).filter((u) => !draft.userIds.includes(u.id)).slice(0, 8);

  return (
    <form noValidate onSubmit={submit} className="grid gap-4">
      {allowOrgChoice && (
        <div className="grid gap-1.5">
          <Label asChild>
            <span>Tổ chức</span>
          </Label>
          <Select value={draft.orgId} onValueChange={chooseOrg}>
            <SelectTrigger aria-label="Tổ chức" className="w-full">
              <SelectValue />
            </SelectTrigger>
            <SelectContent>
              <SelectItem value={WHOLE_PLATFORM}>Toàn nền tảng</SelectItem>
              {(orgs.data ?? []).map((org) => (
                <SelectItem key={org.id} value={org.id}>
                  {org.name}
                </SelectItem>
              ))}
            </SelectContent>
          </Select>
          {orgs.isPending && (
            <p className="text-sm text-muted-foreground">Đang tải danh sách tổ chức…</p>
          )}
          {orgs.isError && (
            <p className="text-sm text-destructive">
              Không tải được danh sách tổ chức. Bạn vẫn có thể gửi toàn nền tảng.
            </p>
          )}
        </div>
      )}

      {teachingOrgs && (
        <div className="grid gap-1.5">
          <Label asChild>
            <span>Tổ chức nhận</span>
          </Label>
          <Select value={draft.orgId} onValueChange={chooseOrg}>
            <SelectTrigger aria-label="Tổ chức nhận" className="w-full">
              <SelectValue placeholder="Chọn tổ chức…" />
            </SelectTrigger>
            <SelectContent>
              {teachingOrgs.map((org) => (
                <SelectItem key={org.id} value={org.id}>
                  {org.name}
                </SelectItem>
              ))}
            </SelectContent>
          </Select>
        </div>
      )}

      <div className="grid gap-1.5">
        <Label asChild>
          <span id={ids.audience}>Đối tượng nhận</span>
        </Label>
        <Select
          value={draft.audience}
          onValueChange={(audience) => change({ audience, targetId: '', userIds: [] })}
        >
          <SelectTrigger
            aria-labelledby={ids.audience}
            aria-invalid={errors.audience ? true : undefined}
            className="w-full"
          >
            <SelectValue />
          </SelectTrigger>
          <SelectContent>
            {audiences.map((option) => (
              <SelectItem key={option.value} value={option.value}>
                <span className="grid text-left">
                  <span>{option.label}</span>
                  <span className="text-xs text-muted-foreground">{option.description}</span>
                </span>
              </SelectItem>
            ))}
          </SelectContent>
        </Select>
        {errors.audience && <p className="text-sm text-destructive">{errors.audience}</p>}
      </div>

      {isTargetAudience(draft.audience) && (
        <div className="grid gap-1.5">
          <Label asChild>
            <span id={ids.target}>{targetIsClass ? 'Lớp học nhận' : 'Khóa học nhận'}</span>
          </Label>
          <Select value={draft.targetId} onValueChange={(targetId) => change({ targetId })}>
            <SelectTrigger aria-labelledby={ids.target} className="w-full">
              <SelectValue placeholder="Chọn…" />
            </SelectTrigger>
            <SelectContent>
              {targets.map((target) => (
                <SelectItem key={target.id} value={target.id}>
                  {target.name}
                </SelectItem>
              ))}
            </SelectContent>
          </Select>
        </div>
      )}

      {draft.audience === 'users' && (
        <fieldset className="grid gap-2">
          <legend className="mb-1.5 text-sm font-medium">Người nhận cụ thể</legend>
          <Input
            type="search"
            aria-label="Tìm người nhận"
            placeholder="Tìm theo tên hoặc email…"
            value={search}
            onChange={(event) => setSearch(event.target.value)}
          />
          {users.isFetching && <p className="text-sm text-muted-foreground">Đang tìm…</p>}
          {matches.length > 0 && (
            <ul className="grid gap-1">
              {matches.map((user) => (
                <li key={user.id}>
                  <Button
                    type="button"
                    variant="ghost"
                    className="h-auto w-full justify-start py-1.5 text-left"
                    onClick={() => {
                      setEmails((known) => ({ ...known, [user.id]: user.email }));
                      change({ userIds: [...draft.userIds, user.id] });
                    }}
                  >
                    <span className="grid">
                      <span>{user.fullName}</span>
                      <span className="text-xs text-muted-foreground">{user.email}</span>
                    </span>
                  </Button>
                </li>
              ))}
            </ul>
          )}
          {draft.userIds.length > 0 && (
            <ul className="flex flex-wrap gap-1.5" aria-label="Người nhận đã chọn">
              {draft.userIds.map((userId) => {
                const shown = emails[userId] ?? userId;
                return (
                  <li
                    key={userId}
                    className="inline-flex items-center gap-1 rounded-full border bg-muted px-2.5 py-0.5 text-sm"
                  >
                    {shown}
                    <button
                      type="button"
                      aria-label={`Bỏ ${shown}`}
                      className="rounded-full p-0.5 hover:bg-accent"
                      onClick={() => change({ userIds: draft.userIds.filter((u) => u !== userId) })}
                    >
                      <X aria-hidden="true" className="size-3.5" />
                    </button>
                  </li>
                );
              })}
            </ul>
          )}
        </fieldset>
      )}

      <div className="grid gap-1.5">
        <Label asChild>
          <span>Nhóm thông báo</span>
        </Label>
        <Select
          value={draft.category}
          onValueChange={(category) => change({ category: category as NotificationCategory })}
        >
          <SelectTrigger aria-label="Nhóm thông báo" className="w-full">
            <SelectValue />
          </SelectTrigger>
          <SelectContent>
            {NOTIFICATION_CATEGORIES.map((category) => (
              <SelectItem key={category} value={category}>
                {CATEGORY_LABELS[category]}
              </SelectItem>
            ))}
          </SelectContent>
        </Select>
      </div>

      <FormField label="Tiêu đề" error={errors.title}>
        <Input
          placeholder="Ví dụ: Lịch nghỉ lễ 2/9"
          value={draft.title}
          maxLength={500}
          onChange={(event) => change({ title: event.target.value })}
        />
      </FormField>

      <FormField label="Nội dung" error={errors.body}>
        <Textarea
          rows={5}
          placeholder="Chi tiết thông báo (không bắt buộc)…"
          value={draft.body}
          maxLength={10_000}
          onChange={(event) => change({ body: event.target.value })}
        />
      </FormField>

      <div className="grid gap-3 rounded-lg border p-3">
        <div className="flex items-start gap-3">
          <Switch
            id={ids.schedule}
            checked={draft.scheduled}
            aria-describedby={ids.scheduleHint}
            onCheckedChange={(scheduled) =>
              change({ scheduled, ...(scheduled && !draft.date ? { date: vietnamToday() } : {}) })
            }
          />
          <div className="grid gap-0.5">
            <Label htmlFor={ids.schedule}>Lên lịch gửi</Label>
            <p id={ids.scheduleHint} className="text-sm text-muted-foreground">
              Gửi vào một thời điểm trong tương lai thay vì ngay lập tức.
            </p>
          </div>
        </div>
        {draft.scheduled && (
          <div className="grid gap-3 sm:grid-cols-2">
            <FormField label="Ngày gửi">
              <Input
                type="date"
                value={draft.date}
                onChange={(event) => change({ date: event.target.value })}
              />
            </FormField>
            <FormField label="Giờ gửi" hint="Giờ Việt Nam (UTC+7).">
              <Input
                type="time"
                value={draft.time}
                onChange={(event) => change({ time: event.target.value })}
              />
            </FormField>
          </div>
        )}
      </div>

      <div className="flex justify-end">
        <Button type="submit" loading={send.isPending}>
          {!send.isPending && <Send aria-hidden="true" />}
          Gửi thông báo
        </Button>
      </div>
    </form>
  );
}
