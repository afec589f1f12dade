/*
 * Copies the editor's frame buffer into an X window. It uses a MIT-SHM shared image when the
 * server can reach our memory, and a plain XImage otherwise. LendFrame hands the backend the
 * shared segment itself, so it draws straight into memory the server reads and Put only issues the
 * copy request. A shared copy leaves the object pending until Finish waits for the server with
 * XSync, which must happen before those pixels are written again. A failed attach turns shared
 * memory off for the rest of the object's life.
 */
#include "graphics/platform/x11/X11FrameCopy.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <X11/Xutil.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/platform/x11/X11ErrorTrap.h"

namespace graphics {

X11FrameCopy::X11FrameCopy(Display* d, Window w, Visual* v, int bits)
    : display(d), window(w), visual(v), depth(bits), gc(XCreateGC(d, w, 0, nullptr)) {
  shmAvailable = XShmQueryExtension(display) == True;
}

X11FrameCopy::~X11FrameCopy() {
  DropSharedImage();
  XFreeGC(display, gc);
}

// Accepts only 24- or 32-bit visuals with red, green and blue masks 0xFF0000, 0xFF00 and 0xFF, the
// layout the copies assume.
bool X11FrameCopy::VisualFits(const Visual* v, int bits) noexcept {
  return v && (bits == 24 || bits == 32) && v->red_mask == 0xFF0000 && v->green_mask == 0xFF00 &&
         v->blue_mask == 0xFF;
}

bool X11FrameCopy::MakeSharedImage(int w, int h, size_t headerBytes) {
  DropSharedImage();
  XImage* image = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &segment,
                                  static_cast<unsigned>(w), static_cast<unsigned>(h));
  if (!image) return false;
  // Rows are copied as 32-bit little-endian pixels, so any other server image layout is refused
  // and the caller falls back.
  if (image->bits_per_pixel != 32 || image->byte_order != LSBFirst) {
    XDestroyImage(image);
    return false;
  }
  // For example, a header of 16 bytes and 600 rows of 3200 bytes make a segment of 1,920,016
  // bytes.
  segment.shmid = shmget(IPC_PRIVATE, headerBytes + static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(h),
                         IPC_CREAT | 0600);
  if (segment.shmid < 0) {
    XDestroyImage(image);
    return false;
  }
  segment.shmaddr = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  segment.readOnly = False;
  bool attached = segment.shmaddr != reinterpret_cast<char*>(-1);
  // The server reads the image from its offset into the segment.
  if (attached) image->data = segment.shmaddr + headerBytes;
  // A server that cannot reach our memory (another machine, another namespace) reports it
  // asynchronously: wait for the answer before relying on the segment.
  if (attached) attached = XShmAttach(display, &segment) && X11ErrorTrap::Sync(display) == 0;
  // Marked for removal now, so the segment goes away with the last detach even after a crash.
  shmctl(segment.shmid, IPC_RMID, nullptr);
  if (!attached) {
    // The value -1 marks a failed shmat, which has nothing to detach.
    if (segment.shmaddr != reinterpret_cast<char*>(-1)) shmdt(segment.shmaddr);
    image->data = nullptr;
    XDestroyImage(image);
    segment = {};
    shmAvailable = false;
    return false;
  }
  shmImage = image;
  return true;
}

void X11FrameCopy::DropSharedImage() {
  // The loan ends even when there is no image, so a later Put may allocate its own.
  lent = false;
  if (!shmImage) return;
  // The server must have finished reading before detaching, and the XSync after detaching makes
  // the detach happen on the server before shmdt unmaps the memory.
  Finish();
  XShmDetach(display, &segment);
  XSync(display, False);
  shmdt(segment.shmaddr);
  shmImage->data = nullptr;
  XDestroyImage(shmImage);
  shmImage = nullptr;
  segment = {};
}

uint8_t* X11FrameCopy::LendFrame(int w, int h, size_t bytes) {
  if (!shmAvailable || w <= 0 || h <= 0) return nullptr;
  // For example, an 800 by 600 frame in 1,920,016 bytes leaves a 16-byte header; the segment is
  // returned from its start, and the image begins after the header.
  const size_t rows = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
  if (bytes < rows) return nullptr;
  const size_t header = bytes - rows;
  // The segment is reused only when the size and the header offset both match; otherwise it is
  // rebuilt.
  const bool same = lent && shmImage && shmImage->width == w && shmImage->height == h &&
                    shmImage->data == segment.shmaddr + header;
  if (!same && !MakeSharedImage(w, h, header)) return nullptr;
  // The frame's rows are packed: the image's must be too.
  if (shmImage->bytes_per_line != w * 4) {
    DropSharedImage();
    return nullptr;
  }
  // The backend writes into it from now on.
  Finish();
  lent = true;
  return reinterpret_cast<uint8_t*>(segment.shmaddr);
}

void X11FrameCopy::Put(const uint8_t* pixels, int w, int h, const IRect& region) {
  if (!pixels || w <= 0 || h <= 0) return;
  // The region is widened outward to whole pixels and clamped, so L 10.5 and R 20.2 give columns
  // 10 to 21.
  const int x0 = std::clamp(static_cast<int>(std::floor(region.L)), 0, w);
  const int y0 = std::clamp(static_cast<int>(std::floor(region.T)), 0, h);
  const int x1 = std::clamp(static_cast<int>(std::ceil(region.R)), 0, w);
  const int y1 = std::clamp(static_cast<int>(std::ceil(region.B)), 0, h);
  if (x1 <= x0 || y1 <= y0) return;
  const size_t stride = static_cast<size_t>(w) * 4;
  const auto showShared = [&] {
    XShmPutImage(display, window, gc, shmImage, x0, y0, x0, y0, static_cast<unsigned>(x1 - x0),
                 static_cast<unsigned>(y1 - y0), False);
    pending = true;
  };
  // Pixels that are already the lent shared image need no copy.
  if (shmImage && pixels == reinterpret_cast<const uint8_t*>(shmImage->data) && shmImage->width == w &&
      shmImage->height == h) {
    showShared();
    return;
  }
  // A lent image stays the backend's: other pixels go as plain images.
  if (!lent && shmAvailable && (!shmImage || shmImage->width != w || shmImage->height != h)) MakeSharedImage(w, h, 0);
  if (shmImage && !lent) {
    // The server may still be reading the previous copy from this memory.
    Finish();
    const size_t rowBytes = static_cast<size_t>(x1 - x0) * 4;
    for (int y = y0; y < y1; ++y) {
      const size_t offset = static_cast<size_t>(y) * static_cast<size_t>(shmImage->bytes_per_line) +
                            static_cast<size_t>(x0) * 4;
      std::memcpy(shmImage->data + offset, pixels + static_cast<size_t>(y) * stride + static_cast<size_t>(x0) * 4,
                  rowBytes);
    }
    showShared();
    return;
  }
  // The plain image borrows the frame's rows; the request is written out before it returns.
  XImage* image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                               reinterpret_cast<char*>(const_cast<uint8_t*>(pixels)), static_cast<unsigned>(w),
                               static_cast<unsigned>(h), 32, static_cast<int>(stride));
  if (!image) return;
  image->byte_order = LSBFirst;
  XPutImage(display, window, gc, image, x0, y0, x0, y0, static_cast<unsigned>(x1 - x0), static_cast<unsigned>(y1 - y0));
  // Clearing data keeps XDestroyImage from freeing the caller's frame.
  image->data = nullptr;
  XDestroyImage(image);
}

void X11FrameCopy::Finish() {
  if (!pending) return;
  XSync(display, False);
  pending = false;
}

}  // namespace graphics
