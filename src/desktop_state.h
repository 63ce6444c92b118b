#pragma once

#include <atomic>

namespace qv {

// The shell's one piece of shared mutable state, managed by the framework.
// Focusing the window (main thread) asks a running tray flash (worker) to
// stop; the flash loop alone owns `flash_running`. Sequentially consistent.
struct DesktopState {
  std::atomic<bool> stop_flash{false};
  std::atomic<bool> flash_running{false};
};

}  // namespace qv
