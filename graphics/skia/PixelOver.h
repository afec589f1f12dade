#pragma once
// Source over for premultiplied pixels widened to 16 bits a channel, rounded as Skia rounds it:
// the one formula every direct blend into the frame shares. [editor-thread]
#include <emmintrin.h>

namespace graphics {

// Two pixels: src + dst × (256 − src alpha) / 256.
inline __m128i OverTwo(__m128i src16, __m128i dst16) noexcept {
  const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src16, 0xFF), 0xFF);
  const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(256), alpha);
  return _mm_add_epi16(src16, _mm_srli_epi16(_mm_mullo_epi16(dst16, keep), 8));
}

}  // namespace graphics
