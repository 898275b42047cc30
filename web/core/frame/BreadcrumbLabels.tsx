import {
  createContext,
  useCallback,
  useContext,
  useEffect,
  useMemo,
  useState,
  type ReactNode,
} from 'react';

interface Registry {
  labels: ReadonlyMap<string, string>;
  register(segment: string, label: string): () => void;
}

const BreadcrumbLabelContext = createContext<Registry | null>(null);

export function BreadcrumbLabelProvider({ children }: { children: ReactNode }) {
  // Several screens may name the same id at once (a page and its tab); the last one wins.
  const [entries, setEntries] = useState<{ token: symbol; segment: string; label: string }[]>([]);

  const register = useCallback((segment: string, label: string) => {
    const token = Symbol(segment);
    setEntries((prev) => [...prev, { token, segment, label }]);
    return () => setEntries((prev) => prev.filter((entry) => entry.token !== token));
  }, []);

  const value = useMemo<Registry>(
    () => ({ labels: new Map(entries.map((e) => [e.segment, e.label])), register }),
    [entries, register],
  );
  return (
    <BreadcrumbLabelContext.Provider value={value}>{children}</BreadcrumbLabelContext.Provider>
  );
}

/**
 * While the calling screen is shown, the breadcrumb trail names the path segment `segment`
 * (an id) with `label` instead of "Chi tiết". An empty label keeps the default.
 */
export function useBreadcrumbLabel(segment: string | undefined, label: string | null | undefined) {
  const register = useContext(BreadcrumbLabelContext)?.register;
  useEffect(() => {
    if (!register || !segment || !label) return;
    return register(segment, label);
  }, [register, segment, label]);
}

export function useBreadcrumbLabels(): ReadonlyMap<string, string> {
  return useContext(BreadcrumbLabelContext)?.labels ?? emptyLabels;
}

const emptyLabels: ReadonlyMap<string, string> = new Map();
