import { useNavigate } from 'react-router';
import { ChevronDown, LogOut, Monitor, Moon, Palette, Sun, UserRound } from 'lucide-react';
import { useSession } from '../session/context';
import { Avatar } from '../ui/Avatar';
import { Button } from '../ui/Button';
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuLabel,
  DropdownMenuRadioGroup,
  DropdownMenuRadioItem,
  DropdownMenuSeparator,
  DropdownMenuSub,
  DropdownMenuSubContent,
  DropdownMenuSubTrigger,
  DropdownMenuTrigger,
} from '../ui/DropdownMenu';
import { useTheme, type ThemeChoice } from '../ui/theme';
import { roleLabel } from './navigation';

const themeChoices: { value: ThemeChoice; label: string; icon: typeof Sun }[] = [
  { value: 'light', label: 'Sáng', icon: Sun },
  { value: 'dark', label: 'Tối', icon: Moon },
  { value: 'system', label: 'Theo hệ thống', icon: Monitor },
];

/** Who is signed in, under an avatar; the fallbacks apply before the profile arrives. */
export function useDisplayedUser() {
  const { session, profile } = useSession();
  return {
    name: profile?.fullName?.trim() || 'Người dùng',
    email: profile?.email ?? session?.user.email ?? '',
    avatarUrl: profile?.avatarUrl ?? null,
    role: roleLabel(session?.user.role),
  };
}

export function UserMenu() {
  const { signOut } = useSession();
  const { theme, setTheme } = useTheme();
  const navigate = useNavigate();
  const user = useDisplayedUser();

  return (
    <DropdownMenu>
      <DropdownMenuTrigger asChild>
        <Button
          variant="ghost"
          className="h-9 gap-1.5 rounded-full px-1 has-[>svg]:px-1"
          aria-label="Mở menu tài khoản"
        >
          <Avatar
            name={user.name}
            src={user.avatarUrl}
            fallbackClassName="bg-primary/10 text-primary"
          />
          <ChevronDown className="size-4 text-muted-foreground" aria-hidden="true" />
        </Button>
      </DropdownMenuTrigger>
      <DropdownMenuContent align="end" className="w-64">
        <DropdownMenuLabel className="flex items-center gap-3 py-2 font-normal">
          <Avatar
            name={user.name}
            src={user.avatarUrl}
            className="size-9"
            fallbackClassName="bg-primary/10 text-primary"
          />
          <div className="grid min-w-0 leading-tight">
            <span className="truncate font-medium">{user.name}</span>
            <span className="truncate text-xs text-muted-foreground">{user.email}</span>
            <span className="mt-0.5 text-xs font-medium text-primary">{user.role}</span>
          </div>
        </DropdownMenuLabel>
        <DropdownMenuSeparator />
        <DropdownMenuItem onSelect={() => void navigate('/account')}>
          <UserRound aria-hidden="true" />
          Tài khoản
        </DropdownMenuItem>
        <DropdownMenuSub>
          <DropdownMenuSubTrigger>
            <Palette className="size-4 text-muted-foreground" aria-hidden="true" />
            Giao diện
          </DropdownMenuSubTrigger>
          <DropdownMenuSubContent>
            <DropdownMenuRadioGroup
              value={theme}
              onValueChange={(value) => setTheme(value as ThemeChoice)}
            >
              {themeChoices.map(({ value, label, icon: Icon }) => (
                <DropdownMenuRadioItem key={value} value={value}>
                  <Icon className="text-muted-foreground" aria-hidden="true" />
                  {label}
                </DropdownMenuRadioItem>
              ))}
            </DropdownMenuRadioGroup>
          </DropdownMenuSubContent>
        </DropdownMenuSub>
        <DropdownMenuSeparator />
        <DropdownMenuItem variant="destructive" onSelect={() => void signOut()}>
          <LogOut aria-hidden="true" />
          Đăng xuất
        </DropdownMenuItem>
      </DropdownMenuContent>
    </DropdownMenu>
  );
}
