import { writeFileSync } from 'node:fs';
import { it } from 'vitest';
import { defaultWorkspace, filter, log, project } from '@/testing/records';
import { pageHarness } from '../tests/browser/support/harness';
import { summarise, type CpuProfile } from './cpuProfile';

// The built page in Chromium with a fake bridge that streams live batches into the open filter: 20 batches
// a second of 50 records for BENCH_SECONDS (60 by default), after the loaded rows were filled to their bound.

const seconds = Number(process.env.BENCH_SECONDS ?? 60);
// BENCH_DIST serves another build (e.g. one built without minifying, for readable profiles); BENCH_PROFILE
// names a file for a CPU profile of the stream, summarised on the console.
const dist = process.env.BENCH_DIST;
const profileFile = process.env.BENCH_PROFILE;
// BENCH_TRACE names a file for a timeline trace of the stream (style, layout, paint), summarised by event.
const traceFile = process.env.BENCH_TRACE;
// BENCH_PAUSED=1 pauses the live tail before the stream: the rows are held, not dropped at the front.
const paused = process.env.BENCH_PAUSED === '1';
const pages = pageHarness(dist ? { dist: () => dist } : {});

const catalog = {
  get_workspaces: [defaultWorkspace({ icon: null })],
  get_projects: [project()],
  get_filters: [filter('all', 'All Logs')],
};

interface TraceEvent {
  name: string;
  ph: string;
  dur?: number;
  tid: number;
  args?: {
    elementCount?: number;
    data?: { elementCount?: number; functionName?: string; lineNumber?: number; url?: string; type?: string };
  };
}

/** Total and count by event name of the page's main-thread timeline events, and the elements per style recalc. */
function traceSummary(events: TraceEvent[]): string {
  const byName = new Map<string, { ms: number; n: number; elements: number }>();
  const calls = new Map<string, { ms: number; n: number }>();
  for (const e of events) {
    if (e.ph !== 'X' || e.dur === undefined) continue;
    const entry = byName.get(e.name) ?? { ms: 0, n: 0, elements: 0 };
    entry.ms += e.dur / 1000;
    entry.n++;
    entry.elements += e.args?.elementCount ?? e.args?.data?.elementCount ?? 0;
    byName.set(e.name, entry);
    // Script entered from the event loop, by its function (callbacks of scroll, resize, timers, frames).
    const d = e.args?.data;
    if (e.name === 'FunctionCall' && d) {
      const key = `  call ${d.functionName || '(anonymous)'} ${d.url?.split('/').pop() ?? ''}:${d.lineNumber ?? 0}`;
      const c = calls.get(key) ?? { ms: 0, n: 0 };
      c.ms += e.dur / 1000;
      c.n++;
      calls.set(key, c);
    }
    if (e.name === 'EventDispatch' && d?.type) {
      const key = `  event ${d.type}`;
      const c = calls.get(key) ?? { ms: 0, n: 0 };
      c.ms += e.dur / 1000;
      c.n++;
      calls.set(key, c);
    }
  }
  return [
    'timeline events (total ms, count, elements):',
    ...[...byName.entries()]
      .sort((a, b) => b[1].ms - a[1].ms)
      .slice(0, 20)
      .map(
        ([k, v]) =>
          `  ${v.ms.toFixed(0).padStart(8)} ms ${String(v.n).padStart(7)}x ${String(v.elements).padStart(9)}  ${k}`,
      ),
  ].join('\n');
}

const pct = (sorted: number[], p: number) =>
  sorted[Math.min(sorted.length - 1, Math.floor((sorted.length * p) / 100))]!;

