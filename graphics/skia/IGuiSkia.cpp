/*
 * Draws the editor through Skia's C API into a raster surface laid directly over a frame buffer: a
 * header, then top-down premultiplied BGRA rows, in memory lent by a FrameMemory or in an owned
 * vector. DrawResize sizes the buffer and MakeSurface rebuilds the surface and, through
 * UpdateLayer, the canvas; every later call draws into the innermost layer's surface or that
 * frame. Rectangles, axis lines, column fills and column lines are blended straight into the
 * pixels when DirectClip allows, and otherwise go to IGui's general path. Path points are mapped
 * through pathTransform as they are added; the canvas matrix carries the same transform, and
 * DrawCurrentPath maps paths back before drawing. Typefaces live in one cache shared by every
 * instance under its lock.
 */
#include "graphics/skia/IGuiSkia.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <string>

#include "graphics/IFontInfo.h"
#include "graphics/IGraphicsCaches.h"
#include "graphics/IResources.h"
#include "graphics/skia/PixelBlend.h"
#include "graphics/PlatformFont.h"
#include "graphics/skia/PngEncoding.h"
#include "graphics/skia/SkiaCApi.h"

namespace graphics {
namespace {

// Bilinear sampling without mipmaps, used for every bitmap draw.
constexpr sk_sampling_options_t kLinear = {0, false, {0.0f, 0.0f}, LINEAR_SK_FILTER_MODE, NONE_SK_MIPMAP_MODE};

// A typeface made from a font's bytes, with the metrics text placement needs.
struct SkiaTypeface {
  // The record owns the reference the font manager returned, so it is dropped with the record.
  ~SkiaTypeface() {
    if (typeface) sk_typeface_unref(typeface);
  }
  sk_typeface_t* typeface = nullptr;
  // A face index of −1 or zero units per em marks a record that was never filled in; FontFor
  // refuses such records.
  int faceIndex = -1;
  int unitsPerEm = 0;
  int ascender = 0;
  int descender = 0;
};

// One cache for every IGuiSkia in the process; each instance registers itself as a user in its
// constructor and leaves in its destructor, both under the cache's lock.
ICache<SkiaTypeface>& TypefaceCache() {
  static ICache<SkiaTypeface> cache;
  return cache;
}

// One font manager for the process, made on first use and kept.
sk_fontmgr_t* FontManager() {
  // call_once makes a single creation however many threads call at once; the manager may stay null
  // if creation fails, which LoadAPIFont checks before using it. It is never released.
  static std::once_flag once;
  static sk_fontmgr_t* manager = nullptr;
  std::call_once(once, [] { manager = sk_fontmgr_create_default(); });
  return manager;
}

// NaN and negative values give 0 and fractions are truncated: 127.9 gives 127, 300 gives 255.
int ClampAlpha(double a) {
  if (!(a > 0.0)) return 0;
  return a >= 255.0 ? 255 : static_cast<int>(a);
}

// Packs as ARGB with alpha scaled by the blend weight: alpha 200 at weight 0.5 becomes 100; each
// colour channel is clamped to 0 … 255 and not premultiplied here.
sk_color_t ToSk(const IColour& c, float weight) {
  const int a = ClampAlpha(c.A * static_cast<double>(weight));
  auto channel = [](int v) { return static_cast<sk_color_t>(std::clamp(v, 0, 255)); };
  return channel(a) << 24 | channel(c.R) << 16 | channel(c.G) << 8 | channel(c.B);
}

// No blend spec means source-over; a mode value the switch does not list falls through to clear.
sk_blendmode_t ToSk(const IBlendSpec* blend) {
  if (!blend) return SRCOVER_SK_BLENDMODE;
  switch (blend->mode) {
    case BlendMode::SrcOver: return SRCOVER_SK_BLENDMODE;
    case BlendMode::SrcIn: return SRCIN_SK_BLENDMODE;
    case BlendMode::SrcOut: return SRCOUT_SK_BLENDMODE;
    case BlendMode::SrcAtop: return SRCATOP_SK_BLENDMODE;
    case BlendMode::DstOver: return DSTOVER_SK_BLENDMODE;
    case BlendMode::DstIn: return DSTIN_SK_BLENDMODE;
    case BlendMode::DstOut: return DSTOUT_SK_BLENDMODE;
    case BlendMode::DstAtop: return DSTATOP_SK_BLENDMODE;
    case BlendMode::Add: return PLUS_SK_BLENDMODE;
    case BlendMode::XOR: return XOR_SK_BLENDMODE;
  }
  return CLEAR_SK_BLENDMODE;
}

// Pad and any value the switch does not list clamp to the edge colours.
sk_shader_tilemode_t ToSk(PatternExtend extend) {
  switch (extend) {
    case PatternExtend::None: return DECAL_SK_SHADER_TILEMODE;
    case PatternExtend::Reflect: return MIRROR_SK_SHADER_TILEMODE;
    case PatternExtend::Repeat: return REPEAT_SK_SHADER_TILEMODE;
    case PatternExtend::Pad: break;
  }
  return CLAMP_SK_SHADER_TILEMODE;
}

// Filled column by column, so m[12] and m[13] hold the translation; the z axis is left as
// identity, giving a 2-D affine map in a 4 × 4 matrix.
sk_matrix44_t ToM44(const ITransform& t) {
  sk_matrix44_t m = {};
  m.m[0] = static_cast<float>(t.xx);
  m.m[1] = static_cast<float>(t.yx);
  m.m[4] = static_cast<float>(t.xy);
  m.m[5] = static_cast<float>(t.yy);
  m.m[10] = 1.0f;
  m.m[12] = static_cast<float>(t.tx);
  m.m[13] = static_cast<float>(t.ty);
  m.m[15] = 1.0f;
  return m;
}

// Row by row: the first two rows are the affine map, the last row is (0, 0, 1), so the matrix has
// no perspective.
sk_matrix_t ToSkMatrix(const ITransform& t) {
  return {static_cast<float>(t.xx), static_cast<float>(t.xy), static_cast<float>(t.tx),
          static_cast<float>(t.yx), static_cast<float>(t.yy), static_cast<float>(t.ty),
          0.0f, 0.0f, 1.0f};
}

// The paint for a pattern: anti-aliased, blended, solid or a gradient shader.
sk_paint_t* MakePaint(const IPaintPattern& pattern, const IBlendSpec* blend) {
  // The caller owns the returned paint and deletes it with sk_paint_delete.
  sk_paint_t* paint = sk_paint_new();
  sk_paint_set_antialias(paint, true);
  sk_paint_set_blendmode(paint, ToSk(blend));
  const float weight = blend ? blend->weight : 1.0f;
  // Clamped so that a bad stop count can never overrun the fixed arrays below.
  const int stops = std::clamp(pattern.stopCount, 0, IPaintPattern::kMaxStops);
  ITransform inverse;
  // A solid pattern, fewer than two stops, or a transform that cannot be inverted all fall back to
  // the first stop's colour.
  if (pattern.kind == PatternKind::Solid || stops < 2 || !pattern.transform.Invert(inverse)) {
    sk_paint_set_color(paint, ToSk(pattern.stops[0].colour, weight));
    return paint;
  }
  sk_color_t colours[IPaintPattern::kMaxStops];
  float offsets[IPaintPattern::kMaxStops];
  for (int i = 0; i < stops; ++i) {
    colours[i] = ToSk(pattern.stops[i].colour, weight);
    offsets[i] = pattern.stops[i].offset;
  }
  // The gradient axis is the unit segment from (0, 0) to (0, 1) in pattern space, carried back
  // into drawing space by the inverse of the pattern transform; a radial gradient is centred on
  // the first point with that segment's length as radius.
  double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 1.0;
  inverse.Map(x0, y0);
  inverse.Map(x1, y1);
  const sk_point_t p0 = {static_cast<float>(x0), static_cast<float>(y0)};
  const sk_point_t p1 = {static_cast<float>(x1), static_cast<float>(y1)};
  const sk_shader_tilemode_t tile = ToSk(pattern.extend);
  sk_shader_t* shader = nullptr;
  switch (pattern.kind) {
    case PatternKind::Linear: {
      const sk_point_t points[2] = {p0, p1};
      shader = sk_shader_new_linear_gradient(points, colours, offsets, stops, tile, nullptr);
      break;
    }
    case PatternKind::Radial:
      shader = sk_shader_new_radial_gradient(&p0, static_cast<float>(std::hypot(x1 - x0, y1 - y0)), colours, offsets,
                                             stops, tile, nullptr);
      break;
    case PatternKind::Sweep:
      // The sweep ends at 360° times the last stop's offset: a last offset of 0.5 makes the
      // colours span half a turn.
      shader = sk_shader_new_sweep_gradient(&p0, colours, offsets, stops, tile, 0.0f,
                                            360.0f * pattern.stops[stops - 1].offset, nullptr);
      break;
    case PatternKind::Solid: break;
  }
  // If Skia could not build the shader, the paint still draws, in the first stop's colour.
  if (shader) {
    sk_paint_set_shader(paint, shader);
    // The paint keeps the shader it was given, so the local reference is released at once.
    sk_shader_unref(shader);
  } else {
    sk_paint_set_color(paint, ToSk(pattern.stops[0].colour, weight));
  }
  return paint;
}

// Bytes inside one of the compiled-in resource blocks last as long as the module, so they can be
// wrapped without copying.
bool InResourceTable(const uint8_t* bytes) {
  for (int i = 0; i < kResourceCount; ++i)
    if (bytes >= kResourceTable[i].bytes && bytes < kResourceTable[i].bytes + kResourceTable[i].size) return true;
  return false;
}

}  // namespace

// ---- Bitmap -------------------------------------------------------------------------------------

IGuiSkia::Bitmap::Bitmap(sk_image_t* decoded, int bitmapScale, float bitmapDrawScale)
    : BackendBitmap(sk_image_get_width(decoded), sk_image_get_height(decoded), bitmapScale, bitmapDrawScale),
      image(decoded) {}

// A drawable bitmap, used for layers; it keeps its surface until Freeze turns it into an image.
IGuiSkia::Bitmap::Bitmap(sk_surface_t* raster, int pixelW, int pixelH, int bitmapScale, float bitmapDrawScale)
    : BackendBitmap(pixelW, pixelH, bitmapScale, bitmapDrawScale), surface(raster) {}

IGuiSkia::Bitmap::~Bitmap() {
  if (image) sk_image_unref(image);
  if (surface) sk_surface_unref(surface);
}

// If the snapshot fails the surface is kept, so the bitmap always has either an image or a surface
// afterwards; once frozen it can no longer be drawn into.
void IGuiSkia::Bitmap::Freeze() {
  if (!surface) return;
  if (sk_image_t* snapshot = sk_surface_new_image_snapshot(surface)) {
    if (image) sk_image_unref(image);
    image = snapshot;
    sk_surface_unref(surface);
    surface = nullptr;
  }
}

// With copy false the data wraps the caller's bytes in place, so they must outlive the decode
// (module resources do). The encoded image is decoded to a raster at once and must have a positive
// size of at most kMaxPixels, checked in 64 bits so that large dimensions cannot overflow the
// product.
std::unique_ptr<IGuiSkia::Bitmap> IGuiSkia::DecodeBitmap(const uint8_t* bytes, size_t size, int scale, bool copy) {
  if (!bytes || size == 0 || scale < 1) return nullptr;
  sk_data_t* data = copy ? sk_data_new_with_copy(bytes, size) : sk_data_new_with_proc(bytes, size, nullptr, nullptr);
  if (!data) return nullptr;
  sk_image_t* lazy = sk_image_new_from_encoded(data);
  sk_data_unref(data);
  if (!lazy) return nullptr;
  const int64_t w = sk_image_get_width(lazy), h = sk_image_get_height(lazy);
  sk_image_t* raster = w > 0 && h > 0 && w * h <= kMaxPixels ? sk_image_make_raster_image(lazy) : nullptr;
  sk_image_unref(lazy);
  if (!raster) return nullptr;
  return std::make_unique<Bitmap>(raster, scale, 1.0f);
}

// ---- Lifetime and frame buffer ------------------------------------------------------------------

IGuiSkia::IGuiSkia(framework::IGuiEditorDelegate& editorDelegate, int w, int h, int frameRate, float scale)
    : IGui(editorDelegate, w, h, frameRate, scale), path(sk_pathbuilder_new()) {
  // The user count is changed only under the cache's lock, as in the destructor.
  auto lock = TypefaceCache().Lock();
  TypefaceCache().AddUser();
}

IGuiSkia::~IGuiSkia() {
  // Controls may hold bitmaps of layers; they go before the surfaces.
  RemoveAllControls();
  // EndLayer returns false once no layer is left, so this pops every open layer before the frame
  // surface is released.
  while (EndLayer()) {
  }
  if (surface) sk_surface_unref(surface);
  sk_pathbuilder_delete(path);
  auto lock = TypefaceCache().Lock();
  TypefaceCache().RemoveUser();
}

// Drops the old surface first so nothing draws into a buffer about to be replaced or resized.
void IGuiSkia::DrawResize() {
  if (surface) sk_surface_unref(surface);
  surface = nullptr;
  const double ds = DrawScale(), ss = ScreenScale();
  // The scaled size is truncated before the screen scale and rounded up after it: a width of 300
  // at draw scale 1.5 and screen scale 2 gives int(450) × 2 = 900 pixels.
  const double w = std::ceil(static_cast<double>(static_cast<int>(Width() * ds)) * ss);
  const double h = std::ceil(static_cast<double>(static_cast<int>(Height() * ds)) * ss);
  // A size below one pixel, over kMaxPixels, or NaN gives a 0 × 0 frame that holds only the
  // header.
  const bool usable = w >= 1.0 && h >= 1.0 && w * h <= static_cast<double>(kMaxPixels);
  pixelWidth = usable ? static_cast<int>(w) : 0;
  pixelHeight = usable ? static_cast<int>(h) : 0;
  const size_t bytes = FrameBytes();
  // Lent memory is asked for only at a usable size; otherwise, or when the lender has none, the
  // frame lives in ownFrame.
  frameData = frameMemory && usable ? frameMemory->LendFrame(pixelWidth, pixelHeight, bytes) : nullptr;
  if (frameData) {
    // Swapping with an empty vector frees the owned buffer's memory, which clear alone would keep.
    std::vector<uint8_t>().swap(ownFrame);
    std::memset(frameData, 0, bytes);
  } else {
    ownFrame.assign(bytes, 0);
    frameData = ownFrame.data();
  }
  // Header of kHeaderBytes: the size, the width, the height negated for top-down rows, then 1 and
  // 32 in the low and high halves of the fourth int, the rest zero.
  const int32_t header[10] = {kHeaderBytes, pixelWidth, -pixelHeight, 1 | 32 << 16, 0, 0, 0, 0, 0, 0};
  std::memcpy(frameData, header, sizeof header);
  MakeSurface();
  // Kept backdrop and overlay areas refer to the old frame's pixels, so they are forgotten.
  backdropArea = overlayArea = {};
}

// Moves the current frame's pixels between the owned vector and the lender's memory, so a change
// of lender keeps what is already drawn.
void IGuiSkia::SetFrameMemory(FrameMemory* memory) {
  if (memory == frameMemory) return;
  frameMemory = memory;
  // Before the first DrawResize there is no frame to move; that call asks the new lender itself.
  if (!frameData) return;  // the first DrawResize places it
  const size_t bytes = FrameBytes();
  uint8_t* lent = frameMemory && pixelWidth > 0 ? frameMemory->LendFrame(pixelWidth, pixelHeight, bytes) : nullptr;
  // Nothing to move when the lender gives back the same memory, or lends none while the frame is
  // already owned.
  if (lent == frameData || (!lent && frameData == ownFrame.data())) return;
  if (lent) {
    std::memcpy(lent, frameData, bytes);
    std::vector<uint8_t>().swap(ownFrame);
    frameData = lent;
  } else {
    ownFrame.assign(frameData, frameData + bytes);
    frameData = ownFrame.data();
  }
  // The surface points at the old address and must be rebuilt over the new one.
  MakeSurface();
}

// For 900 × 600 pixels: kHeaderBytes + 900 × 600 × 4 = kHeaderBytes + 2 160 000 bytes, computed in
// size_t.
size_t IGuiSkia::FrameBytes() const noexcept {
  return kHeaderBytes + static_cast<size_t>(pixelWidth) * static_cast<size_t>(pixelHeight) * 4;
}

// The surface draws straight into the rows after the header, pixelWidth × 4 bytes apart, so the
// frame needs no copy to be shown; it must be rebuilt whenever frameData moves.
void IGuiSkia::MakeSurface() {
  if (surface) sk_surface_unref(surface);
  surface = nullptr;
  if (pixelWidth > 0 && pixelHeight > 0) {
    const sk_imageinfo_t info = {nullptr, pixelWidth, pixelHeight, BGRA_8888_SK_COLORTYPE, PREMUL_SK_ALPHATYPE};
    surface = sk_surface_new_raster_direct(&info, frameData + kHeaderBytes, static_cast<size_t>(pixelWidth) * 4, nullptr,
                                           nullptr, nullptr);
  }
  // Repoints the canvas, since the old one belonged to the released surface.
  UpdateLayer();
}

// Maps an area in editor units to whole device pixels, rounded and clipped to the frame: at scale
// 2, L 10.2 and R 20.4 give columns 20 … 41. Fails while a layer is open, since the frame is then
// not the drawing target.
bool IGuiSkia::FrameArea(const IRect& area, int& x0, int& y0, int& x1, int& y1) const noexcept {
  if (InnermostLayer()) return false;
  const float s = BackingScale();
  const float l = std::max(std::round(area.L * s), 0.0f), t = std::max(std::round(area.T * s), 0.0f);
  const float r = std::min(std::round(area.R * s), static_cast<float>(pixelWidth));
  const float b = std::min(std::round(area.B * s), static_cast<float>(pixelHeight));
  // Written so that NaN fails too.
  if (!(l < r && t < b)) return false;
  x0 = static_cast<int>(l);
  y0 = static_cast<int>(t);
  x1 = static_cast<int>(r);
  y1 = static_cast<int>(b);
  return true;
}

// Succeeds only when the whole area lies within the kept rectangle; part is given relative to that
// rectangle, at the frame address of its top-left pixel.
bool IGuiSkia::KeptPart(const IRect& area, const PixelClip& kept, uint8_t*& at, PixelClip& part) const noexcept {
  int x0, y0, x1, y1;
  if (!FrameArea(area, x0, y0, x1, y1) || x0 < kept.x0 || y0 < kept.y0 || x1 > kept.x1 || y1 > kept.y1) return false;
  at = PixelAddress(x0, y0);
  part = {x0 - kept.x0, y0 - kept.y0, x1 - kept.x0, y1 - kept.y0};
  return true;
}

// Stores the pixels under an area so that RestoreBackdrop can put them back later, as runs when
// the area is plain and as a copy of the rows otherwise.
bool IGuiSkia::SaveBackdrop(const IRect& area) {
  int x0, y0, x1, y1;
  backdropArea = {};
  if (!FrameArea(area, x0, y0, x1, y1)) return false;
  const size_t rowBytes = static_cast<size_t>(x1 - x0) * 4;
  // A plain ground with a few lines is kept as runs, averaging at least 16 pixels; anything
  // busier, as a copy.
  const auto maxRuns = static_cast<size_t>(x1 - x0) * static_cast<size_t>(y1 - y0) / 16;
  // A 160 × 100 area may use up to 1000 runs; more than that and Keep fails, so the rows are
  // copied instead.
  if (backdropRuns.Keep(PixelAddress(x0, y0), RowBytes(), x1 - x0, y1 - y0, maxRuns)) {
    // An empty copy is what tells RestoreBackdrop that the runs hold the backdrop.
    std::vector<uint8_t>().swap(backdrop);
  } else {
    // Sized once per editor size: later frames reuse it.
    backdrop.resize(rowBytes * static_cast<size_t>(y1 - y0));
    for (int y = y0; y < y1; ++y)
      std::memcpy(backdrop.data() + static_cast<size_t>(y - y0) * rowBytes, PixelAddress(x0, y), rowBytes);
  }
  backdropArea = {x0, y0, x1, y1};
  return true;
}

// Only parts lying wholly inside the saved area can be restored; anything else returns false so
// the caller redraws it.
bool IGuiSkia::RestoreBackdrop(const IRect& area) {
  uint8_t* at;
  PixelClip part;
  if (!KeptPart(area, backdropArea, at, part)) return false;
  if (backdrop.empty()) {
    backdropRuns.Put(at, RowBytes(), part.x0, part.y0, part.x1, part.y1);
    return true;
  }
  const size_t keptRow = static_cast<size_t>(backdropArea.x1 - backdropArea.x0) * 4;
  // Each saved row is keptRow bytes long, starting at the part's column within the saved area,
  // while the frame pointer steps by the frame's row length.
  for (int y = part.y0; y < part.y1; ++y, at += RowBytes())
    std::memcpy(at, backdrop.data() + static_cast<size_t>(y) * keptRow + static_cast<size_t>(part.x0) * 4,
                static_cast<size_t>(part.x1 - part.x0) * 4);
  return true;
}

// Sets the area's pixels to transparent zero, so that an overlay drawn next is alone in them for
// KeepOverlay.
bool IGuiSkia::ClearForOverlay(const IRect& area) {
  int x0, y0, x1, y1;
  if (!FrameArea(area, x0, y0, x1, y1)) return false;
  for (int y = y0; y < y1; ++y) std::memset(PixelAddress(x0, y), 0, static_cast<size_t>(x1 - x0) * 4);
  return true;
}

// If the overlay store cannot keep the pixels, the area stays empty and BlendOverlay refuses every
// request.
bool IGuiSkia::KeepOverlay(const IRect& area) {
  int x0, y0, x1, y1;
  overlayArea = {};
  if (!FrameArea(area, x0, y0, x1, y1)) return false;
  if (!overlay.Keep(PixelAddress(x0, y0), RowBytes(), x1 - x0, y1 - y0)) return false;
  overlayArea = {x0, y0, x1, y1};
  return true;
}

// Blends the kept overlay pixels back over the frame, for any part inside the kept area.
bool IGuiSkia::BlendOverlay(const IRect& area) {
  uint8_t* at;
  PixelClip part;
  if (!KeptPart(area, overlayArea, at, part)) return false;
  overlay.Blend(at, RowBytes(), part.x0, part.y0, part.x1, part.y1);
  return true;
}

// Each device pixel column takes the columns at its left and right quarters: one column at full
// width, or two, each over half, blended in their order as the edge between them would be.
void IGuiSkia::FillColumns(const IColour& colour, float left, const float* tops, const float* bottoms, int n) {
  int x0, y0, x1, y1;
  if (!tops || !bottoms || n <= 0 || !DirectClip(x0, y0, x1, y1)) {
    IGui::FillColumns(colour, left, tops, bottoms, n);
    return;
  }
  const float s = BackingScale();
  const auto count = static_cast<size_t>(x1 - x0);
  // Each buffer holds two sets of count entries: the first for the column under each pixel's left
  // quarter, the second for the one under its right quarter; buffers only grow, so later frames
  // reuse them.
  for (std::vector<float>* v : {&columnTops, &columnBottoms, &columnWidths})
    v->resize(std::max(v->size(), 2 * count));
  // Column index under a device x, or −1 off the columns: at scale 2 and left 3, x 10.25 is 5.125
  // − 3 = 2.125, column 2.
  const auto columnAt = [&](float deviceX) {
    const float at = deviceX / s - left;
    return at >= 0.0f && at < static_cast<float>(n) ? static_cast<int>(at) : -1;
  };
  bool split = false;
  for (int x = x0; x < x1; ++x) {
    const int a = columnAt(static_cast<float>(x) + 0.25f), b = columnAt(static_cast<float>(x) + 0.75f);
    const auto k = static_cast<size_t>(x - x0);
    const auto put = [&](size_t at, int i, float share) {
      columnTops[at] = i >= 0 ? tops[i] * s : 0.0f;
      columnBottoms[at] = i >= 0 ? bottoms[i] * s : 0.0f;
      columnWidths[at] = i >= 0 ? share : 0.0f;
    };
    // When both quarters fall in the same column it covers the whole pixel and the second set gets
    // an empty entry; otherwise each column takes half.
    put(k, a, a == b ? 1.0f : 0.5f);
    put(count + k, a == b ? -1 : b, 0.5f);
    split = split || a != b;
  }
  uint8_t* pixels = frameData + kHeaderBytes;
  const PixelClip clip{x0, y0, x1, y1};
  const int w = static_cast<int>(count);
  BlendPixelSpans(pixels, pixelWidth * 4, clip, {x0, w, columnTops.data(), columnBottoms.data(), columnWidths.data()},
                  colour);
  // The second pass runs only when some pixel was split, so most fills blend once.
  if (split)
    BlendPixelSpans(pixels, pixelWidth * 4, clip,
                    {x0, w, columnTops.data() + count, columnBottoms.data() + count, columnWidths.data() + count}, colour);
}

// Each device pixel column looks at the line at four places across its width, and covers each
// row by the share of those looks' spans that fall in it (as the rasteriser shades a steep
// line's sides); each pixel is blended once.
// One device pixel thick, the line is blended as Skia's hairline through the points; up to a
// pixel and a half, Skia strokes it as hairlines; thicker, Skia would fill the stroke's outline,
// which costs many times more than this.
void IGuiSkia::DrawColumnLine(const IColour& colour, float left, const float* ys, int n) {
  int x0, y0, x1, y1;
  const float s = BackingScale();
  // At scale 1 the line is drawn as a hairline blended directly into the frame.
  if (s == 1.0f && DirectClip(x0, y0, x1, y1)) {
    BlendHairline(frameData + kHeaderBytes, pixelWidth * 4, {x0, y0, x1, y1}, left, ys, n, colour);
    return;
  }
  // Scales below 1.5 other than 1 go to the general path, as do short or missing points and a clip
  // the direct path cannot use.
  if (s < 1.5f || !ys || n < 2 || !DirectClip(x0, y0, x1, y1)) {
    IGui::DrawColumnLine(colour, left, ys, n);
    return;
  }
  constexpr int kLooks = 4;
  // The buffer only grows; ColumnLinePieces fills its first n − 1 entries.
  linePieces.resize(std::max(linePieces.size(), static_cast<size_t>(n)));
  // The pieces use a width of one editor unit; spans are scaled by s below, so the line is s
  // device pixels thick.
  ColumnLinePieces(ys, n, 1.0f, linePieces.data());
  // Whole passes of four rows.
  columnCoverage.resize(std::max(columnCoverage.size(), static_cast<size_t>(y1 - y0 + 4)));
  uint8_t* pixels = frameData + kHeaderBytes;
  for (int x = x0; x < x1; ++x) {
    float at[kLooks], tops[kLooks], bottoms[kLooks];
    for (int look = 0; look < kLooks; ++look)
      at[look] = (static_cast<float>(x) + (static_cast<float>(look) + 0.5f) / kLooks) / s - left;
    // No look covers the line, so the column is left alone.
    if (ColumnLineSpans(ys, linePieces.data(), n, 1.0f, at, tops, bottoms) == 0) continue;
    // A look that misses the line has its top below its bottom: the bounds and sums skip it.
    float lo = static_cast<float>(y1), hi = static_cast<float>(y0);
    for (int look = 0; look < kLooks; ++look) {
      tops[look] *= s;
      bottoms[look] *= s;
      lo = std::min(lo, tops[look]);
      hi = std::max(hi, bottoms[look]);
    }
    lo = std::max(lo, static_cast<float>(y0));
    hi = std::min(hi, static_cast<float>(y1));
    // The covered rows fall outside the clip.
    if (!(lo < hi)) continue;
    // lo 12.3 and hi 15.6 give r0 12 and rows 4, rows 12 … 15.
    const int r0 = FloorToInt(lo), rows = CeilToInt(hi) - r0;
    uint16_t* coverage = columnCoverage.data();
    ColumnLineCoverage(tops, bottoms, lo, hi, r0, rows, coverage);
    BlendPixelColumn(pixels, pixelWidth * 4, {x0, y0, x1, y1}, x, r0, coverage, rows, colour);
  }
}

// A butt-ended stroke along an axis is the rectangle it sweeps.
void IGuiSkia::DrawLine(const IColour& colour, float x1, float y1, float x2, float y2, const IBlendSpec* blend,
                        float thickness) {
  // Only an unblended, positive-thickness, horizontal or vertical line goes direct; anything else,
  // including NaN thickness, goes to the general path.
  if (blend || !(thickness > 0.0f) || (x1 != x2 && y1 != y2)) {
    IGui::DrawLine(colour, x1, y1, x2, y2, blend, thickness);
    return;
  }
  // A vertical line from (5, 0) to (5, 10) with thickness 2 becomes the rectangle {4, 0, 6, 10};
  // the ends are not extended.
  const float h = thickness * 0.5f;
  const IRect swept = x1 == x2 ? IRect{x1 - h, std::min(y1, y2), x1 + h, std::max(y1, y2)}
                               : IRect{std::min(x1, x2), y1 - h, std::max(x1, x2), y1 + h};
  FillRects(colour, &swept, 1);
}

// A mitred outline is four rectangles, the level sides over the corners: where the sides meet on
// whole rows, each pixel is blended once. Up to a pixel thick Skia draws it as hairlines, whose
// corners are shaded otherwise (and cost little).
void IGuiSkia::DrawRect(const IColour& colour, const IRect& rect, const IBlendSpec* blend, float thickness) {
  // The rectangle's corners may be given in any order.
  const float l = std::min(rect.L, rect.R), r = std::max(rect.L, rect.R);
  const float t = std::min(rect.T, rect.B), b = std::max(rect.T, rect.B);
  const float h = thickness * 0.5f, s = BackingScale();
  // Whether a value falls exactly on a device row boundary at this scale.
  const auto whole = [s](float v) { return std::floor(v * s) == v * s; };
  // Direct drawing needs no blend, a stroke over one device pixel, sides longer than the
  // thickness, finite sides, and the inner edges of the top and bottom sides on whole rows: top
  // 10, bottom 30, thickness 2 at scale 1 gives 11 and 29, both whole.
  if (blend || !(thickness * s > 1.0f) || !(r - l > thickness && b - t > thickness) || !std::isfinite(r - l + b - t) ||
      !whole(t + h) || !whole(b - h)) {
    IGui::DrawRect(colour, rect, blend, thickness);
    return;
  }
  // The top and bottom sides span the full width, corners included; the left and right sides run
  // only between them, so no two rectangles overlap.
  const IRect sides[4] = {{l - h, t - h, r + h, t + h},
                          {l - h, b - h, r + h, b + h},
                          {l - h, t + h, l + h, b - h},
                          {r - h, t + h, r + h, b - h}};
  FillRects(colour, sides, 4);
}

// Converts each rectangle to device pixels and blends all of them in one call, clipped to
// DirectClip.
void IGuiSkia::FillRects(const IColour& colour, const IRect* rects, int n) {
  int x0, y0, x1, y1;
  if (!rects || n <= 0 || !DirectClip(x0, y0, x1, y1)) {
    IGui::FillRects(colour, rects, n);
    return;
  }
  const float s = BackingScale();
  // The buffer only grows, so repeated calls reuse it.
  deviceRects.resize(std::max(deviceRects.size(), static_cast<size_t>(n)));
  for (int i = 0; i < n; ++i) deviceRects[static_cast<size_t>(i)] = {rects[i].L * s, rects[i].T * s, rects[i].R * s, rects[i].B * s};
  BlendPixelRects(frameData + kHeaderBytes, pixelWidth * 4, {x0, y0, x1, y1}, deviceRects.data(), n, colour);
}

// Reads the frame buffer itself, ignoring any open layer, and returns the premultiplied pixel
// packed as ARGB; outside the frame it returns 0.
uint32_t IGuiSkia::PixelAt(int x, int y) const noexcept {
  if (x < 0 || y < 0 || x >= pixelWidth || y >= pixelHeight) return 0;
  const uint8_t* p = frameData + kHeaderBytes + (static_cast<size_t>(y) * pixelWidth + x) * 4;
  return uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

// Encodes the frame's rows, skipping the header; fails before the first DrawResize.
bool IGuiSkia::EncodePng(std::vector<uint8_t>& png) const {
  if (!frameData) return false;
  return graphics::EncodePng(frameData + kHeaderBytes, pixelWidth, pixelHeight, pixelWidth * 4, png);
}

bool IGuiSkia::WritePng(const char* filePath) const {
  if (!frameData) return false;
  return WritePngFile(filePath, frameData + kHeaderBytes, pixelWidth, pixelHeight, pixelWidth * 4);
}

// ---- Matrices and regions -----------------------------------------------------------------------

ITransform IGuiSkia::DeviceTransform() const noexcept {
  // Editor units to device pixels; with a layer open, combined with a shift by the negated
  // top-left of the layer's rectangle, so that drawing lands in the layer's bitmap.
  const double s = BackingScale();
  ITransform device{s, 0.0, 0.0, s, 0.0, 0.0};
  if (const ILayer* layer = InnermostLayer()) device = device.Then({1.0, 0.0, 0.0, 1.0, -layer->rect.L, -layer->rect.T});
  return device;
}

// Replaces the canvas matrix rather than combining it with the current one.
void IGuiSkia::ApplyCanvasMatrix(const ITransform& matrix) {
  const sk_matrix44_t m = ToM44(matrix);
  sk_canvas_set_matrix(canvas, &m);
}

// A layer whose bitmap has no surface (a frozen image) leaves no canvas, and the drawing calls
// that check the canvas then do nothing.
void IGuiSkia::UpdateLayer() {
  const ILayer* layer = InnermostLayer();
  if (layer) {
    const auto* bitmap = static_cast<const Bitmap*>(layer->bitmap.get());
    canvas = bitmap->Surface() ? sk_surface_get_canvas(bitmap->Surface()) : nullptr;
  } else {
    canvas = surface ? sk_surface_get_canvas(surface) : nullptr;
  }
}

// With no canvas the call is ignored and the previous path transform is kept.
void IGuiSkia::PathSetTransform(const ITransform& t) {
  if (!canvas) return;
  pathTransform = t;
  ApplyCanvasMatrix(DeviceTransform().Then(t));
}

// The region is remembered even without a canvas.
void IGuiSkia::PrepareRegion(const IRect& rect) {
  clipRegion = rect;
  if (!canvas) return;
  // Restoring to the first save level drops the previous region's clip before the new one is set.
  sk_canvas_restore_to_count(canvas, 1);
  sk_canvas_save(canvas);
  ApplyCanvasMatrix(DeviceTransform());
  // The clip is given in editor units under the device matrix alone, so the path transform does
  // not move it; it is not anti-aliased.
  const sk_rect_t clip = {rect.L, rect.T, rect.R, rect.B};
  sk_canvas_clip_rect_with_operation(canvas, &clip, INTERSECT_SK_CLIPOP, false);
  // The path transform is applied again after the clip, for the drawing that follows.
  ApplyCanvasMatrix(DeviceTransform().Then(pathTransform));
}

// ---- Paths ----------------------------------------------------------------------------------------

void IGuiSkia::MappedPoint(float x, float y, float& mx, float& my) const noexcept {
  // Path points are stored already mapped through the path transform; DrawCurrentPath maps them
  // back before drawing.
  double dx = x, dy = y;
  pathTransform.Map(dx, dy);
  mx = static_cast<float>(dx);
  my = static_cast<float>(dy);
}

// pathHasPoint tells ArcSegments whether an arc joins the current contour by a line or starts a
// new one.
void IGuiSkia::PathClear() {
  sk_pathbuilder_reset(path);
  pathHasPoint = false;
}

void IGuiSkia::PathClose() { sk_pathbuilder_close(path); }

void IGuiSkia::PathMoveTo(float x, float y) {
  float mx, my;
  MappedPoint(x, y, mx, my);
  sk_pathbuilder_move_to(path, mx, my);
  pathHasPoint = true;
}

void IGuiSkia::PathLineTo(float x, float y) {
  float mx, my;
  MappedPoint(x, y, mx, my);
  sk_pathbuilder_line_to(path, mx, my);
  pathHasPoint = true;
}

void IGuiSkia::PathCubicTo(float c1x, float c1y, float c2x, float c2y, float x, float y) {
  float a, b, c, d, e, f;
  MappedPoint(c1x, c1y, a, b);
  MappedPoint(c2x, c2y, c, d);
  MappedPoint(x, y, e, f);
  sk_pathbuilder_cubic_to(path, a, b, c, d, e, f);
  pathHasPoint = true;
}

void IGuiSkia::PathQuadTo(float cx, float cy, float x, float y) {
  float a, b, c, d;
  MappedPoint(cx, cy, a, b);
  MappedPoint(x, y, c, d);
  sk_pathbuilder_quad_to(path, a, b, c, d);
  pathHasPoint = true;
}

// Cubic Bézier pieces of at most 90° each, mapped point by point through the path
// transform (exact for affine maps), connected to the path by a line or a move.
void IGuiSkia::ArcSegments(float cx, float cy, float r, double startDeg, double sweepDeg) {
  // One piece per started 90°: the small subtraction keeps an exact 90° at one piece and 180° at
  // two; a zero sweep still makes one piece but returns after placing the start point.
  const double kRadians = 3.14159265358979323846 / 180.0;
  const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweepDeg) / 90.0 - 1e-9)));
  const double step = sweepDeg / pieces * kRadians;
  // The usual control distance for a circular arc: for a 90° piece, 4/3 × tan 22.5° ≈ 0.5523 of
  // the radius along each end's tangent.
  const double k = 4.0 / 3.0 * std::tan(step / 4.0);
  double a0 = startDeg * kRadians;
  const float sx = cx + r * static_cast<float>(std::cos(a0)), sy = cy + r * static_cast<float>(std::sin(a0));
  if (pathHasPoint) PathLineTo(sx, sy);
  else PathMoveTo(sx, sy);
  if (sweepDeg == 0.0) return;
  for (int i = 0; i < pieces; ++i) {
    const double a1 = a0 + step;
    const double c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
    PathCubicTo(cx + r * static_cast<float>(c0 - k * s0), cy + r * static_cast<float>(s0 + k * c0),
                cx + r * static_cast<float>(c1 + k * s1), cy + r * static_cast<float>(s1 - k * c1),
                cx + r * static_cast<float>(c1), cy + r * static_cast<float>(s1));
    a0 = a1;
  }
}

