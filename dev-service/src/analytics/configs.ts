// Saved report configurations, kept per organization for the life of the service.
import type { ReportScope } from '../../../web/core/contract/analytics.js';
import type { Database } from '../store/database.js';
import { newId } from '../security/tokens.js';

export interface StoredReportConfig {
  id: string;
  orgId: string;
  name: string;
  scope: ReportScope;
  courseId: string | null;
  scheduleId: string | null;
  dimensions: string[];
  metrics: string[];
  filters: Record<string, string>;
  updatedAt: number;
}

export class ReportConfigs {
  private readonly configs = new Map<string, StoredReportConfig>();

  add(config: Omit<StoredReportConfig, 'id'>): StoredReportConfig {
    const stored = { ...config, id: newId() };
    this.configs.set(stored.id, stored);
    return stored;
  }

  /** Another organization's configuration is as unknown as a missing one. */
  get(orgId: string, id: string): StoredReportConfig | undefined {
    const config = this.configs.get(id);
    return config && config.orgId === orgId ? config : undefined;
  }

  remove(id: string): void {
    this.configs.delete(id);
  }

  list(
    orgId: string,
    wanted: { scope?: ReportScope; courseId?: string; scheduleId?: string },
  ): StoredReportConfig[] {
    return [...this.configs.values()]
      .filter(
        (c) =>
          c.orgId === orgId &&
          (wanted.scope === undefined || c.scope === wanted.scope) &&
          (wanted.courseId === undefined || c.courseId === wanted.courseId) &&
          (wanted.scheduleId === undefined || c.scheduleId === wanted.scheduleId),
      )
      .sort((a, b) => b.updatedAt - a.updatedAt);
  }
}

export const configView = (config: StoredReportConfig) => {
  const { orgId: _orgId, updatedAt, ...rest } = config;
  return { ...rest, updatedAt: new Date(updatedAt).toISOString() };
};

// Kept beside the database rather than in it: only the report routes read them.
const byDatabase = new WeakMap<Database, ReportConfigs>();

export function reportConfigsOf(db: Database): ReportConfigs {
  let configs = byDatabase.get(db);
  if (!configs) {
    configs = new ReportConfigs();
    byDatabase.set(db, configs);
  }
  return configs;
}
