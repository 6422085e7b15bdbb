/*
 * Captures screens and windows from an X server over one Xlib connection per backend.
 * openX11Backend reads DISPLAY, opens the connection and hands it to X11Backend, which closes it
 * on destruction. displays lists RandR monitors or the single screen, and windows lists the EWMH
 * client list or the root's children. Both capture methods go through grab, which tries MIT-SHM
 * via SharedSegment and falls back to XGetImage, then through view, which yields blue, green, red,
 * unused bytes. Every returned ImageView points into memory the backend owns, so the next capture
 * may overwrite or free it.
 */
#include "capture/x11/x11_backend.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "capture/edid.h"
#include "capture/x11/x11_error_trap.h"

namespace kavrim::capture::x11 {
namespace {

// One line per reason and process: the front end may list sources every few seconds.
void logOnce(std::atomic<bool>& logged, const std::string& message) {
  // exchange returns the previous value, so only the first caller to set the flag prints, even
  // when several threads race.
  if (!logged.exchange(true)) std::cerr << "kavrim: capture: " << message << "\n";
}

std::atomic<bool> logged_no_display{false};
std::atomic<bool> logged_open_failed{false};
std::atomic<bool> logged_no_shm{false};
std::atomic<bool> logged_xwayland{false};

// Reads a whole property of 32-bit items; empty when it is missing or of another type.
std::vector<unsigned long> readLongs(Display* display, Window window, Atom property, Atom type, bool* present) {
  Atom actual_type = None;
  int actual_format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> values;
  if (present != nullptr) *present = false;
  // The length is counted in 32-bit units, so up to 1<<20 items are read; remaining reports
  // anything beyond that.
  if (XGetWindowProperty(display, window, property, 0, 1 << 20, False, type, &actual_type, &actual_format, &count,
                         &remaining, &data) != Success) {
    return values;
  }
  // A property of another type or format must not be read as longs, so both the type and the
  // 32-bit format are checked.
  if (actual_type == type && actual_format == 32 && data != nullptr) {
    // Xlib hands 32-bit items back as longs.
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    values.assign(items, items + count);
    if (present != nullptr) *present = true;
  }
  if (data != nullptr) XFree(data);
  return values;
}

// Owns one System V shared-memory segment mapped here and attached in the X server. The destructor
// passes no display, so it only unmaps locally; X11Backend's destructor releases with the display
// first so the server detaches too.
class SharedSegment {
 public:
  ~SharedSegment() { release(nullptr); }

  void release(Display* display) {
    if (!attached_) return;
    if (display != nullptr) XShmDetach(display, &info_);
    shmdt(info_.shmaddr);
    attached_ = false;
    size_ = 0;
  }

  // A segment of at least the size, attached on both sides; false when the server cannot share memory.
  bool ensure(Display* display, std::size_t size) {
    // A segment that is large enough is kept, so the size only grows across captures.
    if (attached_ && size_ >= size) return true;
    release(display);
    // Cleared so nothing from the released segment survives into a failed attempt.
    std::memset(&info_, 0, sizeof info_);
    info_.shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (info_.shmid < 0) return false;
    info_.shmaddr = static_cast<char*>(shmat(info_.shmid, nullptr, 0));
    // shmat signals failure with -1; the segment is attached nowhere yet, so removing it here
    // frees it.
    if (info_.shmaddr == reinterpret_cast<char*>(-1)) {
      shmctl(info_.shmid, IPC_RMID, nullptr);
      return false;
    }
    info_.readOnly = False;
    // The server may reject the attach with an X error rather than a failed return, which the trap
    // reports.
    ErrorTrap trap(display);
    const bool ok = XShmAttach(display, &info_) != 0;
    const bool failed = trap.failed() || !ok;
    // Marked for removal now: the segment goes away once both sides have detached, even after a crash.
    shmctl(info_.shmid, IPC_RMID, nullptr);
    // IPC_RMID is already set, so dropping the local mapping is enough for the segment to
    // disappear.
    if (failed) {
      shmdt(info_.shmaddr);
      return false;
    }
    attached_ = true;
    size_ = size;
    return true;
  }

  XShmSegmentInfo* info() { return &info_; }

