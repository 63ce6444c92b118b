// Speed where a user feels it: the stepping key's highlight, the workspace list's entry, the
// timeline's paint and sort and the sign-in page's first paint, each against a static page of the
// same content, then the page's JavaScript at gzip -9; with BEFORE=<a built front end> an older
// build is measured beside this checkout's, alternating, and the table gets its column. All of it
// is taken SITTINGS times (3), and the table gives each figure's median and spread over them.
// Run through page-speed.sh, inside a network namespace of its own (it uses fixed ports).
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { FONT_CASES, PAINT_METHODS, firstPaintFigure, firstPaintLines, firstPaintReadings, measureFirstPaint } from './first_paint.ts';
import { LIST_FIGURES, measureMonitorList, monitorListLines, monitorListReadings } from './monitor_list.ts';
import { PageServer, buildsToMeasure, inSittings, machineLoad, repoRoot, spreadOf, spreadTable, table, type Reading } from './page_bench.ts';
import { measureTimeline, timelineFigure, timelineLines, timelineReadings } from './timeline/timeline.ts';

const builds = buildsToMeasure();
console.log(`builds: ${builds.map((build) => `${build.name} (${build.dist})`).join(', ')}`);
const javaScript = (dist: string) =>
  Number(execFileSync('node', [path.join(repoRoot, 'scripts/bundle-size.mjs'), '--js-gzip', dist], { encoding: 'utf8' }).trim());
const JAVASCRIPT = 'all JavaScript, gzip -9';
const kilobytes = (bytes: number) => `${(bytes / 1000).toFixed(1)} kB`;

const server = new PageServer();
await server.start();
try {
  const sittings = await inSittings(async () => {
    const list = await measureMonitorList(builds, server);
    const afterList = machineLoad();
    const timeline = await measureTimeline(builds, server);
    const afterTimeline = machineLoad();
    const firstPaint = await measureFirstPaint(builds, server);
    const readings: Reading[] = [
      ...monitorListReadings(list),
      ...timelineReadings(timeline),
      ...firstPaintReadings(firstPaint),
      ...builds.map((build) => ({ figure: JAVASCRIPT, build: build.name, value: javaScript(build.dist), format: kilobytes })),
    ];
    const lines = [...monitorListLines(list), afterList, ...timelineLines(timeline), afterTimeline, ...firstPaintLines(firstPaint)];
    return { lines, readings };
  });

  const names = builds.map((build) => build.name);
  const both = (first: string, second: string) => (build: string) => `${spreadOf(sittings, first, build)} / ${spreadOf(sittings, second, build)}`;
  const one = (figure: string) => (build: string) => spreadOf(sittings, figure, build);
  const rows: Array<[string, string, (build: string) => string]> = [
    [LIST_FIGURES.firstFrame, '≥ 95 %', one(LIST_FIGURES.firstFrame)],
    ['timeline, 50 entries, sort switch ÷ static', '≤ 1.5×', one(timelineFigure(50, 'sorted'))],
    ['timeline, 2,000 entries, painted ÷ static / sort ÷ static', '≤ 2.0× / ≤ 2.0×', both(timelineFigure(2000, 'painted'), timelineFigure(2000, 'sorted'))],
    [LIST_FIGURES.entry, '≤ 1.0×', one(LIST_FIGURES.entry)],
    [
      `sign-in first paint ÷ static, ${FONT_CASES[0].name} / ${FONT_CASES[1].name}, ${PAINT_METHODS[1]}`,
      '≤ 2.0× / ≤ 2.0×',
      both(firstPaintFigure(FONT_CASES[0].name, PAINT_METHODS[1]), firstPaintFigure(FONT_CASES[1].name, PAINT_METHODS[1])),
    ],
    [
      `  the same, ${PAINT_METHODS[0]}`,
      '',
      both(firstPaintFigure(FONT_CASES[0].name, PAINT_METHODS[0]), firstPaintFigure(FONT_CASES[1].name, PAINT_METHODS[0])),
    ],
    [JAVASCRIPT, '≤ 300 kB', one(JAVASCRIPT)],
  ];
  console.log('');
  console.log(spreadTable(sittings, names));
  console.log('');
  console.log(`each figure: the median of ${sittings.length} sittings (the lowest–the highest)`);
  console.log(table([['figure', 'goal', ...names], ...rows.map(([figure, goal, value]) => [figure, goal, ...names.map(value)])]));
} finally {
  await server.close();
}
