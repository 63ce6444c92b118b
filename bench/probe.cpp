// Starts one program on the current X display and watches it from outside,
// the same way whatever the program is, so the shell and the bare web view
// are measured alike and neither carries a hook:
//
//  - first paint: the program's top-level window is copied (MIT-SHM) every
//    few milliseconds; the page counts as painted on the first frame that is
//    not one flat colour (the boot screen or the page itself, not a blank
//    view and not a bare background). The first frame where the page's
//    background colour covers a good part of the window is reported too.
//  - window mapped: the X server's MapNotify of the program's main window
//    (the first top-level window of a useful size that is mapped), seen on a
//    connection of its own that listens to the root window, so its time is
//    not rounded to the frame interval.
//  - memory: the proportional set size (Pss in /proc/<pid>/smaps_rollup) of
//    every process in the program's tree (the program and the web engine's
//    processes) is summed every few milliseconds from the start until a while
//    after the first paint; the peak of the sum is reported. Beside it goes
//    the peak of the tree's private dirty memory (heap, stacks, caches): the
//    library pages that PSS shares out depend on what else runs on the
//    machine, the private dirty pages do not.
//
// Times run from just before fork() to the start of the frame copy that first
// showed the page. The probe becomes the child subreaper, so the web engine's
// processes stay in the tree it walks and are reaped when it ends the run.
//
// Usage: bench_probe [options] -- program [args...]
//   --after-ms N         keep sampling memory this long after the paint (3000)
//   --timeout-ms N       give up when the page has not shown by then (30000)
//   --poll-ms N          frame interval (10)
//   --pss-ms N           memory sample interval (20)
//   --background R,G,B   the page's background colour (243,234,216)
//   --frames PREFIX      write PREFIX-paint.ppm and PREFIX-end.ppm
//   --until-mapped       end the run once the window is mapped (no paint,
//                        no memory peak): many short starts for that figure
//   --trace              one line on stderr for every frame that differs, and
//                        the monotonic clock at the spawn (to line up with the
//                        program's own start-up trace)
// Prints one line of key=value pairs; exits 1 when the page never showed.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/prctl.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

struct Options {
  long after_ms = 3000;
  long timeout_ms = 30000;
  long poll_ms = 10;
  long pss_ms = 20;
  int bg[3] = {243, 234, 216};
  std::string frames;
  bool trace = false;
  bool until_mapped = false;
  std::vector<char*> command;
};

std::int64_t now_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

