export { cn } from './cn';
export { initials } from './initials';
export { Button, buttonVariants, type ButtonProps } from './Button';
export { Input } from './Input';
export { Textarea } from './Textarea';
export { Label } from './Label';
export { Checkbox } from './Checkbox';
export { Badge, badgeVariants } from './Badge';
export {
  Card,
  CardAction,
  CardContent,
  CardDescription,
  CardFooter,
  CardHeader,
  CardTitle,
} from './Card';
export { Alert, AlertDescription, AlertTitle } from './Alert';
export { Skeleton } from './Skeleton';
export { Spinner } from './Spinner';
export { Separator } from './Separator';
export { Tooltip, TooltipContent, TooltipProvider, TooltipTrigger } from './Tooltip';
export {
  Dialog,
  DialogClose,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogOverlay,
  DialogPortal,
  DialogTitle,
  DialogTrigger,
} from './Dialog';
export {
  AlertDialog,
  AlertDialogAction,
  AlertDialogCancel,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogOverlay,
  AlertDialogPortal,
  AlertDialogTitle,
  AlertDialogTrigger,
} from './AlertDialog';
export {
  DropdownMenu,
  DropdownMenuCheckboxItem,
  DropdownMenuContent,
  DropdownMenuGroup,
  DropdownMenuItem,
  DropdownMenuLabel,
  DropdownMenuPortal,
  DropdownMenuRadioGroup,
  DropdownMenuRadioItem,
  DropdownMenuSeparator,
  DropdownMenuShortcut,
  DropdownMenuSub,
  DropdownMenuSubContent,
  DropdownMenuSubTrigger,
  DropdownMenuTrigger,
} from './DropdownMenu';
export { Popover, PopoverAnchor, PopoverContent, PopoverTrigger } from './Popover';
export {
  Select,
  SelectContent,
  SelectGroup,
  SelectItem,
  SelectLabel,
  SelectSeparator,
  SelectTrigger,
  SelectValue,
} from './Select';
export { Tabs, TabsContent, TabsList, TabsTrigger } from './Tabs';
export {
  Sheet,
  SheetClose,
  SheetContent,
  SheetDescription,
  SheetFooter,
  SheetHeader,
  SheetTitle,
  SheetTrigger,
} from './Sheet';
export { Avatar, AvatarFallback, AvatarImage, AvatarRoot, type AvatarProps } from './Avatar';
export {
  Command,
  CommandDialog,
  CommandEmpty,
  CommandGroup,
  CommandInput,
  CommandItem,
  CommandList,
  CommandSeparator,
  CommandShortcut,
} from './Command';
export {
  ThemeProvider,
  useTheme,
  readStoredTheme,
  THEME_STORAGE_KEY,
  type ThemeChoice,
  type ResolvedTheme,
} from './theme';
export { Toaster, toast } from './Toaster';
export { UserText } from './UserText';
