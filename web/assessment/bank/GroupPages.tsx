import { useMemo, useState, type FormEvent } from 'react';
import { useNavigate, useParams } from 'react-router';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { Plus, Unlink } from 'lucide-react';
import { errorMessage } from '../../core/api';
import {
  ConfirmDialog,
  DataTable,
  EmptyPanel,
  ErrorPanel,
  FormFooter,
  PageContainer,
  PageHeader,
  Panel,
  ReloadButton,
  SearchBox,
  type DataTableColumn,
} from '../../core/kit';
import { matchesSearch } from '../../core/text/foldForSearch';
import {
  Alert,
  AlertDescription,
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogHeader,
  DialogTitle,
  Skeleton,
  Spinner,
  toast,
} from '../../core/ui';
import { QUESTION_TYPE_LABELS } from '../model';
import {
  addMember,
  fetchGroup,
  fetchGroupMembers,
  fetchQuestions,
  patchGroup,
  postGroup,
  removeMember,
  type BankQuestion,
  type GroupMember,
} from './api';
import { EMPTY_GROUP, GroupFields, groupNameError, type GroupFormValues } from './GroupForm';
import { bankKeys } from './keys';
import { useCanEditBank } from './permissions';
import { RowAction } from './RowAction';
import { cutText } from './text';

const BACK = { label: 'Nhóm câu hỏi', to: '/admin/question-groups' };

/** A new group; its questions are added on its own page, which replaces this one. */
export function GroupCreatePage() {
  const navigate = useNavigate();
  const client = useQueryClient();
  const [values, setValues] = useState<GroupFormValues>(EMPTY_GROUP);
  const [nameError, setNameError] = useState<string | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    const error = groupNameError(values.name);
    setNameError(error);
    if (error) return;
    setSaving(true);
    setFailure(null);
    try {
      const group = await postGroup(values);
      toast.success('Đã tạo nhóm câu hỏi.');
      await client.invalidateQueries({ queryKey: bankKeys.groups.all });
      navigate(`/admin/question-groups/${group.id}`, { replace: true });
    } catch (err) {
      setFailure(errorMessage(err, 'Tạo nhóm câu hỏi thất bại.'));
      setSaving(false);
    }
  };

  return (
    <PageContainer width="focused">
      <PageHeader
        title="Tạo nhóm câu hỏi"
        description="Tạo nhóm trước, thêm câu hỏi vào nhóm ngay sau đó trên trang chi tiết."
        back={BACK}
      />
      <Panel>
        <form className="grid gap-4" noValidate onSubmit={(event) => void submit(event)}>
          {failure && (
            <Alert variant="destructive">
              <AlertDescription>{failure}</AlertDescription>
            </Alert>
          )}
          <GroupFields
            values={values}
            onChange={setValues}
            nameError={nameError}
            disabled={saving}
          />
          <FormFooter
            submitLabel="Tạo nhóm"
            pending={saving}
            submitDisabled={values.name === '' && values.description === ''}
            onCancel={() => navigate('/admin/question-groups')}
            cancelLabel="Huỷ"
          />
        </form>
      </Panel>
    </PageContainer>
  );
}

export function removeMemberText(content: string): string {
  return `Câu hỏi “${cutText(content, 140)}” sẽ được gỡ khỏi nhóm. Bản thân câu hỏi vẫn còn trong ngân hàng.`;
}

