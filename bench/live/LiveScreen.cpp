/*
 * Starts a private Xvfb server of 2560 × 1440 at 24 bits, points $DISPLAY at it so modules loaded
 * afterwards open their editors there, and opens the host's own connection, which every other
 * method goes through. Start must succeed before any other call, since each one uses the server or
 * that connection. A click turns window coordinates into screen coordinates, then parks the
 * pointer on the screen's last pixel, away from the host's windows at the top left.
 */
#include "bench/live/LiveScreen.h"

#include <cstdlib>

// Xlib last: its macros clash with our names.
#include <X11/Xlib.h>

namespace live {

namespace {

// Room for the 724 × 526 editor at scale 2, as on a screen that wants that scale.
constexpr int kScreenWidth = 2560, kScreenHeight = 1440;

}  // namespace

bool LiveScreen::Start(std::string& failure) {
  // A later -screen 0 replaces the server's default one.
  server = std::make_unique<x11test::XvfbServer>(std::vector<std::string>{
      "-screen", "0", std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24"});
  if (!server->Running()) {
    failure = server->Failure();
    return false;
  }
  // The overwrite flag of 1 replaces any $DISPLAY the process inherited, so modules reach this
  // server and no other.
  setenv("DISPLAY", server->Name().c_str(), 1);
  user = std::make_unique<x11test::TestConnection>(server->Name());
  if (!user->Connected()) {
    failure = "no connection to " + server->Name();
    return false;
  }
  PointerAway();
  return true;
}

graphics::XId LiveScreen::MakeParent(int w, int h) { return user->MakeParent(w, h); }

void LiveScreen::Destroy(graphics::XId window) { user->Destroy(window); }

// Scale 1 gives Xft.dpi 96 and scale 2 gives 192; only editors opened after this call see it.
void LiveScreen::SetScale(int scale) { user->SetResources(("Xft.dpi:\t" + std::to_string(96 * scale) + "\n").c_str()); }

void LiveScreen::Click(graphics::XId window, int x, int y) {
  int left = 0, top = 0;
  // The click lands at the window's own point: a window at 10, 20 clicked at 5, 5 gets the screen
  // point 15, 25.
  user->RootPosition(window, left, top);
  user->Click(left + x, top + y);
  PointerAway();
}

graphics::XId LiveScreen::OnlyChild(graphics::XId window) {
  const auto children = user->Children(window);
  // Both no child and several children give 0, which the caller treats as no editor window.
  return children.size() == 1 ? children.front() : 0;
}

bool LiveScreen::Size(graphics::XId window, int& w, int& h) {
  int x = 0, y = 0;
  return user->Geometry(window, x, y, w, h);
}

void LiveScreen::Resize(graphics::XId window, int w, int h) {
  XResizeWindow(user->Display(), window, static_cast<unsigned>(w), static_cast<unsigned>(h));
  // Syncing makes the server apply the resize before later requests, such as a size read, are
  // made.
  user->Sync();
}

void LiveScreen::PointerAway() { user->MoveTo(kScreenWidth - 1, kScreenHeight - 1); }

}  // namespace live
