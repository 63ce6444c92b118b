// Where the sign-in page's start goes before its first contentful paint: chromium's performance
// trace of fresh loads of the page and of its static copy (the font host unreachable), RUNS loads
// each, alternating. Prints the renderer main thread's time up to the paint by kind of work (each
// trace event's own time, without the events inside it), the page's script by source file and by
// function (self and total time, from the trace's sampling profile), and the long tasks of one
// load. A build made with source maps (`vite build --sourcemap`) is read back to source files and
// lines. Run through start-profile.sh, inside a network namespace of its own (it uses fixed ports).
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import type { Browser } from 'playwright-core';
import {
  CHROMIUM,
  CHROMIUM_ARGS,
  PAGE_ORIGIN,
  PageServer,
  RUNS,
  buildsToMeasure,
  chromium,
  machineLoad,
  median,
  repoRoot,
  staticCopy,
} from './page_bench.ts';

interface TraceEvent {
  name: string;
  cat: string;
  ph: string;
  ts: number;
  dur?: number;
  pid: number;
  tid: number;
  args?: Record<string, unknown>;
}

interface CallFrame {
  functionName: string;
  url: string;
  lineNumber: number;
  columnNumber: number;
}

interface ProfileNode {
  id: number;
  parent?: number;
  callFrame: CallFrame;
}

const CATEGORIES = [
  'devtools.timeline',
  'disabled-by-default-devtools.timeline',
  'v8',
  'v8.execute',
  'disabled-by-default-v8.compile',
  'blink',
  'loading',
  'blink.user_timing',
  'disabled-by-default-v8.cpu_profiler',
];

/** Kinds of main-thread work, by the trace event whose own time it is (first match wins). */
const KINDS: Array<[string, RegExp]> = [
  ['script: compile', /compile|Compile|parseOnBackground|V8\.Parse|V8\.Deserialize/],
  ['script: garbage collection', /GC|Scavenge|Mark|Sweep/],
  ['script: run', /evaluateModule|EvaluateScript|FunctionCall|TimerFire|RunMicrotasks|v8\.run|v8\.callFunction|FireAnimationFrame|EventDispatch|V8\.Execute|MessageChannel/],
  ['HTML parse', /ParseHTML/],
  ['style', /UpdateLayoutTree|RecalcStyle|ParseAuthorStyleSheet|ScheduleStyleRecalculation|InvalidateLayout/],
  ['layout', /^Layout$|IntersectionObserver/],
  ['paint', /Paint|Layerize|Commit|UpdateLayer|Composite|Raster/],
];

interface LoadProfile {
  fcp: number;
  kinds: Map<string, number>;
  ownTime: Map<string, number>;
  selfByFunction: Map<string, number>;
  totalByFunction: Map<string, number>;
  selfByFile: Map<string, number>;
  totalByFile: Map<string, number>;
  longEvents: string[];
}

/** Reads minified positions back to sources through the build's source maps, when it has them. */
class Sources {
  private readonly consumers = new Map<string, { originalPositionFor(at: { line: number; column: number }): { source: string | null; line: number | null; name: string | null } } | null>();
  constructor(private readonly dist: string) {}

