import { errorMessage } from '../../core/api';
import { ConfirmDialog } from '../../core/kit';
import { toast } from '../../core/ui';

interface Removable {
  userId: string;
  fullName: string;
}

/**
 * Asks before taking `member` off the organization. `remove` makes the call; the dialog
 * says how it went and `settled` refreshes whatever lists the member, whatever the outcome.
 */
export function RemoveMemberDialog<M extends Removable>({
  member,
  onClose,
  remove,
  settled,
}: {
  member: M | null;
  onClose: () => void;
  remove: (member: M) => Promise<unknown>;
  settled: () => Promise<unknown>;
}) {
  return (
    <ConfirmDialog
      open={member !== null}
      onOpenChange={(open) => !open && onClose()}
      title="Gỡ thành viên khỏi tổ chức?"
      description={
        member
          ? `${member.fullName} sẽ không còn truy cập nội dung của tổ chức này. Tài khoản của họ vẫn còn nguyên.`
          : undefined
      }
      confirmLabel="Gỡ thành viên"
      onConfirm={async () => {
        if (!member) return;
        try {
          await remove(member);
          toast.success(`Đã gỡ ${member.fullName} khỏi tổ chức.`);
        } catch (error) {
          toast.error(errorMessage(error, 'Không gỡ được thành viên.'));
          throw error;
        } finally {
          await settled();
        }
      }}
    />
  );
}
