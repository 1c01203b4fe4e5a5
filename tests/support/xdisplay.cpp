/*
 * Finds, inspects and drives other programs' X11 windows over one Xlib connection, which the
 * constructor opens and the destructor closes. Searches either filter the root's direct children
 * with a caller's test or walk the whole window tree. Keys, clicks and close requests go out as
 * synthetic events through XSendEvent, while MovePointer warps the real pointer. A window may
 * vanish between two requests, so X errors are swallowed and a failed request shows as a zero or
 * empty result. The requests use the connection without testing it, so callers check IsOpen first.
 */
#include "support/xdisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
// The resource mask of the connection, which tells a window's client by its id.
#include <X11/Xlibint.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace {

// A property that is not set makes XGetTextProperty return zero, and the loop goes on to the next
// name. A window without either, or one already gone, has an empty title.
std::string Title(Display* display, Window window) {
  // The UTF-8 title of newer programs, else the older one.
  for (const char* property : {"_NET_WM_NAME", "WM_NAME"}) {
    XTextProperty text{};
    if (XGetTextProperty(display, window, &text, XInternAtom(display, property, False)) && text.value) {
      // The text is copied before XFree gives Xlib's buffer back.
      std::string title(reinterpret_cast<const char*>(text.value), text.nitems);
      XFree(text.value);
      return title;
    }
  }
  return std::string();
}

// Another program's window may go while it is looked at: the request fails, and Xlib's own handler
// would end the test program.
int IgnoreError(Display*, XErrorEvent*) {
  // Xlib ignores this value. The call that failed still tells its caller through its own return
  // value.
  return 0;
}

// Every window under that one, at any depth, with whether it is shown.
void CollectWindows(Display* display, Window window, std::vector<std::pair<Window, bool>>* found) {
  // The walk lists a window before its descendants and leaves out the window it starts from.
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes attributes{};
    // A window destroyed since the query is skipped together with its subtree.
    if (!XGetWindowAttributes(display, children[i], &attributes)) continue;
    // IsViewable also needs every ancestor to be mapped, so a mapped child of a hidden window
    // counts as not shown.
    found->emplace_back(children[i], attributes.map_state == IsViewable);
    CollectWindows(display, children[i], found);
  }
  // The list belongs to the caller and is null when the window has no children.
  if (children) XFree(children);
}

}  // namespace

// The error handler is one for the whole process, so the former one is kept for the destructor to
// put back. The cast to a plain function pointer spares the header Xlib's types.
XDisplay::XDisplay()
    : mDisplay(XOpenDisplay(nullptr)),
      mFormerErrorHandler(reinterpret_cast<void (*)()>(XSetErrorHandler(&IgnoreError))) {}

XDisplay::~XDisplay() {
  // Closing comes first because it can still bring in errors of earlier requests, which must meet
  // the ignoring handler.
  if (mDisplay) XCloseDisplay(mDisplay);
  XSetErrorHandler(reinterpret_cast<XErrorHandler>(mFormerErrorHandler));
}

// The title must match exactly. XQueryTree lists siblings from the bottom of the stack up, so of
// several matches the lowest one is returned.
unsigned long XDisplay::FindWindow(const std::string& title) const {
  const std::vector<unsigned long> windows =
      ShownWindows([&](unsigned long window) { return Title(mDisplay, window) == title; });
  return windows.empty() ? 0 : windows.front();
}

std::vector<unsigned long> XDisplay::WindowsOf(pid_t pid) const {
  // Looked up once here, since interning the atom for each window could cost a round trip each
  // time.
  const Atom property = XInternAtom(mDisplay, "_NET_WM_PID", False);
  return ShownWindows([&](unsigned long window) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* value = nullptr;
    // A missing property also returns Success, but with no items and format 0, so success alone
    // does not prove that there is a process id to compare.
    const bool read = XGetWindowProperty(mDisplay, window, property, 0, 1, False, XA_CARDINAL, &type, &format,
                                         &items, &left, &value) == Success;
    // Xlib hands 32-bit items as longs.
    const bool of = read && value && format == 32 && items == 1 &&
                    *reinterpret_cast<const unsigned long*>(value) == static_cast<unsigned long>(pid);
    if (value) XFree(value);
    return of;
  });
}

std::vector<unsigned long> XDisplay::WindowsOfOnceShown(pid_t pid) const {
  std::vector<unsigned long> windows = WindowsOf(pid);
  // The first look comes before any wait; then 600 polls of 100 ms make up the minute.
  for (int poll = 0; poll < 600 && windows.empty(); ++poll) {
    usleep(100000);
    windows = WindowsOf(pid);
  }
  return windows;
}

// Looks at direct children of the root only, so a window that a window manager has put in a frame
// is not reached here, though the frame is. The test runs for viewable windows only, which saves
// its requests for the others.
std::vector<unsigned long> XDisplay::ShownWindows(const std::function<bool(unsigned long)>& wanted) const {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(mDisplay, DefaultRootWindow(mDisplay), &root, &parent, &children, &count)) return {};
  std::vector<unsigned long> found;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(mDisplay, children[i], &attributes) && attributes.map_state == IsViewable &&
        wanted(children[i]))
      found.push_back(children[i]);
  }
  if (children) XFree(children);
  return found;
}

unsigned long XDisplay::ClientOf(unsigned long window) const {
  // The server gives each client a block of ids; the mask covers the bits the client numbers its
  // own resources with. With a mask of 0x1FFFFF, window 0x2400007 gives client 0x2400000.
  return window & ~mDisplay->resource_mask;
}

