/* How long a window program takes from its start to its mapped window, on a
 * real X server (Xvfb in the benchmark script): it starts the program, waits
 * for the map of a top-level window whose _NET_WM_PID is the program's, and
 * takes the time from just before the start to that map; then it asks the
 * window to close, as its close box asks (WM_DELETE_WINDOW), awaits the
 * program, and starts it again, a number of times. The window's drawing is
 * not waited for: the map is the first the user sees of it.
 *
 * Usage: bench_window_start [--runs N] -- PROGRAM [ARGUMENT...]
 * Prints each time in milliseconds on a line of its own, then "median N".
 * A program that ends before its window is mapped, no window within a
 * minute, or a window that does not close within ten seconds is an error
 * (what still runs is ended with the process group made for it). Exit
 * status 0, or 2 on an error. */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static Display* display;
static pid_t child;
static int childEnded;
static int childStatus;

static const double kWindowWaitMs = 60e3;
static const double kCloseWaitMs = 10e3;

static double Now(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

static int ChildEnded(void) {
  if (!childEnded && child > 0 && waitpid(child, &childStatus, WNOHANG) == child) childEnded = 1;
  return childEnded;
}

static int AwaitChild(double ms) {
  const struct timespec pause = {0, 5000000};
  for (double waited = 0; waited < ms && !ChildEnded(); waited += 5) nanosleep(&pause, NULL);
  return ChildEnded();
}

static void EndChild(void) {
  if (child <= 0 || ChildEnded()) return;
  kill(-child, SIGKILL);
  AwaitChild(5e3);
}

static int Fail(const char* message) {
  fprintf(stderr, "bench_window_start: %s\n", message);
  EndChild();
  return 2;
}

/* The next event, waiting for it until deadline; false when the deadline
 * passed or the program ended with no event waiting. */
static int NextEvent(XEvent* event, double deadline) {
  for (;;) {
    if (XPending(display) > 0) {
      XNextEvent(display, event);
      return 1;
    }
    if (ChildEnded()) return 0;
    const double left = deadline - Now();
    if (left <= 0) return 0;
    const double slice = left < 5 ? left : 5;
    struct timeval wait = {0, (long)(slice * 1e3)};
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(ConnectionNumber(display), &readable);
    if (select(ConnectionNumber(display) + 1, &readable, NULL, NULL, &wait) < 0 && errno != EINTR) {
      return 0;
    }
  }
}

static long WindowPid(Window window) {
  Atom actual;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = NULL;
  const Atom property = XInternAtom(display, "_NET_WM_PID", False);
  long pid = 0;
  if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &actual, &format, &count,
                         &after, &data) == Success &&
      data != NULL && count == 1 && format == 32) {
    pid = (long)*(unsigned long*)data;
  }
  if (data != NULL) XFree(data);
  return pid;
}

static void Close(Window window) {
  XEvent event;
  memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

static int Compare(const void* a, const void* b) {
  const double x = *(const double*)a;
  const double y = *(const double*)b;
  return x < y ? -1 : x > y;
}

/* One start: the time to the mapped window in *ms; 0 on an error. */
static int TimeOneStart(char** program, double* ms) {
  childEnded = 0;
  const double start = Now();
  child = fork();
  if (child < 0) return Fail("cannot start the program") == 0;
  if (child == 0) {
    setpgid(0, 0);
    execvp(program[0], program);
    perror(program[0]);
    _exit(127);
  }
  setpgid(child, child);
  Window window = None;
  const double deadline = start + kWindowWaitMs;
  while (window == None) {
    XEvent event;
    if (!NextEvent(&event, deadline)) {
      return Fail(ChildEnded() ? "the program ended before its window was mapped"
                               : "no window was mapped within a minute") == 0;
    }
    if (event.type == MapNotify && !event.xmap.override_redirect &&
        WindowPid(event.xmap.window) == (long)child) {
      window = event.xmap.window;
    }
  }
  *ms = Now() - start;
  Close(window);
  if (!AwaitChild(kCloseWaitMs)) return Fail("the window did not close within ten seconds") == 0;
  return 1;
}

int main(int argc, char** argv) {
  int runs = 10;
  int first = 1;
  for (; first < argc; ++first) {
    if (strcmp(argv[first], "--runs") == 0 && first + 1 < argc) {
      runs = atoi(argv[++first]);
    } else if (strcmp(argv[first], "--") == 0) {
      ++first;
      break;
    } else {
      break;
    }
  }
  if (first >= argc || runs < 1) {
    fputs("usage: bench_window_start [--runs N] -- PROGRAM [ARGUMENT...]\n", stderr);
    return 2;
  }
  display = XOpenDisplay(NULL);
  if (display == NULL) return Fail("no X display (DISPLAY)");
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  double* times = calloc((size_t)runs, sizeof *times);
  if (times == NULL) return Fail("out of memory");
  for (int run = 0; run < runs; ++run) {
    if (!TimeOneStart(argv + first, &times[run])) {
      free(times);
      return 2;
    }
    printf("%.2f\n", times[run]);
    fflush(stdout);
  }
  qsort(times, (size_t)runs, sizeof *times, Compare);
  const double median = runs % 2 == 1 ? times[runs / 2] : (times[runs / 2 - 1] + times[runs / 2]) / 2;
  printf("median %.2f\n", median);
  free(times);
  XCloseDisplay(display);
  return 0;
}
