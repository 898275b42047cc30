import { X } from 'lucide-react';
import type { FocusEvent } from 'react';

export interface EmailSuggestionsProps {
  id: string;
  emails: string[];
  onChoose: (email: string) => void;
  onRemove: (email: string) => void;
  /** Keeps the list open while the pointer or focus is inside it. */
  onHold: () => void;
  onLeave: (event: FocusEvent<HTMLDivElement>) => void;
}

export function EmailSuggestions({
  id,
  emails,
  onChoose,
  onRemove,
  onHold,
  onLeave,
}: EmailSuggestionsProps) {
  if (emails.length === 0) return null;
  return (
    <div
      id={id}
      role="group"
      aria-labelledby={`${id}-label`}
      onMouseDown={onHold}
      onFocus={onHold}
      onBlur={onLeave}
      className="absolute inset-x-0 top-full z-20 mt-1 overflow-hidden rounded-md border bg-popover text-popover-foreground shadow-lg animate-fade-in"
    >
      <p id={`${id}-label`} className="px-3 pt-2 pb-1 text-xs font-medium text-muted-foreground">
        Email đã dùng
      </p>
      <ul className="max-h-56 overflow-y-auto p-1">
        {emails.map((email) => (
          <li key={email} className="group flex items-center rounded-sm hover:bg-accent">
            <button
              type="button"
              className="min-w-0 flex-1 truncate px-2 py-1.5 text-left text-sm outline-none focus-visible:bg-accent"
              onClick={() => onChoose(email)}
            >
              {email}
            </button>
            <button
              type="button"
              aria-label={`Xoá ${email} khỏi gợi ý`}
              className="mr-1 flex size-7 shrink-0 items-center justify-center rounded-sm text-muted-foreground outline-none hover:bg-background hover:text-foreground focus-visible:ring-2 focus-visible:ring-ring/50"
              onClick={() => onRemove(email)}
            >
              <X className="size-3.5" aria-hidden="true" />
            </button>
          </li>
        ))}
      </ul>
    </div>
  );
}