/** One group: its name and description, and the bank questions it holds. */
export function GroupDetailPage() {
  const { id = '' } = useParams();
  const navigate = useNavigate();
  const client = useQueryClient();
  const canEdit = useCanEditBank();
  const group = useQuery({
    queryKey: bankKeys.groups.detail(id),
    queryFn: ({ signal }) => fetchGroup(id, signal),
  });
  const members = useQuery({
    queryKey: bankKeys.groups.members(id),
    queryFn: ({ signal }) => fetchGroupMembers(id, signal),
  });
  const bank = useQuery({
    queryKey: bankKeys.questions.everything,
    queryFn: ({ signal }) => fetchQuestions({ type: 'all', status: 'all' }, signal),
  });
  const [edited, setEdited] = useState<GroupFormValues | null>(null);
  const [nameError, setNameError] = useState<string | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const [removing, setRemoving] = useState<GroupMember | null>(null);
  const [adding, setAdding] = useState(false);

  const byId = useMemo(() => new Map((bank.data ?? []).map((q) => [q.id, q])), [bank.data]);
  const reloadAll = () => Promise.all([group.refetch(), members.refetch(), bank.refetch()]);

  if (group.isPending || members.isPending || bank.isPending) {
    return (
      <PageContainer>
        <div className="grid gap-3" aria-busy="true">
          {Array.from({ length: 5 }, (_, i) => (
            <Skeleton key={i} className="h-10 w-full" />
          ))}
        </div>
      </PageContainer>
    );
  }
  if (group.isError) {
    return (
      <PageContainer>
        <ErrorPanel
          title="Không tìm thấy nhóm câu hỏi."
          message={errorMessage(group.error, 'Không tìm thấy nhóm câu hỏi.')}
          onRetry={() => void reloadAll()}
        />
      </PageContainer>
    );
  }

  const loaded: GroupFormValues = {
    name: group.data.name,
    description: group.data.description ?? '',
  };
  const values = edited ?? loaded;
  const changed = values.name !== loaded.name || values.description !== loaded.description;

  const save = async (event: FormEvent) => {
    event.preventDefault();
    const error = groupNameError(values.name);
    setNameError(error);
    if (error) return;
    setSaving(true);
    setFailure(null);
    try {
      await patchGroup(id, values);
      await client.invalidateQueries({ queryKey: bankKeys.groups.all });
      setEdited(null);
      toast.success('Đã lưu thay đổi.');
    } catch (err) {
      setFailure(errorMessage(err, 'Lưu nhóm câu hỏi thất bại.'));
    } finally {
      setSaving(false);
    }
  };

  const confirmRemove = async () => {
    if (!removing) return;
    try {
      await removeMember(id, removing.questionId);
    } catch (error) {
      toast.error(errorMessage(error, 'Gỡ câu hỏi khỏi nhóm thất bại.'));
      throw error;
    }
    await client.invalidateQueries({ queryKey: bankKeys.groups.members(id) });
    toast.success('Đã gỡ câu hỏi khỏi nhóm.');
  };

  const memberRows = members.data ?? [];
  const columns: DataTableColumn<GroupMember>[] = [
    {
      id: 'content',
      header: 'Nội dung',
      className: 'max-w-0 w-full',
      cell: (m) => <span className="block truncate">{byId.get(m.questionId)?.content ?? '—'}</span>,
    },
    {
      id: 'type',
      header: 'Loại',
      className: 'whitespace-nowrap',
      cell: (m) => {
        const question = byId.get(m.questionId);
        return question ? QUESTION_TYPE_LABELS[question.type] : '—';
      },
    },
  ];
  if (canEdit) {
    columns.push({
      id: 'actions',
      header: 'Thao tác',
      className: 'whitespace-nowrap',
      cell: (m) => (
        <RowAction label="Gỡ khỏi nhóm" onClick={() => setRemoving(m)}>
          <Unlink aria-hidden="true" />
        </RowAction>
      ),
    });
  }

  return (
    <PageContainer>
      <PageHeader
        title={group.data.name}
        description={group.data.description || 'Nhóm câu hỏi dùng chung.'}
        back={BACK}
        actions={<ReloadButton onReload={reloadAll} />}
      />
      <div className="grid gap-6">
        <Panel title="Thông tin nhóm">
          <form className="grid gap-4" noValidate onSubmit={(event) => void save(event)}>
            {failure && (
              <Alert variant="destructive">
                <AlertDescription>{failure}</AlertDescription>
              </Alert>
            )}
            <GroupFields
              values={values}
              onChange={setEdited}
              nameError={nameError}
              disabled={saving || !canEdit}
            />
            {canEdit && (
              <FormFooter submitLabel="Lưu thay đổi" pending={saving} submitDisabled={!changed}>
                {changed && (
                  <Button
                    type="button"
                    variant="outline"
                    disabled={saving}
                    onClick={() => {
                      setEdited(null);
                      setNameError(null);
                    }}
                  >
                    Hoàn tác
                  </Button>
                )}
              </FormFooter>
            )}
          </form>
        </Panel>
        <Panel
          title={`Câu hỏi trong nhóm (${memberRows.length})`}
          action={
            canEdit ? (
              <Button onClick={() => setAdding(true)}>
                <Plus aria-hidden="true" />
                Thêm câu hỏi
              </Button>
            ) : undefined
          }
        >
          <DataTable
            caption="Câu hỏi trong nhóm"
            columns={columns}
            rows={memberRows}
            rowKey={(m) => m.id}
            error={
              members.isError
                ? errorMessage(members.error, 'Không tải được câu hỏi trong nhóm.')
                : null
            }
            errorTitle="Không tải được câu hỏi trong nhóm."
            onRetry={() => void members.refetch()}
            onRowClick={(m) => navigate(`/admin/questions/${m.questionId}`)}
            rowLabel={(m) => cutText(byId.get(m.questionId)?.content ?? '—', 80)}
            empty={
              <EmptyPanel
                bare
                title="Nhóm chưa có câu hỏi nào"
                description="Thêm câu hỏi từ ngân hàng câu hỏi để bắt đầu."
              />
            }
          />
        </Panel>
      </div>
      <AddMembersDialog
        open={adding}
        onOpenChange={setAdding}
        groupId={id}
        bank={bank.data ?? []}
        members={memberRows}
      />
      <ConfirmDialog
        open={removing !== null}
        onOpenChange={(open) => {
          if (!open) setRemoving(null);
        }}
        title="Gỡ câu hỏi khỏi nhóm?"
        description={
          removing ? removeMemberText(byId.get(removing.questionId)?.content ?? '—') : undefined
        }
        confirmLabel="Gỡ khỏi nhóm"
        onConfirm={confirmRemove}
      />
    </PageContainer>
  );
}