it('streams 1,000 records a second into the open table', async () => {
  const page = await pages.open('/project/p/all', { logs: { p: 500 }, answers: catalog });
  await page.locator('tr[data-log-id="500"]').waitFor();
  const cdp = await page.context().newCDPSession(page);
  const heap = async () => {
    await cdp.send('HeapProfiler.collectGarbage');
    return (await cdp.send('Runtime.getHeapUsage')).usedSize / 1e6;
  };

  // Fill the loaded rows: 19,500 live rows, which the row query bounds, made in the page from a record built here.
  const loaded = await page.evaluate(async (stored) => {
    const entry = (id: number) => ({
      ...stored,
      id,
      level: id % 5 === 0 ? 'error' : 'info',
      message: `streamed message ${id} with some words in it`,
      context: id % 7 === 0 ? { id, user: { name: 'x' } } : null,
      tags: id % 3 === 0 ? { env: 'prod', region: 'eu' } : null,
      timestamp: stored.timestamp + id,
    });
    (window as unknown as { __entry: typeof entry }).__entry = entry;
    let next = 501;
    for (let b = 0; b < 390; b++) {
      const logs = [];
      for (let i = 0; i < 50; i++) logs.push(entry(next++));
      window.__fake.fire('brevane-log-batch', { projectId: 'p', logs });
      if (b % 20 === 0) await new Promise((r) => setTimeout(r, 0));
    }
    await new Promise((r) => setTimeout(r, 500));
    (window as unknown as { __next: number }).__next = next;
    return next - 1;
  }, log(0));
  if (paused) await page.evaluate(() => window.__fake.fire('menu-action', 'pause-resume'));
  const heapStart = await heap();
  const traceEvents: TraceEvent[] = [];
  if (traceFile) {
    cdp.on('Tracing.dataCollected', ({ value }) => traceEvents.push(...(value as unknown as TraceEvent[])));
    await cdp.send('Tracing.start', {
      traceConfig: { includedCategories: ['devtools.timeline', 'disabled-by-default-devtools.timeline'] },
      transferMode: 'ReportEvents',
    });
  }
  if (profileFile) {
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 500 });
    await cdp.send('Profiler.start');
  }

  const result = await page.evaluate(async (seconds) => {
    const w = window as unknown as { __entry: (id: number) => unknown; __next: number };
    let longest = 0;
    const observer = new PerformanceObserver((list) => {
      for (const e of list.getEntries()) longest = Math.max(longest, e.duration);
    });
    observer.observe({ type: 'longtask', buffered: false });
    const times: number[] = [];
    const channel = new MessageChannel();
    const batches = seconds * 20;
    await new Promise<void>((done) => {
      let sent = 0;
      const timer = setInterval(() => {
        const logs = [];
        for (let i = 0; i < 50; i++) logs.push(w.__entry(w.__next++));
        const t0 = performance.now();
        window.__fake.fire('brevane-log-batch', { projectId: 'p', logs });
        // Posted after the render the batch scheduled: it runs once that work is done.
        channel.port1.onmessage = () => times.push(performance.now() - t0);
        channel.port2.postMessage(null);
        if (++sent === batches) {
          clearInterval(timer);
          setTimeout(done, 500);
        }
      }, 50);
    });
    observer.disconnect();
    return { times, longest, rows: document.querySelectorAll('tr').length };
  }, seconds);
  let profileText = '';
  if (profileFile) {
    const { profile } = (await cdp.send('Profiler.stop')) as unknown as { profile: CpuProfile };
    writeFileSync(profileFile, JSON.stringify(profile));
    const summary = summarise(profile, 16);
    const lines = (rows: [string, number][]) => rows.map(([k, v]) => `  ${v.toFixed(1).padStart(8)} ms  ${k}`);
    profileText = [
      `profile: ${summary.spans} busy spans, ${summary.longSpans} over 16 ms`,
      'self time, all busy spans:',
      ...lines(summary.all),
      'self time inside spans over 16 ms:',
      ...lines(summary.inLong),
      'inclusive time by function inside spans over 16 ms:',
      ...lines(summary.inclusive),
    ].join('\n');
  }
  if (traceFile) {
    const complete = new Promise((done) => cdp.once('Tracing.tracingComplete', done));
    await cdp.send('Tracing.end');
    await complete;
    writeFileSync(traceFile, JSON.stringify({ traceEvents }));
    profileText += `\n${traceSummary(traceEvents)}`;
  }
  const heapEnd = await heap();

  // One keystroke's worth of work with the rows loaded: the page filters every loaded row again.
  const sorted = [...result.times].sort((a, b) => a - b);
  console.log(
    [
      `rows loaded before the stream: ${loaded} posted, the row query holds at most 10,000`,
      ...(paused ? ['the live tail paused for the stream'] : []),
      `batches: ${result.times.length} in ${seconds} s (1,000 records/s)`,
      `script time per batch: p50 ${pct(sorted, 50).toFixed(2)} ms, p95 ${pct(sorted, 95).toFixed(2)} ms, max ${sorted.at(-1)!.toFixed(2)} ms`,
      `longest task: ${result.longest > 0 ? `${result.longest.toFixed(0)} ms` : 'none over 50 ms'}`,
      `table rows in the DOM at the end: ${result.rows}`,
      `heap after GC: start ${heapStart.toFixed(1)} MB, end ${heapEnd.toFixed(1)} MB`,
      `batches over 16 ms by their place in a page of 500 rows (batch number mod 10): ${JSON.stringify(
        result.times.reduce((n: number[], t, i) => ((n[i % 10] = (n[i % 10] ?? 0) + (t > 16 ? 1 : 0)), n), []),
      )}`,
    ].join('\n'),
  );
  if (profileText) console.log(profileText);
  await page.close();
});
