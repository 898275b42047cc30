import { useState } from 'react';
import { useQuery } from '@tanstack/react-query';
import { Check, ChevronsUpDown, Plus } from 'lucide-react';
import {
  Button,
  cn,
  Command,
  CommandEmpty,
  CommandGroup,
  CommandInput,
  CommandItem,
  CommandList,
  Popover,
  PopoverContent,
  PopoverTrigger,
} from '../../core/ui';
import { listInstitutions, type InstitutionType } from '../api';

export function institutionsKey(type: InstitutionType) {
  return ['reference', 'institutions', type] as const;
}

/** Names containing the trimmed text, ignoring case. */
export function matchInstitutions(names: readonly string[], text: string): string[] {
  const needle = text.trim().toLowerCase();
  return needle === '' ? [...names] : names.filter((name) => name.toLowerCase().includes(needle));
}

/** The typed text as a choice of its own, unless it is empty or already one of the names. */
export function customChoice(names: readonly string[], text: string): string | null {
  const trimmed = text.trim();
  if (trimmed === '') return null;
  const lower = trimmed.toLowerCase();
  return names.some((name) => name.toLowerCase() === lower) ? null : trimmed;
}

export interface InstitutionPickerProps {
  value: string;
  onChange: (value: string) => void;
  type: InstitutionType;
  placeholder: string;
  emptyLabel: string;
  id?: string;
  disabled?: boolean;
  'aria-invalid'?: boolean;
  'aria-describedby'?: string;
}

export function InstitutionPicker({
  value,
  onChange,
  type,
  placeholder,
  emptyLabel,
  id,
  disabled,
  ...aria
}: InstitutionPickerProps) {
  const [open, setOpen] = useState(false);
  const [search, setSearch] = useState('');
  // The list is fetched on first opening and then kept for the whole run.
  const { data: names = [], isPending } = useQuery({
    queryKey: institutionsKey(type),
    queryFn: ({ signal }) => listInstitutions(type, signal),
    enabled: open,
    staleTime: Infinity,
  });
  const matches = matchInstitutions(names, search);
  const custom = customChoice(names, search);

  const pick = (name: string) => {
    onChange(name);
    setOpen(false);
    setSearch('');
  };

  return (
    <Popover open={open} onOpenChange={setOpen}>
      <PopoverTrigger asChild>
        <Button
          id={id}
          variant="outline"
          role="combobox"
          aria-expanded={open}
          disabled={disabled}
          className="w-full justify-between px-3 font-normal"
          {...aria}
        >
          <span dir="auto" className={cn('user-text truncate', !value && 'text-muted-foreground')}>
            {value || placeholder}
          </span>
          <ChevronsUpDown className="opacity-50" aria-hidden="true" />
        </Button>
      </PopoverTrigger>
      <PopoverContent className="w-(--radix-popover-trigger-width) min-w-64 p-0" align="start">
        <Command shouldFilter={false}>
          <CommandInput placeholder="Tìm kiếm" value={search} onValueChange={setSearch} />
          <CommandList>
            {open && isPending ? (
              <div className="py-6 text-center text-sm text-muted-foreground">Đang tải…</div>
            ) : (
              <>
                {matches.length === 0 && !custom && <CommandEmpty>{emptyLabel}</CommandEmpty>}
                {matches.length > 0 && (
                  <CommandGroup>
                    {matches.map((name) => (
                      <CommandItem key={name} value={name} onSelect={() => pick(name)}>
                        <Check
                          aria-hidden="true"
                          className={cn(name === value ? 'opacity-100' : 'opacity-0')}
                        />
                        <span dir="auto" className="user-text">
                          {name}
                        </span>
                      </CommandItem>
                    ))}
                  </CommandGroup>
                )}
                {custom && (
                  <CommandGroup>
                    <CommandItem value={`custom:${custom}`} onSelect={() => pick(custom)}>
                      <Plus aria-hidden="true" />
                      <span className="user-text">
                        Dùng “<bdi>{custom}</bdi>”
                      </span>
                    </CommandItem>
                  </CommandGroup>
                )}
              </>
            )}
          </CommandList>
        </Command>
      </PopoverContent>
    </Popover>
  );
}
