/*
 * Looks at a program's windows from outside, over an X connection of its own: it finds them by
 * process id and exact title, and reads their state, focus and pixels. Searches either walk the
 * window tree as it is now or, after record_maps(), go through the windows that were mapped since.
 * Windows may vanish between two requests, so the error handler swallows errors on this connection
 * and the methods treat a failed request as no match. Screenshots are converted to RGBA for saving
 * and for a rough check of their content.
 */
#include "shell/x_probe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unordered_set>

namespace qv::test {
namespace {

// An X error handler receives no user data, so the probe's connection is kept here for it. There
// is room for one probe at a time.
Display* g_probe_display = nullptr;
XErrorHandler g_previous_handler = nullptr;

// Windows come and go while the test looks at them; errors about them on
// the probe's connection are expected. Others go where they went before.
int on_x_error(Display* display, XErrorEvent* error) {
  if (display == g_probe_display) return 0;
  return g_previous_handler ? g_previous_handler(display, error) : 0;
}

// Moves the mask's bits down to bit 0 and scales them to 0..255. For mask 0xF800 and pixel 0x8000
// the shift is 11, the value 16 of 31, and the result 16 * 255 / 31 = 131. An empty mask gives 0.
std::uint8_t channel(unsigned long pixel, unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1)) mask >>= 1, ++shift;
  return std::uint8_t(mask ? ((pixel >> shift) & mask) * 255 / mask : 0);
}

}  // namespace

bool Screenshot::looks_like_a_page() const {
  std::unordered_set<std::uint32_t> colours;
  // The size_t factor makes the product wider than the 32-bit width and height.
  std::size_t dark = 0, light = 0, pixels = image.width * std::size_t{image.height};
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint8_t* p = &image.rgba[i * 4];
    colours.insert(std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]);
    // The weights add up to 1000, so luma stays within 0..255. Pure red gives 76 and counts as
    // dark; values from 96 to 160 count as neither.
    int luma = (299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000;
    if (luma < 96) ++dark;
    if (luma > 160) ++light;
  }
  // A blank or evenly filled window fails: it takes 64 colours, and one pixel in 2000 each for
  // dark and light. At 800 by 600 that is 240 pixels of each.
  return pixels > 0 && colours.size() >= 64 && dark * 2000 >= pixels && light * 2000 >= pixels;
}

std::string Screenshot::save(const std::string& dir, const std::string& name) const {
  std::error_code ignored;
  std::filesystem::create_directories(dir, ignored);
  auto png = fw::encode_png(image);
  // An empty path tells the caller that the image could not be encoded.
  if (!png) return {};
  std::filesystem::path path = std::filesystem::path(dir) / name;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
  return path.string();
}

XProbe::XProbe() {
  display_ = XOpenDisplay(nullptr);
  // Without a display the rest is left unset. The query methods use display_ without a test, so
  // they need an open one.
  if (!display_) return;
  g_probe_display = display_;
  g_previous_handler = XSetErrorHandler(on_x_error);
  pid_atom_ = XInternAtom(display_, "_NET_WM_PID", False);
  name_atom_ = XInternAtom(display_, "_NET_WM_NAME", False);
  utf8_atom_ = XInternAtom(display_, "UTF8_STRING", False);
}

XProbe::~XProbe() {
  if (!display_) return;
  // Errors still on their way arrive during this sync, while the probe's handler is in place to
  // swallow them.
  XSync(display_, False);
  XSetErrorHandler(g_previous_handler);
  XCloseDisplay(display_);
  g_probe_display = nullptr;
}

std::vector<XWindowId> XProbe::windows_of(pid_t pid, const std::string& title) {
  std::vector<XWindowId> found;
  collect(DefaultRootWindow(display_), pid, title, found);
  return found;
}

// The minimum size passes over smaller windows that share the process and title. The first match
// in tree order is taken.
std::optional<XWindowId> XProbe::window_of(pid_t pid, const std::string& title, int min_width, int min_height) {
  for (XWindowId window : windows_of(pid, title)) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display_, window, &attributes) && attributes.width >= min_width &&
        attributes.height >= min_height)
      return window;
  }
  return std::nullopt;
}

bool XProbe::viewable(XWindowId window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display_, window, &attributes) && attributes.map_state == IsViewable;
}

void XProbe::record_maps() {
  // Reports maps of the root's direct children from now on, so this has to run before the windows
  // of interest appear. The sync makes sure the server has the request by the time it returns.
  XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
  XSync(display_, False);
}

