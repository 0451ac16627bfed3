/* How long the directory window takes from a key to its answer, on a real X
 * server (Xvfb in the benchmark script). It starts the program, waits for its
 * window, gives it the input focus and types the keys given, then presses
 * Return a number of times and times each answer.
 *
 * The answer is timed without looking at the window: right after the key it
 * sends the window a _NET_WM_PING, and when that comes back a second one. The
 * toolkit answers a ping as it reads its events, so the first reply only says
 * that the key has been read; the second one is read and answered once the
 * event loop turns again, after the key's work (the search) and the drawing
 * that it left. The time is taken from the key to the second reply.
 *
 * Usage: bench_window_answer [--runs N] [--keys TEXT] [--title TITLE] -- PROGRAM [ARGUMENT...]
 *   TITLE   the window is the one mapped with this title (_NET_WM_NAME),
 *           whoever maps it, rather than the one of the started process:
 *           for a program started through a runner (Wine), whose window
 *           names another process
 *   TEXT    the keys typed before the first Return: lower-case letters,
 *           digits and "\t" for Tab (default "\tq": the surname input, and a
 *           letter that begins no name, so that the search scans the table)
 * Prints each time in milliseconds on a line of its own, then "median N".
 * Exit status 0, or 2 on an error. */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static Display* display;
static Window root;
static Atom protocols;
static Atom ping;
static long pings;

static double Now(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

static int Fail(const char* message) {
  fprintf(stderr, "bench_window_answer: %s\n", message);
  return 2;
}

/* The window's property name of the given type, or NULL; count and format
 * say what it holds. The caller frees it with XFree. */
static unsigned char* Property(Window window, const char* name, Atom type, long length,
                               unsigned long* count, int* format) {
  Atom actual;
  unsigned long after;
  unsigned char* data = NULL;
  const Atom property = XInternAtom(display, name, False);
  if (XGetWindowProperty(display, window, property, 0, length, False, type, &actual, format, count,
                         &after, &data) != Success) {
    return NULL;
  }
  return data;
}

/* The process id that the window's _NET_WM_PID gives, or 0. */
static long WindowPid(Window window) {
  unsigned long count = 0;
  int format = 0;
  unsigned char* data = Property(window, "_NET_WM_PID", XA_CARDINAL, 1, &count, &format);
  const long pid = data != NULL && count == 1 && format == 32 ? (long)*(unsigned long*)data : 0;
  if (data != NULL) XFree(data);
  return pid;
}

/* Whether the window's _NET_WM_NAME (UTF-8) is title. */
static int HasTitle(Window window, const char* title) {
  unsigned long count = 0;
  int format = 0;
  unsigned char* data =
      Property(window, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False), 256, &count, &format);
  const int same =
      data != NULL && format == 8 && strlen(title) == count && memcmp(data, title, count) == 0;
  if (data != NULL) XFree(data);
  return same;
}

/* Sends a ping to window and waits for its reply on the root window. */
static void Ping(Window window) {
  XEvent event;
  memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = (long)ping;
  event.xclient.data.l[1] = ++pings;
  event.xclient.data.l[2] = (long)window;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
  for (;;) {
    XNextEvent(display, &event);
    if (event.type == ClientMessage && event.xclient.message_type == protocols &&
        (Atom)event.xclient.data.l[0] == ping && event.xclient.data.l[1] == pings) {
      return;
    }
  }
}

static void Key(Window window, KeySym symbol) {
  XEvent event;
  memset(&event, 0, sizeof event);
  event.xkey.display = display;
  event.xkey.window = window;
  event.xkey.root = root;
  event.xkey.subwindow = None;
  event.xkey.time = CurrentTime;
  event.xkey.x = event.xkey.y = event.xkey.x_root = event.xkey.y_root = 1;
  event.xkey.same_screen = True;
  event.xkey.keycode = XKeysymToKeycode(display, symbol);
  event.type = KeyPress;
  XSendEvent(display, window, True, KeyPressMask, &event);
  event.type = KeyRelease;
  XSendEvent(display, window, True, KeyReleaseMask, &event);
  XFlush(display);
}

static int Compare(const void* a, const void* b) {
  const double x = *(const double*)a;
  const double y = *(const double*)b;
  return x < y ? -1 : x > y;
}

int main(int argc, char** argv) {
  int runs = 10;
  const char* keys = "\tq";
  const char* title = NULL;
  int first = 1;
  for (; first < argc; ++first) {
    if (strcmp(argv[first], "--runs") == 0 && first + 1 < argc) {
      runs = atoi(argv[++first]);
    } else if (strcmp(argv[first], "--keys") == 0 && first + 1 < argc) {
      keys = argv[++first];
    } else if (strcmp(argv[first], "--title") == 0 && first + 1 < argc) {
      title = argv[++first];
    } else if (strcmp(argv[first], "--") == 0) {
      ++first;
      break;
    } else {
      break;
    }
  }
  if (first >= argc || runs < 1) {
    fputs(
        "usage: bench_window_answer [--runs N] [--keys TEXT] [--title TITLE] -- PROGRAM [ARGUMENT...]\n",
        stderr);
    return 2;
  }

  display = XOpenDisplay(NULL);
  if (display == NULL) return Fail("no X display (DISPLAY)");
  root = DefaultRootWindow(display);
  protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  ping = XInternAtom(display, "_NET_WM_PING", False);
  /* The program's windows as they are mapped, and the replies to the
   * pings, which the toolkit sends to the root window for the clients that
   * select its structure events. */
  XSelectInput(display, root, SubstructureNotifyMask | StructureNotifyMask);
  XSync(display, False);

  const pid_t child = fork();
  if (child < 0) return Fail("cannot start the program");
  if (child == 0) {
    execvp(argv[first], argv + first);
    perror(argv[first]);
    _exit(127);
  }

  Window window = None;
  while (window == None) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != MapNotify) continue;
    if (title != NULL) {
      /* The title may come just after the map. */
      const struct timespec pause = {0, 10000000};
      for (int i = 0; i < 50 && !HasTitle(event.xmap.window, title); ++i) nanosleep(&pause, NULL);
      if (HasTitle(event.xmap.window, title)) window = event.xmap.window;
    } else if (!event.xmap.override_redirect && WindowPid(event.xmap.window) == (long)child) {
      window = event.xmap.window;
    }
  }
  Ping(window);
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  Ping(window);
  for (const char* k = keys; *k != '\0'; ++k) {
    if (*k == '\\' && k[1] == 't') {
      Key(window, XK_Tab);
      ++k;
    } else if (*k == '\t') {
      Key(window, XK_Tab);
    } else {
      Key(window, (KeySym)(unsigned char)*k);
    }
  }
  Ping(window);
  Ping(window);

  double* times = calloc((size_t)runs, sizeof *times);
  if (times == NULL) return Fail("out of memory");
  for (int run = 0; run < runs; ++run) {
    const double start = Now();
    Key(window, XK_Return);
    Ping(window);
    Ping(window);
    times[run] = Now() - start;
    printf("%.2f\n", times[run]);
    fflush(stdout);
  }
  qsort(times, (size_t)runs, sizeof *times, Compare);
  const double median = runs % 2 == 1 ? times[runs / 2] : (times[runs / 2 - 1] + times[runs / 2]) / 2;
  printf("median %.2f\n", median);

  kill(child, SIGTERM);
  waitpid(child, NULL, 0);
  free(times);
  XCloseDisplay(display);
  return 0;
}