// Angles are in degrees with 0 at the top, since 90° is subtracted below: fromDeg 0 starts at (cx,
// cy − r).
void IGuiSkia::PathArc(float cx, float cy, float r, float fromDeg, float toDeg, bool counterClockwise) {
  double sweep = static_cast<double>(toDeg) - fromDeg;
  if (!std::isfinite(sweep) || !std::isfinite(r)) return;
  // A sweep of a whole turn or more, in either direction, draws one full closed circle.
  if (sweep >= 360.0 || sweep <= -360.0) {
    // A full circle is a contour of its own, starting at 3 o'clock.
    pathHasPoint = false;
    ArcSegments(cx, cy, r, 0.0, 360.0);
    PathClose();
    return;
  }
  // The direction decides the sign of the sweep: from 0 to 90 counter-clockwise becomes −270, and
  // from 0 to −90 clockwise becomes 270; a zero sweep stays zero.
  if (counterClockwise) {
    while (sweep > 0.0) sweep -= 360.0;
  } else {
    while (sweep < 0.0) sweep += 360.0;
  }
  ArcSegments(cx, cy, r, static_cast<double>(fromDeg) - 90.0, sweep);
}

void IGuiSkia::DrawCurrentPath(sk_paint_t* paint, bool keepPath, bool evenOdd) {
  // A snapshot leaves the builder's points for another draw; detaching empties it, so pathHasPoint
  // is reset to match.
  sk_path_t* built = keepPath ? sk_pathbuilder_snapshot_path(path) : sk_pathbuilder_detach_path(path);
  if (!keepPath) pathHasPoint = false;
  if (!built) return;
  sk_path_set_filltype(built, evenOdd ? EVENODD_SK_PATH_FILLTYPE : WINDING_SK_PATH_FILLTYPE);
  ITransform inverse;
  // With an identity transform the stored points are already in the canvas's space.
  if (pathTransform.IsIdentity()) {
    sk_canvas_draw_path(canvas, built, paint);
  } else if (pathTransform.Invert(inverse)) {
    // Back into the transform's own space, so strokes and dashes transform with the geometry.
    const sk_matrix_t m = ToSkMatrix(inverse);
    sk_path_transform(built, &m);
    sk_canvas_draw_path(canvas, built, paint);
  } else {
    // A transform without an inverse cannot be undone, so the mapped points are drawn under the
    // device matrix alone and the full matrix is restored afterwards; strokes are then not
    // transformed.
    ApplyCanvasMatrix(DeviceTransform());
    sk_canvas_draw_path(canvas, built, paint);
    ApplyCanvasMatrix(DeviceTransform().Then(pathTransform));
  }
  sk_path_delete(built);
}

