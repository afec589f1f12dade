// UI core: controls, dirty collection, the draw cycle and the scale model.
#include "graphics/IGui.h"

#include <algorithm>
#include <cmath>

#include "framework/IGuiEditorDelegate.h"
#include "graphics/IControl.h"
#include "graphics/IGraphicsCaches.h"
#include "graphics/PlatformFont.h"

namespace graphics {
namespace {

float ClampScale(float scale) {
  if (!std::isfinite(scale)) return 1.0f;
  return std::clamp(scale, IGui::kMinScale, IGui::kMaxScale);
}

// Width and height must both be strictly positive, so a zero-width or inverted rectangle counts as
// empty; region trimming relies on this to drop what is used up.
bool HasArea(const IRect& r) { return r.W() > 0.0f && r.H() > 0.0f; }

}  // namespace

// Negative sizes become 0 and the scale is clamped. The inner block lets go of the bitmap cache's
// lock before the font cache's lock is taken, so the two are never held together.
IGui::IGui(framework::IGuiEditorDelegate& editorDelegate, int w, int h, int frameRate, float scale)
    : delegate(editorDelegate), width(std::max(w, 0)), height(std::max(h, 0)), fps(frameRate),
      drawScale(ClampScale(scale)) {
  {
    auto lock = BitmapCache().Lock();
    BitmapCache().AddUser();
  }
  auto lock = FontMemoryCache().Lock();
  FontMemoryCache().AddUser();
}

// Controls are removed first, since each holds a pointer to this UI; the cache users are given up
// last, in the same order and with the same separate locks as in the constructor.
IGui::~IGui() {
  RemoveAllControls();
  layers.clear();
  {
    auto lock = BitmapCache().Lock();
    BitmapCache().RemoveUser();
  }
  auto lock = FontMemoryCache().Lock();
  FontMemoryCache().RemoveUser();
}

// ---- Controls ---------------------------------------------------------------------------------

IControl* IGui::AddControl(IControl* control, int tag, const char* group) {
  // A null control or a tag already in the map returns null without taking ownership. Negative
  // tags never enter the map, so any number of controls may be untagged. Delegate and UI are set
  // before OnSetup so it can reach them; OnAddedToUI runs only once the control is in the list.
  if (!control) return nullptr;
  if (tag >= 0 && !tags.emplace(tag, control).second) return nullptr;
  control->SetDelegate(&delegate);
  control->SetUI(this);
  control->OnSetup();
  control->OnBoundsChanged();
  control->OnScaleChanged();
  control->SetGroup(group);
  controls.emplace_back(control);
  control->OnAddedToUI();
  return control;
}

// An unknown tag gives null.
IControl* IGui::ControlByTag(int tag) const {
  auto found = tags.find(tag);
  return found == tags.end() ? nullptr : found->second;
}

// Any index outside 0 … NControls() − 1 gives null.
IControl* IGui::GetControl(int index) const noexcept {
  return index >= 0 && index < NControls() ? controls[static_cast<size_t>(index)].get() : nullptr;
}

// A linear search by address; −1 when the control is not owned here.
int IGui::ControlIndex(const IControl* control) const noexcept {
  for (int i = 0; i < NControls(); ++i)
    if (controls[static_cast<size_t>(i)].get() == control) return i;
  return -1;
}

void IGui::ForEachControl(const ControlFunction& f) {
  for (auto& control : controls) f(*control);
}

// Passes false so each control is queued for redraw without its action function being run.
void IGui::SetAllControlsDirty() {
  for (auto& control : controls) control->MarkDirty(false);
}

void IGui::SetAllControlsClean() {
  for (auto& control : controls) control->MarkClean();
}

// Capture, hover, menu and text-entry pointers are cleared before the controls are destroyed, and
// the tag map before the list, so no raw pointer is left naming a freed control.
void IGui::RemoveAllControls() {
  ReleaseMouseCapture();
  mouseOverControl = nullptr;
  mouseOverIdx = -1;
  menuControl = nullptr;
  textEntryControl = nullptr;
  tags.clear();
  controls.clear();
}

// An unbound value does nothing. Peers take the value through ApplyValueFromDelegate, which does
// not report back to the delegate, and every matching value index of a peer is updated, not just
// the first.
void IGui::SyncPeerControls(IControl& caller, int valIdx) {
  const int paramIdx = caller.GetParamIdx(valIdx);
  if (paramIdx < 0) return;
  const double value = caller.GetValue(valIdx);
  for (auto& control : controls) {
    if (control.get() == &caller) continue;
    for (int i = 0; i < control->NVals(); ++i)
      if (control->GetParamIdx(i) == paramIdx) control->ApplyValueFromDelegate(value, i);
  }
}

// ---- Editor view ------------------------------------------------------------------------------

void IGui::ShowParamInControls(int paramIdx, double normalisedValue) {
  // Unlike SyncPeerControls, no control is skipped: every value bound to the parameter takes it.
  for (auto& control : controls)
    for (int i = 0; i < control->NVals(); ++i)
      if (control->GetParamIdx(i) == paramIdx) control->ApplyValueFromDelegate(normalisedValue, i);
}

void IGui::ShowValueInControl(int controlTag, double normalisedValue) {
  // Only value index 0 is set; an unknown tag is ignored.
  if (IControl* control = ControlByTag(controlTag)) control->ApplyValueFromDelegate(normalisedValue, 0);
}

void IGui::ShowMessageInControl(int controlTag, int messageTag, int dataSize, const void* data) {
  if (IControl* control = ControlByTag(controlTag)) control->OnMsgFromDelegate(messageTag, dataSize, data);
}

void IGui::ShowMidiInControls(const framework::MidiMessage& message) {
  for (auto& control : controls)
    if (control->WantsMidi()) control->OnMidi(message);
}

bool IGui::KeyAtMouse(const IKeyEvent& key, bool isKeyUp) {
  // Key events are placed at the last pointer position the UI knows.
  float x = 0.0f, y = 0.0f;
  MouseLocation(x, y);
  return isKeyUp ? OnKeyUp(x, y, key) : OnKeyDown(x, y, key);
}

void IGui::OnViewInitialized() { DrawResize(); }

void IGui::OnViewDestroyed() { RemoveAllControls(); }

// ---- Scale and resize -------------------------------------------------------------------------

void IGui::ResizeWindowForScale(bool platformResize) {
  // The size is truncated at the draw scale and then again after the platform scale: width 501 at
  // draw scale 1.5 gives 751, and at platform scale 2 gives 1502. The delegate's answer becomes
  // PlatformResize's argument.
  const float p = PlatformWindowScale();
  const int w = static_cast<int>(p * static_cast<float>(static_cast<int>(static_cast<float>(width) * drawScale)));
  const int h = static_cast<int>(p * static_cast<float>(static_cast<int>(static_cast<float>(height) * drawScale)));
  PlatformResize(delegate.EditorRequestsSize(w, h, platformResize));
}

void IGui::ResizeEditor(int w, int h, float scale, bool platformResize) {
  // The delegate clamps first, so the no-change test compares clamped values and an unchanged
  // request draws nothing.
  delegate.ClampEditorSize(w, h);
  scale = ClampScale(scale);
  if (w == width && h == height && scale == drawScale) return;
  // During a resize gesture the capture is kept so the drag can go on.
  if (!resizeGesture) ReleaseMouseCapture();
  width = std::max(w, 0);
  height = std::max(h, 0);
  drawScale = scale;
  ResizeWindowForScale(platformResize);
  // Every control learns its new bounds before any is marked dirty; the frame buffer is rebuilt
  // last.
  for (auto& control : controls) control->OnBoundsChanged();
  for (auto& control : controls) control->MarkDirty(false);
  DrawResize();
}

// A scale that is not a positive finite number would give no usable frame: it is ignored.
void IGui::SetScreenScale(float scale) {
  if (!(scale > 0.0f) || !std::isfinite(scale)) return;
  screenScale = scale;
  ResizeWindowForScale(true);
  // The UI's size is unchanged, so controls get OnScaleChanged rather than OnBoundsChanged.
  for (auto& control : controls) control->OnScaleChanged();
  for (auto& control : controls) control->MarkDirty(false);
  DrawResize();
}

void IGui::BeginResizeGesture() {
  resizeGesture = true;
  resizePointerId = 0;
}

void IGui::EndResizeGesture() {
  resizeGesture = false;
  // Controls hear of the scale only once the gesture ends; no frame buffer is rebuilt here.
  for (auto& control : controls) control->OnScaleChanged();
  for (auto& control : controls) control->MarkDirty(false);
}

// ---- Draw cycle -------------------------------------------------------------------------------

bool IGui::CollectDirtyRects(std::vector<IRect>& rects) {
  // The hook and the animations run first so whatever they change this tick is collected in the
  // same pass.
  if (tickHook) tickHook();
  for (auto& control : controls)
    if (control->HasAnimation()) control->Animate();
  const int owner = BackdropOwner();
  const IRect kept = owner >= 0 ? controls[static_cast<size_t>(owner)]->GetRect().Grown(0.75f) : IRect{};
  // One above the owner that changes over it makes the kept overlay stale.
  aboveChanged = owner < 0 || AboveOwnerDirty(owner, kept);
  if (aboveChanged) overlayValid = false;
  bool any = false;
  for (int i = 0; i < NControls(); ++i) {
    const IControl& control = *controls[static_cast<size_t>(i)];
    if (!control.NeedsRedraw()) continue;
    // A control below the owner that changes under it makes the kept pixels stale.
    if (i < owner && control.GetRect().Grown(0.75f).Overlaps(kept)) backdropValid = false;
    // While both are good, the owner is painted only where it changes; else whole, to keep them anew.
    const bool part = i == owner && backdropValid && overlayValid;
    // The owner's own rectangle is cut to its DirtyArea only while both the backdrop and the
    // overlay are valid; every rectangle gets the same 0.75 margin as the kept area.
    rects.push_back((part ? control.DirtyArea().Intersect(control.GetRect()) : control.GetRect()).Grown(0.75f));
    any = true;
  }
  return any;
}

void IGui::DrawDirty(const std::vector<IRect>& rects) {
  // No frame is begun when nothing is dirty.
  if (rects.empty()) return;
  const float s = BackingScale();
  BeginFrame();
  paintRegions.clear();
  // Regions are aligned to device pixels before optimising, so the comparisons there see the edges
  // that are actually painted.
  for (const IRect& r : rects) paintRegions.push_back(r.AlignedOut(s));
  OptimiseRegions(paintRegions);
  for (const IRect& area : paintRegions) PaintArea(area, s);
  // Cleared so DrawArea is empty outside a paint.
  drawArea = {};
  EndFrame();
}

int IGui::BackdropOwner() const noexcept {
  for (int i = 0; i < NControls(); ++i) {
    const IControl& control = *controls[static_cast<size_t>(i)];
    // Only the first control that keeps its backdrop counts; if it is hidden there is no owner,
    // even when a later control also keeps one.
    if (control.KeepsBackdrop()) return control.IsHidden() ? -1 : i;
  }
  return -1;
}

// Within the owner's rectangle the controls below it are either drawn and kept, or put back.
void IGui::PaintArea(const IRect& area, float s) {
  const int owner = BackdropOwner();
  if (owner >= 0) {
    const IRect kept = controls[static_cast<size_t>(owner)]->GetRect().Grown(0.75f).AlignedOut(s);
    // An exact match only: if OptimiseRegions merged or trimmed the owner's region, its edges
    // differ and the area is painted as if there were no owner, unless a valid backdrop can be
    // restored.
    const bool whole = area.L == kept.L && area.T == kept.T && area.R == kept.R && area.B == kept.B;
    if (kept.Contains(area)) {
      if (backdropValid && RestoreBackdrop(area)) {
        PaintOwnerAndAbove(owner, area, whole, s);
        return;
      }
      if (whole) {
        DrawControls(0, owner, area, s);
        // Whatever SaveBackdrop answers becomes the validity, so a backend that keeps nothing
        // never makes a later frame try a restore.
        backdropValid = SaveBackdrop(area);
        PaintOwnerAndAbove(owner, area, whole, s);
        return;
      }
    }
  }
  DrawControls(0, NControls(), area, s);
}

// The controls above the owner are kept as an overlay once they have stood still for a frame;
// while they change (a tip following the pointer), they are drawn as they are.
void IGui::PaintOwnerAndAbove(int owner, const IRect& area, bool wholeArea, float s) {
  // The overlay is rebuilt only when it is stale, nothing above changed this frame, the whole kept
  // area is painted and the backdrop is good. The area is cleared, the controls above are drawn
  // alone and kept, and the backdrop (or the controls below) is put back over the transparent
  // pixels before the owner draws.
  if (!overlayValid && !aboveChanged && wholeArea && backdropValid && ClearForOverlay(area)) {
    DrawControls(owner + 1, NControls(), area, s);
    overlayValid = KeepOverlay(area);
    if (!RestoreBackdrop(area)) DrawControls(0, owner, area, s);
  }
  DrawOneControl(*controls[static_cast<size_t>(owner)], owner, area, s);
  // Drawing the owner may have moved a control above it (the graph places its tip); and a new
  // frame buffer holds no overlay.
  const IRect kept = controls[static_cast<size_t>(owner)]->GetRect().Grown(0.75f);
  // Checked again after the owner has drawn; if the kept overlay no longer holds, it is marked
  // stale and the controls above are drawn directly.
  if (overlayValid && !AboveOwnerDirty(owner, kept) && BlendOverlay(area)) return;
  overlayValid = false;
  DrawControls(owner + 1, NControls(), area, s);
}

bool IGui::AboveOwnerDirty(int owner, const IRect& kept) const {
  for (int i = owner + 1; i < NControls(); ++i) {
    const IControl& control = *controls[static_cast<size_t>(i)];
    // Only a control that needs a redraw and whose grown rectangle overlaps the kept area counts.
    if (control.NeedsRedraw() && control.GetRect().Grown(0.75f).Overlaps(kept)) return true;
  }
  return false;
}

void IGui::DrawOneControl(IControl& control, int index, const IRect& area, float s) {
  // Hidden controls are skipped, except the one at index 0, which is drawn even when hidden.
  if (control.IsHidden() && index != 0) return;
  const IRect grown = control.GetRect().Grown(0.75f).AlignedOut(s);
  if (area.Empty() || grown.Empty()) return;
  const IRect clip = grown.Intersect(area);
  if (!HasArea(clip)) return;
  // The transform stack, transform and path are reset for each control so a previous control's
  // state does not carry over.
  transformStack.clear();
  transform = ITransform{};
  PathSetTransform(transform);
  PathClear();
  PrepareRegion(clip);
  // Draw sees only its clipped share as the draw area.
  drawArea = clip;
  control.Draw(*this);
  CompleteRegion(clip);
}

void IGui::DrawControls(int first, int end, const IRect& area, float s) {
  for (int i = first; i < end; ++i) DrawOneControl(*controls[static_cast<size_t>(i)], i, area, s);
}

void IGui::OptimiseRegions(std::vector<IRect>& rects) {
  const size_t n = rects.size();
  auto spansX = [](const IRect& a, const IRect& b) { return a.L <= b.L && a.R >= b.R; };
  auto spansY = [](const IRect& a, const IRect& b) { return a.T <= b.T && a.B >= b.B; };
  // Cuts a's overlap out of b where what is left of b is still one rectangle.
  auto trim = [&](const IRect& a, IRect& b) {
    if (spansX(a, b)) {
      if (a.T <= b.T) b.T = a.B;
      else if (a.B >= b.B) b.B = a.T;
      else return false;
    } else if (spansY(a, b)) {
      if (a.L <= b.L) b.L = a.R;
      else if (a.R >= b.R) b.R = a.L;
      else return false;
    } else {
      return false;
    }
    if (!HasArea(b)) b = {};
    return true;
  };
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j < n; ++j) {
      IRect& a = rects[i];
      IRect& b = rects[j];
      if (i == j || a.Empty() || b.Empty() || !HasArea(a) || !HasArea(b)) continue;
      // A rectangle inside another is dropped; of two identical ones the second is emptied and the
      // first kept.
      if (a.Contains(b)) {
        b = {};
      } else if (a.Overlaps(b)) {
        trim(a, b);
      }
    }
  }
  rects.erase(std::remove_if(rects.begin(), rects.end(), [](const IRect& r) { return !HasArea(r); }), rects.end());
  bool merged = true;
  while (merged) {
    merged = false;
    for (size_t i = 0; i < rects.size() && !merged; ++i) {
      for (size_t j = i + 1; j < rects.size() && !merged; ++j) {
        const IRect& a = rects[i];
        const IRect& b = rects[j];
        // Rectangles with the same columns that touch or overlap vertically merge, likewise rows
        // horizontally: (0,0,10,5) and (0,5,10,12) become (0,0,10,12). The scan restarts after
        // each merge until none is left.
        const bool column = a.L == b.L && a.R == b.R && a.T <= b.B && b.T <= a.B;
        const bool row = a.T == b.T && a.B == b.B && a.L <= b.R && b.L <= a.R;
        if (column || row) {
          rects[i] = a.Union(b);
          rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
        }
      }
    }
  }
}

