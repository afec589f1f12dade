/*
 * Runs the editor GUI inside an X11 window parented to a host window, on its own display
 * connection. With a zero parent it opens headless instead. OpenWindow validates the parent, sizes
 * the window from the scale, and installs the frame copy and clipboard before the headless base
 * opens, so frames are written into memory the server reads. Most overrides fall back to the
 * headless base when there is no display or window. Window resources are released in a fixed order
 * before the display closes. The host can poll the connection descriptor and the time until the
 * next tick. File, folder and colour prompts only run their completion.
 */
#include "graphics/platform/x11/IGuiX11.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "framework/IGuiEditorDelegate.h"
#include "graphics/IControl.h"
#include "graphics/platform/x11/DetachedProcess.h"
#include "graphics/platform/x11/X11Clipboard.h"
#include "graphics/platform/x11/X11MenuPopup.h"
#include "graphics/platform/x11/X11TextEntry.h"
// Xlib last: its macros clash with our names.
#include "graphics/platform/x11/X11ErrorTrap.h"
#include "graphics/platform/x11/X11FrameCopy.h"
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>

namespace graphics {

namespace {

// Events selected on the editor window: exposure, buttons, motion, keys, pointer leaving, focus,
// structure and visibility changes.
constexpr long kEditorEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                               KeyReleaseMask | LeaveWindowMask | FocusChangeMask | StructureNotifyMask |
                               VisibilityChangeMask;

// The cursor font's shapes for the cursor types, in type order.
constexpr unsigned int kCursorShapes[14] = {
    XC_left_ptr,          XC_xterm,          XC_watch,  XC_crosshair, XC_center_ptr, XC_bottom_right_corner,
    XC_bottom_left_corner, XC_sb_h_double_arrow, XC_sb_v_double_arrow, XC_fleur,   XC_X_cursor, XC_hand2,
    XC_watch,             XC_question_arrow,
};

// Xft.dpi / 96 from the X resources, or 1 without a plausible value.
float ResourceScale(Display* display) {
  // Without a resource string, or when the database cannot be built, the scale is 1.
  const char* resources = XResourceManagerString(display);
  if (!resources) return 1.0f;
  XrmInitialize();
  XrmDatabase database = XrmGetStringDatabase(resources);
  if (!database) return 1.0f;
  float scale = 1.0f;
  char* type = nullptr;
  XrmValue value{};
  if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
    const double dpi = std::strtod(value.addr, nullptr);
    // Only 24–960 dpi is accepted, so 144 gives 1.5. An unparsable value reads as 0 and leaves the
    // scale at 1.
    if (dpi >= 24.0 && dpi <= 960.0) scale = static_cast<float>(dpi / 96.0);
  }
  // The database is destroyed on every path that created it.
  XrmDestroyDatabase(database);
  return scale;
}

// Truncates and floors at 1: 1.5→1, 2.75→2, 0.5→1.
int WholeScale(float s) { return std::max(1, static_cast<int>(s)); }

}  // namespace

IGuiX11::IGuiX11(framework::IGuiEditorDelegate& editorDelegate, int w, int h, int frameRate, float scale)
    : IGuiHeadless(editorDelegate, w, h, frameRate, scale), ticks(frameRate) {}

IGuiX11::~IGuiX11() { CloseWindow(); }

