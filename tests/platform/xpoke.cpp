// Pokes the show's window on an X server the way a window manager would:
//   xpoke wait TITLE     wait (up to 20 s) until a window with that title is mapped
//                        (TITLE, or TITLE followed by " - " and more)
//   xpoke close TITLE    ask it to close (WM_DELETE_WINDOW)
//   xpoke size TITLE     print its size
//   xpoke altenter TITLE send it Alt+Enter
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>

static Window find(Display* d, Window w, const char* title) {
  char* name = nullptr;
  if (XFetchName(d, w, &name) && name) {
    // The title, or the title with the state after it ("Quillon - ...").
    size_t n = std::strlen(title);
    bool match = std::strncmp(name, title, n) == 0 && (name[n] == 0 || std::strncmp(name + n, " - ", 3) == 0);
    XFree(name);
    if (match) return w;
  }
  Window root, parent, *kids = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, w, &root, &parent, &kids, &n)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < n && !found; ++i) found = find(d, kids[i], title);
  if (kids) XFree(kids);
  return found;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: xpoke wait|close|size TITLE\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "xpoke: no display\n");
    return 2;
  }
  Window w = 0;
  // Up to 200 searches of the whole tree with 0.1 s between them make the 20 s. Every command
  // waits like this, so "wait" needs no branch of its own further down.
  for (int i = 0; i < 200 && !w; ++i) {
    w = find(d, DefaultRootWindow(d), argv[2]);
    if (!w) usleep(100000);
  }
  if (!w) {
    std::fprintf(stderr, "xpoke: no window '%s'\n", argv[2]);
    return 1;
  }
  if (!std::strcmp(argv[1], "close")) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    // Format 32 means the data is read as the longs in data.l: first the protocol asked for, then
    // the time.
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the message goes to the client that created the window, which then
    // closes it itself.
    XSendEvent(d, w, False, NoEventMask, &e);
    XFlush(d);
  } else if (!std::strcmp(argv[1], "altenter")) {
    // Key events carry keycodes, which depend on the server's keyboard map, so they are looked up
    // from the keysyms.
    KeyCode alt = XKeysymToKeycode(d, XK_Alt_L), enter = XKeysymToKeycode(d, XK_Return);
    struct {
      int type;
      KeyCode code;
      // The modifiers held just before the event: none when Alt goes down, Alt still set when it
      // comes up.
      unsigned state;
    } seq[] = {{KeyPress, alt, 0}, {KeyPress, enter, Mod1Mask}, {KeyRelease, enter, Mod1Mask}, {KeyRelease, alt, Mod1Mask}};
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
    for (auto& k : seq) {
      XEvent e{};
      e.xkey.type = k.type;
      e.xkey.display = d;
      e.xkey.window = w;
      e.xkey.root = DefaultRootWindow(d);
      e.xkey.keycode = k.code;
      e.xkey.state = k.state;
      e.xkey.same_screen = True;
      e.xkey.time = CurrentTime;
      XSendEvent(d, w, True, k.type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
      XFlush(d);
      usleep(50000);
    }
  } else if (!std::strcmp(argv[1], "size")) {
    XWindowAttributes a;
    XGetWindowAttributes(d, w, &a);
    std::printf("%dx%d\n", a.width, a.height);
  }
  XCloseDisplay(d);
  return 0;
}
