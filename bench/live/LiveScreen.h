#pragma once
// The screen the benchmark's editors open on: a private Xvfb server large enough for the
// editor at scale 2 ($DISPLAY names it, so the modules connect to it), and the host's own
// connection, which makes the host's windows, sets the screen's scale and plays the user.
#include <memory>
#include <string>

#include "graphics/platform/x11/X11Types.h"
#include "tests/support/X11TestServer.h"

namespace live {

class LiveScreen {
public:
  // [main-thread] False, with the reason, when no server can run here.
  bool Start(std::string& failure);

  const std::string& Name() const noexcept { return server->Name(); }
  int ServerPid() const noexcept { return server->Pid(); }
  // [main-thread] A mapped top-level window of w × h, at the screen's top left.
  graphics::XId MakeParent(int w, int h);
  void Destroy(graphics::XId window);
  // [main-thread] The screen's scale as the X resources tell it to editors that open from now
  // on (Xft.dpi 96 × scale), as a desktop set to that scale does.
  void SetScale(int scale);
  // [main-thread] A left click at a point of the window, then the pointer off every window.
  void Click(graphics::XId window, int x, int y);
  // [main-thread] The window's only child (the editor's window), or 0.
  graphics::XId OnlyChild(graphics::XId window);
  // [main-thread] The window's size; false when it is gone.
  bool Size(graphics::XId window, int& w, int& h);
  void Resize(graphics::XId window, int w, int h);

private:
  void PointerAway();

  std::unique_ptr<x11test::XvfbServer> server;
  std::unique_ptr<x11test::TestConnection> user;
};

}  // namespace live
