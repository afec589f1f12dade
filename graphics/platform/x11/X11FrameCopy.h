#pragma once
// Shows regions of a frame buffer (top-down premultiplied BGRA, the backend's layout) in an
// X11 window: through a shared-memory image when the server offers the extension and can
// attach the segment, else with a plain XPutImage of the frame's rows. The backend may draw
// straight into the shared image, which then needs no copy. [main-thread]
#include <cstdint>

#include "graphics/IGraphicsTypes.h"
#include "graphics/skia/FrameMemory.h"
// Internal to the X11 platform: after every header of ours (Xlib's macros).
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

namespace graphics {

class X11FrameCopy final : public FrameMemory {
public:
  // The visual must be a 24- or 32-bit true-colour one with the usual red, green, blue masks.
  X11FrameCopy(Display* display, Window window, Visual* visual, int depth);
  ~X11FrameCopy() override;
  X11FrameCopy(const X11FrameCopy&) = delete;
  X11FrameCopy& operator=(const X11FrameCopy&) = delete;

  // The shared image as the frame's memory, bytes long with the backend's header before the
  // rows; null without one. The frame must not change while the server may read it: Finish
  // before drawing.
  uint8_t* LendFrame(int w, int h, size_t bytes) override;
  // Shows the region (window pixels, clipped to the frame) of the w × h frame in the window: the
  // lent image as it is, other pixels copied into the shared image (after waiting until the
  // server has read the last one) or sent. The server reads the shared image while the caller
  // goes on.
  void Put(const uint8_t* pixels, int w, int h, const IRect& region);
  // Waits until the server has read the shared image.
  void Finish();
  // Whether frame is the memory LendFrame gave.
  bool IsLentFrame(const uint8_t* frame) const noexcept {
    return lent && frame && frame == reinterpret_cast<const uint8_t*>(segment.shmaddr);
  }

  // Whether a visual can show the frame's pixels as they are.
  static bool VisualFits(const Visual* visual, int depth) noexcept;

private:
  // The image's rows start headerBytes into the segment.
  bool MakeSharedImage(int w, int h, size_t headerBytes);
  void DropSharedImage();

  Display* display;
  Window window;
  Visual* visual;
  int depth;
  GC gc;
  bool shmAvailable = false;
  XShmSegmentInfo segment{};
  XImage* shmImage = nullptr;
  bool pending = false;
  bool lent = false;  // the backend draws into the shared image
};

}  // namespace graphics
