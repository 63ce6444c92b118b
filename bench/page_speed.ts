// Speed where a user feels it, in one run: the stepping key's highlight, the timeline's paint and
// sort, the workspace list's route entry and the sign-in page's first paint, each against a static
// page of the same content, then the page's JavaScript at gzip -9; with BEFORE=<a built front end>
// an older build is measured beside this checkout's, alternating, and the table gets its column.
// Run through page-speed.sh, inside a network namespace of its own (it uses fixed ports).
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { FONT_CASES, PAINT_METHODS, firstPaintLines, measureFirstPaint } from './first_paint.ts';
import { entries, firstFrameShare, measureMonitorList, monitorListLines, presses } from './monitor_list.ts';
import { PageServer, RUNS, buildsToMeasure, machineLoad, medianRatio, repoRoot, table, times } from './page_bench.ts';
import { measureTimeline, timelineLines } from './timeline/timeline.ts';

const builds = buildsToMeasure();
console.log(`${machineLoad()} at the start; ${RUNS} runs; builds: ${builds.map((build) => `${build.name} (${build.dist})`).join(', ')}`);
const server = new PageServer();
await server.start();
try {
  const list = await measureMonitorList(builds, server);
  for (const line of monitorListLines(list)) console.log(line);
  console.log(machineLoad());
  const timeline = await measureTimeline(builds, server);
  for (const line of timelineLines(timeline)) console.log(line);
  console.log(machineLoad());
  const firstPaint = await measureFirstPaint(builds, server);
  for (const line of firstPaintLines(firstPaint)) console.log(line);

  const javaScript = (dist: string) =>
    Number(execFileSync('node', [path.join(repoRoot, 'scripts/bundle-size.mjs'), '--js-gzip', dist], { encoding: 'utf8' }).trim());
  const timelineRatio = (shown: number, key: 'painted' | 'sorted', build: string) => {
    const result = timeline.find((entry) => entry.shown === shown)!;
    return times(
      medianRatio(
        result.builds.get(build)!.map((figure) => figure[key]),
        result.yardstick.map((figure) => figure[key]),
      ),
    );
  };
  const paintRatio = (index: number, build: string) =>
    times(medianRatio(firstPaint[index].builds.get(build)!, firstPaint[index].yardstick));
  const column = (build: string, dist: string) => [
    `${Math.round(firstFrameShare(presses(list.builds.get(build)!)) * 100)} % of ${presses(list.builds.get(build)!).length}`,
    timelineRatio(50, 'sorted', build),
    `${timelineRatio(2000, 'painted', build)} / ${timelineRatio(2000, 'sorted', build)}`,
    times(medianRatio(entries(list.builds.get(build)!), entries(list.yardstick))),
    `${paintRatio(2, build)} / ${paintRatio(3, build)}`,
    `${paintRatio(0, build)} / ${paintRatio(1, build)}`,
    `${(javaScript(dist) / 1000).toFixed(1)} kB`,
  ];
  const figures = [
    'stepping: highlight in the first frame after the key',
    'timeline, 50 entries, sort switch ÷ static',
    'timeline, 2,000 entries, painted ÷ static / sort ÷ static',
    'monitor list, 1,000, route entry ÷ static',
    `sign-in first paint ÷ static, ${FONT_CASES[0].name} / ${FONT_CASES[1].name}, ${PAINT_METHODS[1]}`,
    `  the same, ${PAINT_METHODS[0]}`,
    'all JavaScript, gzip -9',
  ];
  const goals = ['≥ 95 %', '≤ 1.5×', '≤ 2.0× / ≤ 2.0×', '≤ 1.0×', '≤ 2.0× / ≤ 2.0×', '', '≤ 300 kB'];
  const columns = builds.map((build) => column(build.name, build.dist));
  console.log('');
  console.log(table([['figure', 'goal', ...builds.map((build) => build.name)], ...figures.map((figure, row) => [figure, goals[row], ...columns.map((values) => values[row])])]));
} finally {
  await server.close();
}
console.log(`${machineLoad()} at the end`);
