#pragma once
// The frames a client shows in a window, counted as the X server sees them: the DAMAGE
// extension reports the window's first change after each reset, and a thread of the counter's
// own ("frames", on a connection of its own) takes each report, resets the damage and adds up
// the area that changed. A frame's copies reach the server together, so each report is one
// frame. Stop it before the window goes.
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "graphics/platform/x11/X11Types.h"

namespace live {

class DamageCounter {
public:
  // [main-thread] Starts counting at once; check Failure().
  DamageCounter(const std::string& displayName, graphics::XId window);
  // [main-thread] Stops the thread, then lets go of the damage and the connection.
  ~DamageCounter();
  DamageCounter(const DamageCounter&) = delete;
  DamageCounter& operator=(const DamageCounter&) = delete;

  // Empty while it counts, else why it cannot.
  const std::string& Failure() const noexcept { return failure; }
  // [thread-safe]
  int64_t Frames() const noexcept { return frames.load(std::memory_order_relaxed); }
  // [thread-safe] The pixels those frames changed, summed.
  int64_t Pixels() const noexcept { return pixels.load(std::memory_order_relaxed); }
  // [thread-safe] The counting thread, once it runs; 0 before.
  pid_t ThreadId() const noexcept { return tid.load(); }

private:
  void Run();

  graphics::XDisplayHandle* display = nullptr;
  unsigned long damage = 0;
  int damageEvent = 0;
  int stopFd = -1;
  std::string failure;
  std::atomic<int64_t> frames{0};
  std::atomic<int64_t> pixels{0};
  std::atomic<pid_t> tid{0};
  std::thread thread;
};

}  // namespace live