  where(frame: CallFrame): { file: string; at: string } {
    const url = frame.url ?? '';
    const name = url.replace(/^.*\//, '');
    if (!url) return { file: frame.functionName.startsWith('(') ? frame.functionName : '(native)', at: '' };
    if (!url.includes('/assets/')) return { file: name, at: `${name}:${frame.lineNumber + 1}` };
    const consumer = this.consumer(name);
    if (!consumer) return { file: name, at: `${name}:${frame.lineNumber + 1}:${frame.columnNumber + 1}` };
    const original = consumer.originalPositionFor({ line: frame.lineNumber + 1, column: frame.columnNumber });
    const source = (original.source ?? name).replace(/^(\.\.\/)+/, '').replace(/^.*node_modules\//, 'npm:');
    const file = source.startsWith('npm:') ? source.split('/').slice(0, source.startsWith('npm:@') ? 2 : 1).join('/') + ` (${source.replace(/^.*\//, '')})` : source;
    return { file, at: `${source}:${original.line ?? '?'}` };
  }

  private consumer(name: string) {
    if (!this.consumers.has(name)) {
      const mapFile = path.join(this.dist, 'assets', `${name}.map`);
      if (!existsSync(mapFile)) this.consumers.set(name, null);
      else {
        const { SourceMapConsumer } = createRequire(path.join(repoRoot, 'frontend/package.json'))('source-map-js') as {
          SourceMapConsumer: new (map: unknown) => never;
        };
        this.consumers.set(name, new SourceMapConsumer(JSON.parse(readFileSync(mapFile, 'utf8'))));
      }
    }
    return this.consumers.get(name) ?? null;
  }
}

async function profileLoad(browser: Browser, url: string, sources: Sources, save?: PageServer): Promise<LoadProfile> {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, locale: 'en-US' });
  try {
    const page = await context.newPage();
    await page.goto('about:blank');
    await browser.startTracing(page, { categories: CATEGORIES });
    await page.goto(url, { waitUntil: 'commit' });
    await page.evaluate(
      () =>
        new Promise<void>((resolve) => {
          new PerformanceObserver((entries) => {
            if (entries.getEntries().some((entry) => entry.name === 'first-contentful-paint')) resolve();
          }).observe({ type: 'paint', buffered: true });
        }),
    );
    const trace = await browser.stopTracing();
    await page.getByLabel(/password/i).first().waitFor();
    if (save) save.addStatic('sign-in', await staticCopy(page));
    return summarise((JSON.parse(trace.toString()) as { traceEvents: TraceEvent[] }).traceEvents, sources);
  } finally {
    await context.close();
  }
}

