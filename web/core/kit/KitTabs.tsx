import type { ComponentType, ReactNode } from 'react';
import { cn } from '../ui/cn';
import { Tabs, TabsList, TabsTrigger } from '../ui/Tabs';

export interface KitTab {
  value: string;
  label: ReactNode;
  icon?: ComponentType<{ className?: string }>;
  /** A small number after the label (pending requests, say). */
  count?: number;
  disabled?: boolean;
}

/**
 * A tab strip. Tabbed pages pass the current route as `value` and navigate in
 * `onValueChange`, so each tab stays addressable by its own path.
 */
export function KitTabs({
  tabs,
  value,
  onValueChange,
  children,
  className,
}: {
  tabs: KitTab[];
  value: string;
  onValueChange: (value: string) => void;
  children?: ReactNode;
  className?: string;
}) {
  return (
    <Tabs value={value} onValueChange={onValueChange} className={cn('gap-4', className)}>
      <TabsList className="justify-start">
        {tabs.map(({ value: tabValue, label, icon: Icon, count, disabled }) => (
          <TabsTrigger
            key={tabValue}
            value={tabValue}
            disabled={disabled}
            className="flex-none px-3"
          >
            {Icon && <Icon />}
            {label}
            {count != null && count > 0 && (
              <span className="rounded-full bg-primary/10 px-1.5 text-xs text-primary tabular-nums">
                {count}
              </span>
            )}
          </TabsTrigger>
        ))}
      </TabsList>
      {children}
    </Tabs>
  );
}