// Strokes the current path with a pattern, caps, joins, miter limit and up to eight dash lengths,
// then clears the path unless the style keeps it.
void IGuiSkia::PathStroke(const IPaintPattern& pattern, float thickness, const IStrokeStyle& style,
                          const IBlendSpec* blend) {
  // Without a canvas nothing is drawn, but the path is still cleared so the next path does not add
  // to it.
  if (!canvas) {
    if (!style.keepPath) PathClear();
    return;
  }
  sk_paint_t* paint = MakePaint(pattern, blend);
  sk_paint_set_style(paint, STROKE_SK_PAINT_STYLE);
  sk_paint_set_stroke_cap(paint, style.cap == LineCap::Round    ? ROUND_SK_STROKE_CAP
                                 : style.cap == LineCap::Square ? SQUARE_SK_STROKE_CAP
                                                                : BUTT_SK_STROKE_CAP);
  sk_paint_set_stroke_join(paint, style.join == LineJoin::Round   ? ROUND_SK_STROKE_JOIN
                                  : style.join == LineJoin::Bevel ? BEVEL_SK_STROKE_JOIN
                                                                  : MITER_SK_STROKE_JOIN);
  sk_paint_set_stroke_width(paint, thickness);
  sk_paint_set_stroke_miter(paint, style.miterLimit);
  // An odd number of dash lengths is written out twice, since dash intervals come in on/off pairs:
  // {4, 2, 1} becomes {4, 2, 1, 4, 2, 1}, at most 16 entries.
  const int count = std::clamp(style.dashCount, 0, 8);
  if (count > 0) {
    float intervals[16];
    const int n = count % 2 ? count * 2 : count;
    for (int i = 0; i < n; ++i) intervals[i] = style.dashes[i % count];
    if (sk_path_effect_t* dash = sk_path_effect_create_dash(intervals, n, style.dashOffset)) {
      sk_paint_set_path_effect(paint, dash);
      sk_path_effect_unref(dash);
    }
  }
  DrawCurrentPath(paint, style.keepPath, false);
  sk_paint_delete(paint);
}