// ---- Platform defaults ------------------------------------------------------------------------

void IGui::MouseLocation(float& x, float& y) const {
  x = mouseX;
  y = mouseY;
}

void IGui::HideMouseCursor(bool hide, bool lock) {
  // A request for the state already in force does nothing. Locking is refused under pen input, and
  // a locked cursor is returned to where it was hidden.
  if (hide == cursorHidden) return;
  if (hide) {
    hiddenCursorX = mouseX;
    hiddenCursorY = mouseY;
    cursorHidden = true;
    cursorLocked = lock && !penInput;
  } else {
    if (cursorLocked) MoveMouseCursor(hiddenCursorX, hiddenCursorY);
    cursorHidden = false;
    cursorLocked = false;
  }
}

void IGui::MoveMouseCursor(float x, float y) {
  // Ignored under pen input; both positions move, so a hidden, locked cursor later reappears at
  // the new point.
  if (penInput) return;
  mouseX = hiddenCursorX = x;
  mouseY = hiddenCursorY = y;
}

CursorType IGui::SetMouseCursor(CursorType type) {
  const CursorType previous = cursorType;
  cursorType = type;
  return previous;
}

std::unique_ptr<PlatformFont> IGui::LoadPlatformFont(const char*, const uint8_t* bytes, size_t size) {
  // The font id is not used here; the font is made from the bytes alone.
  return MemoryFont::Make(bytes, size);
}

// With no platform menu, null reads as a cancelled prompt.
IMenu* IGui::ShowPlatformMenu(IMenu&, const IRect&) { return nullptr; }

void IGui::ShowPlatformTextEntry(int, const ITextStyle&, const IRect&, int, const char*) {}

void IGui::PlatformResize(bool) {}

}  // namespace graphics