void sleep_until(std::int64_t ns) {
  timespec ts{time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

double ms_since(std::int64_t start, std::int64_t at) { return double(at - start) / 1e6; }

// ---- the process tree and its memory ----

std::optional<pid_t> parent_of(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", pid);
  std::ifstream in(path);
  std::string line;
  if (!std::getline(in, line)) return std::nullopt;
  // The name in parentheses may hold spaces; the fields after it do not.
  std::size_t close = line.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream rest(line.substr(close + 1));
  std::string state;
  pid_t ppid = 0;
  if (!(rest >> state >> ppid)) return std::nullopt;
  return ppid;
}

std::vector<pid_t> process_tree(pid_t root) {
  std::unordered_map<pid_t, std::vector<pid_t>> children;
  if (DIR* proc = opendir("/proc")) {
    while (dirent* entry = readdir(proc)) {
      char* end = nullptr;
      long pid = std::strtol(entry->d_name, &end, 10);
      if (*end || pid <= 0) continue;
      if (auto ppid = parent_of(pid_t(pid))) children[*ppid].push_back(pid_t(pid));
    }
    closedir(proc);
  }
  std::vector<pid_t> tree{root};
  for (std::size_t i = 0; i < tree.size(); ++i)
    for (pid_t child : children[tree[i]]) tree.push_back(child);
  return tree;
}

struct Usage {
  long pss_kib = 0;    // shared pages split among the processes mapping them
  long dirty_kib = 0;  // written pages no other process maps: heap, stacks, caches
};

Usage usage_of(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/smaps_rollup", pid);
  std::ifstream in(path);
  std::string line;
  Usage usage;
  while (std::getline(in, line)) {
    if (line.rfind("Pss:", 0) == 0)
      usage.pss_kib = std::strtol(line.c_str() + 4, nullptr, 10);
    else if (line.rfind("Private_Dirty:", 0) == 0)
      usage.dirty_kib = std::strtol(line.c_str() + 14, nullptr, 10);
  }
  return usage;  // all zero when the process is gone or a zombie
}

std::string process_name(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/comm", pid);
  std::ifstream in(path);
  std::string name;
  std::getline(in, name);
  return name.empty() ? "?" : name;
}

struct MemoryPeak {
  long total_kib = 0;                   // PSS
  std::map<std::string, long> by_name;  // PSS at the peak
  long dirty_kib = 0;                   // the peak of the private dirty sum, on its own
  int samples = 0;
  int max_processes = 0;
};

void sample_memory(pid_t root, long interval_ms, const std::atomic<bool>& stop, MemoryPeak& peak) {
  std::int64_t next = now_ns();
  while (!stop.load()) {
    std::vector<pid_t> tree = process_tree(root);
    long total = 0, dirty_total = 0;
    int alive = 0;
    std::map<std::string, long> by_name;
    for (pid_t pid : tree) {
      Usage usage = usage_of(pid);
      if (!usage.pss_kib) continue;
      ++alive;
      total += usage.pss_kib;
      dirty_total += usage.dirty_kib;
      by_name[process_name(pid)] += usage.pss_kib;  // read each time: a fork keeps the probe's name until exec
    }
    ++peak.samples;
    peak.max_processes = std::max(peak.max_processes, alive);
    peak.dirty_kib = std::max(peak.dirty_kib, dirty_total);
    if (total > peak.total_kib) {
      peak.total_kib = total;
      peak.by_name = std::move(by_name);
    }
    next += interval_ms * 1'000'000;
    sleep_until(next);
  }
}

// ---- the window and its frames ----

std::atomic<int> x_errors{0};
int count_x_error(Display*, XErrorEvent*) {
  ++x_errors;
  return 0;
}

// The topmost mapped, ordinary window of a useful size: on a private display
// with no window manager that is the program's main window.
Window find_window(Display* display) {
  Window root_return, parent;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root_return, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = count; i-- > 0 && !found;) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, children[i], &attributes)) continue;
    if (attributes.map_state == IsViewable && !attributes.override_redirect && attributes.width >= 320 &&
        attributes.height >= 240)
      found = children[i];
  }
  if (children) XFree(children);
  return found;
}

// Waits for the MapNotify of the program's main window. The connection
// listens before the program starts, so no map goes unseen; the time is
// taken when the event arrives.
class MapWatch {
 public:
  MapWatch() : display_(XOpenDisplay(nullptr)) {
    if (!display_) return;
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XSync(display_, False);
  }
  ~MapWatch() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (display_) XCloseDisplay(display_);
  }
  MapWatch(const MapWatch&) = delete;
  MapWatch& operator=(const MapWatch&) = delete;

  bool ok() const { return display_ != nullptr; }
  void start() {
    thread_ = std::thread([this] { watch(); });
  }
  // Nanoseconds on the monotonic clock, 0 until the window was mapped.
  std::int64_t mapped_at() const { return mapped_at_.load(); }

 private:
  void watch() {
    pollfd fd{ConnectionNumber(display_), POLLIN, 0};
    while (!stop_.load() && !mapped_at_.load()) {
      if (!XPending(display_) && poll(&fd, 1, 20) <= 0) continue;
      while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type != MapNotify || event.xmap.override_redirect) continue;
        const std::int64_t at = now_ns();
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display_, event.xmap.window, &attributes) && attributes.width >= 320 &&
            attributes.height >= 240) {
          mapped_at_ = at;
          break;
        }
      }
    }
  }

  Display* display_;
  std::atomic<bool> stop_{false};
  std::atomic<std::int64_t> mapped_at_{0};
  std::thread thread_;
};

struct Frame {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // 3 bytes a pixel
};

class Grabber {
 public:
  explicit Grabber(Display* display) : display_(display), shm_(XShmQueryExtension(display)) {}
  ~Grabber() { release(); }