function summarise(events: TraceEvent[], sources: Sources): LoadProfile {
  const fcpEvent = events.find((event) => event.name === 'firstContentfulPaint');
  const navigationId = (fcpEvent?.args?.data as { navigationId?: string } | undefined)?.navigationId;
  const navigation = events.find(
    (event) => event.name === 'navigationStart' && (event.args?.data as { navigationId?: string } | undefined)?.navigationId === navigationId,
  );
  if (!navigation || !fcpEvent) throw new Error('no navigation start or first contentful paint in the trace');
  const { pid, tid } = fcpEvent;
  const start = navigation.ts;
  const end = fcpEvent.ts;

  // Each complete event's own time on the main thread: its duration less that of the events inside it.
  const complete = events
    .filter((event) => event.pid === pid && event.tid === tid && event.ph === 'X' && event.dur !== undefined && event.ts >= start && event.ts < end)
    .sort((a, b) => a.ts - b.ts || (b.dur ?? 0) - (a.dur ?? 0));
  const ownTime = new Map<string, number>();
  const stack: Array<{ event: TraceEvent; own: number }> = [];
  const close = (until: number) => {
    while (stack.length && stack[stack.length - 1].event.ts + (stack[stack.length - 1].event.dur ?? 0) <= until) {
      const done = stack.pop()!;
      ownTime.set(done.event.name, (ownTime.get(done.event.name) ?? 0) + done.own / 1000);
    }
  };
  const longEvents: string[] = [];
  for (const event of complete) {
    close(event.ts);
    const clipped = Math.min(event.dur ?? 0, end - event.ts);
    if (stack.length) stack[stack.length - 1].own -= clipped;
    stack.push({ event, own: clipped });
    if (clipped > 3000 && stack.length <= 3) {
      const data = event.args?.data as { url?: string } | undefined;
      longEvents.push(`${((event.ts - start) / 1000).toFixed(1).padStart(7)} ms  ${(clipped / 1000).toFixed(1).padStart(6)} ms  ${'  '.repeat(stack.length - 1)}${event.name} ${data?.url?.replace(/^.*\//, '') ?? ''}`);
    }
  }
  close(Infinity);
  // Work for the page on the renderer's other threads (the script streamed and compiled in the background).
  for (const event of events) {
    if (event.pid !== pid || event.tid === tid || event.ph !== 'X' || (event.dur ?? 0) < 2000 || event.ts < start || event.ts > end) continue;
    if (!/parse|Parse|compile|Compile|Stream|Deserial/.test(event.name)) continue;
    longEvents.push(`${((event.ts - start) / 1000).toFixed(1).padStart(7)} ms  ${((event.dur ?? 0) / 1000).toFixed(1).padStart(6)} ms  [thread ${event.tid}] ${event.name}`);
  }
  for (const event of events) {
    if (event.pid !== pid || event.ts < start || event.ts > end || !/^Resource(SendRequest|ReceiveResponse|Finish)$/.test(event.name)) continue;
    const data = event.args?.data as { url?: string; requestId?: string } | undefined;
    longEvents.push(`${((event.ts - start) / 1000).toFixed(1).padStart(7)} ms  ${event.name} ${data?.url?.replace(/^.*\//, '') ?? data?.requestId ?? ''}`);
  }
  longEvents.sort((a, b) => parseFloat(a) - parseFloat(b));
  const kinds = new Map<string, number>();
  let busy = 0;
  for (const [name, own] of ownTime) {
    if (name === 'RunTask' || name === 'ThreadControllerImpl::RunTask') continue;
    const kind = KINDS.find(([, pattern]) => pattern.test(name))?.[0] ?? `other (${name})`;
    kinds.set(kind, (kinds.get(kind) ?? 0) + own);
    busy += own;
  }
  const tasks = complete.filter((event) => event.name === 'RunTask').reduce((sum, event) => sum + Math.min(event.dur ?? 0, end - event.ts) / 1000, 0);
  kinds.set('tasks, their own time', (ownTime.get('RunTask') ?? 0) + (ownTime.get('ThreadControllerImpl::RunTask') ?? 0));
  kinds.set('main thread idle', (end - start) / 1000 - Math.max(tasks, busy));

  // The sampling profile: nodes and samples arrive in chunks; a sample lasts until the next one.
  const nodes = new Map<number, ProfileNode>();
  const samples: number[] = [];
  const deltas: number[] = [];
  let profileStart = 0;
  for (const event of events) {
    if (event.pid !== pid) continue;
    if (event.name === 'Profile') profileStart = (event.args?.data as { startTime: number }).startTime;
    if (event.name !== 'ProfileChunk') continue;
    const data = event.args?.data as { cpuProfile?: { nodes?: ProfileNode[]; samples?: number[] }; timeDeltas?: number[] };
    for (const node of data.cpuProfile?.nodes ?? []) nodes.set(node.id, node);
    samples.push(...(data.cpuProfile?.samples ?? []));
    deltas.push(...(data.timeDeltas ?? []));
  }
  const selfByFunction = new Map<string, number>();
  const totalByFunction = new Map<string, number>();
  const selfByFile = new Map<string, number>();
  const totalByFile = new Map<string, number>();
  const phases = new Map<string, number>();
  const add = (map: Map<string, number>, key: string, value: number) => map.set(key, (map.get(key) ?? 0) + value);
  const described = new Map<number, { file: string; fn: string }>();
  const describe = (node: ProfileNode) => {
    if (!described.has(node.id)) {
      const { file, at } = sources.where(node.callFrame);
      described.set(node.id, { file, fn: `${node.callFrame.functionName || '(anonymous)'} ${at}`.trim() });
    }
    return described.get(node.id)!;
  };
  const moduleRun = complete.find((event) => event.name === 'v8.evaluateModule');
  const phaseOf = (at: number) =>
    !moduleRun || at < moduleRun.ts ? 'before the module runs' : at <= moduleRun.ts + (moduleRun.dur ?? 0) ? 'the module runs' : 'after the module ran';
  let clock = profileStart;
  for (let i = 0; i < samples.length; i += 1) {
    clock += deltas[i];
    const lasted = (deltas[i + 1] ?? 0) / 1000;
    if (clock < start || clock > end) continue;
    const phase = phaseOf(clock);
    let node = nodes.get(samples[i]);
    if (!node) continue;
    const own = describe(node);
    add(selfByFunction, own.fn, lasted);
    add(selfByFile, own.file, lasted);
    if (own.file !== '(idle)') add(phases, phase, lasted);
    const seenFunctions = new Set<string>();
    const seenFiles = new Set<string>();
    while (node) {
      const { file, fn } = describe(node);
      if (!seenFunctions.has(fn)) add(totalByFunction, fn, lasted);
      if (!seenFunctions.has(fn)) add(totalByFunction, `${phase}: ${fn}`, lasted);
      if (!seenFiles.has(file)) add(totalByFile, file, lasted);
      if (!seenFiles.has(file)) add(totalByFile, `${phase}: ${file}`, lasted);
      seenFunctions.add(fn);
      seenFiles.add(file);
      node = node.parent !== undefined ? nodes.get(node.parent) : undefined;
    }
  }
  for (const map of [totalByFunction, totalByFile]) map.delete('(root)');
  for (const [phase, value] of phases) kinds.set(`sampled script time ${phase}`, value);
  return { fcp: (end - start) / 1000, kinds, ownTime, selfByFunction, totalByFunction, selfByFile, totalByFile, longEvents };
}

