import {
  Children,
  cloneElement,
  createContext,
  createElement,
  useContext,
  useEffect,
  useState,
  type ComponentProps,
  type ComponentType,
  type FocusEvent,
  type HTMLAttributes,
  type KeyboardEvent,
  type PointerEvent,
  type ReactElement,
} from 'react';
import { lazyModule } from '../lazyScreen';
import type * as PartsModule from './dropdownMenuParts';
import { cn } from './cn';

// Menus sit in every screen's top bar, the learner's first screen included, and their library
// (positioning, focus trapping, scroll locking) outweighs everything else in that bar. So a menu
// renders its trigger alone until it is first opened; pointing at the trigger or focusing it
// fetches the library, and the first open shows the real menu, open. Once loaded, every menu
// mounted afterwards is the real one from the start.

type Parts = typeof PartsModule;

const library = lazyModule(() => import('./dropdownMenuParts'));

/** Fetches the menu library now (page tests load it up front, as after a first open). */
export const loadMenuLibrary: () => Promise<Parts> = library.load;

interface Deferred {
  parts: Parts | null;
  open: () => void;
}

const DeferredMenu = createContext<Deferred>({ parts: null, open: () => undefined });

export function DropdownMenu(props: ComponentProps<Parts['DropdownMenu']>) {
  const [parts, setParts] = useState<Parts | null>(() => library.loaded());
  const [openedByUser, setOpenedByUser] = useState(false);
  const open = () => {
    const show = (loaded: Parts) => {
      setOpenedByUser(true);
      setParts(() => loaded);
    };
    const ready = library.loaded();
    if (ready) show(ready);
    else void loadMenuLibrary().then(show, () => undefined);
  };
  const openedByCaller = props.open === true;
  useEffect(() => {
    if (openedByCaller && !parts) void loadMenuLibrary().then((loaded) => setParts(() => loaded));
  }, [openedByCaller, parts]);

  if (!parts) {
    return <DeferredMenu.Provider value={{ parts, open }}>{props.children}</DeferredMenu.Provider>;
  }
  const Root = parts.DropdownMenu;
  return (
    <DeferredMenu.Provider value={{ parts, open }}>
      <Root {...props} defaultOpen={props.defaultOpen ?? openedByUser} />
    </DeferredMenu.Provider>
  );
}

type TriggerChild = ReactElement<HTMLAttributes<HTMLElement> & { 'data-state'?: string }>;

/** Always `asChild`: the child is the button, before and after the menu is loaded. */
export function DropdownMenuTrigger({
  children,
  ...props
}: ComponentProps<Parts['DropdownMenuTrigger']>) {
  const { parts, open } = useContext(DeferredMenu);
  if (parts) {
    const Trigger = parts.DropdownMenuTrigger;
    return <Trigger {...props}>{children}</Trigger>;
  }
  const child = Children.only(children) as TriggerChild;
  const own = child.props;
  return cloneElement(child, {
    'aria-haspopup': 'menu',
    'aria-expanded': false,
    'data-state': 'closed',
    className: cn(own.className, props.className),
    // Opens as the real trigger does: on the press, with the keys a menu button answers.
    onPointerDown: (event: PointerEvent<HTMLElement>) => {
      own.onPointerDown?.(event);
      if (event.defaultPrevented || event.button !== 0 || event.ctrlKey) return;
      event.preventDefault();
      open();
    },
    onKeyDown: (event: KeyboardEvent<HTMLElement>) => {
      own.onKeyDown?.(event);
      if (event.defaultPrevented || !['Enter', ' ', 'ArrowDown'].includes(event.key)) return;
      event.preventDefault();
      open();
    },
    onPointerEnter: (event: PointerEvent<HTMLElement>) => {
      own.onPointerEnter?.(event);
      void loadMenuLibrary().catch(() => undefined);
    },
    onFocus: (event: FocusEvent<HTMLElement>) => {
      own.onFocus?.(event);
      void loadMenuLibrary().catch(() => undefined);
    },
  });
}

/** A part that exists only inside an opened menu: nothing until the library is loaded. */
function menuPart<P extends object>(name: string, pick: (parts: Parts) => ComponentType<P>) {
  function Part(props: P) {
    const { parts } = useContext(DeferredMenu);
    if (!parts) return null;
    return createElement(pick(parts), props);
  }
  Part.displayName = name;
  return Part;
}

export const DropdownMenuGroup = menuPart('DropdownMenuGroup', (p) => p.DropdownMenuGroup);
export const DropdownMenuPortal = menuPart('DropdownMenuPortal', (p) => p.DropdownMenuPortal);
export const DropdownMenuSub = menuPart('DropdownMenuSub', (p) => p.DropdownMenuSub);
export const DropdownMenuRadioGroup = menuPart(
  'DropdownMenuRadioGroup',
  (p) => p.DropdownMenuRadioGroup,
);
export const DropdownMenuContent = menuPart('DropdownMenuContent', (p) => p.DropdownMenuContent);
export const DropdownMenuItem = menuPart('DropdownMenuItem', (p) => p.DropdownMenuItem);
export const DropdownMenuCheckboxItem = menuPart(
  'DropdownMenuCheckboxItem',
  (p) => p.DropdownMenuCheckboxItem,
);
export const DropdownMenuRadioItem = menuPart(
  'DropdownMenuRadioItem',
  (p) => p.DropdownMenuRadioItem,
);
export const DropdownMenuLabel = menuPart('DropdownMenuLabel', (p) => p.DropdownMenuLabel);
export const DropdownMenuSeparator = menuPart(
  'DropdownMenuSeparator',
  (p) => p.DropdownMenuSeparator,
);
export const DropdownMenuSubTrigger = menuPart(
  'DropdownMenuSubTrigger',
  (p) => p.DropdownMenuSubTrigger,
);
export const DropdownMenuSubContent = menuPart(
  'DropdownMenuSubContent',
  (p) => p.DropdownMenuSubContent,
);

export function DropdownMenuShortcut({ className, ...props }: ComponentProps<'span'>) {
  return (
    <span
      className={cn('ml-auto text-xs tracking-widest text-muted-foreground', className)}
      {...props}
    />
  );
}