// Fills the current path with non-zero winding, or even-odd when the style asks for it.
void IGuiSkia::PathFill(const IPaintPattern& pattern, const IFillStyle& style, const IBlendSpec* blend) {
  if (!canvas) {
    if (!style.keepPath) PathClear();
    return;
  }
  sk_paint_t* paint = MakePaint(pattern, blend);
  sk_paint_set_style(paint, FILL_SK_PAINT_STYLE);
  DrawCurrentPath(paint, style.keepPath, style.evenOdd);
  sk_paint_delete(paint);
}

// ---- Bitmaps --------------------------------------------------------------------------------------

void IGuiSkia::DrawBitmap(const IBitmapRef& ref, const IRect& dest, int srcX, int srcY, const IBlendSpec* blend) {
  // Bitmaps of another backend fail the cast and are not drawn.
  const auto* bitmap = dynamic_cast<const Bitmap*>(ref.bitmap);
  if (!canvas || !bitmap || (!bitmap->Image() && !bitmap->Surface())) return;
  sk_paint_t* paint = sk_paint_new();
  sk_paint_set_blendmode(paint, ToSk(blend));
  // A black paint whose alpha is the blend weight makes the bitmap drawn at that opacity.
  const int alpha = blend ? ClampAlpha(static_cast<double>(blend->weight) * 255.0) : 255;
  sk_paint_set_color(paint, static_cast<sk_color_t>(alpha) << 24);
  sk_canvas_save(canvas);
  const sk_rect_t clip = {dest.L, dest.T, dest.R, dest.B};
  sk_canvas_clip_rect_with_operation(canvas, &clip, INTERSECT_SK_CLIPOP, false);
  sk_canvas_translate(canvas, dest.L, dest.T);
  // Bitmap pixels per editor unit: at scale 2 and draw scale 1 a 200-pixel-wide image covers 100
  // units, and srcX 10 skips its first 20 pixels.
  const float s = static_cast<float>(bitmap->scale) * bitmap->drawScale;
  if (s > 0.0f) {
    sk_canvas_scale(canvas, 1.0f / s, 1.0f / s);
    sk_canvas_translate(canvas, -static_cast<float>(srcX) * s, -static_cast<float>(srcY) * s);
    // Frozen bitmaps draw their image; layer bitmaps still drawing draw their surface directly.
    if (bitmap->Image()) sk_canvas_draw_image(canvas, bitmap->Image(), 0.0f, 0.0f, &kLinear, paint);
    else sk_surface_draw_with_sampling(bitmap->Surface(), canvas, 0.0f, 0.0f, &kLinear, paint);
  }
  sk_canvas_restore(canvas);
  sk_paint_delete(paint);
}

