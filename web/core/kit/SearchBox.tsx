import { startTransition, useRef, useState, type ComponentProps } from 'react';
import { Search } from 'lucide-react';
import { afterNextPaint } from '../afterNextPaint';
import { cn } from '../ui/cn';
import { Input } from '../ui/Input';

export type SearchBoxProps = Omit<ComponentProps<'input'>, 'value' | 'onChange'> & {
  value: string;
  onValueChange: (value: string) => void;
};

export function SearchBox({
  value,
  onValueChange,
  placeholder = 'Tìm kiếm',
  className,
  ...props
}: SearchBoxProps) {
  return (
    <div className={cn('relative w-full sm:max-w-xs', className)}>
      <Search
        className="pointer-events-none absolute top-1/2 left-2.5 size-4 -translate-y-1/2 text-muted-foreground"
        aria-hidden="true"
      />
      <Input
        type="search"
        value={value}
        onChange={(event) => onValueChange(event.target.value)}
        placeholder={placeholder}
        aria-label={props['aria-label'] ?? placeholder}
        className="pl-8"
        {...props}
      />
    </div>
  );
}

export type LiveSearchBoxProps = Omit<SearchBoxProps, 'value' | 'onValueChange'> & {
  /** Receives the text inside a transition. */
  onSearch: (value: string) => void;
};

/**
 * The search field of a long list filtered in the page. It keeps its own text, so a keystroke
 * renders the field alone; the screen gets the text once that frame is painted, in a transition
 * React renders when it has time and drops for a newer keystroke, so filtering never holds the
 * field back, not even for the transition's first slice.
 */
export function LiveSearchBox({ onSearch, ...props }: LiveSearchBoxProps) {
  const [value, setValue] = useState('');
  const newest = useRef('');
  return (
    <SearchBox
      {...props}
      value={value}
      onValueChange={(next) => {
        setValue(next);
        newest.current = next;
        void afterNextPaint().then(() => {
          if (newest.current === next) startTransition(() => onSearch(next));
        });
      }}
    />
  );
}