void* IGuiX11::OpenWindow(void* parent) {
  // Reopening keeps the window's place in its parent.
  int x = 0, y = 0;
  if (display && window) {
    Window root = 0;
    unsigned int w = 0, h = 0, border = 0, bits = 0;
    XGetGeometry(display, window, &root, &x, &y, &w, &h, &border, &bits);
  }
  if (WindowIsOpen()) CloseWindow();
  // The parent arrives as an X window id carried in a pointer-sized value.
  const auto parentId = static_cast<Window>(reinterpret_cast<uintptr_t>(parent));
  if (parentId == 0) return IGuiHeadless::OpenWindow(nullptr);

  display = XOpenDisplay(nullptr);
  if (!display) return nullptr;
  // A nonzero result from Sync after a request is treated as a failed request below.
  X11ErrorTrap::Watch(display);
  const int screen = DefaultScreen(display);
  Visual* defaultVisual = DefaultVisual(display, screen);
  depth = DefaultDepth(display, screen);
  XWindowAttributes parentAttributes{};
  // Requires a visual the frame copy can use and a readable parent. The Sync turns a bad parent id
  // into failure here, which then closes the display and returns null.
  const bool usable = X11FrameCopy::VisualFits(defaultVisual, depth) &&
                      XGetWindowAttributes(display, parentId, &parentAttributes) != 0 &&
                      X11ErrorTrap::Sync(display) == 0;
  if (!usable) {
    XCloseDisplay(display);
    X11ErrorTrap::Forget(display);
    display = nullptr;
    return nullptr;
  }

  // A scale set through SetScreenScale outside opening takes precedence over the Xft.dpi guess.
  const float scale = givenScale > 0.0f ? givenScale : ResourceScale(display);
  SetSystemScale(scale);
  const int whole = WholeScale(scale);
  // Logical size × DrawScale is truncated, then multiplied by the whole scale. Width 400 at
  // DrawScale 1 gives 400 at scale 1.5 and 800 at scale 2.5.
  shownWidth = std::max(1, static_cast<int>(static_cast<float>(Width()) * DrawScale()) * whole);
  shownHeight = std::max(1, static_cast<int>(static_cast<float>(Height()) * DrawScale()) * whole);
  XSetWindowAttributes attributes{};
  attributes.background_pixel = BlackPixel(display, screen);
  attributes.border_pixel = BlackPixel(display, screen);
  attributes.colormap = DefaultColormap(display, screen);
  attributes.event_mask = kEditorEvents;
  window = XCreateWindow(display, parentId, x, y, static_cast<unsigned>(shownWidth),
                         static_cast<unsigned>(shownHeight), 0, depth, InputOutput, defaultVisual,
                         CWBackPixel | CWBorderPixel | CWColormap | CWEventMask, &attributes);
  parentWindow = parentId;
  XStoreName(display, window, "Korvel");
  XClassHint hint{const_cast<char*>("korvel"), const_cast<char*>("KorvelWndClass")};
  XSetClassHint(display, window, &hint);
  // Both helpers must exist before the headless open, which already draws into the frame memory.
  frameCopy = std::make_unique<X11FrameCopy>(display, window, defaultVisual, depth);
  // Frames are drawn where the server reads them.
  SetFrameMemory(frameCopy.get());
  clipboard = std::make_unique<X11Clipboard>(display, window);

  // While opening is set, SetScreenScale calls made during the headless open neither store
  // givenScale nor change the system scale.
  opening = true;
  IGuiHeadless::OpenWindow(parent);
  opening = false;
  // Opened at the whole scale; the first tick switches to the exact one.
  SetSystemScale(scale);
  XMapWindow(display, window);
  // An X error from creation or mapping abandons the whole window.
  if (X11ErrorTrap::Sync(display) != 0) {
    CloseWindow();
    return nullptr;
  }
  // Typed keys reach the editor without a click first, as on Windows.
  focusPending = true;
  // If the window is not viewable yet, focusPending stays set.
  TakeFocusWhenViewable();
  ticks.Start(X11TickClock::Clock::now());
  // The X window id is returned as the native handle.
  return reinterpret_cast<void*>(static_cast<uintptr_t>(window));
}

void IGuiX11::TakeFocusWhenViewable() {
  XWindowAttributes attributes{};
  // Returns early, leaving focusPending set, when the attributes cannot be read or the window is
  // not yet viewable.
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return;
  focusPending = false;
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  // The host may hide its window meanwhile; the refusal is of no consequence, so it is
  // collected here rather than reported by a later check.
  X11ErrorTrap::Sync(display);
}

void IGuiX11::DestroyWindowResources() {
  // Each cursor slot and the blank cursor are freed and zeroed, so a later CursorFor or
  // ApplyCursor recreates them. The window goes last.
  clipboard.reset();
  // The frame leaves the shared image before it goes.
  SetFrameMemory(nullptr);
  frameCopy.reset();
  for (XId& c : cursors) {
    if (c) XFreeCursor(display, c);
    c = 0;
  }
  if (blankCursor) XFreeCursor(display, blankCursor);
  blankCursor = 0;
  if (window) XDestroyWindow(display, window);
  window = 0;
}

void IGuiX11::CloseWindow() {
  // Without a display only the headless state is closed.
  if (!display) {
    IGuiHeadless::CloseWindow();
    return;
  }
  // The text entry holds this display and window, so it goes first. The display closes only after
  // every resource created on it.
  entry.reset();
  IGuiHeadless::CloseWindow();
  DestroyWindowResources();
  XCloseDisplay(display);
  X11ErrorTrap::Forget(display);
  display = nullptr;
  parentWindow = 0;
  shownWidth = shownHeight = 0;
  unseen = false;
  focusPending = false;
}

