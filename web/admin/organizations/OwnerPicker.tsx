import { useState, type ReactElement } from 'react';
import { ChevronsUpDown } from 'lucide-react';
import type { AccountCandidate } from '../../core/contract/organizations';
import {
  Button,
  Command,
  CommandEmpty,
  CommandGroup,
  CommandInput,
  CommandItem,
  CommandList,
  Popover,
  PopoverContent,
  PopoverTrigger,
  UserText,
} from '../../core/ui';
import type { SearchAccounts } from './api';
import { accountLine } from './labels';
import { useAccountSearch } from './useAccountSearch';

export interface OwnerPickerProps {
  search: SearchAccounts;
  value: AccountCandidate | null;
  onChange: (account: AccountCandidate) => void;
  /** An account never offered (the current owner, say). */
  excludeId?: string | null;
  placeholder?: string;
  /** A button of the caller's own in place of the default one. */
  trigger?: ReactElement;
  disabled?: boolean;
}

/** Chooses one account through a searchable popover. */
export function OwnerPicker({
  search,
  value,
  onChange,
  excludeId,
  placeholder = 'Chọn giảng viên',
  trigger,
  disabled,
}: OwnerPickerProps) {
  const [open, setOpen] = useState(false);

  return (
    <Popover open={open} onOpenChange={setOpen}>
      <PopoverTrigger asChild disabled={disabled}>
        {trigger ?? (
          <Button
            type="button"
            variant="outline"
            role="combobox"
            aria-expanded={open}
            className="w-full justify-between font-normal"
          >
            <UserText className="truncate">{value ? accountLine(value) : placeholder}</UserText>
            <ChevronsUpDown className="opacity-50" aria-hidden="true" />
          </Button>
        )}
      </PopoverTrigger>
      <PopoverContent className="w-(--radix-popover-trigger-width) min-w-72 p-0" align="start">
        <PickerList
          search={search}
          excludeId={excludeId}
          onPick={(account) => {
            onChange(account);
            setOpen(false);
          }}
        />
      </PopoverContent>
    </Popover>
  );
}

/** Mounted while the popover is open, so each opening starts empty and searches at once. */
function PickerList({
  search,
  excludeId,
  onPick,
}: {
  search: SearchAccounts;
  excludeId: string | null | undefined;
  onPick: (account: AccountCandidate) => void;
}) {
  const [text, setText] = useState('');
  const { searching, results } = useAccountSearch(search, text);
  const offered = results.filter((account) => account.id !== excludeId);
  return (
    <Command shouldFilter={false}>
      <CommandInput
        aria-label="Tìm kiếm"
        placeholder="Tìm kiếm"
        value={text}
        onValueChange={setText}
      />
      <CommandList>
        {searching ? (
          <div className="py-6 text-center text-sm text-muted-foreground" role="status">
            Đang tìm…
          </div>
        ) : (
          <>
            <CommandEmpty>
              {text.trim() ? 'Không tìm thấy tài khoản phù hợp.' : 'Chưa có tài khoản nào để chọn.'}
            </CommandEmpty>
            <CommandGroup>
              {offered.map((account) => (
                <CommandItem key={account.id} value={account.id} onSelect={() => onPick(account)}>
                  <UserText className="truncate">{accountLine(account)}</UserText>
                </CommandItem>
              ))}
            </CommandGroup>
          </>
        )}
      </CommandList>
    </Command>
  );
}
