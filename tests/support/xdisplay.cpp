#include "support/xdisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

std::string Title(Display* display, Window window) {
  // The UTF-8 title of newer programs, else the older one.
  for (const char* property : {"_NET_WM_NAME", "WM_NAME"}) {
    XTextProperty text{};
    if (XGetTextProperty(display, window, &text, XInternAtom(display, property, False)) && text.value) {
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
  return 0;
}

}  // namespace

XDisplay::XDisplay()
    : mDisplay(XOpenDisplay(nullptr)),
      mFormerErrorHandler(reinterpret_cast<void (*)()>(XSetErrorHandler(&IgnoreError))) {}

XDisplay::~XDisplay() {
  if (mDisplay) XCloseDisplay(mDisplay);
  XSetErrorHandler(reinterpret_cast<XErrorHandler>(mFormerErrorHandler));
}

unsigned long XDisplay::FindWindow(const std::string& title) const {
  const std::vector<unsigned long> windows =
      ShownWindows([&](unsigned long window) { return Title(mDisplay, window) == title; });
  return windows.empty() ? 0 : windows.front();
}

std::vector<unsigned long> XDisplay::WindowsOf(pid_t pid) const {
  const Atom property = XInternAtom(mDisplay, "_NET_WM_PID", False);
  return ShownWindows([&](unsigned long window) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* value = nullptr;
    const bool read = XGetWindowProperty(mDisplay, window, property, 0, 1, False, XA_CARDINAL, &type, &format,
                                         &items, &left, &value) == Success;
    // Xlib hands 32-bit items as longs.
    const bool of = read && value && format == 32 && items == 1 &&
                    *reinterpret_cast<const unsigned long*>(value) == static_cast<unsigned long>(pid);
    if (value) XFree(value);
    return of;
  });
}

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

std::vector<TColor32> XDisplay::Pixels(unsigned long window, int* width) const {
  *width = 0;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(mDisplay, window, &attributes)) return {};
  XImage* image = XGetImage(mDisplay, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                            AllPlanes, ZPixmap);
  if (!image) return {};
  std::vector<TColor32> pixels;
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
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
  event.xkey.keycode = XKeysymToKeycode(mDisplay, XStringToKeysym(key));
  for (int type : {KeyPress, KeyRelease}) {
    event.type = type;
    XSendEvent(mDisplay, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
  }
  XFlush(mDisplay);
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
  XSendEvent(mDisplay, window, False, NoEventMask, &event);
  XFlush(mDisplay);
}