std::vector<XWindowId> XProbe::mapped_windows_of(pid_t pid, const std::string& title) {
  // Brings in events the server has already sent, so the loop below drains them without blocking.
  XSync(display_, False);
  while (XPending(display_)) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == MapNotify) mapped_.push_back(event.xmap.window);
  }
  std::vector<XWindowId> found;
  // Owner and title are read afresh on each call, as they may be set after the map. Windows gone
  // by now drop out, and one mapped twice is listed twice.
  for (XWindowId window : mapped_)
    if (owner_pid(window) == pid && title_of(window) == title) found.push_back(window);
  return found;
}

// Accepts either of two signals: the urgency flag in the window's hints, or the attention atom in
// its _NET_WM_STATE list.
bool XProbe::demands_attention(XWindowId window) {
  bool urgent = false;
  if (XWMHints* hints = XGetWMHints(display_, window)) {
    urgent = hints->flags & XUrgencyHint;
    XFree(hints);
  }
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  Atom demands = XInternAtom(display_, "_NET_WM_STATE_DEMANDS_ATTENTION", False);
  if (XGetWindowProperty(display_, window, XInternAtom(display_, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM, &type,
                         &format, &items, &after, &data) == Success &&
      data && format == 32) {
    const long* atoms = reinterpret_cast<const long*>(data);  // format 32 comes as long
    for (unsigned long i = 0; i < items; ++i) urgent = urgent || Atom(atoms[i]) == demands;
  }
  if (data) XFree(data);
  return urgent;
}

void XProbe::request_close(XWindowId window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = long(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With no event mask the message goes to the client that created the window, which decides for
  // itself whether to close.
  XSendEvent(display_, window, False, NoEventMask, &event);
  XFlush(display_);
}

XWindowId XProbe::focus() {
  Window focused = 0;
  int revert = 0;
  XGetInputFocus(display_, &focused, &revert);
  // This may be None or PointerRoot instead of a real window.
  return focused;
}

void XProbe::focus_root() {
  XSetInputFocus(display_, PointerRoot, RevertToPointerRoot, CurrentTime);
  XSync(display_, False);
}

std::optional<Screenshot> XProbe::capture(XWindowId window) {
  XWindowAttributes attributes;
  // XGetImage fails on a window that is not viewable, so such windows are turned away first.
  if (!XGetWindowAttributes(display_, window, &attributes) || attributes.map_state != IsViewable) return std::nullopt;
  XImage* ximage =
      XGetImage(display_, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
  if (!ximage) return std::nullopt;
  Screenshot shot;
  shot.image.width = std::uint32_t(attributes.width);
  shot.image.height = std::uint32_t(attributes.height);
  shot.image.rgba.reserve(shot.image.width * std::size_t{shot.image.height} * 4);
  for (int y = 0; y < attributes.height; ++y)
    for (int x = 0; x < attributes.width; ++x) {
      unsigned long pixel = XGetPixel(ximage, x, y);
      // The image's own masks say where each colour sits in the pixel. Alpha is fixed at 255, so
      // the picture is opaque.
      shot.image.rgba.insert(shot.image.rgba.end(),
                             {channel(pixel, ximage->red_mask), channel(pixel, ximage->green_mask),
                              channel(pixel, ximage->blue_mask), 255});
    }
  XDestroyImage(ximage);
  return shot;
}

// Checks the window itself, then goes down through its children even after a match, so nested
// windows with the same owner and title are found too.
void XProbe::collect(XWindowId window, pid_t pid, const std::string& title, std::vector<XWindowId>& found) {
  if (owner_pid(window) == pid && title_of(window) == title) found.push_back(window);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display_, window, &root, &parent, &children, &count)) return;
  for (unsigned i = 0; i < count; ++i) collect(children[i], pid, title, found);
  if (children) XFree(children);
}

// Gives -1 when the property is missing or has another type, as the server then returns no items.
long XProbe::owner_pid(XWindowId window) {
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  long pid = -1;
  if (XGetWindowProperty(display_, window, pid_atom_, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                         &data) == Success &&
      data && items == 1 && format == 32)
    pid = *reinterpret_cast<long*>(data);  // format 32 comes as long
  if (data) XFree(data);
  return pid;
}

std::string XProbe::title_of(XWindowId window) {
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  std::string text;
  // The length counts 32-bit units, so at most 1024 bytes are read and a longer title is cut. A
  // window without this property has the title "".
  if (XGetWindowProperty(display_, window, name_atom_, 0, 256, False, utf8_atom_, &type, &format, &items, &after,
                         &data) == Success &&
      data && format == 8)
    text.assign(reinterpret_cast<char*>(data), items);
  if (data) XFree(data);
  return text;
}

}  // namespace qv::test
