/*
 * Moves frames to and from PNG through Skia's C API. EncodePng wraps the caller's pixels in a
 * pixmap, encodes them into a growable memory stream and copies the bytes out. WritePngFile
 * encodes first and then writes the result with a single fwrite. ReadPngFile decodes a file and
 * reads it back converted to premultiplied BGRA.
 */
#include "graphics/skia/PngEncoding.h"

#include <cstdio>

#include "graphics/skia/SkiaCApi.h"

namespace graphics {

bool EncodePng(const uint8_t* pixels, int width, int height, int rowBytes, std::vector<uint8_t>& png) {
  // The row stride must hold at least width pixels of four bytes each.
  if (!pixels || width <= 0 || height <= 0 || rowBytes < width * 4) return false;
  const sk_imageinfo_t info = {nullptr, width, height, BGRA_8888_SK_COLORTYPE, PREMUL_SK_ALPHATYPE};
  sk_pixmap_t* pixmap = sk_pixmap_new_with_params(&info, pixels, static_cast<size_t>(rowBytes));
  sk_wstream_dynamicmemorystream_t* stream = sk_dynamicmemorywstream_new();
  // Every PNG row filter is allowed, at zlib level 6, with no comments and no ICC profile.
  const sk_pngencoder_options_t options = {ALL_SK_PNGENCODER_FILTER_FLAGS, 6, nullptr, nullptr, nullptr};
  const bool encoded = sk_pngencoder_encode(reinterpret_cast<sk_wstream_t*>(stream), pixmap, &options);
  sk_pixmap_destructor(pixmap);
  // Detaching takes the written bytes out as data before the stream is destroyed. On every path
  // after this point, data is released.
  sk_data_t* data = sk_dynamicmemorywstream_detach_as_data(stream);
  sk_dynamicmemorywstream_destroy(stream);
  if (!data) return false;
  const auto* bytes = static_cast<const uint8_t*>(sk_data_get_data(data));
  // png is assigned only on success, so on failure the caller's vector keeps what it held.
  if (encoded && bytes) png.assign(bytes, bytes + sk_data_get_size(data));
  sk_data_unref(data);
  return encoded && bytes;
}

bool WritePngFile(const char* path, const uint8_t* pixels, int width, int height, int rowBytes) {
  std::vector<uint8_t> png;
  // Encoding happens before fopen, so a failed encode creates no file.
  if (!path || !EncodePng(pixels, width, height, rowBytes, png)) return false;
  FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  // fclose is checked as well, because buffered bytes are only flushed there.
  return std::fclose(file) == 0 && written;
}

PixelImage ReadPngFile(const char* path) {
  PixelImage image;
  sk_data_t* data = path ? sk_data_new_from_file(path) : nullptr;
  if (!data) return image;
  sk_image_t* decoded = sk_image_new_from_encoded(data);
  sk_data_unref(data);
  if (!decoded) return image;
  const int w = sk_image_get_width(decoded), h = sk_image_get_height(decoded);
  // The product is taken in 64 bits, so a huge width × height claimed by a header cannot overflow
  // before it is compared with kMaxPixels.
  if (w > 0 && h > 0 && int64_t{w} * h <= kMaxPixels) {
    image.bgra.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    const sk_imageinfo_t info = {nullptr, w, h, BGRA_8888_SK_COLORTYPE, PREMUL_SK_ALPHATYPE};
    // The read converts whatever the decoder produced into premultiplied BGRA rows packed w × 4
    // bytes apart, starting at pixel (0, 0).
    if (sk_image_read_pixels(decoded, &info, image.bgra.data(), static_cast<size_t>(w) * 4, 0, 0,
                             DISALLOW_SK_IMAGE_CACHING_HINT)) {
      image.width = w;
      image.height = h;
    } else {
      // On failure, width and height stay 0 and bgra is emptied, so the caller gets the empty
      // image.
      image.bgra.clear();
    }
  }
  sk_image_unref(decoded);
  return image;
}

}  // namespace graphics
