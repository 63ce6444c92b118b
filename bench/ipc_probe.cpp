// The round trip of a call from the page to the shell and back, against the
// same round trip to a bare WebKitGTK reply handler, measured in one run.
//
// Each round starts one program through WebKit's WebDriver with fresh
// per-user folders: the shell's test build (quorvel-desktop-automation), or
// bench_bare_webview with the same page files. A script run in the page
// then times, with performance.now(), sequential calls of a command that
// answers at once:
//  - shell: window.__QUORVEL_IPC__.invoke('is_desktop_native_notification_available'),
//    the desktop bridge's whole path (page object, isolated-world relay,
//    script message handler, admission, dispatcher, the answer as a JSON
//    text, relay, page);
//  - bare: window.webkit.messageHandlers.bare.postMessage(…), a handler in
//    the page's own world that returns true from the signal.
// Warm-up calls come first and are not counted. The rounds alternate
// between the programs. A third program, `baseline`, is another build of the
// shell (an older one, say) measured the same way in the same rounds, so a
// change to the call path shows against its own starting point.
//
// Usage: bench_ipc_probe <shell> <bare> <page folder> [rounds] [calls] [warm-up] [baseline]
// Prints one line per round and then the table; exits 1 on any failure.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "shell/private_home.h"
#include "shell/webdriver.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using qv::fw::Json;

constexpr int kStartSeconds = 90;

// WebKit gives the page performance.now() in whole milliseconds, coarser
// than one call, so a call is timed against the clock's edges: the script
// spins until the clock ticks, makes the call, and after the answer counts
// how many more reads of the clock it takes until the next tick. With the
// reads per millisecond counted over whole ticks just before (calibration),
// the call took (end tick - start tick) - (reads to the end tick) / (reads per
// ms). A plain block of sequential calls timed as a whole gives the mean,
// which checks the edge timing.
constexpr const char* kLoop = R"JS(
const [kind, warmup, count] = arguments;
const done = arguments[arguments.length - 1];
const call = kind === 'shell'
  ? () => window.__QUORVEL_IPC__.invoke('is_desktop_native_notification_available')
  : () => window.webkit.messageHandlers.bare.postMessage('is_desktop_native_notification_available');
const check = (answer) => {
  if (answer !== true) throw new Error('unexpected answer: ' + JSON.stringify(answer));
};
const now = () => performance.now();
// Spins to the clock's next tick: the tick's time and the reads it took.
const toNextTick = () => {
  const t = now();
  let reads = 2;
  let s;
  while ((s = now()) === t) reads++;
  return [s, reads];
};
const median = (values) => values.slice().sort((a, b) => a - b)[values.length >> 1];
// Reads of the clock per millisecond over `ticks` whole ticks.
const readsPerMs = (ticks) => {
  let [edge] = toNextTick();
  const rates = [];
  for (let i = 0; i < ticks; i++) {
    const [next, reads] = toNextTick();
    rates.push(reads / (next - edge));
    edge = next;
  }
  return median(rates);
};
(async () => {
  for (let i = 0; i < warmup; i++) check(await call());
  const blockStart = now();
  for (let i = 0; i < count; i++) check(await call());
  const blockMs = now() - blockStart;
  const times = new Array(count);
  const rates = [];
  let rate = readsPerMs(50);
  for (let i = 0; i < count; i++) {
    if (i % 100 === 0) rates.push((rate = readsPerMs(20)));
    const [start] = toNextTick();
    check(await call());
    const [end, reads] = toNextTick();
    times[i] = end - start - reads / rate;
  }
  done({ ok: true, times, blockMs, rates });
})().catch((error) => done({ ok: false, error: String(error) }));
)JS";