/** Picks bank questions not yet in the group; stays open for several additions. */
export function AddMembersDialog({
  open,
  onOpenChange,
  groupId,
  bank,
  members,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  groupId: string;
  bank: readonly BankQuestion[];
  members: readonly GroupMember[];
}) {
  const client = useQueryClient();
  const [search, setSearch] = useState('');
  const [pending, setPending] = useState<string | null>(null);
  const inGroup = new Set(members.map((m) => m.questionId));
  const candidates = bank.filter(
    (q) =>
      !inGroup.has(q.id) &&
      (matchesSearch(q.content, search) || matchesSearch(QUESTION_TYPE_LABELS[q.type], search)),
  );

  const add = async (question: BankQuestion) => {
    setPending(question.id);
    try {
      await addMember(groupId, question.id);
      toast.success('Đã thêm câu hỏi vào nhóm.');
      await client.invalidateQueries({ queryKey: bankKeys.groups.detail(groupId) });
    } catch (error) {
      toast.error(errorMessage(error, 'Thêm câu hỏi vào nhóm thất bại.'));
    } finally {
      setPending(null);
    }
  };

  return (
    <Dialog
      open={open}
      onOpenChange={(next) => {
        if (!next) setSearch('');
        onOpenChange(next);
      }}
    >
      <DialogContent className="sm:max-w-2xl">
        <DialogHeader>
          <DialogTitle>Thêm câu hỏi vào nhóm</DialogTitle>
          <DialogDescription>
            Chọn từ các câu hỏi chưa nằm trong nhóm. Có thể thêm nhiều câu trong một lần mở.
          </DialogDescription>
        </DialogHeader>
        <SearchBox
          value={search}
          onValueChange={setSearch}
          aria-label="Tìm câu hỏi"
          placeholder="Tìm câu hỏi"
        />
        {candidates.length === 0 ? (
          <p className="py-6 text-center text-sm text-muted-foreground">
            {members.length > 0 && search.trim() === ''
              ? 'Mọi câu hỏi đều đã nằm trong nhóm.'
              : 'Không tìm thấy câu hỏi nào.'}
          </p>
        ) : (
          <ul className="grid max-h-96 gap-2 overflow-y-auto">
            {candidates.map((q) => (
              <li key={q.id} className="flex items-center gap-3 rounded-md border p-3">
                <div className="min-w-0 flex-1">
                  <p className="truncate text-sm">{q.content}</p>
                  <p className="text-xs text-muted-foreground">
                    {QUESTION_TYPE_LABELS[q.type]} · Độ khó {q.difficulty}/5
                  </p>
                </div>
                <Button
                  size="sm"
                  variant="outline"
                  disabled={pending !== null}
                  aria-label={`Thêm ${cutText(q.content, 60)}`}
                  onClick={() => void add(q)}
                >
                  {pending === q.id && <Spinner />}
                  Thêm
                </Button>
              </li>
            ))}
          </ul>
        )}
      </DialogContent>
    </Dialog>
  );
}