std::vector<unsigned long> XDisplay::ClientsWithWindows() const {
  std::vector<std::pair<Window, bool>> windows;
  CollectWindows(mDisplay, DefaultRootWindow(mDisplay), &windows);
  // The root is added by hand because the walk leaves out its starting window.
  std::vector<unsigned long> clients{ClientOf(DefaultRootWindow(mDisplay))};
  for (const auto& window : windows) clients.push_back(ClientOf(window.first));
  // std::unique drops only equal neighbours, so the list is sorted first.
  std::sort(clients.begin(), clients.end());
  clients.erase(std::unique(clients.begin(), clients.end()), clients.end());
  return clients;
}

std::vector<unsigned long> XDisplay::ShownWindowsExceptOf(const std::vector<unsigned long>& clients) const {
  std::vector<std::pair<Window, bool>> windows;
  CollectWindows(mDisplay, DefaultRootWindow(mDisplay), &windows);
  std::vector<unsigned long> found;
  for (const auto& [window, shown] : windows) {
    // The list holds values from ClientOf, not window ids, so the window is reduced to its client
    // before the search. A shown window and its shown children are each returned.
    if (shown && std::find(clients.begin(), clients.end(), ClientOf(window)) == clients.end())
      found.push_back(window);
  }
  return found;
}

TRect XDisplay::ScreenRect(unsigned long window) const {
  XWindowAttributes attributes{};
  Window child = 0;
  int x = 0, y = 0;
  // The attributes give a position relative to the parent, which may be a frame, so the window's
  // own origin is translated to the root instead. An origin at (100, 50) with a size of 640 x 480
  // gives the rectangle 100, 50, 740, 530.
  if (!XGetWindowAttributes(mDisplay, window, &attributes) ||
      !XTranslateCoordinates(mDisplay, window, DefaultRootWindow(mDisplay), 0, 0, &x, &y, &child))
    return TRect();
  return TRect(x, y, x + attributes.width, y + attributes.height);
}

void XDisplay::ScreenSize(int* width, int* height) const {
  *width = DisplayWidth(mDisplay, DefaultScreen(mDisplay));
  *height = DisplayHeight(mDisplay, DefaultScreen(mDisplay));
}

std::vector<TColor32> XDisplay::Pixels(unsigned long window, int* width) const {
  *width = 0;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(mDisplay, window, &attributes)) return {};
  // XGetImage fails for a window that is not viewable or lies partly off the screen; the result is
  // then empty and the width stays 0.
  XImage* image = XGetImage(mDisplay, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                            AllPlanes, ZPixmap);
  if (!image) return {};
  std::vector<TColor32> pixels;
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      // Takes red from bits 16 to 23, green from 8 to 15 and blue from the lowest eight; the casts
      // cut off the rest. Pixel 0xFF8040 becomes 255, 128, 64.
      pixels.emplace_back(uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel), 255);
    }
  }
  *width = image->width;
  XDestroyImage(image);
  return pixels;
}

void XDisplay::PressKey(unsigned long window, const char* key) const {
  XEvent event{};
  event.xkey.display = mDisplay;
  event.xkey.window = window;
  event.xkey.root = DefaultRootWindow(mDisplay);
  event.xkey.same_screen = True;
  // The modifier state stays zero, so a key name that needs Shift arrives as the plain key.
  event.xkey.keycode = XKeysymToKeycode(mDisplay, XStringToKeysym(key));
  for (int type : {KeyPress, KeyRelease}) {
    event.type = type;
    // With propagation on, the event climbs to an ancestor if no client listens for it on the
    // window itself.
    XSendEvent(mDisplay, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
  }
  // Flushing sends the events but does not wait for the server to handle them.
  XFlush(mDisplay);
}

void XDisplay::MovePointer(unsigned long window, int x, int y) const {
  // With None as the source window the move is unconditional, and x and y count from the target
  // window's origin.
  XWarpPointer(mDisplay, None, window, 0, 0, 0, 0, x, y);
  XSync(mDisplay, False);
}

void XDisplay::Click(unsigned long window, int x, int y) const {
  XEvent event{};
  // The motion goes first, so that a program which tracks the pointer by its events knows the
  // place before the press. The real pointer stays where it is.
  event.xmotion.type = MotionNotify;
  event.xmotion.display = mDisplay;
  event.xmotion.window = window;
  event.xmotion.root = DefaultRootWindow(mDisplay);
  event.xmotion.same_screen = True;
  event.xmotion.x = x;
  event.xmotion.y = y;
  XSendEvent(mDisplay, window, True, PointerMotionMask, &event);
  // XEvent is a union, so it is cleared to keep motion fields from being read as button fields.
  event = XEvent{};
  event.xbutton.display = mDisplay;
  event.xbutton.window = window;
  event.xbutton.root = DefaultRootWindow(mDisplay);
  event.xbutton.same_screen = True;
  event.xbutton.x = x;
  event.xbutton.y = y;
  event.xbutton.button = Button1;
  for (int type : {ButtonPress, ButtonRelease}) {
    event.type = type;
    // The state tells which buttons were down just before the event: none at the press, the left
    // one at the release.
    event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
    XSendEvent(mDisplay, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
  }
  XSync(mDisplay, False);
}

void XDisplay::Close(unsigned long window) const {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.display = mDisplay;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(mDisplay, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = long(XInternAtom(mDisplay, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the message to the client that created the
  // window, whatever events it selected.
  XSendEvent(mDisplay, window, False, NoEventMask, &event);
  // Sent once this returns: a game held meanwhile finds it as it goes on.
  XSync(mDisplay, False);
}
