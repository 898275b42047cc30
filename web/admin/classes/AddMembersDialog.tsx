import { useMemo, useState } from 'react';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { X } from 'lucide-react';
import { call, errorMessage } from '../../core/api';
import { addClassMember, addClassMembers, type ClassMember } from '../../core/contract/classes';
import { listStudents, type StudentRow } from '../../core/contract/students';
import { SearchBox } from '../../core/kit';
import { matchesSearch } from '../../core/text/foldForSearch';
import {
  Button,
  Checkbox,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  Spinner,
  toast,
} from '../../core/ui';
import { invalidateClasses } from './api';

type Choice = Pick<StudentRow, 'userId' | 'fullName' | 'email'>;

export function AddMembersDialog({
  classId,
  present,
  open,
  onOpenChange,
}: {
  classId: string;
  present: readonly ClassMember[];
  open: boolean;
  onOpenChange: (open: boolean) => void;
}) {
  const [busy, setBusy] = useState(false);
  return (
    <Dialog open={open} onOpenChange={(next) => !busy && onOpenChange(next)}>
      <DialogContent className="sm:max-w-3xl">
        {open && (
          <AddMembersForm
            classId={classId}
            present={present}
            onBusyChange={setBusy}
            onDone={() => onOpenChange(false)}
          />
        )}
      </DialogContent>
    </Dialog>
  );
}

function AddMembersForm({
  classId,
  present,
  onBusyChange,
  onDone,
}: {
  classId: string;
  present: readonly ClassMember[];
  onBusyChange: (busy: boolean) => void;
  onDone: () => void;
}) {
  const client = useQueryClient();
  const [search, setSearch] = useState('');
  const [chosen, setChosen] = useState<Choice[]>([]);
  const [sending, setSending] = useState(false);
  const learners = useQuery({
    queryKey: ['classes', 'student-choices'],
    queryFn: ({ signal }) => call(listStudents, { query: {}, signal }),
  });

  const presentIds = useMemo(() => new Set(present.map((m) => m.studentId)), [present]);
  const offered = useMemo(
    () =>
      (learners.data ?? []).filter(
        (learner) =>
          !presentIds.has(learner.userId) &&
          matchesSearch(`${learner.fullName} ${learner.email}`, search),
      ),
    [learners.data, presentIds, search],
  );
  const isChosen = (userId: string) => chosen.some((c) => c.userId === userId);
  const toggle = (learner: Choice) =>
    setChosen((current) =>
      current.some((c) => c.userId === learner.userId)
        ? current.filter((c) => c.userId !== learner.userId)
        : [
            ...current,
            { userId: learner.userId, fullName: learner.fullName, email: learner.email },
          ],
    );

  const submit = async () => {
    if (chosen.length === 0 || sending) return;
    setSending(true);
    onBusyChange(true);
    try {
      if (chosen.length === 1) {
        await call(addClassMember, { params: { classId }, body: { userId: chosen[0]!.userId } });
      } else {
        await call(addClassMembers, {
          params: { classId },
          body: { userIds: chosen.map((c) => c.userId) },
        });
      }
      toast.success(`Đã thêm ${chosen.length} học viên vào lớp.`);
      void invalidateClasses(client);
      onBusyChange(false);
      onDone();
    } catch (error) {
      toast.error(errorMessage(error, 'Thêm học viên thất bại.'));
      onBusyChange(false);
    } finally {
      setSending(false);
    }
  };

  return (
    <>
      <DialogHeader>
        <DialogTitle>Thêm học viên vào lớp</DialogTitle>
        <DialogDescription className="sr-only">
          Chọn học viên của tổ chức ở cột trái; cột phải là những người sẽ được thêm.
        </DialogDescription>
      </DialogHeader>
      <div className="grid gap-4 sm:grid-cols-2">
        <section aria-labelledby="class-add-left" className="flex min-w-0 flex-col gap-2">
          <h3 id="class-add-left" className="text-sm font-medium">
            Tìm học viên
          </h3>
          <SearchBox value={search} onValueChange={setSearch} className="sm:max-w-none" />
          <div className="h-72 overflow-y-auto rounded-md border">
            {learners.isPending ? (
              <p className="flex items-center gap-2 p-3 text-sm text-muted-foreground">
                <Spinner aria-hidden /> Đang tải danh sách học viên…
              </p>
            ) : offered.length === 0 ? (
              <p className="p-3 text-sm text-muted-foreground">Không tìm thấy học viên.</p>
            ) : (
              <ul className="divide-y">
                {offered.map((learner) => {
                  const label = `${learner.fullName} · ${learner.email}`;
                  return (
                    <li key={learner.userId}>
                      <label className="flex cursor-pointer items-center gap-3 px-3 py-2 text-sm hover:bg-muted/60">
                        <Checkbox
                          checked={isChosen(learner.userId)}
                          onCheckedChange={() => toggle(learner)}
                          aria-label={label}
                        />
                        <span className="min-w-0 truncate">{label}</span>
                      </label>
                    </li>
                  );
                })}
              </ul>
            )}
          </div>
        </section>
        <section aria-labelledby="class-add-right" className="flex min-w-0 flex-col gap-2">
          <h3 id="class-add-right" className="text-sm font-medium">
            Sẽ thêm vào lớp ({chosen.length})
          </h3>
          <div className="h-[20.5rem] overflow-y-auto rounded-md border">
            {chosen.length === 0 ? (
              <p className="p-3 text-sm text-muted-foreground">
                Chưa chọn học viên nào. Chọn từ danh sách bên trái.
              </p>
            ) : (
              <ul className="divide-y">
                {chosen.map((learner) => (
                  <li
                    key={learner.userId}
                    className="flex items-center justify-between gap-2 px-3 py-2 text-sm"
                  >
                    <span className="min-w-0">
                      <span className="block truncate font-medium">{learner.fullName}</span>
                      <span className="block truncate text-muted-foreground">{learner.email}</span>
                    </span>
                    <Button
                      size="sm"
                      variant="ghost"
                      aria-label={`Bỏ chọn ${learner.fullName}`}
                      onClick={() => toggle(learner)}
                    >
                      <X aria-hidden />
                      Bỏ chọn
                    </Button>
                  </li>
                ))}
              </ul>
            )}
          </div>
        </section>
      </div>
      <DialogFooter>
        <Button variant="outline" disabled={sending} onClick={onDone}>
          Huỷ
        </Button>
        <Button
          disabled={chosen.length === 0 || sending}
          loading={sending}
          onClick={() => void submit()}
        >
          {chosen.length > 1 ? `Thêm ${chosen.length} học viên vào lớp` : 'Thêm vào lớp'}
        </Button>
      </DialogFooter>
    </>
  );
}
