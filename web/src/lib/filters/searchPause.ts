import { hashKey } from '@tanstack/react-query';
import { useEffect, useState } from 'react';
import type { FilterConfig } from '@/lib/backend/records';

/** How long typing may pause before the queries of a search run: a burst of keys costs one query, not one each. */
export const searchPauseMs = 150;

interface Settled {
  filterKey: string;
  config: FilterConfig;
  hash: string;
}

const withoutSearch = (config: FilterConfig) => {
  const rest = { ...config };
  delete rest.messageSearch;
  return hashKey([rest]);
};

/**
 * The configuration the row and count queries of a filter use. Every edit is in the unsaved-changes buffer at
 * once; only an edit that changes nothing but the search text reaches the queries after typing pauses for
 * `searchPauseMs`. Any other edit, and a switch of filter, reaches them at once with every key typed so far.
 */
export function useQueryConfig(filterKey: string, config: FilterConfig): FilterConfig {
  const hash = hashKey([config]);
  const [settled, setSettled] = useState<Settled>({ filterKey, config, hash });
  const typing =
    settled.filterKey === filterKey &&
    settled.hash !== hash &&
    (settled.config.messageSearch ?? '') !== (config.messageSearch ?? '') &&
    withoutSearch(settled.config) === withoutSearch(config);

  useEffect(() => {
    const next = { filterKey, config, hash };
    if (!typing) {
      if (settled.filterKey !== filterKey || settled.hash !== hash) setSettled(next);
      return;
    }
    const timer = setTimeout(() => setSettled(next), searchPauseMs);
    return () => clearTimeout(timer);
    // The configuration is compared by its hashed form; a new key restarts the pause.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [typing, filterKey, hash]);

  return typing ? settled.config : config;
}