  // The window's pixels, or nothing when it went away meanwhile.
  XImage* grab(Window window) {
    XWindowAttributes attributes;
    int errors = x_errors;
    if (!XGetWindowAttributes(display_, window, &attributes) || attributes.map_state != IsViewable) return nullptr;
    if (!shm_) {
      if (plain_) XDestroyImage(plain_);
      plain_ = XGetImage(display_, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
      XSync(display_, False);
      return x_errors == errors ? plain_ : nullptr;
    }
    if (!image_ || image_->width != attributes.width || image_->height != attributes.height) {
      release();
      image_ = XShmCreateImage(display_, attributes.visual, attributes.depth, ZPixmap, nullptr, &info_,
                               attributes.width, attributes.height);
      info_.shmid = shmget(IPC_PRIVATE, std::size_t(image_->bytes_per_line) * image_->height, IPC_CREAT | 0600);
      info_.shmaddr = image_->data = static_cast<char*>(shmat(info_.shmid, nullptr, 0));
      info_.readOnly = False;
      XShmAttach(display_, &info_);
      XSync(display_, False);
      shmctl(info_.shmid, IPC_RMID, nullptr);  // freed once both sides detach
    }
    bool ok = XShmGetImage(display_, window, image_, 0, 0, AllPlanes);
    XSync(display_, False);
    return ok && x_errors == errors ? image_ : nullptr;
  }

 private:
  void release() {
    if (image_) {
      XShmDetach(display_, &info_);
      XSync(display_, False);
      XDestroyImage(image_);
      shmdt(info_.shmaddr);
      image_ = nullptr;
    }
  }

  Display* display_;
  bool shm_;
  XShmSegmentInfo info_{};
  XImage* image_ = nullptr;
  XImage* plain_ = nullptr;
};

void pixel_rgb(const XImage* image, int x, int y, int rgb[3]) {
  unsigned long p;
  if (image->bits_per_pixel == 32 && image->byte_order == LSBFirst)
    p = reinterpret_cast<const std::uint32_t*>(image->data + std::size_t(y) * image->bytes_per_line)[x];
  else
    p = XGetPixel(const_cast<XImage*>(image), x, y);
  auto channel = [p](unsigned long mask) {
    if (!mask) return 0;
    int shift = __builtin_ctzl(mask);
    unsigned long max = mask >> shift;
    return int(((p & mask) >> shift) * 255 / max);
  };
  rgb[0] = channel(image->red_mask);
  rgb[1] = channel(image->green_mask);
  rgb[2] = channel(image->blue_mask);
}

struct Look {
  double background = 0;  // share of sampled pixels in the page's background colour
  int drawn = 0;          // sampled pixels away from the frame's most common colour
  std::uint64_t hash = 0;
};

bool near(const int a[3], const int b[3]) {
  constexpr int kTolerance = 6;
  return std::abs(a[0] - b[0]) <= kTolerance && std::abs(a[1] - b[1]) <= kTolerance &&
         std::abs(a[2] - b[2]) <= kTolerance;
}

// Every 4th pixel of every 4th row.
Look look_at(const XImage* image, const int bg[3]) {
  constexpr int kStep = 4;
  std::vector<std::uint32_t> samples;
  samples.reserve(std::size_t(image->width / kStep + 1) * (image->height / kStep + 1));
  std::unordered_map<std::uint32_t, int> counts;
  Look look;
  long background = 0;
  std::uint64_t hash = 1469598103934665603ull;
  for (int y = kStep / 2; y < image->height; y += kStep)
    for (int x = kStep / 2; x < image->width; x += kStep) {
      int c[3];
      pixel_rgb(image, x, y, c);
      if (near(c, bg)) ++background;
      std::uint32_t packed = std::uint32_t(c[0] << 16 | c[1] << 8 | c[2]);
      samples.push_back(packed);
      ++counts[packed];
      hash = (hash ^ packed) * 1099511628211ull;
    }
  if (samples.empty()) return look;
  std::uint32_t common = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                           return a.second < b.second;
                         })->first;
  const int mode[3] = {int(common >> 16), int(common >> 8 & 0xff), int(common & 0xff)};
  for (std::uint32_t packed : samples) {
    const int c[3] = {int(packed >> 16), int(packed >> 8 & 0xff), int(packed & 0xff)};
    if (!near(c, mode)) ++look.drawn;
  }
  look.background = double(background) / double(samples.size());
  look.hash = hash;
  return look;
}

