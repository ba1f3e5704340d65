// Drops files onto a window as a file manager does, through the X drag-and-drop protocol (XDND):
// the end-to-end tests' stand-in for a user dragging a drawing from the file manager onto the
// program's window, on Linux and under Wine alike.
//
//   xdnd_drop <window id> <x> <y> <action> <uri>...
//
// x and y are relative to the window; action is copy, move or link (what the source offers; a
// file manager offers move when Shift is held). Prints "accepted <action>" or "refused" (the
// target's answer to the position) and "finished" once the target said it is done with the drop.
// Exit code 0 when the target answered, 1 when it did not within 10 s.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <sys/select.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

static Display* dpy;
static Window source;

static Atom A(const char* name) { return XInternAtom(dpy, name, False); }

static void Send(Window target, const char* type, long l1, long l2, long l3, long l4) {
  XEvent e;
  memset(&e, 0, sizeof e);
  e.xclient.type = ClientMessage;
  e.xclient.display = dpy;
  e.xclient.window = target;
  e.xclient.message_type = A(type);
  e.xclient.format = 32;
  e.xclient.data.l[0] = (long)source;
  e.xclient.data.l[1] = l1;
  e.xclient.data.l[2] = l2;
  e.xclient.data.l[3] = l3;
  e.xclient.data.l[4] = l4;
  XSendEvent(dpy, target, False, NoEventMask, &e);
  XFlush(dpy);
}

// The window at (x, y) of root that says it takes drops: the top-level window or one inside it.
static Window AwareAt(Window top, int rx, int ry) {
  Window w = top;
  for (int depth = 0; w && depth < 16; ++depth) {
    Atom type;
    int format;
    unsigned long n, rest;
    unsigned char* data = NULL;
    if (XGetWindowProperty(dpy, w, A("XdndAware"), 0, 1, False, AnyPropertyType, &type, &format, &n,
                           &rest, &data) == Success &&
        data) {
      XFree(data);
      if (n > 0) return w;
    }
    int x, y;
    Window child = None;
    XTranslateCoordinates(dpy, DefaultRootWindow(dpy), w, rx, ry, &x, &y, &child);
    w = child;
  }
  return None;
}

static double Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

// The next event within the deadline; 0 when none came.
static int NextEvent(XEvent* e, double deadline) {
  while (!XPending(dpy)) {
    double left = deadline - Now();
    if (left <= 0) return 0;
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(ConnectionNumber(dpy), &fds);
    struct timeval tv = {(long)left, (long)((left - (long)left) * 1e6)};
    select(ConnectionNumber(dpy) + 1, &fds, NULL, NULL, &tv);
  }
  XNextEvent(dpy, e);
  return 1;
}

int main(int argc, char** argv) {
  if (argc < 6) {
    fprintf(stderr, "usage: xdnd_drop <window id> <x> <y> copy|move|link <uri>...\n");
    return 2;
  }
  dpy = XOpenDisplay(NULL);
  if (!dpy) {
    fprintf(stderr, "no display\n");
    return 2;
  }
  const Window top = (Window)strtoul(argv[1], NULL, 0);
  const char* actionName = argv[4];
  const Atom action = A(strcmp(actionName, "move") == 0   ? "XdndActionMove"
                        : strcmp(actionName, "link") == 0 ? "XdndActionLink"
                                                          : "XdndActionCopy");
  // The uri list, each line ended by CR LF (RFC 2483).
  size_t size = 1;
  for (int i = 5; i < argc; ++i) size += strlen(argv[i]) + 2;
  char* list = static_cast<char*>(calloc(size, 1));
  for (int i = 5; i < argc; ++i) {
    strcat(list, argv[i]);
    strcat(list, "\r\n");
  }
  int rx = 0, ry = 0;
  Window child;
  XTranslateCoordinates(dpy, top, DefaultRootWindow(dpy), atoi(argv[2]), atoi(argv[3]), &rx, &ry,
                        &child);
  const Window target = AwareAt(top, rx, ry);
  if (!target) {
    printf("refused (no window that takes drops)\n");
    return 0;
  }
  source = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), -10, -10, 1, 1, 0, 0, 0);
  XSelectInput(dpy, source, PropertyChangeMask);
  XSetSelectionOwner(dpy, A("XdndSelection"), source, CurrentTime);
  const Atom uriList = A("text/uri-list");
  Send(target, "XdndEnter", 5L << 24, (long)uriList, 0, 0);
  Send(target, "XdndPosition", 0, ((long)rx << 16) | (ry & 0xFFFF), CurrentTime, (long)action);

  int answered = 0, dropped = 0, finished = 0;
  const double deadline = Now() + 10;
  XEvent e;
  while (!finished && NextEvent(&e, deadline)) {
    if (e.type == ClientMessage && e.xclient.message_type == A("XdndStatus") && !dropped) {
      answered = 1;
      if (!(e.xclient.data.l[1] & 1)) {
        printf("refused\n");
        Send(target, "XdndLeave", 0, 0, 0, 0);
        break;
      }
      char* name = e.xclient.data.l[4] ? XGetAtomName(dpy, (Atom)e.xclient.data.l[4]) : NULL;
      printf("accepted %s\n", name ? name : "(none)");
      if (name) XFree(name);
      Send(target, "XdndDrop", 0, CurrentTime, 0, 0);
      dropped = 1;
    } else if (e.type == SelectionRequest) {
      XSelectionRequestEvent* r = &e.xselectionrequest;
      XEvent reply;
      memset(&reply, 0, sizeof reply);
      reply.xselection.type = SelectionNotify;
      reply.xselection.requestor = r->requestor;
      reply.xselection.selection = r->selection;
      reply.xselection.target = r->target;
      reply.xselection.time = r->time;
      reply.xselection.property = None;
      if (r->target == uriList) {
        const Atom property = r->property ? r->property : r->target;
        XChangeProperty(dpy, r->requestor, property, uriList, 8, PropModeReplace,
                        (unsigned char*)list, (int)strlen(list));
        reply.xselection.property = property;
      } else if (r->target == A("TARGETS")) {
        Atom targets[] = {uriList, A("TARGETS")};
        XChangeProperty(dpy, r->requestor, r->property, XA_ATOM, 32, PropModeReplace,
                        (unsigned char*)targets, 2);
        reply.xselection.property = r->property;
      }
      XSendEvent(dpy, r->requestor, False, NoEventMask, &reply);
      XFlush(dpy);
    } else if (e.type == ClientMessage && e.xclient.message_type == A("XdndFinished")) {
      finished = 1;
      printf("finished\n");
    }
  }
  fflush(stdout);
  free(list);
  XCloseDisplay(dpy);
  return answered ? 0 : 1;
}