// Retained bitmaps are frozen to images first, so they are no longer drawable surfaces.
void IGuiSkia::RetainBitmap(std::unique_ptr<BackendBitmap> bitmap, const std::string& name) {
  if (auto* skia = dynamic_cast<Bitmap*>(bitmap.get())) skia->Freeze();
  IGui::RetainBitmap(std::move(bitmap), name);
}

// Matches case-insensitively anywhere in the string: "PNG", ".jpeg" and "jpg" all pass.
bool IGuiSkia::BitmapExtSupported(const char* ext) const {
  if (!ext) return false;
  std::string lower(ext);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("png") != std::string::npos || lower.find("jpg") != std::string::npos ||
         lower.find("jpeg") != std::string::npos;
}

std::unique_ptr<BackendBitmap> IGuiSkia::LoadAPIBitmap(const char* nameOrPath, int scale, int location,
                                                       const char* ext) {
  if (!nameOrPath) return nullptr;
  // Module resources are decoded in place without copying; file contents are copied, since the
  // file's data is released right after decoding.
  if (location == static_cast<int>(ResourceLocation::Resource)) {
    size_t size = 0;
    const uint8_t* bytes = ResourceBytes(nameOrPath, ext, size, ModuleHandle());
    return DecodeBitmap(bytes, size, scale, false);
  }
  sk_data_t* data = sk_data_new_from_file(nameOrPath);
  if (!data) return nullptr;
  auto bitmap = DecodeBitmap(static_cast<const uint8_t*>(sk_data_get_data(data)), sk_data_get_size(data), scale, true);
  sk_data_unref(data);
  return bitmap;
}

