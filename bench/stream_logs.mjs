#!/usr/bin/env node
// Posts an application-like stream of log records to the service's POST /logs, for trying the live table
// by hand or feeding another measurement: a steady rate with bursts, mixed levels, a few buckets, tags and
// contexts, one batch every 100 ms. Plain Node, no packages.
//
// Usage: node bench/stream_logs.mjs [--seconds 60] [--rate 20] [--burst-rate 200] [--burst-every 30]
//          [--burst-seconds 3] [--project stream] [--url http://127.0.0.1:17655/logs]
//   --seconds        how long to stream (0: until interrupted)
//   --rate           records per second between bursts
//   --burst-rate     records per second during a burst
//   --burst-every    seconds from the start of one burst to the next (0: no bursts)
//   --burst-seconds  length of a burst
//   --project        the project id the records go to (created by the service on first use)
// Prints one line every 10 s and a summary at the end: records posted, batches, failed posts.

const defaults = {
  seconds: 60,
  rate: 20,
  'burst-rate': 200,
  'burst-every': 30,
  'burst-seconds': 3,
  project: 'stream',
  url: 'http://127.0.0.1:17655/logs',
};

function parseArgs(argv) {
  const opts = { ...defaults };
  for (let i = 0; i < argv.length; i += 2) {
    const name = argv[i]?.replace(/^--/, '');
    if (!name || !(name in defaults) || argv[i + 1] === undefined) {
      console.error(`unknown or incomplete option: ${argv[i]}`);
      process.exit(2);
    }
    opts[name] = typeof defaults[name] === 'number' ? Number(argv[i + 1]) : argv[i + 1];
  }
  return opts;
}

const opts = parseArgs(process.argv.slice(2));
const tickMs = 100;

const buckets = ['api', 'worker', 'auth', 'billing'];
const routes = ['/cart', '/checkout', '/login', '/search', '/orders/{id}'];
const users = ['u-1001', 'u-1002', 'u-2040', 'u-3300', null];

// Mostly info and debug, some warnings, few errors, a rare fatal: like an application in use.
function pickLevel(r) {
  if (r < 0.55) return 'info';
  if (r < 0.8) return 'debug';
  if (r < 0.93) return 'warn';
  if (r < 0.995) return 'error';
  return 'fatal';
}

let seq = 0;
function record(now) {
  seq++;
  const level = pickLevel(Math.random());
  const bucket = buckets[seq % buckets.length];
  const route = routes[Math.floor(Math.random() * routes.length)];
  const ms = Math.round(5 + Math.random() * (level === 'warn' ? 900 : 120));
  const messages = {
    info: `GET ${route} 200 in ${ms} ms`,
    debug: `cache lookup ${route} hit=${Math.random() < 0.7}`,
    warn: `slow request ${route} took ${ms} ms`,
    error: `request ${route} failed: upstream timeout after ${ms} ms`,
    fatal: `worker ${seq % 8} crashed: out of memory`,
  };
  const log = { bucket, level, message: `${messages[level]} #${seq}`, timestamp: now };
  const userId = users[seq % users.length];
  if (userId) log.userId = userId;
  if (seq % 3 === 0) log.tags = { env: seq % 6 === 0 ? 'staging' : 'prod', region: seq % 2 ? 'eu' : 'us' };
  if (level !== 'debug' || seq % 5 === 0) {
    log.context = { route, ms, request: { id: `req-${seq}`, retries: seq % 3 } };
    if (level === 'error') log.context.sql = 'select * from orders where customer_id = ? and status = ?';
  }
  return log;
}

let posted = 0;
let batches = 0;
let failed = 0;
let carry = 0;
const start = Date.now();
let lastReport = start;

async function post(logs) {
  try {
    const res = await fetch(opts.url, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ projectId: opts.project, logs }),
    });
    await res.arrayBuffer();
    if (res.ok) {
      posted += logs.length;
      batches++;
    } else failed++;
  } catch {
    failed++;
  }
}

function inBurst(elapsedS) {
  if (!(opts['burst-every'] > 0)) return false;
  return elapsedS % opts['burst-every'] >= opts['burst-every'] - opts['burst-seconds'];
}

async function run() {
  for (let tick = 0; ; tick++) {
    const now = Date.now();
    const elapsed = (now - start) / 1000;
    if (opts.seconds > 0 && elapsed >= opts.seconds) break;
    const rate = inBurst(elapsed) ? opts['burst-rate'] : opts.rate;
    carry += (rate * tickMs) / 1000;
    const n = Math.floor(carry);
    carry -= n;
    if (n > 0) void post(Array.from({ length: n }, () => record(now)));
    if (now - lastReport >= 10_000) {
      lastReport = now;
      console.log(`${Math.round(elapsed)} s: ${posted} records in ${batches} batches, ${failed} failed`);
    }
    // Paced against the start, so slow answers do not stretch the stream.
    const next = start + (tick + 1) * tickMs;
    await new Promise((r) => setTimeout(r, Math.max(0, next - Date.now())));
  }
  await new Promise((r) => setTimeout(r, 500));
  console.log(`done: ${posted} records in ${batches} batches, ${failed} failed posts`);
  process.exit(failed > 0 ? 1 : 0);
}

void run();
