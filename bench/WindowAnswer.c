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
 * With --start it times the start instead: from the program's start to the
 * map of its window, once per run, each window closed (as below) before the
 * next start.
 *
 * Usage: bench_window_answer [--runs N] [--keys TEXT] [--title TITLE] [--start] -- PROGRAM [ARGUMENT...]
 *   TITLE   the window is the one mapped with this title (_NET_WM_NAME),
 *           whoever maps it, rather than the one of the started process:
 *           for a program started through a runner (Wine), whose window
 *           names another process
 *   TEXT    the keys typed before the first Return: lower-case letters,
 *           digits and "\t" for Tab (default "\tq": the surname input, and a
 *           letter that begins no name, so that the search scans the table)
 * Prints each time in milliseconds on a line of its own, then "median N".
 * At the end the window is asked to close, as its close box asks it, and the
 * program is awaited, so that it no longer holds its table when the next
 * measurement starts it again: a runner such as scripts/wine-run.sh does not
 * end the program it started when it is itself ended. What still runs then
 * is ended with the process group made for the program. A program that ends
 * before its window is mapped (one that cannot open its table, held by one
 * still running), no window within a minute, or a window that does not
 * answer a ping within two minutes is an error, never a wait without end.
 * Exit status 0, or 2 on an error. */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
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
static Window root;
static Atom protocols;
static Atom ping;
static long pings;
static pid_t child;
static int childEnded;
static int childStatus;

/* How long the window may take to be mapped, and to answer a ping. */
static const double kWindowWaitMs = 60e3;
static const double kAnswerWaitMs = 120e3;

