import type { ComponentProps, CSSProperties } from 'react';
import { Toaster as Sonner } from 'sonner';
import { useTheme } from './theme';

/** The page's one toaster: top centre, in the resolved theme. */
export function Toaster(props: ComponentProps<typeof Sonner>) {
  const { resolved } = useTheme();
  return (
    <Sonner
      theme={resolved}
      position="top-center"
      richColors
      closeButton
      style={
        {
          // The library brings its own system font stack and a 356 px column, in which
          // Vietnamese messages wrap after a few words; toasts speak in the page's typeface.
          fontFamily: 'var(--font-sans)',
          '--width': 'min(28rem, calc(100vw - 2rem))',
          '--normal-bg': 'var(--popover)',
          '--normal-text': 'var(--popover-foreground)',
          '--normal-border': 'var(--border)',
        } as CSSProperties
      }
      {...props}
    />
  );
}

export { toast } from 'sonner';
