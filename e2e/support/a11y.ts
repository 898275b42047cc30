// Accessibility audit of the current page with axe-core.
import { AxeBuilder } from '@axe-core/playwright';
import type { Page } from 'playwright-core';

export interface A11yProblem {
  id: string;
  impact: string;
  help: string;
  targets: string[];
}

/**
 * Violations rated serious or critical, each with the elements it concerns. `exclude` leaves
 * out parts of the page (CSS selectors) that another test audits.
 */
export async function seriousA11yProblems(
  page: Page,
  options: { exclude?: string[] } = {},
): Promise<A11yProblem[]> {
  let builder = new AxeBuilder({ page });
  for (const selector of options.exclude ?? []) builder = builder.exclude(selector);
  const results = await builder.analyze();
  return results.violations
    .filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map((v) => ({
      id: v.id,
      impact: v.impact ?? '',
      help: v.help,
      targets: v.nodes.map((node) => node.target.join(' ')),
    }));
}