// Checked in 64 bits, so that large sizes cannot overflow the product; the new surface is cleared
// to transparent zero.
std::unique_ptr<BackendBitmap> IGuiSkia::CreateAPIBitmap(int w, int h, int scale, float bitmapDrawScale) {
  if (w <= 0 || h <= 0 || int64_t{w} * h > kMaxPixels) return nullptr;
  const sk_imageinfo_t info = {nullptr, w, h, BGRA_8888_SK_COLORTYPE, PREMUL_SK_ALPHATYPE};
  sk_surface_t* raster = sk_surface_new_raster(&info, 0, nullptr);
  if (!raster) return nullptr;
  sk_canvas_clear(sk_surface_get_canvas(raster), 0);
  return std::make_unique<Bitmap>(raster, w, h, scale, bitmapDrawScale);
}

// Reads from the innermost layer's surface, or else the frame; a layer frozen to an image has no
// surface, and any failure gives a zero colour.
IColour IGuiSkia::ReadPixel(int x, int y) {
  const ILayer* layer = InnermostLayer();
  sk_surface_t* target = layer ? static_cast<const Bitmap*>(layer->bitmap.get())->Surface() : surface;
  uint32_t pixel = 0;
  sk_imageinfo_t info = {nullptr, 1, 1, BGRA_8888_SK_COLORTYPE, PREMUL_SK_ALPHATYPE};
  if (!target || !sk_surface_read_pixels(target, &info, &pixel, 4, x, y)) return {0, 0, 0, 0};
  return {static_cast<int>(pixel >> 24), static_cast<int>(pixel >> 16 & 0xFF), static_cast<int>(pixel >> 8 & 0xFF),
          static_cast<int>(pixel & 0xFF)};
}