 private:
  XShmSegmentInfo info_{};
  bool attached_ = false;
  std::size_t size_ = 0;
};

// Takes ownership of the connection it is given. It keeps one XImage and two pixel buffers between
// captures, so repeated grabs of the same size reuse their memory.
class X11Backend final : public CaptureBackend {
 public:
  explicit X11Backend(Display* display) : display_(display), root_(DefaultRootWindow(display)) {
    registerDisplay(display_);
    net_client_list_ = XInternAtom(display_, "_NET_CLIENT_LIST", False);
    net_wm_name_ = XInternAtom(display_, "_NET_WM_NAME", False);
    utf8_string_ = XInternAtom(display_, "UTF8_STRING", False);
    net_wm_state_ = XInternAtom(display_, "_NET_WM_STATE", False);
    net_wm_state_hidden_ = XInternAtom(display_, "_NET_WM_STATE_HIDDEN", False);
    wm_state_ = XInternAtom(display_, "WM_STATE", False);
    int major = 0, minor = 0;
    Bool pixmaps = False;
    // This only shows that MIT-SHM exists; whether memory can really be shared is learnt on the
    // first shared grab, which clears use_shm_ if not.
    use_shm_ = XShmQueryVersion(display_, &major, &minor, &pixmaps) != 0;
    int event_base = 0, error_base = 0;
    // XRRGetMonitors needs RandR 1.5. XRRQueryVersion overwrites the major and minor numbers left
    // by the SHM query, so a server at 1.4 gives false, while 1.5 or 2.0 gives true.
    has_randr_ = XRRQueryExtension(display_, &event_base, &error_base) != 0 &&
                 XRRQueryVersion(display_, &major, &minor) != 0 && (major > 1 || (major == 1 && minor >= 5));
  }

  ~X11Backend() override {
    // The image must go before the segment its pixels live in. XSync makes the server handle the
    // detach before the connection is unregistered and closed.
    dropImage();
    segment_.release(display_);
    XSync(display_, False);
    unregisterDisplay(display_);
    XCloseDisplay(display_);
  }

  X11Backend(const X11Backend&) = delete;
  X11Backend& operator=(const X11Backend&) = delete;

  std::optional<std::vector<DisplayInfo>> displays() override {
    std::vector<DisplayInfo> list;
    if (!has_randr_) {
      // Without RandR the X screen is the one display, and it has no name of its own.
      const Screen* screen = DefaultScreenOfDisplay(display_);
      list.push_back({"", 0, 0, static_cast<std::uint32_t>(screen->width), static_cast<std::uint32_t>(screen->height)});
      return list;
    }
    int count = 0;
    // True requests active monitors only; a null result is reported as nullopt, unlike an empty
    // list.
    XRRMonitorInfo* monitors = XRRGetMonitors(display_, root_, True, &count);
    if (monitors == nullptr) return std::nullopt;
    for (int i = 0; i < count; ++i) {
      const XRRMonitorInfo& monitor = monitors[i];
      // The EDID product name comes first, with the monitor's atom name as the fallback; a monitor
      // with neither stays unnamed.
      std::string name = monitor.noutput > 0 ? productName(monitor.outputs[0]) : "";
      if (name.empty() && monitor.name != None) {
        if (char* text = XGetAtomName(display_, monitor.name)) {
          name = text;
          XFree(text);
        }
      }
      list.push_back({name, monitor.x, monitor.y, static_cast<std::uint32_t>(monitor.width),
                      static_cast<std::uint32_t>(monitor.height)});
    }
    XRRFreeMonitors(monitors);
    return list;
  }

  std::optional<std::vector<WindowInfo>> windows() override {
    // The trap spans the whole scan because any window may be destroyed between listing and
    // querying it.
    ErrorTrap trap(display_);
    bool have_client_list = false;
    std::vector<unsigned long> ids = readLongs(display_, root_, net_client_list_, XA_WINDOW, &have_client_list);
    if (!have_client_list) {
      // No EWMH window manager (a bare X server, as under Xvfb): the top-level windows are the root's
      // children, bottom to top.
      Window root_return = 0, parent_return = 0;
      Window* children = nullptr;
      unsigned int count = 0;
      if (XQueryTree(display_, root_, &root_return, &parent_return, &children, &count) == 0) return std::nullopt;
      ids.assign(children, children + count);
      if (children != nullptr) XFree(children);
    }
    std::vector<WindowInfo> list;
    for (const unsigned long id : ids) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(display_, id, &attributes) == 0) continue;  // gone since the list was read
      // Raw root children include input-only and override-redirect windows such as menus and
      // tooltips, which are not user windows. The EWMH client list holds only managed windows.
      if (!have_client_list && (attributes.c_class != InputOutput || attributes.override_redirect)) continue;
      WindowInfo info;
      info.id = static_cast<std::uint32_t>(id);
      info.title = title(id);
      info.width = static_cast<std::uint32_t>(attributes.width);
      info.height = static_cast<std::uint32_t>(attributes.height);
      // A window is minimized when it is marked hidden (EWMH) or iconic (ICCCM). Without a window
      // manager, an unmapped child also counts as minimized.
      info.minimized = isHidden(id) || (!have_client_list && attributes.map_state != IsViewable);
      list.push_back(std::move(info));
    }
    trap.failed();  // errors from windows that vanished mid-scan are expected and already skipped
    return list;
  }