double quantile(std::vector<double> sorted, double q) {
  // Nearest rank.
  std::size_t rank = std::size_t(std::ceil(q * double(sorted.size())));
  return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

struct Program {
  std::string name;  // its column in the table
  std::string kind;  // which call the page makes: "shell" or "bare"
  std::string binary;
  std::vector<std::string> args;
  std::string origin;
  std::string ready;
};

struct Round {
  std::vector<double> times;  // ms, one per call
  double block_mean = 0;      // ms, from the block of calls timed as a whole
  double rate_spread = 0;     // (highest - lowest) / lowest of the calibrations
};

// One round, or an error on stderr.
std::optional<Round> one_round(const Program& program, int calls, int warmup) {
  // A fresh user for every start: a cold program each round.
  qv::test::PrivateHome home("qv-ipc-" + program.name);
  qv::test::WebDriver driver(home.environment(), home.root() / "driver.log");
  auto fail = [&](const std::string& what) {
    std::fprintf(stderr, "[bench] %s: %s\n---- driver log ----\n%s\n", program.name.c_str(), what.c_str(),
                 driver.log().c_str());
    return std::nullopt;
  };
  if (auto session = driver.start_session(program.binary, program.args, kStartSeconds); !session)
    return fail(session.error());
  if (auto page = driver.wait_for_page(program.origin, program.ready, kStartSeconds); !page) return fail(page.error());
  auto answer = driver.execute_async(kLoop, Json::array({program.kind, warmup, calls}), 300);
  if (!answer) return fail(answer.error());
  if (answer->value("ok", false) != true) return fail("the loop failed: " + answer->dump());
  Round round;
  for (const Json& t : (*answer)["times"]) round.times.push_back(t.get<double>());
  if (int(round.times.size()) != calls) return fail("wrong number of samples");
  round.block_mean = (*answer)["blockMs"].get<double>() / calls;
  std::vector<double> rates;
  for (const Json& r : (*answer)["rates"]) rates.push_back(r.get<double>());
  auto [low, high] = std::minmax_element(rates.begin(), rates.end());
  round.rate_spread = rates.empty() ? 0 : (*high - *low) / *low;
  return round;
}

struct Figures {
  double median, p90, p99, mean, max;
};

Figures figures(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  double sum = 0;
  for (double s : samples) sum += s;
  return {quantile(samples, 0.5), quantile(samples, 0.9), quantile(samples, 0.99), sum / double(samples.size()),
          samples.back()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <shell> <bare> <page folder> [rounds] [calls] [warm-up] [baseline]\n", argv[0]);
    return 2;
  }
  const int rounds = argc > 4 ? std::atoi(argv[4]) : 5;
  const int calls = argc > 5 ? std::atoi(argv[5]) : 2000;
  const int warmup = argc > 6 ? std::atoi(argv[6]) : 200;
  const char* shell_ready = "typeof window.__QUORVEL_IPC__ === 'object'";
  std::vector<Program> programs = {
      {"shell", "shell", argv[1], {"--automation"}, "quorvel://localhost", shell_ready},
      {"bare",
       "bare",
       argv[2],
       {argv[3], "--automation"},
       "bare://localhost",
       "window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.bare"}};
  if (argc > 7)
    programs.push_back({"baseline", "shell", argv[7], {"--automation"}, "quorvel://localhost", shell_ready});

  std::map<std::string, std::vector<double>> all, medians, block_means;
  int failed = 0;
  for (int round = 1; round <= rounds && !failed; ++round) {
    // Each round starts with the next program and runs them in turn.
    std::vector<const Program*> order;
    for (std::size_t i = 0; i < programs.size(); ++i)
      order.push_back(&programs[(std::size_t(round - 1) + i) % programs.size()]);
    for (const Program* program : order) {
      auto result = one_round(*program, calls, warmup);
      if (!result) {
        failed = 1;
        break;
      }
      Figures f = figures(result->times);
      std::printf(
          "program=%s round=%d calls=%d median_ms=%.4f p90_ms=%.4f p99_ms=%.4f mean_ms=%.4f max_ms=%.3f "
          "block_mean_ms=%.4f clock_rate_spread=%.3f\n",
          program->name.c_str(), round, calls, f.median, f.p90, f.p99, f.mean, f.max, result->block_mean,
          result->rate_spread);
      std::fflush(stdout);
      all[program->name].insert(all[program->name].end(), result->times.begin(), result->times.end());
      medians[program->name].push_back(f.median);
      block_means[program->name].push_back(result->block_mean);
    }
  }
  if (failed) return 1;

  const bool with_baseline = programs.size() > 2;
  std::printf("\n%d rounds x %d calls (after %d warm-up calls)      shell      bare   ratio%s\n", rounds, calls, warmup,
              with_baseline ? "  baseline   ratio" : "");
  // One row: each program's figure and its ratio to the bare handler's.
  auto row = [&](const char* name, auto figure) {
    const double bare = figure("bare");
    std::printf("%-44s %7.1f   %7.1f   %5.2f", name, figure("shell") * 1000, bare * 1000, figure("shell") / bare);
    if (with_baseline) std::printf("   %7.1f   %5.2f", figure("baseline") * 1000, figure("baseline") / bare);
    std::printf("\n");
  };
  std::map<std::string, Figures> pooled;
  for (const Program& p : programs) pooled[p.name] = figures(all[p.name]);
  row("round trip, median (us)", [&](const std::string& n) { return pooled[n].median; });
  row("round trip, p90 (us)", [&](const std::string& n) { return pooled[n].p90; });
  row("round trip, p99 (us)", [&](const std::string& n) { return pooled[n].p99; });
  row("round trip, mean (us)", [&](const std::string& n) { return pooled[n].mean; });
  row("median of the rounds' medians (us)", [&](const std::string& n) { return figures(medians[n]).median; });
  row("block of calls timed whole, mean (us)", [&](const std::string& n) { return figures(block_means[n]).median; });
  // The ratio within each round, where the programs ran a few seconds apart,
  // holds up better than the pooled one when the machine's load changes.
  auto paired = [&](const std::string& n) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < medians[n].size(); ++i) ratios.push_back(medians[n][i] / medians["bare"][i]);
    return figures(ratios).median;
  };
  std::printf("%-44s %7s   %7s   %5.2f", "paired: median of the rounds' ratios", "", "", paired("shell"));
  if (with_baseline) std::printf("   %7s   %5.2f", "", paired("baseline"));
  std::printf("\n%-44s %7.1f   %7.1f", "slowest call (us)", pooled["shell"].max * 1000, pooled["bare"].max * 1000);
  if (with_baseline) std::printf("           %7.1f", pooled["baseline"].max * 1000);
  std::printf("\n");
  return 0;
}