function meanOf(loads: LoadProfile[], pick: (load: LoadProfile) => Map<string, number>): Array<[string, number]> {
  const sums = new Map<string, number>();
  for (const load of loads) for (const [key, value] of pick(load)) sums.set(key, (sums.get(key) ?? 0) + value / loads.length);
  return [...sums].sort((a, b) => b[1] - a[1]);
}

const TOP = Number(process.env.TOP ?? 30);
const [build] = buildsToMeasure().slice(-1);
const mapped = existsSync(path.join(build.dist, 'assets')) && readdirSync(path.join(build.dist, 'assets')).some((file) => file.endsWith('.map'));
console.log(`${machineLoad()} at the start; ${RUNS} loads each of ${build.dist}${mapped ? ' (with source maps)' : ''} and its static copy`);
const server = new PageServer();
await server.start();
server.root = build.dist;
const browser = await chromium.launch({
  executablePath: CHROMIUM,
  args: [...CHROMIUM_ARGS, '--host-resolver-rules=MAP fonts.googleapis.com ~NOTFOUND, MAP fonts.gstatic.com ~NOTFOUND'],
});
const sources = new Sources(build.dist);
try {
  await profileLoad(browser, `${PAGE_ORIGIN}/login`, sources, server);
  const pageLoads: LoadProfile[] = [];
  const staticLoads: LoadProfile[] = [];
  for (let run = 0; run < RUNS; run += 1) {
    const both = [() => profileLoad(browser, `${PAGE_ORIGIN}/login`, sources), () => profileLoad(browser, `${PAGE_ORIGIN}/__static/sign-in.html`, sources)];
    if (run % 2) both.reverse();
    const [first, second] = [await both[0](), await both[1]()];
    pageLoads.push(run % 2 ? second : first);
    staticLoads.push(run % 2 ? first : second);
  }
  const fcps = (loads: LoadProfile[]) => `median ${median(loads.map((load) => load.fcp)).toFixed(1)} ms (${loads.map((load) => load.fcp.toFixed(0)).join(' ')})`;
  console.log(`first contentful paint, traced: page ${fcps(pageLoads)}; static copy ${fcps(staticLoads)}`);
  console.log('\nthe main thread from the navigation start to the paint, mean per load:      page    static');
  const staticKinds = new Map(meanOf(staticLoads, (load) => load.kinds));
  let rest = [0, 0];
  for (const [kind, value] of meanOf(pageLoads, (load) => load.kinds)) {
    if (kind.startsWith('other (') && value < 1 && (staticKinds.get(kind) ?? 0) < 1) {
      rest = [rest[0] + value, rest[1] + (staticKinds.get(kind) ?? 0)];
      continue;
    }
    console.log(`  ${kind.padEnd(70)} ${value.toFixed(1).padStart(6)} ${(staticKinds.get(kind) ?? 0).toFixed(1).padStart(8)}`);
  }
  console.log(`  ${'other'.padEnd(70)} ${rest[0].toFixed(1).padStart(6)} ${rest[1].toFixed(1).padStart(8)}`);
  console.log('\nthe page: trace events by their own time, mean per load:');
  for (const [name, value] of meanOf(pageLoads, (load) => load.ownTime).slice(0, TOP)) console.log(`  ${value.toFixed(1).padStart(7)} ms  ${name}`);
  console.log('\nthe page: long events of its last load (start, duration, nesting):');
  for (const line of pageLoads[pageLoads.length - 1].longEvents) console.log(`  ${line}`);
  const sections: Array<[string, (load: LoadProfile) => Map<string, number>]> = [
    ['script by source file, total time (the file and what it calls)', (load) => load.totalByFile],
    ['script by source file, self time', (load) => load.selfByFile],
    ['script by function, total time', (load) => load.totalByFunction],
    ['script by function, self time', (load) => load.selfByFunction],
  ];
  for (const [title, pick] of sections) {
    console.log(`\nthe page: ${title} up to the paint, mean per load:`);
    for (const [key, value] of meanOf(pageLoads, pick).slice(0, TOP)) console.log(`  ${value.toFixed(2).padStart(7)} ms  ${key}`);
  }
} finally {
  await browser.close();
  await server.close();
}
console.log(`${machineLoad()} at the end`);
