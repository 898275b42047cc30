import type { ItemFacts } from '../model/items';
import { itemMeta, itemName } from '../model/items';
import { ItemKindIcon } from './badges';

/** The short list of what a lecture holds, under its row. */
export function ItemSummary({ items }: { items: ItemFacts[] }) {
  if (items.length === 0) {
    return <p className="text-xs text-muted-foreground italic">Chưa có nội dung</p>;
  }
  return (
    <ul className="flex flex-col gap-1">
      {items.map((item, i) => {
        const meta = itemMeta(item);
        return (
          <li key={i} className="flex min-w-0 items-center gap-1.5 text-xs text-muted-foreground">
            <ItemKindIcon kind={item.kind} className="size-3.5 shrink-0" />
            <span className="truncate">
              {itemName(item)}
              {meta && <span className="text-muted-foreground/80"> · {meta}</span>}
            </span>
          </li>
        );
      })}
    </ul>
  );
}
