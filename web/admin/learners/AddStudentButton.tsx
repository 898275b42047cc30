import { useState } from 'react';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { UserPlus } from 'lucide-react';
import { toast } from '../../core/ui/Toaster';
import { errorMessage } from '../../core/api';
import { Button } from '../../core/ui';
import {
  addOwn,
  fetchOwnMembers,
  invalidateOwnOrganization,
  orgKeys,
  searchOwnOrgAccounts,
} from '../organizations/api';
import { AddMemberDialog, type MemberInput } from '../organizations/members';
import { learnerKeys } from './api';

/** "Thêm học viên": an existing account joins the organization as a learner. */
export function AddStudentButton({ orgName }: { orgName: string }) {
  const queryClient = useQueryClient();
  const [open, setOpen] = useState(false);
  // Present members are left out of the search; the list is only needed once the dialog opens.
  const members = useQuery({
    queryKey: orgKeys.selfMembers,
    queryFn: ({ signal }) => fetchOwnMembers(signal),
    enabled: open,
  });

  async function add(input: MemberInput) {
    try {
      await addOwn(input);
    } catch (error) {
      toast.error(errorMessage(error, 'Không thêm được học viên.'));
      throw error;
    }
    toast.success('Đã thêm học viên vào tổ chức.');
    await Promise.all([
      queryClient.invalidateQueries({ queryKey: learnerKeys.students }),
      invalidateOwnOrganization(queryClient),
    ]);
  }

  return (
    <>
      <Button onClick={() => setOpen(true)}>
        <UserPlus aria-hidden="true" />
        Thêm học viên
      </Button>
      <AddMemberDialog
        open={open}
        onOpenChange={setOpen}
        orgName={orgName}
        memberIds={members.data?.map((m) => m.userId) ?? []}
        onAdd={add}
        search={searchOwnOrgAccounts}
        fixedRole="student"
        fixedPermission="view"
      />
    </>
  );
}