// Draws a rounded rectangle shifted by offset on both axes, blurred with a sigma of half the blur
// when blur is positive, clipped to exclude the inner rectangle so it shows only around it.
void IGuiSkia::DrawBoxShadow(const IRect& inner, const IRect& outer, float offset, float roundness, float blur,
                             const IBlendSpec* blend) {
  if (!canvas) return;
  sk_paint_t* paint = MakePaint(IPaintPattern::Solid({128, 0, 0, 0}), blend);
  if (blur > 0.0f) {
    sk_maskfilter_t* filter = sk_maskfilter_new_blur(NORMAL_SK_BLUR_STYLE, blur / 2.0f);
    sk_paint_set_maskfilter(paint, filter);
    sk_maskfilter_unref(filter);
  }
  sk_canvas_save(canvas);
  const sk_rect_t keepOut = {inner.L, inner.T, inner.R, inner.B};
  sk_canvas_clip_rect_with_operation(canvas, &keepOut, DIFFERENCE_SK_CLIPOP, false);
  const sk_rect_t shadow = {outer.L + offset, outer.T + offset, outer.R + offset, outer.B + offset};
  sk_canvas_draw_round_rect(canvas, &shadow, roundness, roundness, paint);
  sk_canvas_restore(canvas);
  sk_paint_delete(paint);
}

