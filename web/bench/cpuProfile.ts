// Reads a CPU profile of Chromium's sampling profiler (DevTools protocol `Profiler.stop`) into where the time
// of the long stretches of script went: busy spans are runs of samples without idle between them.

export interface CallFrame {
  functionName: string;
  url: string;
  lineNumber: number;
}

export interface ProfileNode {
  id: number;
  callFrame: CallFrame;
  parent?: number;
  children?: number[];
}

export interface CpuProfile {
  nodes: ProfileNode[];
  startTime: number;
  samples: number[];
  timeDeltas: number[];
}

export interface ProfileSummary {
  spans: number;
  longSpans: number;
  /** Self time by function over all busy samples, ms, largest first. */
  all: [string, number][];
  /** Self time by function inside spans longer than the threshold, ms, largest first. */
  inLong: [string, number][];
  /** Inclusive time by function inside spans longer than the threshold (each function once per sample), ms. */
  inclusive: [string, number][];
}

const idle = new Set(['(idle)', '(program)']);

function frameName(f: CallFrame): string {
  const file =
    f.url
      .split('/')
      .pop()
      ?.replace(/-[\w-]{8}\.js$/, '.js') ?? '';
  return `${f.functionName || '(anonymous)'} ${file}:${f.lineNumber + 1}`;
}

function top(map: Map<string, number>, n: number): [string, number][] {
  return [...map.entries()]
    .sort((a, b) => b[1] - a[1])
    .slice(0, n)
    .map(([k, v]) => [k, Math.round(v * 10) / 10]);
}

export function summarise(profile: CpuProfile, longMs: number): ProfileSummary {
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map<number, number>();
  for (const n of profile.nodes) for (const c of n.children ?? []) parent.set(c, n.id);
  const stack = (id: number): ProfileNode[] => {
    const out: ProfileNode[] = [];
    for (let at: number | undefined = id; at !== undefined; at = parent.get(at)) out.push(byId.get(at)!);
    return out.reverse();
  };

  // Busy spans: consecutive samples that are not idle.
  const spans: { from: number; to: number; ms: number }[] = [];
  let start = -1;
  let ms = 0;
  const n = profile.samples.length;
  const dt = (i: number) => (profile.timeDeltas[i + 1] ?? 0) / 1000;
  for (let i = 0; i <= n; i++) {
    const busy = i < n && !idle.has(byId.get(profile.samples[i]!)!.callFrame.functionName);
    if (busy && start < 0) {
      start = i;
      ms = 0;
    }
    if (busy) ms += dt(i);
    if (!busy && start >= 0) {
      spans.push({ from: start, to: i, ms });
      start = -1;
    }
  }

  const all = new Map<string, number>();
  const inLong = new Map<string, number>();
  const inclusive = new Map<string, number>();
  const add = (m: Map<string, number>, k: string, v: number) => m.set(k, (m.get(k) ?? 0) + v);
  let longSpans = 0;
  for (const span of spans) {
    const long = span.ms > longMs;
    if (long) longSpans++;
    for (let i = span.from; i < span.to; i++) {
      const node = byId.get(profile.samples[i]!)!;
      const t = dt(i);
      add(all, frameName(node.callFrame), t);
      if (!long) continue;
      add(inLong, frameName(node.callFrame), t);
      for (const name of new Set(stack(node.id).map((f) => frameName(f.callFrame)))) add(inclusive, name, t);
    }
  }
  return { spans: spans.length, longSpans, all: top(all, 25), inLong: top(inLong, 25), inclusive: top(inclusive, 60) };
}
