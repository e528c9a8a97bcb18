import { it } from 'vitest';
import type { LogEntry } from '@/lib/backend/records';
import { log } from '@/testing/records';
import { rowCriteria, VisibleRowsCache } from '@/lib/rows/visibleRows';

// One keystroke in the search field with 20,000 rows loaded: new criteria, so every loaded row is filtered
// again (the per-page cache starts empty); and one live batch of 50 rows with the cache warm.

it('filters 20,000 loaded rows', () => {
  const pages: LogEntry[][] = [];
  for (let p = 0; p < 40; p++) {
    const page: LogEntry[] = [];
    for (let i = 0; i < 500; i++) {
      const id = p * 500 + i + 1;
      page.push(
        log(id, {
          message: `streamed message ${id} with some words in it`,
          level: id % 5 ? 'info' : 'error',
        }) as LogEntry,
      );
    }
    pages.push(page);
  }
  // The last page is the live one.
  const isLive = (i: number) => i === pages.length - 1;
  const times: number[] = [];
  for (let k = 0; k < 200; k++) {
    const t0 = performance.now();
    const cache = new VisibleRowsCache(rowCriteria({ messageSearch: `words${k % 3 ? '' : ' x'}` }, []));
    cache.rows(pages, isLive, Date.now());
    times.push(performance.now() - t0);
  }
  const warm = new VisibleRowsCache(rowCriteria({ messageSearch: 'words' }, []));
  warm.rows(pages, isLive, Date.now());
  const batchTimes: number[] = [];
  for (let k = 0; k < 200; k++) {
    const last = pages.length - 1;
    pages[last] = pages[last]!.concat(Array.from({ length: 50 }, (_, i) => log(30000 + k * 50 + i) as LogEntry));
    const t0 = performance.now();
    warm.rows(pages, isLive, Date.now());
    batchTimes.push(performance.now() - t0);
  }
  const med = (a: number[]) => [...a].sort((x, y) => x - y)[a.length >> 1]!.toFixed(2);
  const p95 = (a: number[]) => [...a].sort((x, y) => x - y)[Math.floor(a.length * 0.95)]!.toFixed(2);
  console.log(`keystroke, 20,000 rows filtered anew: p50 ${med(times)} ms, p95 ${p95(times)} ms`);
  console.log(`live batch of 50 with the cache warm: p50 ${med(batchTimes)} ms, p95 ${p95(batchTimes)} ms`);
});