// Something is drawn: a blank view, or a page that so far paints only its
// background, is one flat colour. (The web view shows nothing but one colour
// until the page's first frame.)
bool shows_page(const Look& look) { return look.drawn >= 32; }
// The page's own background colour covers a fair part of the window.
bool shows_background(const Look& look) { return look.background >= 0.25; }

Frame copy_frame(const XImage* image) {
  Frame frame{image->width, image->height, {}};
  frame.rgb.resize(std::size_t(image->width) * image->height * 3);
  std::uint8_t* out = frame.rgb.data();
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x) {
      int c[3];
      pixel_rgb(image, x, y, c);
      *out++ = std::uint8_t(c[0]);
      *out++ = std::uint8_t(c[1]);
      *out++ = std::uint8_t(c[2]);
    }
  return frame;
}

void write_ppm(const std::string& path, const Frame& frame) {
  if (frame.rgb.empty()) return;
  if (FILE* out = std::fopen(path.c_str(), "wb")) {
    std::fprintf(out, "P6\n%d %d\n255\n", frame.width, frame.height);
    std::fwrite(frame.rgb.data(), 1, frame.rgb.size(), out);
    std::fclose(out);
  }
}

// ---- ending the run ----

// Everything below the probe: the program, the web engine's processes, and
// any of them orphaned on the way (the probe is their subreaper).
std::vector<pid_t> descendants() {
  std::vector<pid_t> tree = process_tree(getpid());
  tree.erase(tree.begin());
  return tree;
}

