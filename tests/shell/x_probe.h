// The X server seen from a connection of the test's own: a program's
// windows, whether they are on screen, a close request, a screenshot.
// Free of X11 headers, whose macros (None, Status, Bool) clash with others.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/image.h"

struct _XDisplay;

namespace qv::test {

using XWindowId = unsigned long;

struct Screenshot {
  fw::Image image;  // RGBA, opaque

  // A page rather than an empty or single-coloured window: many colours,
  // and both dark (text, marks) and light pixels in more than a sprinkle.
  bool looks_like_a_page() const;
  // Writes it as PNG into `dir` (created when missing); the path, or "".
  std::string save(const std::string& dir, const std::string& name) const;
};

class XProbe {
 public:
  XProbe();
  ~XProbe();
  XProbe(const XProbe&) = delete;
  XProbe& operator=(const XProbe&) = delete;

  bool ok() const { return display_ != nullptr; }

  // Every window, at any depth, whose _NET_WM_PID is `pid` and whose
  // _NET_WM_NAME is `title`.
  std::vector<XWindowId> windows_of(pid_t pid, const std::string& title);
  // Of those, the first at least `min_width` x `min_height` in size.
  std::optional<XWindowId> window_of(pid_t pid, const std::string& title, int min_width, int min_height);
  bool viewable(XWindowId window);
  // From now on, notes every top-level window the X server maps, however
  // briefly it stays on screen.
  void record_maps();
  // Of the windows mapped since record_maps(), those of `pid` titled `title`
  // (windows destroyed meanwhile are not told apart and left out).
  std::vector<XWindowId> mapped_windows_of(pid_t pid, const std::string& title);
  // Whether the window asks for the user's attention: the urgency flag in
  // its WM_HINTS, or _NET_WM_STATE_DEMANDS_ATTENTION in its state.
  bool demands_attention(XWindowId window);
  // What a title bar's close button makes the window manager send.
  void request_close(XWindowId window);
  // The window with the keyboard focus (0 for none, 1 for the pointer's
  // root), and taking it away from every window.
  XWindowId focus();
  void focus_root();
  // The window's contents while it is viewable.
  std::optional<Screenshot> capture(XWindowId window);

 private:
  void collect(XWindowId window, pid_t pid, const std::string& title, std::vector<XWindowId>& found);
  long owner_pid(XWindowId window);
  std::string title_of(XWindowId window);

  _XDisplay* display_ = nullptr;
  std::vector<XWindowId> mapped_;
  unsigned long pid_atom_ = 0, name_atom_ = 0, utf8_atom_ = 0;
};

}  // namespace qv::test
