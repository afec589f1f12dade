#pragma once
// PNG files of frames: top-down premultiplied BGRA pixels encoded with Skia's PNG encoder,
// and read back by its decoder. [thread-safe]
#include <cstdint>
#include <vector>

namespace graphics {

// Frames, decoded pictures and read PNG files larger than this are refused (a hostile header
// can claim any size).
inline constexpr int64_t kMaxPixels = int64_t{1} << 26;

// Top-down premultiplied BGRA pixels, rows width × 4 bytes apart, as a frame holds them.
struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bgra;
};

// width × height pixels, rows rowBytes apart; false (png untouched) when they cannot be encoded.
bool EncodePng(const uint8_t* pixels, int width, int height, int rowBytes, std::vector<uint8_t>& png);
// False when the pixels cannot be encoded or the file cannot be written.
bool WritePngFile(const char* path, const uint8_t* pixels, int width, int height, int rowBytes);
// The image of a PNG file; empty when the file cannot be read or decoded, or has more than
// kMaxPixels. PNG keeps colours unpremultiplied, so only opaque pixels come back bit for bit.
PixelImage ReadPngFile(const char* path);

}  // namespace graphics