// ---- Text -------------------------------------------------------------------------------------------

bool IGuiSkia::LoadAPIFont(const char* fontId, PlatformFont& font) {
  // Typefaces are keyed by font id alone, at scale 1; a font already loaded is not read again.
  ICache<SkiaTypeface>& cache = TypefaceCache();
  auto lock = cache.Lock();
  if (cache.Find(fontId, 1.0)) return true;
  const uint8_t* bytes = nullptr;
  size_t size = 0;
  int faceIndex = -1;
  if (!font.FontData(bytes, size, faceIndex) || faceIndex < 0) return false;
  const IFontInfo info = ParseFontInfo(bytes, size, faceIndex);
  if (!info.IsValid() || !FontManager()) return false;
  // Module resources are used in place; bytes from a file are copied, since Skia's glyph
  // caches may hold the typeface longer than our caches hold the file.
  sk_data_t* data = InResourceTable(bytes) ? sk_data_new_with_proc(bytes, size, nullptr, nullptr)
                                           : sk_data_new_with_copy(bytes, size);
  sk_typeface_t* typeface = sk_fontmgr_create_from_data(FontManager(), data, faceIndex);
  sk_data_unref(data);
  if (!typeface) return false;
  auto record = std::make_unique<SkiaTypeface>();
  record->typeface = typeface;
  // The font's own metrics are kept, since FontFor sizes fonts by them.
  record->faceIndex = faceIndex;
  record->unitsPerEm = info.unitsPerEm;
  record->ascender = info.ascender;
  record->descender = info.descender;
  cache.Add(std::move(record), fontId, 1.0);
  return true;
}

namespace {

// A font for the style, with ascent and descent at its size; null without a usable typeface.
sk_font_t* FontFor(const ITextStyle& style, float& ascent, float& descent) {
  // Returns a new font the caller must delete.
  sk_typeface_t* typeface = nullptr;
  double size = 0.0;
  {
    ICache<SkiaTypeface>& cache = TypefaceCache();
    auto lock = cache.Lock();
    const SkiaTypeface* record = cache.Find(style.fontId, 1.0);
    if (!record || !record->typeface || record->faceIndex < 0 || record->unitsPerEm == 0 ||
        record->ascender - record->descender == 0)
      return nullptr;
    typeface = record->typeface;
    // Sized so that ascender to descender spans style.size: 2048 units per em, ascender 1900 and
    // descender −500 span 2400, so size 24 gives 24 × 2048 / 2400 = 20.48.
    size = static_cast<double>(style.size) * record->unitsPerEm / (record->ascender - record->descender);
  }
  // A zero, negative, NaN or infinite size gives no font.
  if (!(size > 0.0) || !std::isfinite(size)) return nullptr;
  sk_font_t* font = sk_font_new_with_values(typeface, static_cast<float>(size), 1.0f, 0.0f);
  sk_font_set_edging(font, SUBPIXEL_ANTIALIAS_SK_FONT_EDGING);
  sk_font_set_hinting(font, SLIGHT_SK_FONT_HINTING);
  sk_font_set_subpixel(font, true);
  sk_font_set_force_auto_hinting(font, false);
  sk_fontmetrics_t metrics = {};
  sk_font_get_metrics(font, &metrics);
  ascent = metrics.ascent;
  descent = metrics.descent;
  return font;
}

}  // namespace

// text must not be null, since its length is taken with strlen; without a usable font the
// rectangle is emptied and the width is 0.
float IGuiSkia::DoMeasureText(const ITextStyle& style, const char* text, IRect& rect) {
  float ascent = 0.0f, descent = 0.0f;
  sk_font_t* font = FontFor(style, ascent, descent);
  if (!font) {
    rect = {};
    return 0.0f;
  }
  const float w = sk_font_measure_text(font, text, std::strlen(text), UTF8_SK_TEXT_ENCODING, nullptr, nullptr);
  sk_font_delete(font);
  float x = 0.0f, y = 0.0f;
  // rect is both the box to place in and the placed result; the baseline point is not needed here.
  PlaceText(style, w, ascent, descent, rect, x, y, rect);
  return rect.R - rect.L;
}

// Draws text placed by PlaceText, from the same measured width as DoMeasureText, so a string lands
// where it was measured.
void IGuiSkia::DoDrawText(const ITextStyle& style, const char* text, const IRect& rect, const IBlendSpec* blend) {
  if (!canvas) return;
  float ascent = 0.0f, descent = 0.0f;
  sk_font_t* font = FontFor(style, ascent, descent);
  if (!font) return;
  const size_t length = std::strlen(text);
  const float w = sk_font_measure_text(font, text, length, UTF8_SK_TEXT_ENCODING, nullptr, nullptr);
  float x = 0.0f, y = 0.0f;
  IRect box;
  PlaceText(style, w, ascent, descent, rect, x, y, box);
  // A rotated string is drawn at the origin of a transform moved to its baseline point and turned
  // by the angle; the transform is popped afterwards.
  PushTransform();
  if (style.angle != 0.0f) {
    Translate(x, y);
    Rotate(style.angle);
    x = y = 0.0f;
  }
  sk_paint_t* paint = sk_paint_new();
  sk_paint_set_antialias(paint, true);
  sk_paint_set_blendmode(paint, ToSk(blend));
  sk_paint_set_color(paint, ToSk(style.colour, blend ? blend->weight : 1.0f));
  sk_canvas_draw_simple_text(canvas, text, length, UTF8_SK_TEXT_ENCODING, x, y, font, paint);
  sk_paint_delete(paint);
  sk_font_delete(font);
  PopTransform();
}

}  // namespace graphics
