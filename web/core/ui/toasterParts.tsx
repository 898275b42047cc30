// The toaster itself, on sonner: loaded by Toaster.tsx once the screen is idle or a toast is raised.
import type { ComponentProps, CSSProperties } from 'react';
import { Toaster as Sonner } from 'sonner';
import { useTheme } from './theme';

// The library's coloured texts on their pale tints fall short of 4.5:1 for its small type
// (success about 4.2:1, warning about 3:1); the same hues, darker, read as the same colours.
const READABLE_ON_LIGHT = {
  '--success-text': 'hsl(140, 100%, 22%)',
  '--info-text': 'hsl(210, 92%, 38%)',
  '--warning-text': 'hsl(31, 92%, 30%)',
  '--error-text': 'hsl(360, 100%, 40%)',
};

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
          ...(resolved === 'light' ? READABLE_ON_LIGHT : {}),
        } as CSSProperties
      }
      {...props}
    />
  );
}

export { toast } from 'sonner';
