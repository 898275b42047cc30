import {
  Children,
  cloneElement,
  createContext,
  createElement,
  useContext,
  useState,
  type ComponentProps,
  type FocusEvent,
  type HTMLAttributes,
  type ReactElement,
} from 'react';
import { lazyModule, useArrivedModule } from '../lazyScreen';
import type * as PartsModule from './tooltipParts';

// Tooltips name icon buttons that already carry an accessible name; they help a pointer resting
// on a control, never the first paint. So their library (positioning, layers) is fetched once the
// screen is idle, and each tooltip shows its trigger alone until then. A trigger that has focus
// when the library arrives keeps it: that tooltip switches over once focus leaves.

type Parts = typeof PartsModule;

const library = lazyModule(() => import('./tooltipParts'));

/** Fetches the tooltip library now (page tests load it up front, as after the first idle). */
export const loadTooltipLibrary: () => Promise<Parts> = library.load;

interface Deferred {
  parts: Parts | null;
  setFocused: (focused: boolean) => void;
}

const DeferredTooltip = createContext<Deferred>({ parts: null, setFocused: () => undefined });

export function TooltipProvider(props: ComponentProps<Parts['TooltipProvider']>) {
  const parts = useArrivedModule(library);
  return parts ? createElement(parts.TooltipProvider, props) : props.children;
}

export function Tooltip(props: ComponentProps<Parts['Tooltip']>) {
  const parts = useArrivedModule(library, props.open === true);
  const [focused, setFocused] = useState(false);
  const ready = parts && (!focused || props.open === true) ? parts : null;
  return (
    <DeferredTooltip.Provider value={{ parts: ready, setFocused }}>
      {ready ? createElement(ready.Tooltip, props) : props.children}
    </DeferredTooltip.Provider>
  );
}

type TriggerChild = ReactElement<HTMLAttributes<HTMLElement>>;

/** Always `asChild`: the child is the control, before and after the library is loaded. */
export function TooltipTrigger({ children, ...props }: ComponentProps<Parts['TooltipTrigger']>) {
  const { parts, setFocused } = useContext(DeferredTooltip);
  if (parts) return createElement(parts.TooltipTrigger, props, children);
  const child = Children.only(children) as TriggerChild;
  return cloneElement(child, {
    onFocus: (event: FocusEvent<HTMLElement>) => {
      child.props.onFocus?.(event);
      setFocused(true);
    },
    onBlur: (event: FocusEvent<HTMLElement>) => {
      child.props.onBlur?.(event);
      setFocused(false);
    },
  });
}

export function TooltipContent(props: ComponentProps<Parts['TooltipContent']>) {
  const { parts } = useContext(DeferredTooltip);
  return parts ? createElement(parts.TooltipContent, props) : null;
}
