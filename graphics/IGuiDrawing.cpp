// The drawing vocabulary: transforms, path builders and the shape operations, all defined
// on the backend's path primitives; text placement; layers.
#include <algorithm>
#include <cmath>

#include "graphics/IControl.h"
#include "graphics/IGui.h"

namespace graphics {

// ---- Transforms -------------------------------------------------------------------------------

void IGui::PushTransform() { transformStack.push_back(transform); }

// With an empty stack this returns without touching the transform or the backend. Otherwise it
// restores the saved matrix and hands it to the backend, so later path points follow the caller's
// transform again.
void IGui::PopTransform() {
  if (transformStack.empty()) return;
  transform = transformStack.back();
  transformStack.pop_back();
  PathSetTransform(transform);
}

void IGui::Translate(double x, double y) {
  // Composes a pure translation (identity linear part, offset x,y) into the current transform and
  // passes the result to the backend. Nested Push/Translate/Pop calls therefore build up and
  // unwind.
  transform = transform.Then({1.0, 0.0, 0.0, 1.0, x, y});
  PathSetTransform(transform);
}

void IGui::Scale(double sx, double sy) {
  transform = transform.Then({sx, 0.0, 0.0, sy, 0.0, 0.0});
  PathSetTransform(transform);
}

void IGui::Rotate(double deg) {
  // Converts degrees to radians using π held as a float and widened to double, so 90 becomes about
  // 1.5708.
  const double radians = deg / 180.0 * static_cast<double>(3.1415927f);
  const double c = std::cos(radians), s = std::sin(radians);
  // The matrix {c, s, -s, c} is a rotation by the given angle, with no translation.
  transform = transform.Then({c, s, -s, c, 0.0, 0.0});
  PathSetTransform(transform);
}

// ---- Path builders ----------------------------------------------------------------------------

void IGui::PathRect(const IRect& r) {
  // Traces L,T → R,T → R,B → L,B and closes. The path is appended to, not cleared, so the
  // Draw/Fill callers clear it first.
  PathMoveTo(r.L, r.T);
  PathLineTo(r.R, r.T);
  PathLineTo(r.R, r.B);
  PathLineTo(r.L, r.B);
  PathClose();
}

void IGui::PathRoundRect(const IRect& r, float rTL, float rTR, float rBR, float rBL) {
  // Only when every radius is zero or negative does this fall back to a plain rectangle. A mix
  // such as (4,0,4,0) still goes through the arc path, with zero-radius arcs at two corners.
  if (rTL <= 0.0f && rTR <= 0.0f && rBR <= 0.0f && rBL <= 0.0f) {
    PathRect(r);
    return;
  }
  // The arc angles put 0° straight up and 90° to the right, clockwise on a y-down surface. So the
  // top-left arc runs 270→360, from the left edge at (L, T+rTL) to the top edge. Each arc is
  // centred one radius in from its corner, and the straight sides lie between consecutive arcs.
  PathMoveTo(r.L, r.T + rTL);
  PathArc(r.L + rTL, r.T + rTL, rTL, 270.0f, 360.0f);
  PathArc(r.R - rTR, r.T + rTR, rTR, 0.0f, 90.0f);
  PathArc(r.R - rBR, r.B - rBR, rBR, 90.0f, 180.0f);
  PathArc(r.L + rBL, r.B - rBL, rBL, 180.0f, 270.0f);
  PathClose();
}

void IGui::PathCircle(float cx, float cy, float r) {
  // Starts at the top point (cx, cy−r), which is 0° in the arc convention, so the full 0→360 sweep
  // begins where the pen already is.
  PathMoveTo(cx, cy - r);
  PathArc(cx, cy, r, 0.0f, 360.0f);
  PathClose();
}

void IGui::PathEllipse(float cx, float cy, float r1, float r2, float angleDeg) {
  // Zero or negative radii add nothing to the path.
  if (r1 <= 0.0f || r2 <= 0.0f) return;
  // Builds a unit circle under translate, rotate, then scale, which stretches it to r1 by r2 and
  // turns it by angleDeg about (cx,cy). For example, r1=10 and r2=5 at 0° give a 20×10 outline.
  // Push/Pop restore the caller's transform afterwards.
  PushTransform();
  Translate(cx, cy);
  Rotate(angleDeg);
  Scale(r1, r2);
  PathCircle(0.0f, 0.0f, 1.0f);
  PopTransform();
}

void IGui::PathPolygon(const float* xs, const float* ys, int n) {
  // Null arrays or n<1 add nothing. With n==1 the result is a single point moved to and closed.
  if (!xs || !ys || n < 1) return;
  PathMoveTo(xs[0], ys[0]);
  for (int i = 1; i < n; ++i) PathLineTo(xs[i], ys[i]);
  PathClose();
}

// ---- Shape operations -------------------------------------------------------------------------

void IGui::DrawBitmapFitted(const IBitmapRef& bitmap, const IRect& dest, const IBlendSpec* blend) {
  // Zero-sized bitmaps are skipped before they could divide the scale by zero.
  if (!bitmap.IsValid() || bitmap.width <= 0 || bitmap.height <= 0) return;
  const float bw = static_cast<float>(bitmap.width), bh = static_cast<float>(bitmap.height);
  PushTransform();
  Translate(dest.L, dest.T);
  // Stretches the bitmap's own size onto dest. A 100×50 bitmap into a 200×100 dest scales by 2,2,
  // and the bitmap is then drawn at the origin in its own units.
  Scale(dest.W() / bw, dest.H() / bh);
  DrawBitmap(bitmap, {0.0f, 0.0f, bw, bh}, 0, 0, blend);
  PopTransform();
}

void IGui::DrawBitmapRotated(const IBitmapRef& bitmap, float cx, float cy, double deg, const IBlendSpec* blend) {
  if (!bitmap.IsValid()) return;
  // A drawScale of zero or less counts as 1. A 200-pixel-wide bitmap at drawScale 2 is drawn 100
  // units wide.
  const float bitmapDrawScale = bitmap.bitmap->drawScale > 0.0f ? bitmap.bitmap->drawScale : 1.0f;
  const float w = static_cast<float>(bitmap.width) / bitmapDrawScale;
  const float h = static_cast<float>(bitmap.height) / bitmapDrawScale;
  PushTransform();
  Translate(cx, cy);
  Rotate(deg);
  // This rectangle is centred on the origin, which Translate and Rotate have moved to (cx,cy). The
  // bitmap therefore turns about its own centre.
  DrawBitmap(bitmap, {-w / 2.0f, -h / 2.0f, w / 2.0f, h / 2.0f}, 0, 0, blend);
  PopTransform();
}

void IGui::DrawPoint(const IColour& colour, float x, float y, const IBlendSpec* blend) {
  // A point is a filled 1×1 square whose top-left corner is (x,y).
  FillRect(colour, {x, y, x + 1.0f, y + 1.0f}, blend);
}

void IGui::DrawLine(const IColour& colour, float x1, float y1, float x2, float y2, const IBlendSpec* blend,
                    float thickness) {
  // Clearing first keeps segments left from earlier calls out of this stroke. Every Draw/Fill
  // operation below does the same.
  PathClear();
  PathMoveTo(x1, y1);
  PathLineTo(x2, y2);
  PathStroke(IPaintPattern::Solid(colour), thickness, {}, blend);
}

void IGui::DrawDashedLine(const IColour& colour, float x1, float y1, float x2, float y2, const IBlendSpec* blend,
                          float thickness, float dashLength) {
  PathClear();
  PathMoveTo(x1, y1);
  PathLineTo(x2, y2);
  PathStroke(IPaintPattern::Solid(colour), thickness, IStrokeStyle::Dashed(dashLength), blend);
}

void IGui::DrawTriangle(const IColour& colour, float x1, float y1, float x2, float y2, float x3, float y3,
                        const IBlendSpec* blend, float thickness) {
  PathClear();
  PathMoveTo(x1, y1);
  PathLineTo(x2, y2);
  PathLineTo(x3, y3);
  PathClose();
  PathStroke(IPaintPattern::Solid(colour), thickness, {}, blend);
}

void IGui::DrawRect(const IColour& colour, const IRect& rect, const IBlendSpec* blend, float thickness) {
  PathClear();
  PathRect(rect);
  PathStroke(IPaintPattern::Solid(colour), thickness, {}, blend);
}

void IGui::DrawRoundRect(const IColour& colour, const IRect& rect, float rTL, float rTR, float rBR, float rBL,
                         const IBlendSpec* blend, float thickness) {
  PathClear();
  PathRoundRect(rect, rTL, rTR, rBR, rBL);
  PathStroke(IPaintPattern::Solid(colour), thickness, {}, blend);
}

void IGui::DrawRoundRect(const IColour& colour, const IRect& rect, float radius, const IBlendSpec* blend,
                         float thickness) {
  DrawRoundRect(colour, rect, radius, radius, radius, radius, blend, thickness);
}

void IGui::DrawArc(const IColour& colour, float cx, float cy, float r, float fromDeg, float toDeg,
                   const IBlendSpec* blend, float thickness) {
  PathClear();
  // No move precedes the arc, so after the clear the arc itself begins the path.
  PathArc(cx, cy, r, fromDeg, toDeg, false);
  PathStroke(IPaintPattern::Solid(colour), thickness, {}, blend);
}

void IGui::DrawCircle(const IColour& colour, float cx, float cy, float r, const IBlendSpec* blend, float thickness) {
  PathClear();
  PathCircle(cx, cy, r);
  PathStroke(IPaintPattern::Solid(colour), thickness, {}, blend);
}

void IGui::DrawEllipse(const IColour& colour, float cx, float cy, float r1, float r2, float deg,
                       const IBlendSpec* blend, float thickness) {
  PathClear();
  PathEllipse(cx, cy, r1, r2, deg);
  PathStroke(IPaintPattern::Solid(colour), thickness, {}, blend);
}

void IGui::DrawEllipse(const IColour& colour, const IRect& rect, const IBlendSpec* blend, float thickness) {
  // Turns the rect into centre and half-sizes. {0,0,40,20} becomes centre (20,10) with radii 20
  // and 10.
  DrawEllipse(colour, rect.MW(), rect.MH(), rect.W() / 2.0f, rect.H() / 2.0f, 0.0f, blend, thickness);
}

void IGui::DrawPolygon(const IColour& colour, const float* xs, const float* ys, int n, const IBlendSpec* blend,
                       float thickness) {
  PathClear();
  PathPolygon(xs, ys, n);
  PathStroke(IPaintPattern::Solid(colour), thickness, {}, blend);
}

void IGui::DrawDashedRect(const IColour& colour, const IRect& rect, const IBlendSpec* blend, float thickness,
                          float dashLength) {
  PathClear();
  PathRect(rect);
  PathStroke(IPaintPattern::Solid(colour), thickness, IStrokeStyle::Dashed(dashLength), blend);
}

void IGui::FillTriangle(const IColour& colour, float x1, float y1, float x2, float y2, float x3, float y3,
                        const IBlendSpec* blend) {
  PathClear();
  PathMoveTo(x1, y1);
  PathLineTo(x2, y2);
  PathLineTo(x3, y3);
  PathClose();
  PathFill(IPaintPattern::Solid(colour), {}, blend);
}

void IGui::FillRect(const IColour& colour, const IRect& rect, const IBlendSpec* blend) {
  PathClear();
  PathRect(rect);
  PathFill(IPaintPattern::Solid(colour), {}, blend);
}

void IGui::FillRoundRect(const IColour& colour, const IRect& rect, float rTL, float rTR, float rBR, float rBL,
                         const IBlendSpec* blend) {
  PathClear();
  PathRoundRect(rect, rTL, rTR, rBR, rBL);
  PathFill(IPaintPattern::Solid(colour), {}, blend);
}

void IGui::FillRoundRect(const IColour& colour, const IRect& rect, float radius, const IBlendSpec* blend) {
  FillRoundRect(colour, rect, radius, radius, radius, radius, blend);
}

void IGui::FillCircle(const IColour& colour, float cx, float cy, float r, const IBlendSpec* blend) {
  PathClear();
  PathCircle(cx, cy, r);
  PathFill(IPaintPattern::Solid(colour), {}, blend);
}

void IGui::FillEllipse(const IColour& colour, float cx, float cy, float r1, float r2, float deg,
                       const IBlendSpec* blend) {
  PathClear();
  PathEllipse(cx, cy, r1, r2, deg);
  PathFill(IPaintPattern::Solid(colour), {}, blend);
}

void IGui::FillEllipse(const IColour& colour, const IRect& rect, const IBlendSpec* blend) {
  FillEllipse(colour, rect.MW(), rect.MH(), rect.W() / 2.0f, rect.H() / 2.0f, 0.0f, blend);
}

void IGui::FillPie(const IColour& colour, float cx, float cy, float r, float fromDeg, float toDeg,
                   const IBlendSpec* blend) {
  PathClear();
  // Moving to the centre first and closing back to it turns the arc into a wedge.
  PathMoveTo(cx, cy);
  PathArc(cx, cy, r, fromDeg, toDeg, false);
  PathClose();
  PathFill(IPaintPattern::Solid(colour), {}, blend);
}

void IGui::FillPolygon(const IColour& colour, const float* xs, const float* ys, int n, const IBlendSpec* blend) {
  PathClear();
  PathPolygon(xs, ys, n);
  PathFill(IPaintPattern::Solid(colour), {}, blend);
}

void IGui::DrawColumnLine(const IColour& colour, float left, const float* ys, int n) {
  // Each sample takes one x unit: ys[i] is drawn at left+i. Fewer than two samples give no line,
  // and round joins smooth the corners between samples.
  if (!ys || n < 2) return;
  PathClear();
  PathMoveTo(left, ys[0]);
  for (int i = 1; i < n; ++i) PathLineTo(left + static_cast<float>(i), ys[i]);
  IStrokeStyle joined;
  joined.join = LineJoin::Round;
  PathStroke(IPaintPattern::Solid(colour), 1.0f, joined);
}

void IGui::FillRects(const IColour& colour, const IRect* rects, int n) {
  // n ≤ 0 draws nothing. Each rect is filled by its own FillRect, so each clears the path.
  if (!rects) return;
  for (int i = 0; i < n; ++i) FillRect(colour, rects[i]);
}

// The tops left to right, then the bottoms back: one outline around all the columns.
void IGui::FillColumns(const IColour& colour, float left, const float* tops, const float* bottoms, int n) {
  // Each column is one unit wide, and lines are added only where a value changes. With left=0 and
  // tops {5,5,3}, the path moves to (0,5), runs to (2,5), steps to (2,3), then runs to (3,3). The
  // bottom pass then walks back the same way.
  if (!tops || !bottoms || n <= 0) return;
  PathClear();
  PathMoveTo(left, tops[0]);
  for (int i = 0; i < n; ++i) {
    const float x = left + static_cast<float>(i);
    // A vertical step at this column's left edge, added only when its top differs from the
    // previous column's top.
    if (i > 0 && tops[i] != tops[i - 1]) PathLineTo(x, tops[i]);
    // The horizontal run extends to the right edge only at the last column or where the next top
    // differs, so equal tops merge into one segment.
    if (i + 1 == n || tops[i + 1] != tops[i]) PathLineTo(x + 1.0f, tops[i]);
  }
  for (int i = n - 1; i >= 0; --i) {
    const float x = left + static_cast<float>(i);
    // Mirrors the top pass right to left, so the outline closes back at (left, bottoms[0]).
    if (i + 1 == n || bottoms[i] != bottoms[i + 1]) PathLineTo(x + 1.0f, bottoms[i]);
    if (i == 0 || bottoms[i - 1] != bottoms[i]) PathLineTo(x, bottoms[i]);
  }
  PathClose();
  PathFill(IPaintPattern::Solid(colour));
}

void IGui::DrawGrid(const IColour& colour, const IRect& rect, float stepX, float stepY, const IBlendSpec* blend,
                    float thickness) {
  PathClear();
  // A step of 1 or less skips that direction entirely. Lines start one step in and stop before the
  // far edge, so the border is not drawn: with L=0, R=30 and step 10, lines fall at x=10 and 20
  // only.
  if (stepX > 1.0f)
    for (int i = 1;; ++i) {
      const float x = rect.L + static_cast<float>(i) * stepX;
      if (!(x < rect.R)) break;
      PathMoveTo(x, rect.T);
      PathLineTo(x, rect.B);
    }
  if (stepY > 1.0f)
    for (int i = 1;; ++i) {
      const float y = rect.T + static_cast<float>(i) * stepY;
      if (!(y < rect.B)) break;
      PathMoveTo(rect.L, y);
      PathLineTo(rect.R, y);
    }
  PathStroke(IPaintPattern::Solid(colour), thickness, {}, blend);
}

// ---- Text and bitmap frames -------------------------------------------------------------------

float IGui::MeasureText(const ITextStyle& style, const char* text, IRect& rect) {
  // Null or empty text returns 0 without calling the backend and leaves rect untouched.
  if (!text || !*text) return 0.0f;
  return DoMeasureText(style, text, rect);
}

void IGui::DrawText(const ITextStyle& style, const char* text, const IRect& rect, const IBlendSpec* blend) {
  if (!text || !*text) return;
  DoDrawText(style, text, rect, blend);
}

void IGui::PlaceText(const ITextStyle& style, float w, float a, float d, const IRect& rect, float& x, float& y,
                     IRect& box) {
  // Places a w-wide run relative to rect by alignment. A centred run of w=40 in L=0..R=100 starts
  // at x=30.
  const float s = style.size;
  switch (style.align) {
    case TextAlign::Left: x = rect.L; break;
    case TextAlign::Right: x = rect.R - w; break;
    default: x = rect.MW() - w / 2.0f; break;
  }
  switch (style.valign) {
    // For top alignment y is rect.T − a, so the box top at y+a lands exactly on rect.T.
    case TextVAlign::Top: y = rect.T - a; break;
    case TextVAlign::Bottom: y = rect.B - d; break;
    default: y = rect.MH() - d + s / 2.0f; break;
  }
  // The box spans w across and style.size down, starting at y+a.
  box = {x, y + a, x + w, y + a + s};
}

void IGui::DrawBitmapFrame(const IBitmapRef& bitmap, const IRect& dest, int frame, const IBlendSpec* blend) {
  // Frame counts below 1 count as 1, and frame is 1-based and clamped into 1..frames.
  const int frames = std::max(bitmap.frames, 1);
  frame = std::clamp(frame, 1, frames);
  int srcX = 0, srcY = 0;
  if (frames >= 2) {
    // Multiplies before dividing in integers. For a width of 300 with 3 horizontal frames, frame 2
    // starts at srcX = 1·300/3 = 100.
    if (bitmap.framesAreHorizontal) srcX = (frame - 1) * bitmap.width / frames;
    else srcY = (frame - 1) * bitmap.height / frames;
  }
  DrawBitmap(bitmap, dest, srcX, srcY, blend);
}

// ---- Layers -----------------------------------------------------------------------------------

void IGui::StartLayer(IControl* owner, const IRect& rect) {
  // The layer bitmap is sized in device pixels at drawScale × screenScale. The rect is first
  // aligned outwards at that scale, so an aligned width of 10.5 at s=2 becomes 21 pixels.
  const float s = drawScale * screenScale;
  const IRect aligned = rect.AlignedOut(s);
  const int pixelW = static_cast<int>(std::ceil(std::ceil((aligned.R - aligned.L) * s)));
  const int pixelH = static_cast<int>(std::ceil(std::ceil((aligned.B - aligned.T) * s)));
  std::unique_ptr<BackendBitmap> bitmap =
      CreateAPIBitmap(pixelW, pixelH, static_cast<int>(std::lround(screenScale)), drawScale);
  // If the bitmap cannot be created, no layer is pushed and drawing stays on the current target.
  if (!bitmap) return;
  auto layer = std::make_unique<ILayer>();
  layer->bitmap = std::move(bitmap);
  layer->owner = owner;
  // The owner may be null. Otherwise its rect at this moment is recorded with the layer.
  if (owner) layer->controlRect = owner->GetRect();
  layer->rect = aligned;
  layers.push_back(std::move(layer));
  UpdateLayer();
  // The caller's transform is discarded rather than saved. The region is prepared under identity
  // before the transform is reapplied and the path cleared.
  transform = ITransform{};
  PathSetTransform(transform);
  PrepareRegion(aligned);
  PathSetTransform(transform);
  PathClear();
}

std::unique_ptr<ILayer> IGui::EndLayer() {
  // With no open layer this returns null. Otherwise the popped layer's ownership passes to the
  // caller.
  if (layers.empty()) return nullptr;
  std::unique_ptr<ILayer> layer = std::move(layers.back());
  layers.pop_back();
  UpdateLayer();
  // The transform resets to identity, not to the value it had before StartLayer. The empty rect
  // given to SetClipRegion clips to the whole of the area now in effect.
  transform = ITransform{};
  SetClipRegion({});
  PathClear();
  return layer;
}

void IGui::SetClipRegion(const IRect& rect) {
  IRect area = drawArea;
  // The clip area is the innermost layer's rect if there is one. Failing that it is drawArea, or
  // the full width×height when drawArea is empty.
  if (const ILayer* layer = InnermostLayer()) area = layer->rect;
  else if (area.Empty()) area = {0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
  // An empty rect means the whole area; any other rect is intersected with it.
  IRect clip = rect.Empty() ? area : rect.Intersect(area);
  // The region is prepared under identity, so clip coordinates are not mapped by the current
  // transform. The current transform is restored afterwards.
  PathSetTransform(ITransform{});
  PrepareRegion(clip);
  PathSetTransform(transform);
}

}  // namespace graphics