// The headless base works out the new size first. The X window changes only when that differs from
// the shown size.
void IGuiX11::PlatformResize(bool parentHasResized) {
  IGuiHeadless::PlatformResize(parentHasResized);
  if (!display || !window) return;
  const int w = std::max(1, WindowWidth()), h = std::max(1, WindowHeight());
  const int dx = w - shownWidth, dy = h - shownHeight;
  if (dx == 0 && dy == 0) return;
  XResizeWindow(display, window, static_cast<unsigned>(w), static_cast<unsigned>(h));
  shownWidth = w;
  shownHeight = h;
  // When the host has not resized the parent itself, the parent grows by the same delta. Shown
  // 400×300, new 500×300 and a 600×400 parent give a 700×400 parent. Non-positive results are
  // skipped.
  if (!parentHasResized && parentWindow) {
    Window root = 0;
    int x = 0, y = 0;
    unsigned int pw = 0, ph = 0, border = 0, bits = 0;
    if (XGetGeometry(display, parentWindow, &root, &x, &y, &pw, &ph, &border, &bits)) {
      const long nw = static_cast<long>(pw) + dx, nh = static_cast<long>(ph) + dy;
      if (nw > 0 && nh > 0) XResizeWindow(display, parentWindow, static_cast<unsigned>(nw), static_cast<unsigned>(nh));
    }
  }
  XFlush(display);
}

void IGuiX11::SetScreenScale(float scale) {
  // Rejects zero, negative, NaN (it fails the > test) and infinite scales.
  if (!(scale > 0.0f) || !std::isfinite(scale)) return;
  if (!opening) {
    givenScale = scale;
    SetSystemScale(scale);
  }
  IGuiHeadless::SetScreenScale(scale);
}

int IGuiX11::ConnectionFd() const noexcept { return display ? ConnectionNumber(display) : -1; }

int IGuiX11::TickPeriodMs() const noexcept {
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(ticks.Period()).count());
}

// Shared memory is in use only while the frame copy lends the current frame buffer.
bool IGuiX11::UsesSharedMemory() const noexcept { return frameCopy && frameCopy->IsLentFrame(FrameBuffer()); }

int IGuiX11::MillisecondsToNextTick() const noexcept { return ticks.MillisecondsUntilDue(X11TickClock::Clock::now()); }

// ---- Cursor -------------------------------------------------------------------------------------

XId IGuiX11::CursorFor(CursorType type) {
  const auto i = static_cast<size_t>(type);
  // Out-of-range types fall back to the arrow. Cursors are created on first use and cached per
  // type.
  if (i >= std::size(cursors)) return CursorFor(CursorType::Arrow);
  if (!cursors[i]) cursors[i] = XCreateFontCursor(display, kCursorShapes[i]);
  return cursors[i];
}

void IGuiX11::ApplyCursor() {
  if (!display || !window) return;
  // The blank cursor comes from a single zero bit used as both image and mask. It is created once,
  // and its pixmap is freed as soon as the cursor exists.
  if (cursorHidden && !blankCursor) {
    const char empty[1] = {0};
    const Pixmap pixmap = XCreateBitmapFromData(display, window, empty, 1, 1);
    XColor black{};
    blankCursor = XCreatePixmapCursor(display, pixmap, pixmap, &black, &black, 0, 0);
    XFreePixmap(display, pixmap);
  }
  XDefineCursor(display, window, cursorHidden ? blankCursor : CursorFor(cursorType));
  XFlush(display);
}

void IGuiX11::HideMouseCursor(bool hide, bool lock) {
  // Nothing changes when the requested state matches the current one.
  if (hide == cursorHidden) return;
  IGuiHeadless::HideMouseCursor(hide, lock);
  ApplyCursor();
}

void IGuiX11::MouseLocation(float& x, float& y) const {
  // The headless position stays as the answer if there is no window or the query fails. Otherwise
  // server pixels are divided by the backing scale, so 300 at scale 2 reads as 150.
  IGuiHeadless::MouseLocation(x, y);
  if (!display || !window) return;
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, px = 0, py = 0;
  unsigned int mask = 0;
  if (!XQueryPointer(display, window, &root, &child, &rootX, &rootY, &px, &py, &mask)) return;
  const float s = BackingScale();
  x = static_cast<float>(px) / s;
  y = static_cast<float>(py) / s;
}

void IGuiX11::MoveMouseCursor(float x, float y) {
  if (!display || !window) {
    IGuiHeadless::MoveMouseCursor(x, y);
    return;
  }
  // Pen input never warps the pointer.
  if (penInput) return;
  const float s = BackingScale();
  XWarpPointer(display, None, window, 0, 0, 0, 0, static_cast<int>(std::lround(x * s)),
               static_cast<int>(std::lround(y * s)));
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, px = 0, py = 0;
  unsigned int mask = 0;
  // Reads back where the server actually put the pointer, so the stored positions match it rather
  // than the request.
  if (XQueryPointer(display, window, &root, &child, &rootX, &rootY, &px, &py, &mask)) {
    mouseX = hiddenCursorX = static_cast<float>(px) / s;
    mouseY = hiddenCursorY = static_cast<float>(py) / s;
  }
}