  std::optional<ImageView> captureDisplay(const DisplayInfo& display) override {
    // Monitor rectangles are in root coordinates, so a display is grabbed as a region of the root
    // window with the screen's default visual and depth.
    return grab(root_, DefaultVisual(display_, DefaultScreen(display_)),
                DefaultDepth(display_, DefaultScreen(display_)), display.x, display.y, display.width, display.height);
  }

  std::optional<ImageView> captureWindow(std::uint32_t window_id) override {
    ErrorTrap trap(display_);
    XWindowAttributes attributes;
    // An unmapped window has no contents to read, so it is refused before any coordinates are
    // computed.
    if (XGetWindowAttributes(display_, window_id, &attributes) == 0 || attributes.map_state != IsViewable) {
      trap.failed();
      return std::nullopt;
    }
    int root_x = 0, root_y = 0;
    Window child = 0;
    // The window's origin in root coordinates lets it be clipped against the screen.
    XTranslateCoordinates(display_, window_id, root_, 0, 0, &root_x, &root_y, &child);
    Window root_return = 0;
    int ignored_x = 0, ignored_y = 0;
    unsigned int root_width = 0, root_height = 0, border = 0, depth = 0;
    // The root's size is the screen's bounds; failures here surface only through the trap check
    // below.
    XGetGeometry(display_, root_, &root_return, &ignored_x, &ignored_y, &root_width, &root_height, &border, &depth);
    if (trap.failed()) return std::nullopt;

    const int width = attributes.width, height = attributes.height;
    // Example: an 800x600 window at root (-100, 50) on a 1920x1080 screen gives left 0, top 50,
    // right 700, bottom 650. So 700x600 pixels are read from window offset (100, 0).
    const int left = std::max(root_x, 0), top = std::max(root_y, 0);
    const int right = std::min(root_x + width, static_cast<int>(root_width));
    const int bottom = std::min(root_y + height, static_cast<int>(root_height));
    // A window wholly off screen has no visible part.
    if (right <= left || bottom <= top) return std::nullopt;
    if (left == root_x && top == root_y && right - left == width && bottom - top == height) {
      return grab(window_id, attributes.visual, attributes.depth, 0, 0, width, height);
    }
    // Partly off screen: X refuses to read outside the screen, so the visible part is placed on a black
    // frame of the window's full size.
    const auto part = grab(window_id, attributes.visual, attributes.depth, left - root_x, top - root_y,
                           static_cast<std::uint32_t>(right - left), static_cast<std::uint32_t>(bottom - top));
    if (!part) return std::nullopt;
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    // The frame is zero-filled so the uncovered area is black, with 4 bytes per pixel to match
    // view's layout. The part's stride may exceed its width times 4, so rows are copied one at a
    // time.
    composed_.assign(stride * height, 0);
    for (std::uint32_t row = 0; row < part->height; ++row) {
      // Each row of the part lands at row top - root_y + row and column left - root_x; in the
      // example above that is rows 0 to 599 from column 100.
      std::memcpy(composed_.data() + (top - root_y + row) * stride + static_cast<std::size_t>(left - root_x) * 4,
                  part->pixels + row * part->stride, static_cast<std::size_t>(part->width) * 4);
    }
    return ImageView{composed_.data(), static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), stride};
  }

 private:
  // The product name from the monitor's EDID, which is what people know their screens by ("HDMI-1" is not).
  std::string productName(RROutput output) {
    // Interned on first use, since only the RandR path needs it.
    if (edid_ == None) edid_ = XInternAtom(display_, RR_PROPERTY_RANDR_EDID, False);
    Atom actual_type = None;
    int actual_format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    // 64 units of 32 bits are 256 bytes, enough for the 128-byte EDID base block and one
    // extension.
    if (XRRGetOutputProperty(display_, output, edid_, 0, 64, False, False, AnyPropertyType, &actual_type,
                             &actual_format, &count, &remaining, &data) != Success) {
      return "";
    }
    std::string name;
    if (data != nullptr && actual_format == 8) name = monitorNameFromEdid({data, data + count});
    if (data != nullptr) XFree(data);
    return name;
  }

  std::string title(Window window) {
    // _NET_WM_NAME as UTF8_STRING is preferred; WM_NAME is the fallback for programs that set only
    // the ICCCM name.
    if (auto utf8 = readText(window, net_wm_name_, utf8_string_)) return *utf8;
    XTextProperty property;
    if (XGetWMName(display_, window, &property) == 0 || property.value == nullptr) return "";
    std::string text;
    char** list = nullptr;
    int count = 0;
    // Converts STRING (Latin-1) and COMPOUND_TEXT titles to UTF-8.
    if (Xutf8TextPropertyToTextList(display_, &property, &list, &count) >= Success && count > 0 && list != nullptr) {
      text = list[0];
    }
    if (list != nullptr) XFreeStringList(list);
    XFree(property.value);
    return text;
  }

  std::optional<std::string> readText(Window window, Atom property, Atom type) {
    Atom actual_type = None;
    int actual_format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, window, property, 0, 1 << 16, False, type, &actual_type, &actual_format, &count,
                           &remaining, &data) != Success) {
      return std::nullopt;
    }
    std::optional<std::string> text;
    if (actual_type == type && actual_format == 8 && data != nullptr) {
      // For 8-bit items count is a byte count, so the title is taken at its exact length without
      // needing a terminator.
      text.emplace(reinterpret_cast<const char*>(data), count);
    }
    if (data != nullptr) XFree(data);
    return text;
  }

  bool isHidden(Window window) {
    const auto states = readLongs(display_, window, net_wm_state_, XA_ATOM, nullptr);
    if (std::find(states.begin(), states.end(), net_wm_state_hidden_) != states.end()) return true;
    // WM_STATE is typed with its own atom; its first item is the ICCCM state.
    const auto wm_state = readLongs(display_, window, wm_state_, wm_state_, nullptr);
    return !wm_state.empty() && wm_state[0] == IconicState;
  }

  void dropImage() {
    if (image_ == nullptr) return;
    if (image_is_shared_) image_->data = nullptr;  // the pixels belong to the shared segment
    XDestroyImage(image_);
    image_ = nullptr;
  }

  std::optional<ImageView> grab(Drawable drawable, Visual* visual, int depth, int x, int y, std::uint32_t width,
                                std::uint32_t height) {
    if (width == 0 || height == 0) return std::nullopt;
    // When the shared path fails, including the failure that switches SHM off, the same request is
    // retried over the socket below.
    if (use_shm_ && grabShared(drawable, visual, depth, x, y, width, height)) return view();
    // A shared image's buffer belongs to the segment and cannot be reused by XGetImage, so any
    // previous image is dropped.
    dropImage();
    ErrorTrap trap(display_);
    image_ = XGetImage(display_, drawable, x, y, width, height, AllPlanes, ZPixmap);
    image_is_shared_ = false;
    if (trap.failed() || image_ == nullptr) {
      dropImage();
      return std::nullopt;
    }
    return view();
  }

  bool grabShared(Drawable drawable, Visual* visual, int depth, int x, int y, std::uint32_t width,
                  std::uint32_t height) {
    // A shared image is reused only when its size, depth and visual match, so repeated captures of
    // one window or display skip re-creation.
    if (image_ == nullptr || !image_is_shared_ || image_->width != static_cast<int>(width) ||
        image_->height != static_cast<int>(height) || image_->depth != depth || shared_visual_ != visual) {
      dropImage();
      // The image is created without data first, so bytes_per_line is known before the segment is
      // sized; the segment address is attached afterwards.
      image_ = XShmCreateImage(display_, visual, depth, ZPixmap, nullptr, segment_.info(), width, height);
      if (image_ == nullptr) return false;
      image_is_shared_ = true;
      shared_visual_ = visual;
      // Example: a 1920x1080 image with 7680 bytes per line needs 8,294,400 bytes.
      const auto size = static_cast<std::size_t>(image_->bytes_per_line) * height;
      if (!segment_.ensure(display_, size)) {
        logOnce(logged_no_shm, "shared memory with the X server is unavailable; reading pixels over the socket");
        // SHM stays off for the life of this backend, so later grabs go straight to XGetImage.
        use_shm_ = false;
        dropImage();
        return false;
      }
      image_->data = segment_.info()->shmaddr;
    }
    ErrorTrap trap(display_);
    const bool ok = XShmGetImage(display_, drawable, image_, x, y, AllPlanes) != 0;
    return !trap.failed() && ok;
  }

  // The image as blue, green, red, unused bytes: as is for the usual 24/32-bit visuals, converted otherwise.
  ImageView view() {
    const XImage& image = *image_;
    // Native means each pixel is a little-endian 32-bit word 0x00RRGGBB, whose bytes in memory are
    // already blue, green, red, unused.
    const bool native = image.bits_per_pixel == 32 && image.byte_order == LSBFirst && image.red_mask == 0xff0000 &&
                        image.green_mask == 0xff00 && image.blue_mask == 0xff;
    const auto width = static_cast<std::uint32_t>(image.width), height = static_cast<std::uint32_t>(image.height);
    if (native) {
      return {reinterpret_cast<const std::uint8_t*>(image.data), width, height,
              static_cast<std::size_t>(image.bytes_per_line)};
    }
    converted_.resize(static_cast<std::size_t>(width) * height * 4);
    // Scales a masked field to 0..255. For a 565 red mask 0xf800, shift is 11 and max is 31: a raw
    // 31 gives 255, and a raw 16 gives 16*255/31 = 131.
    const auto channel = [](unsigned long pixel, unsigned long mask) -> std::uint8_t {
      if (mask == 0) return 0;
      const int shift = __builtin_ctzl(mask);
      const unsigned long max = mask >> shift;
      return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255 / max);
    };
    for (std::uint32_t y = 0; y < height; ++y) {
      for (std::uint32_t x = 0; x < width; ++x) {
        const unsigned long pixel = XGetPixel(image_, static_cast<int>(x), static_cast<int>(y));
        std::uint8_t* out = converted_.data() + (static_cast<std::size_t>(y) * width + x) * 4;
        out[0] = channel(pixel, image.blue_mask);
        out[1] = channel(pixel, image.green_mask);
        out[2] = channel(pixel, image.red_mask);
        out[3] = 0;
      }
    }
    return {converted_.data(), width, height, static_cast<std::size_t>(width) * 4};
  }

  Display* display_;
  Window root_;
  Atom net_client_list_ = None, net_wm_name_ = None, utf8_string_ = None;
  Atom net_wm_state_ = None, net_wm_state_hidden_ = None, wm_state_ = None, edid_ = None;
  bool use_shm_ = false;
  bool has_randr_ = false;
  SharedSegment segment_;
  // The last grabbed image; image_is_shared_ tells whether its pixels belong to segment_, and
  // shared_visual_ records the visual a shared image was made for.
  XImage* image_ = nullptr;
  bool image_is_shared_ = false;
  Visual* shared_visual_ = nullptr;
  // These are separate buffers because, in a partial window capture, the grabbed part may point
  // into converted_ while composed_ is being filled.
  std::vector<std::uint8_t> converted_;
  std::vector<std::uint8_t> composed_;
};

}  // namespace

std::unique_ptr<CaptureBackend> openX11Backend() {
  const char* name = std::getenv("DISPLAY");
  // An empty DISPLAY counts as unset.
  if (name == nullptr || *name == '\0') {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    logOnce(logged_no_display, wayland != nullptr && *wayland != '\0'
                                   ? "Wayland session without an X server (DISPLAY is not set); screens and "
                                     "windows cannot be captured, so none are offered"
                                   : "no X server (DISPLAY is not set); screens and windows cannot be captured");
    return nullptr;
  }
  Display* display = XOpenDisplay(name);
  if (display == nullptr) {
    logOnce(logged_open_failed, std::string("cannot connect to the X server ") + name + "; nothing can be captured");
    return nullptr;
  }
  // WAYLAND_DISPLAY set alongside a working DISPLAY means the X server is XWayland.
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (wayland != nullptr && *wayland != '\0') {
    logOnce(logged_xwayland,
            "Wayland session: capturing through XWayland, which sees only the windows of X11 "
            "programs; Wayland windows and screens may come out black");
  }
  // The backend takes ownership of the connection and closes it when destroyed.
  return std::make_unique<X11Backend>(display);
}

}  // namespace kavrim::capture::x11
