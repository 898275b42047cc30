import { Check, ChevronsUpDown, Eye, Layers, ShieldCheck, UserRound } from 'lucide-react';
import { useSession } from '../session/context';
import { useSpace } from '../session/hooks';
import {
  buildSpaceList,
  currentSpaceKey,
  resolveSpaceKind,
  type SpaceEntry,
} from '../session/spaces';
import type { SessionUser, SpaceKind } from '../session/types';
import { Avatar } from '../ui/Avatar';
import { Badge } from '../ui/Badge';
import { Button } from '../ui/Button';
import { cn } from '../ui/cn';
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuLabel,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
} from '../ui/DropdownMenu';
import { Spinner } from '../ui/Spinner';

function SpaceIcon({
  kind,
  label,
  className,
}: {
  kind: SpaceKind;
  label: string;
  className?: string;
}) {
  if (kind === 'workspace') {
    return (
      <Avatar
        name={label}
        className={cn('size-6 rounded-md', className)}
        fallbackClassName="rounded-md bg-primary/10 text-[0.625rem] font-semibold text-primary"
      />
    );
  }
  const Icon = kind === 'platform' ? ShieldCheck : kind === 'personal' ? UserRound : Layers;
  return (
    <span
      className={cn(
        'flex size-6 shrink-0 items-center justify-center rounded-md bg-muted text-muted-foreground',
        className,
      )}
    >
      <Icon className="size-3.5" aria-hidden="true" />
    </span>
  );
}

function currentLabel(user: SessionUser, kind: SpaceKind, current: SpaceEntry | undefined): string {
  if (current) return current.label;
  if (kind === 'personal') return 'Không gian cá nhân';
  if (kind === 'platform') return 'Quản lý nền tảng';
  return user.org?.name || 'Không gian';
}

/**
 * The current space and, when there is somewhere else to go, the menu that switches to it.
 * In the learner top bar a space with nowhere else to go is not shown at all.
 */
export function SpaceSwitcher({ hideWhenAlone = false }: { hideWhenAlone?: boolean }) {
  const { session, profile, switching, switchSpace, enterStudentView } = useSession();
  const space = useSpace();
  if (!session) return null;

  const user = session.user;
  const entries = buildSpaceList(user);
  const currentKey = currentSpaceKey(user, space);
  const kind = resolveSpaceKind(user, space);
  const current = entries.find((entry) => entry.key === currentKey);
  const label = currentLabel(user, kind, current);
  const nowhereElse = entries.every((entry) => entry.key === currentKey);

  if (kind !== 'workspace' && nowhereElse) {
    if (hideWhenAlone) return null;
    return (
      <div className="hidden items-center gap-2 px-2 text-sm font-medium sm:flex">
        <SpaceIcon kind={kind} label={label} />
        <span className="max-w-[12rem] truncate">{label}</span>
      </div>
    );
  }

  const linkedStudentEmail = profile?.linkedStudent?.email;
  return (
    <DropdownMenu>
      <DropdownMenuTrigger asChild>
        <Button
          variant="outline"
          className="h-9 max-w-[19rem] gap-2 px-2 has-[>svg]:px-2"
          aria-label="Đổi không gian"
          aria-busy={switching || undefined}
        >
          <SpaceIcon kind={kind} label={label} />
          <span className="hidden truncate sm:inline">{label}</span>
          {switching ? (
            <Spinner className="text-muted-foreground" />
          ) : (
            <ChevronsUpDown className="text-muted-foreground" aria-hidden="true" />
          )}
        </Button>
      </DropdownMenuTrigger>
      <DropdownMenuContent align="end" className="w-72">
        <DropdownMenuLabel className="text-xs font-medium text-muted-foreground">
          Không gian
        </DropdownMenuLabel>
        {entries.map((entry) => {
          const isCurrent = entry.key === currentKey;
          return (
            <DropdownMenuItem
              key={entry.key}
              disabled={isCurrent || switching}
              onSelect={() => void switchSpace(entry)}
              className="gap-2.5 py-2"
            >
              <SpaceIcon kind={entry.kind} label={entry.label} />
              <span className="min-w-0 flex-1 truncate">{entry.label}</span>
              {entry.kind === 'workspace' && (
                <Badge variant="secondary" className="font-normal">
                  {entry.badge}
                </Badge>
              )}
              <Check
                aria-hidden="true"
                className={cn('text-primary', isCurrent ? 'opacity-100' : 'opacity-0')}
              />
              {isCurrent && <span className="sr-only">(đang chọn)</span>}
            </DropdownMenuItem>
          );
        })}
        {kind === 'workspace' && (
          <>
            <DropdownMenuSeparator />
            <DropdownMenuItem
              disabled={switching}
              onSelect={() => void enterStudentView()}
              className="items-start gap-2.5 py-2"
            >
              <span className="flex size-6 shrink-0 items-center justify-center rounded-md bg-muted">
                <Eye className="size-3.5" aria-hidden="true" />
              </span>
              <span className="grid min-w-0">
                <span>Xem như học viên</span>
                {linkedStudentEmail && (
                  <span className="truncate text-xs text-muted-foreground">
                    {linkedStudentEmail}
                  </span>
                )}
              </span>
            </DropdownMenuItem>
          </>
        )}
      </DropdownMenuContent>
    </DropdownMenu>
  );
}