void end_tree(pid_t group) {
  if (group > 0) kill(-group, SIGTERM);
  for (pid_t pid : descendants()) kill(pid, SIGTERM);
  std::int64_t deadline = now_ns() + 2'000'000'000;
  while (now_ns() < deadline) {
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    if (descendants().empty()) return;
    usleep(20'000);
  }
  for (pid_t pid : descendants()) kill(pid, SIGKILL);
  while (waitpid(-1, nullptr, 0) > 0) {
  }
}

bool parse(int argc, char** argv, Options& options) {
  int i = 1;
  auto number = [&](long& out) {
    if (i + 1 >= argc) return false;
    out = std::strtol(argv[++i], nullptr, 10);
    return out > 0;
  };
  for (; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--") {
      for (++i; i < argc; ++i) options.command.push_back(argv[i]);
      break;
    }
    bool ok = true;
    if (arg == "--after-ms")
      ok = number(options.after_ms);
    else if (arg == "--timeout-ms")
      ok = number(options.timeout_ms);
    else if (arg == "--poll-ms")
      ok = number(options.poll_ms);
    else if (arg == "--pss-ms")
      ok = number(options.pss_ms);
    else if (arg == "--background" && i + 1 < argc)
      ok = std::sscanf(argv[++i], "%d,%d,%d", &options.bg[0], &options.bg[1], &options.bg[2]) == 3;
    else if (arg == "--frames" && i + 1 < argc)
      options.frames = argv[++i];
    else if (arg == "--trace")
      options.trace = true;
    else if (arg == "--until-mapped")
      options.until_mapped = true;
    else
      ok = false;
    if (!ok) return false;
  }
  if (options.command.empty()) return false;
  options.command.push_back(nullptr);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: %s [--after-ms N] [--timeout-ms N] [--poll-ms N] [--pss-ms N] [--background R,G,B] "
                 "[--frames PREFIX] [--trace] [--until-mapped] -- program [args...]\n",
                 argv[0]);
    return 2;
  }
  XInitThreads();  // the map watch has a thread and a connection of its own
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "[bench_probe] cannot open the display\n");
    return 2;
  }
  XSetErrorHandler(count_x_error);
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  Grabber grabber(display);
  MapWatch map_watch;
  if (!map_watch.ok()) {
    std::fprintf(stderr, "[bench_probe] cannot open a second connection to the display\n");
    return 2;
  }
  map_watch.start();

  const std::int64_t start = now_ns();
  if (options.trace) std::fprintf(stderr, "[bench_probe] spawn at clock %.3f\n", double(start) / 1e6);
  pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);
    execvp(options.command[0], options.command.data());
    std::fprintf(stderr, "[bench_probe] cannot start %s: %s\n", options.command[0], std::strerror(errno));
    _exit(127);
  }
  if (child < 0) {
    std::fprintf(stderr, "[bench_probe] fork failed: %s\n", std::strerror(errno));
    return 2;
  }
  setpgid(child, child);

  std::atomic<bool> stop{false};
  MemoryPeak peak;
  std::thread memory(sample_memory, child, options.pss_ms, std::cref(stop), std::ref(peak));

  std::optional<double> window_ms, background_ms, paint_ms;
  std::string failure;
  Frame paint_frame, end_frame;
  Window window = 0;
  std::uint64_t last_hash = 0;
  int frames = 0;
  std::int64_t next = start;
  for (;;) {
    next += options.poll_ms * 1'000'000;
    sleep_until(next);
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) {
      failure = "the program ended (status " + std::to_string(status) + ")";
      child = 0;
      break;
    }
    const std::int64_t at = now_ns();
    if (options.until_mapped && map_watch.mapped_at()) break;
    if (paint_ms && ms_since(start, at) >= *paint_ms + double(options.after_ms)) break;
    if (ms_since(start, at) >= double(options.timeout_ms)) {
      failure = "the page did not show in time";
      break;
    }
    if (!window) {
      window = find_window(display);
      if (!window) continue;
      window_ms = ms_since(start, at);
    }
    XImage* image = grabber.grab(window);
    if (!image) {
      window = 0;
      continue;
    }
    ++frames;
    if (paint_ms) continue;
    Look look = look_at(image, options.bg);
    if (options.trace && look.hash != last_hash)
      std::fprintf(stderr, "[bench_probe] %8.1f ms  %dx%d  background %.3f  drawn %d\n", ms_since(start, at),
                   image->width, image->height, look.background, look.drawn);
    last_hash = look.hash;
    if (!background_ms && shows_background(look)) background_ms = ms_since(start, at);
    if (shows_page(look)) {
      paint_ms = ms_since(start, at);
      if (!options.frames.empty()) paint_frame = copy_frame(image);
    }
  }
  stop = true;
  memory.join();
  std::optional<double> mapped_ms;
  if (std::int64_t at = map_watch.mapped_at()) mapped_ms = ms_since(start, at);
  if (window && !options.frames.empty())
    if (XImage* image = grabber.grab(window)) end_frame = copy_frame(image);
  end_tree(child);
  if (!options.frames.empty()) {
    write_ppm(options.frames + "-paint.ppm", paint_frame);
    write_ppm(options.frames + "-end.ppm", end_frame);
  }

  auto ms = [](const std::optional<double>& value) {
    char text[32];
    if (!value) return std::string("-");
    std::snprintf(text, sizeof text, "%.1f", *value);
    return std::string(text);
  };
  std::string by_name;
  for (const auto& [name, kib] : peak.by_name) {
    std::string clean = name;
    std::replace(clean.begin(), clean.end(), ' ', '_');
    by_name += (by_name.empty() ? "" : ",") + clean + ":" + std::to_string(kib);
  }
  std::printf(
      "status=%s mapped_ms=%s window_ms=%s background_ms=%s paint_ms=%s peak_pss_kib=%ld peak_private_dirty_kib=%ld "
      "peak_by_process=%s "
      "processes=%d pss_samples=%d frames=%d\n",
      failure.empty() ? "ok" : "failed", ms(mapped_ms).c_str(), ms(window_ms).c_str(), ms(background_ms).c_str(),
      ms(paint_ms).c_str(), peak.total_kib, peak.dirty_kib, by_name.empty() ? "-" : by_name.c_str(), peak.max_processes,
      peak.samples, frames);
  std::fflush(stdout);
  if (!failure.empty()) std::fprintf(stderr, "[bench_probe] %s\n", failure.c_str());
  return failure.empty() ? 0 : 1;
}