CursorType IGuiX11::SetMouseCursor(CursorType type) {
  const CursorType previous = IGuiHeadless::SetMouseCursor(type);
  ApplyCursor();
  return previous;
}

// ---- Prompts ------------------------------------------------------------------------------------

IMenu* IGuiX11::ShowPlatformMenu(IMenu& menu, const IRect& anchor) {
  if (!display || !window) return IGuiHeadless::ShowPlatformMenu(menu, anchor);
  const float s = BackingScale();
  int x = 0, y = 0;
  Window child = 0;
  // The anchor's bottom-left corner is converted to root coordinates so the menu opens below the
  // anchor.
  XTranslateCoordinates(display, window, DefaultRootWindow(display), static_cast<int>(anchor.L * s),
                        static_cast<int>(anchor.B * s), &x, &y, &child);
  IMenu* chosen = nullptr;
  {
    X11MenuPopup popup(*this, menu, x, y, s);
    chosen = popup.Run();
  }
  // The pop-up took the release of the press that opened it.
  menuTookRelease = true;
  // A menu whose chosen index names no item counts as no choice. The chosen menu's function is
  // called with that menu.
  if (chosen && !chosen->Item(chosen->chosenIdx)) chosen = nullptr;
  if (chosen && chosen->function) chosen->function(*chosen);
  return chosen;
}

void IGuiX11::ShowPlatformTextEntry(int paramIdx, const ITextStyle& style, const IRect& rect, int maxLength,
                                    const char* text) {
  if (!display || !window) {
    IGuiHeadless::ShowPlatformTextEntry(paramIdx, style, rect, maxLength, text);
    return;
  }
  // Only one text entry exists at a time; further requests are ignored while it is open.
  if (entry) return;
  enum framework::IParam::Kind kind = X11TextEntry::kFreeText;
  // The kind comes from the parameter when paramIdx is non-negative and the delegate has that
  // parameter; otherwise it is free text.
  if (const framework::IParam* param = paramIdx >= 0 ? Delegate().GetParam(paramIdx) : nullptr) kind = param->Kind();
  entry = std::make_unique<X11TextEntry>(display, window, rect, BackingScale(), style, maxLength, text, kind);
  XFlush(display);
}

void IGuiX11::ResolveTextEntry() {
  // Needs a live entry. State and text are copied before the entry is destroyed.
  const X11TextEntry::State state = entry->GetState();
  const std::string text = entry->Text();
  entry.reset();
  if (state == X11TextEntry::State::CommitRequested) {
    CommitTextEntry(text.c_str());
  } else if (IControl* owner = TextEntryControl()) {
    ForgetTextEntry();
    owner->MarkDirty(false);
  }
}

// ---- Desktop services ---------------------------------------------------------------------------

bool IGuiX11::GetClipboardText(std::string& text) {
  // Cleared first so text is empty whenever false is returned.
  text.clear();
  return clipboard && clipboard->GetText(text);
}

bool IGuiX11::SetClipboardText(const char* text) { return clipboard && text && clipboard->SetText(text); }

bool IGuiX11::SetClipboardFilePath(const char* filePath) {
  return clipboard && filePath && clipboard->SetFilePath(filePath);
}

bool IGuiX11::RevealPathInFileManager(const char* filePath, bool select) {
  struct stat info {};
  // The path must exist.
  if (!filePath || !*filePath || stat(filePath, &info) != 0) return false;
  std::string target = filePath;
  // xdg-open cannot select an item: it shows the folder that holds it.
  if (select && !S_ISDIR(info.st_mode)) {
    const size_t slash = target.find_last_of('/');
    // Reduces a file to its folder: "/a/b.txt" gives "/a", "/b" gives "/", and "b" gives ".".
    target = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  }
  // A leading '-' gets "./" so the path cannot be read as an option.
  if (target[0] == '-') target = "./" + target;
  // The host's thread does not wait for a file manager.
  return StartDetached("xdg-open", {target});
}

// Nothing is asked: the outputs are left as given and only the completion runs.
void IGuiX11::PromptForFile(std::string&, std::string&, bool, const char*, const PromptCompletion& completion) {
  if (completion) completion();
}

void IGuiX11::PromptForDirectory(std::string&, const PromptCompletion& completion) {
  if (completion) completion();
}

bool IGuiX11::PromptForColour(IColour&, const char*, const PromptCompletion& completion) {
  if (completion) completion();
  // Reports that no colour was chosen.
  return false;
}

}  // namespace graphics
