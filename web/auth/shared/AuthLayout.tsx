import type { ReactNode } from 'react';
import { ProductMark } from '../../core/kit';

export interface AuthLayoutProps {
  title: ReactNode;
  description?: ReactNode;
  children: ReactNode;
  footer?: ReactNode;
}

const TAGLINE =
  'Nền tảng học thiết kế vi mạch — bài giảng, đề thi và theo dõi tiến độ trong một hệ thống.';

function Brand({ className }: { className?: string }) {
  return (
    <div className={className}>
      <span className="flex size-9 items-center justify-center rounded-lg bg-primary text-primary-foreground shadow-sm">
        <ProductMark className="size-5" />
      </span>
      <span className="text-lg font-semibold tracking-tight">Lumora</span>
    </div>
  );
}

/** The signed-out frame: a brand column on wide windows and the form column. */
export function AuthLayout({ title, description, children, footer }: AuthLayoutProps) {
  return (
    <div className="grid min-h-svh bg-background lg:grid-cols-[minmax(0,5fr)_minmax(0,6fr)]">
      <aside className="relative hidden overflow-hidden bg-primary text-primary-foreground lg:flex lg:flex-col lg:justify-between lg:p-12">
        <div
          aria-hidden="true"
          className="pointer-events-none absolute inset-0 opacity-[0.08] [background-image:linear-gradient(currentColor_1px,transparent_1px),linear-gradient(90deg,currentColor_1px,transparent_1px)] [background-size:32px_32px]"
        />
        <div
          aria-hidden="true"
          className="pointer-events-none absolute -right-24 -bottom-24 size-96 rounded-full bg-primary-foreground/10 blur-3xl"
        />
        <div className="relative flex items-center gap-3">
          <span className="flex size-10 items-center justify-center rounded-lg bg-primary-foreground/15 ring-1 ring-primary-foreground/25">
            <ProductMark className="size-6" />
          </span>
          <span className="text-xl font-semibold tracking-tight">Lumora</span>
        </div>
        <p className="relative max-w-md text-3xl leading-snug font-semibold tracking-tight text-balance">
          {TAGLINE}
        </p>
        <div aria-hidden="true" className="relative flex gap-2">
          <span className="h-1.5 w-10 rounded-full bg-primary-foreground/80" />
          <span className="h-1.5 w-4 rounded-full bg-primary-foreground/40" />
          <span className="h-1.5 w-4 rounded-full bg-primary-foreground/40" />
        </div>
      </aside>
      <main className="flex min-h-svh flex-col px-6 py-8 sm:px-10">
        <Brand className="flex items-center gap-2.5 lg:hidden" />
        <div className="flex flex-1 flex-col justify-center py-10">
          <div className="mx-auto flex w-full max-w-sm flex-col gap-6">
            <header className="flex flex-col gap-2">
              <h1 className="text-2xl font-semibold tracking-tight">{title}</h1>
              {description && <p className="text-sm text-muted-foreground">{description}</p>}
            </header>
            {children}
          </div>
        </div>
        {footer && <footer className="text-center text-sm text-muted-foreground">{footer}</footer>}
      </main>
    </div>
  );
}
