/*
 * Runs the header's counter on Xlib: the constructor opens a second connection, checks that DAMAGE
 * and XFIXES are there, creates the window's damage and only then starts Run on its own thread.
 * Run waits on the X connection and a stop eventfd together, so the destructor can wake it with
 * one write and join it before freeing the damage and the display.
 */
#include "bench/live/DamageCounter.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "bench/live/CpuTimes.h"
// Xlib last: its macros clash with our names.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>

namespace live {

DamageCounter::DamageCounter(const std::string& displayName, graphics::XId window) {
  display = XOpenDisplay(displayName.c_str());
  if (!display) {
    failure = "no connection to " + displayName;
    return;
  }
  int damageError = 0, fixesEvent = 0, fixesError = 0;
  // These are the versions this client asks for; the server's answer comes back in the same
  // variables and is not used after.
  int damageMajor = 1, damageMinor = 1, fixesMajor = 2, fixesMinor = 0;
  const bool extensions = XDamageQueryExtension(display, &damageEvent, &damageError) &&
                          XDamageQueryVersion(display, &damageMajor, &damageMinor) &&
                          XFixesQueryExtension(display, &fixesEvent, &fixesError) &&
                          XFixesQueryVersion(display, &fixesMajor, &fixesMinor);
  if (!extensions) {
    failure = "the X server has no DAMAGE or XFIXES extension";
    return;
  }
  // XSync makes the server carry out the create before the thread starts waiting for its reports.
  damage = XDamageCreate(display, window, XDamageReportNonEmpty);
  XSync(display, False);
  stopFd = eventfd(0, EFD_CLOEXEC);
  if (stopFd < 0) {
    failure = "no eventfd";
    return;
  }
  // Started last, after every member Run reads is set; each earlier return leaves the thread
  // unjoinable, so the destructor skips the stop.
  thread = std::thread([this] { Run(); });
}

DamageCounter::~DamageCounter() {
  if (thread.joinable()) {
    // An eventfd takes a write of one unless its count is near overflow, which one stop never is.
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(stopFd, &one, sizeof one);
    thread.join();
  }
  if (stopFd >= 0) close(stopFd);
  // A failed open leaves no display; missing extensions leave damage at 0.
  if (!display) return;
  if (damage) XDamageDestroy(display, damage);
  XCloseDisplay(display);
}

void DamageCounter::Run() {
  pthread_setname_np(pthread_self(), "frames");
  tid = CurrentThreadId();
  // Slot 0 is the X connection, slot 1 the stop eventfd.
  pollfd watched[2] = {{ConnectionNumber(display), POLLIN, 0}, {stopFd, POLLIN, 0}};
  for (;;) {
    // Events Xlib has read already leave the descriptor quiet: drain the queue before waiting.
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != damageEvent + XDamageNotify) continue;
      XserverRegion changed = XFixesCreateRegion(display, nullptr, 0);
      // With no repair region, the whole damage moves into `changed` and the damage empties, so
      // the window's next change sends a new report.
      XDamageSubtract(display, damage, None, changed);
      int count = 0;
      XRectangle* rectangles = XFixesFetchRegion(display, changed, &count);
      int64_t area = 0;
      // Widened before multiplying; a full 724 × 526 frame adds 380824.
      for (int i = 0; i < count; ++i) area += int64_t{rectangles[i].width} * rectangles[i].height;
      if (rectangles) XFree(rectangles);
      XFixesDestroyRegion(display, changed);
      frames.fetch_add(1, std::memory_order_relaxed);
      pixels.fetch_add(area, std::memory_order_relaxed);
    }
    // An error from poll, or any event on the stop fd, ends the thread.
    if (poll(watched, 2, -1) < 0 || watched[1].revents) return;
  }
}

}  // namespace live
