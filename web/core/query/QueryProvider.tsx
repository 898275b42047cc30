import type { QueryClient } from '@tanstack/react-query';
import { PersistQueryClientProvider } from '@tanstack/react-query-persist-client';
import { useState, type ReactNode } from 'react';
import { createQueryClient } from './client';
import { cachePersistOptions, createCachePersister } from './persistence';

interface Props {
  children: ReactNode;
  client?: QueryClient;
}

/** The page's one query cache, restored from its persisted copy before queries run. */
export function QueryProvider({ children, client }: Props) {
  const [queryClient] = useState(() => client ?? createQueryClient());
  const [options] = useState(() => cachePersistOptions(createCachePersister()));
  return (
    <PersistQueryClientProvider client={queryClient} persistOptions={options}>
      {children}
    </PersistQueryClientProvider>
  );
}