static double Now(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

/* Whether the program has ended; its status is then in childStatus. */
static int ChildEnded(void) {
  if (!childEnded && child > 0 && waitpid(child, &childStatus, WNOHANG) == child) childEnded = 1;
  return childEnded;
}

/* Waits up to ms milliseconds for the program to end; whether it has. */
static int AwaitChild(double ms) {
  const struct timespec pause = {0, 20000000};
  for (double waited = 0; waited < ms && !ChildEnded(); waited += 20) nanosleep(&pause, NULL);
  return ChildEnded();
}

/* Ends what is left of the program's process group: the runner, and the
 * program that it started, which may outlive it. */
static void EndChild(void) {
  if (child <= 0) return;
  if (kill(-child, SIGTERM) == 0) {
    const struct timespec pause = {0, 200000000};
    nanosleep(&pause, NULL);
    kill(-child, SIGKILL);
  }
  AwaitChild(5e3);
}

static int Fail(const char* message) {
  fprintf(stderr, "bench_window_answer: %s\n", message);
  EndChild();
  return 2;
}

/* The next event, waiting for it until deadline (a time of Now()). False
 * when the deadline passed first, or when the program ended and no event
 * is waiting. */
static int NextEvent(XEvent* event, double deadline) {
  for (;;) {
    if (XPending(display) > 0) {
      XNextEvent(display, event);
      return 1;
    }
    if (ChildEnded()) return 0;
    const double left = deadline - Now();
    if (left <= 0) return 0;
    /* Woken by the X server, or after a tenth of a second to look at the
     * program again. */
    const double slice = left < 100 ? left : 100;
    struct timeval wait = {0, (long)(slice * 1e3)};
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(ConnectionNumber(display), &readable);
    if (select(ConnectionNumber(display) + 1, &readable, NULL, NULL, &wait) < 0 && errno != EINTR) {
      return 0;
    }
  }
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

/* Sends window a client message of WM_PROTOCOLS: the protocol's atom, then
 * the values given. */
static void SendProtocol(Window window, Atom protocol, long second, long third) {
  XEvent event;
  memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = (long)protocol;
  event.xclient.data.l[1] = second;
  event.xclient.data.l[2] = third;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

/* Sends a ping to window and waits for its reply on the root window. False
 * when none came in time. */
static int Ping(Window window) {
  SendProtocol(window, ping, ++pings, (long)window);
  const double deadline = Now() + kAnswerWaitMs;
  XEvent event;
  while (NextEvent(&event, deadline)) {
    if (event.type == ClientMessage && event.xclient.message_type == protocols &&
        (Atom)event.xclient.data.l[0] == ping && event.xclient.data.l[1] == pings) {
      return 1;
    }
  }
  return 0;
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

/* Starts the program of argv in a process group of its own and waits for
 * its window: the one of its process, or the one mapped with title. Sets
 * *window, and *took to the milliseconds from the start to the window's
 * map. False, with the error said and the program ended, when it could not
 * start, ended first, or mapped no window within a minute. */
static int StartAndMap(char** argv, const char* title, Window* window, double* took) {
  childEnded = 0;
  const double started = Now();
  child = fork();
  if (child < 0) {
    Fail("cannot start the program");
    return 0;
  }
  if (child == 0) {
    /* A process group of its own, which the end can stop whole. */
    setpgid(0, 0);
    execvp(argv[0], argv);
    perror(argv[0]);
    _exit(127);
  }
  setpgid(child, child);

  *window = None;
  const double windowDeadline = Now() + kWindowWaitMs;
  while (*window == None) {
    XEvent event;
    if (!NextEvent(&event, windowDeadline)) {
      if (!ChildEnded()) {
        Fail("no window was mapped within a minute");
        return 0;
      }
      char message[96];
      snprintf(message, sizeof message, "the program ended (status %d) before its window was mapped",
               WIFEXITED(childStatus) ? WEXITSTATUS(childStatus) : 128 + WTERMSIG(childStatus));
      Fail(message);
      return 0;
    }
    if (event.type != MapNotify) continue;
    const double mapped = Now();
    if (title != NULL) {
      /* The title may come just after the map. */
      const struct timespec pause = {0, 10000000};
      for (int i = 0; i < 50 && !HasTitle(event.xmap.window, title); ++i) nanosleep(&pause, NULL);
      if (HasTitle(event.xmap.window, title)) *window = event.xmap.window;
    } else if (!event.xmap.override_redirect && WindowPid(event.xmap.window) == (long)child) {
      *window = event.xmap.window;
    }
    *took = mapped - started;
  }
  return 1;
}

/* Closes the window as a person closes it, so that the program lets its
 * table go before it is started again, and awaits the program; what still
 * runs then is ended. */
static void Close(Window window) {
  SendProtocol(window, XInternAtom(display, "WM_DELETE_WINDOW", False), CurrentTime, 0);
  if (!AwaitChild(10e3))
    fputs("bench_window_answer: the window did not close; its program is ended\n", stderr);
  EndChild();
}

/* Prints the median of count times, after "median". */
static void PrintMedian(double* times, int count) {
  qsort(times, (size_t)count, sizeof *times, Compare);
  const double median = count % 2 == 1 ? times[count / 2] : (times[count / 2 - 1] + times[count / 2]) / 2;
  printf("median %.2f\n", median);
}

/* The --start mode: runs starts of the program, each timed to the map of
 * its window, which is then closed. */
static int TimeStarts(char** argv, const char* title, int runs) {
  double* times = calloc((size_t)runs, sizeof *times);
  if (times == NULL) return Fail("out of memory");
  for (int run = 0; run < runs; ++run) {
    Window window = None;
    if (!StartAndMap(argv, title, &window, &times[run])) {
      free(times);
      return 2;
    }
    /* Answered once, so that the window is whole before it is closed. */
    if (!Ping(window)) {
      free(times);
      return Fail("the window did not answer within two minutes");
    }
    Close(window);
    printf("%.2f\n", times[run]);
    fflush(stdout);
  }
  PrintMedian(times, runs);
  free(times);
  XCloseDisplay(display);
  return 0;
}

int main(int argc, char** argv) {
  int runs = 10;
  const char* keys = "\tq";
  const char* title = NULL;
  int start = 0;
  int first = 1;
  for (; first < argc; ++first) {
    if (strcmp(argv[first], "--runs") == 0 && first + 1 < argc) {
      runs = atoi(argv[++first]);
    } else if (strcmp(argv[first], "--keys") == 0 && first + 1 < argc) {
      keys = argv[++first];
    } else if (strcmp(argv[first], "--title") == 0 && first + 1 < argc) {
      title = argv[++first];
    } else if (strcmp(argv[first], "--start") == 0) {
      start = 1;
    } else if (strcmp(argv[first], "--") == 0) {
      ++first;
      break;
    } else {
      break;
    }
  }
  if (first >= argc || runs < 1) {
    fputs(
        "usage: bench_window_answer [--runs N] [--keys TEXT] [--title TITLE] [--start] -- PROGRAM "
        "[ARGUMENT...]\n",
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

  if (start) return TimeStarts(argv + first, title, runs);
  double took = 0;
  Window window = None;
  if (!StartAndMap(argv + first, title, &window, &took)) return 2;
  static const char kSilent[] = "the window did not answer within two minutes";
  if (!Ping(window)) return Fail(kSilent);
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  if (!Ping(window)) return Fail(kSilent);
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
  if (!Ping(window) || !Ping(window)) return Fail(kSilent);

  double* times = calloc((size_t)runs, sizeof *times);
  if (times == NULL) return Fail("out of memory");
  for (int run = 0; run < runs; ++run) {
    const double start = Now();
    Key(window, XK_Return);
    if (!Ping(window) || !Ping(window)) {
      free(times);
      return Fail(kSilent);
    }
    times[run] = Now() - start;
    printf("%.2f\n", times[run]);
    fflush(stdout);
  }
  PrintMedian(times, runs);
  free(times);

  Close(window);
  XCloseDisplay(display);
  return 0;
}
