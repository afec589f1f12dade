#pragma once
// Memory a platform shows frames from as they are, lent to the backend to draw into, so that
// showing a frame copies nothing on the editor's side. [editor-thread]
#include <cstddef>
#include <cstdint>

namespace graphics {

class FrameMemory {
public:
  virtual ~FrameMemory() = default;
  // bytes of memory for a frame of pixelWidth × pixelHeight (the backend's header, then the
  // rows), or null when there is none to lend: the backend then keeps the frame itself. Valid
  // until the next call or the lender's end; the lender may end only after the backend stopped
  // drawing into it.
  virtual uint8_t* LendFrame(int pixelWidth, int pixelHeight, size_t bytes) = 0;
};

}  // namespace graphics
