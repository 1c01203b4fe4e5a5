/*
 * Reaches past SDL to the X server through the display and window handles that SDL holds. Each
 * entry point gets them from X11Of first, so a null window or another video system ends the call
 * there. A first picture is turned into pixels of the window's own visual, copied to a pixmap on
 * the server and set as the window's background, which Release takes away again. Without SDL's X11
 * driver, stubs stand in for all of it.
 */
#include "platform/sdl/x11window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#endif

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// SDL compares the version in info with its own, so it must be filled in before the query. The two
// outputs are written only when the result is true.
bool X11Of(SDL_Window* window, Display** display, Window* x11) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  *display = info.info.x11.display;
  *x11 = info.info.x11.window;
  return true;
}

// Where an 8-bit channel goes in a pixel of the visual, given the channel's mask.
struct TChannel {
  // Counts the zero bits below the mask, then its run of ones: 0x07E0 gives shift 5 and bits 6. An
  // empty mask has no one bit to stop the first loop, so it leaves both at 0.
  explicit TChannel(unsigned long mask) {
    if (!mask) return;
    while (!(mask >> shift & 1)) ++shift;
    while (mask >> (shift + bits) & 1) ++bits;
  }
  // Keeps the channel's highest bits. With shift 5 and bits 6, 255 becomes 63 << 5, or 0x07E0; a
  // 10-bit channel gets the value two bits further up. An empty mask yields 0, as value >> 8 is.
  unsigned long Place(uint8_t value) const {
    return bits >= 8 ? (unsigned long)value << (shift + bits - 8)
                     : (unsigned long)(value >> (8 - bits)) << shift;
  }
  unsigned shift = 0, bits = 0;
};

}  // namespace

bool X11ServerSize(SDL_Window* window, int* width, int* height) {
  Display* display;
  Window x11;
  if (!X11Of(window, &display, &x11)) return false;
  Window root;
  int x, y;
  unsigned w, h, border, depth;
  if (!XGetGeometry(display, x11, &root, &x, &y, &w, &h, &border, &depth)) return false;
  *width = int(w);
  *height = int(h);
  return true;
}

void X11MarkFullscreen(SDL_Window* window) {
  Display* display;
  Window x11;
  if (!X11Of(window, &display, &x11)) return;
  Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  // Replaces the whole list of states. Xlib takes data of format 32 as an array of longs, which is
  // what an Atom is.
  XChangeProperty(display, x11, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&fullscreen), 1);
}

void TX11FirstPicture::Set(SDL_Window* window, const std::vector<TColor32>& pixels, int width, int height) {
  // The object owns one pixmap at a time, so the earlier one is freed before mPixmap is set anew.
  Release();
  Display* display;
  Window x11;
  if (width <= 0 || height <= 0 || pixels.size() != size_t(width) * size_t(height) ||
      !X11Of(window, &display, &x11))
    return;
  XWindowAttributes attributes;
  // Only these classes build a pixel from channel masks; in the others a pixel is an index into a
  // colour map.
  if (!XGetWindowAttributes(display, x11, &attributes) ||
      (attributes.visual->c_class != TrueColor && attributes.visual->c_class != DirectColor))
    return;
  // With 0 for the bytes per line, Xlib works out the row length itself, padded to 32 bits; the
  // buffer is sized from it.
  XImage* image = XCreateImage(display, attributes.visual, unsigned(attributes.depth), ZPixmap, 0, nullptr,
                               unsigned(width), unsigned(height), 32, 0);
  if (!image) return;
  std::vector<char> bytes(size_t(image->bytes_per_line) * size_t(height));
  image->data = bytes.data();
  const Visual& visual = *attributes.visual;
  const TChannel red(visual.red_mask), green(visual.green_mask), blue(visual.blue_mask);
  // The bits of a deeper visual that are no colour's are its alpha: opaque.
  const unsigned long depthMask = attributes.depth >= 32 ? 0xFFFFFFFFul : (1ul << attributes.depth) - 1;
  // Depth 32 with 8-bit colours in the low 24 bits leaves 0xFF000000; depth 24 leaves 0.
  const unsigned long opaque = depthMask & ~(visual.red_mask | visual.green_mask | visual.blue_mask);
  const TColor32* pixel = pixels.data();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x, ++pixel)
      XPutPixel(image, x, y,
                red.Place(pixel->Red()) | green.Place(pixel->Green()) | blue.Place(pixel->Blue()) | opaque);
  }
  const Pixmap pixmap =
      XCreatePixmap(display, x11, unsigned(width), unsigned(height), unsigned(attributes.depth));
  GC gc = XCreateGC(display, pixmap, 0, nullptr);
  XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, unsigned(width), unsigned(height));
  XFreeGC(display, gc);
  // The pixels are the vector's.
  image->data = nullptr;
  XDestroyImage(image);
  XSetWindowBackgroundPixmap(display, x11, pixmap);
  mDisplay = display;
  mWindow = x11;
  mPixmap = pixmap;
}

void TX11FirstPicture::Release() {
  if (!mPixmap) return;
  auto* display = static_cast<Display*>(mDisplay);
  // The window lets go of the pixmap before it is freed, and the flush sends both requests now
  // instead of leaving them in Xlib's buffer.
  XSetWindowBackgroundPixmap(display, mWindow, None);
  XFreePixmap(display, mPixmap);
  XFlush(display);
  mPixmap = 0;
}

#else

bool X11ServerSize(SDL_Window*, int*, int*) {
  return false;
}

void X11MarkFullscreen(SDL_Window*) {}

void TX11FirstPicture::Set(SDL_Window*, const std::vector<TColor32>&, int, int) {}

void TX11FirstPicture::Release() {}

#endif
