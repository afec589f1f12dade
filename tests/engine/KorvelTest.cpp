/*
 * Checks Korvel's configuration record, its sixteen parameters and the starting state of its four
 * channel records. It also checks how OnParamChange turns parameter values into atomic display
 * settings and raises change flags. Further tests cover bus names, how a host resize picks an
 * editor scale, and that CloseEditor stores the scale under XDG_CONFIG_HOME and clears
 * editorControls. KorvelHarness supplies each instance, and FakeEditorView records the size and
 * scale the plugin gives the editor.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "FakeEditorView.h"
#include "KorvelHarness.h"

using framework::IParam;

TEST(Korvel, ConfigurationRecord) {
  const framework::PluginConfig c = Korvel::Config();
  EXPECT_EQ(c.paramCount, 16);
  EXPECT_EQ(c.presetCount, 0);
  // There are nine space-separated entries, matching LayoutCount() below, and the highest channel
  // count is 4, as MaxInputChannels and MaxOutputChannels report.
  EXPECT_STREQ(c.channelIO, "1-1 1.1-1 1.2-1 2-2 2.1-2 2.2-2 3-3 3.1-3 4-4");
  EXPECT_STREQ(c.pluginName, "Korvel");
  EXPECT_STREQ(c.productName, "Korvel");
  EXPECT_STREQ(c.makerName, "Marrowby Audio");
  EXPECT_EQ(c.version, 0x00040100);
  EXPECT_EQ(c.uniqueId, 0x4B72766C);  // 'K' 'r' 'v' 'l'
  EXPECT_EQ(c.makerId, 0x4D726279);   // 'M' 'r' 'b' 'y'
  EXPECT_TRUE(c.hasEditor);
  EXPECT_FALSE(c.midiIn || c.midiOut || c.mpe || c.stateChunks || c.hostResizesEditor);
  EXPECT_EQ(c.editorWidth, 724);
  EXPECT_EQ(c.editorHeight, 526);
  // The limits are the editor size times 3 and divided by 3, rounded down: 724 * 3 = 2172 and 724
  // / 3 = 241, while 526 * 3 = 1578 and 526 / 3 = 175.
  EXPECT_EQ(c.minWidth, 241);
  EXPECT_EQ(c.maxWidth, 2172);
  EXPECT_EQ(c.minHeight, 175);
  EXPECT_EQ(c.maxHeight, 1578);

  KorvelHarness h;
  EXPECT_EQ(h.korvel->VersionNumber(true), 40100);
  EXPECT_EQ(h.korvel->LayoutCount(), 9);
  EXPECT_EQ(h.korvel->MaxInputChannels(), 4);
  EXPECT_EQ(h.korvel->MaxOutputChannels(), 4);
}

TEST(Korvel, SixteenParametersWithTheirNamesRangesDefaultsAndTexts) {
  struct Row {
    const char* name;
    enum IParam::Kind kind;
    double min, max, def, step;
    const char* label;
    const char* shownDefault;
  };
  const Row rows[] = {
      {"Domain", IParam::Kind::Enumerated, 0, 2, 0, 1, "", "Time"},
      {"Input 1", IParam::Kind::OnOff, 0, 1, 1, 1, "", "on"},
      {"Input 2", IParam::Kind::OnOff, 0, 1, 1, 1, "", "on"},
      {"Input 3", IParam::Kind::OnOff, 0, 1, 0, 1, "", "off"},
      {"Input 4", IParam::Kind::OnOff, 0, 1, 0, 1, "", "off"},
      {"Delay 1", IParam::Kind::Continuous, 0, 500, 0, 0.1, "ms", "0.0"},
      {"Delay 2", IParam::Kind::Continuous, 0, 500, 0, 0.1, "ms", "0.0"},
      {"Delay 3", IParam::Kind::Continuous, 0, 500, 0, 0.1, "ms", "0.0"},
      {"Delay 4", IParam::Kind::Continuous, 0, 500, 0, 0.1, "ms", "0.0"},
      {"Hold", IParam::Kind::Continuous, -30, 3, 3, 0.1, "dB", "3.0"},
      {"FFT Size", IParam::Kind::Enumerated, 0, 6, 4, 1, "", "4096"},
      {"Blend Speed", IParam::Kind::Continuous, 0.1, 1, 0.5, 0.1, "", "0.5"},
      {"Opacity", IParam::Kind::Continuous, 0, 1, 0.75, 0.01, "", "0.75"},
      {"X Zoom Low", IParam::Kind::Continuous, 0, 1, 0.5, 0.01, "", "0.50"},
      {"X Zoom High", IParam::Kind::Continuous, 0, 1, 1, 0.01, "", "1.00"},
      {"Y Zoom", IParam::Kind::Continuous, 0, 1, 0.5, 0.01, "", "0.50"},
  };
  KorvelHarness h;
  ASSERT_EQ(h.korvel->ParamCount(), 16);
  for (int i = 0; i < 16; ++i) {
    const Row& r = rows[i];
    const IParam* p = h.korvel->GetParam(i);
    SCOPED_TRACE(r.name);
    EXPECT_STREQ(p->Name(), r.name);
    EXPECT_EQ(p->Kind(), r.kind);
    EXPECT_DOUBLE_EQ(p->Min(), r.min);
    EXPECT_DOUBLE_EQ(p->Max(), r.max);
    EXPECT_DOUBLE_EQ(p->Current(), r.def);
    EXPECT_DOUBLE_EQ(p->Step(), r.step);
    EXPECT_STREQ(p->Label(), r.label);
    EXPECT_EQ(p->Unit(), 21);
    framework::ShortText shown;
    // The rows show that the digits follow the step: a step of 0.1 gives one decimal and 0.01
    // gives two, while enumerated and on/off values show their text.
    p->FormatValue(p->Current(), false, shown, true);
    EXPECT_STREQ(shown.Get(), r.shownDefault);
  }
  const IParam* fft = h.korvel->GetParam(ParamIdx(KorvelParam::FftSize));
  // FFT Size index i shows 256 << i, so the default index 4 reads 4096 and index 6 reads 16384.
  const char* sizes[] = {"256", "512", "1024", "2048", "4096", "8192", "16384"};
  ASSERT_EQ(fft->ValueTextCount(), 7);
  for (int i = 0; i < 7; ++i) EXPECT_STREQ(fft->ValueTextFor(i), sizes[i]);
  EXPECT_STREQ(h.korvel->GetParam(ParamIdx(KorvelParam::Domain))->ValueTextFor(2), "Phase");
}

TEST(Korvel, ChannelRecordsStartAsSpecified) {
  struct Row {
    bool enabled;
    int r, g, b;
    const char* label;
  };
  const Row rows[] = {{true, 255, 255, 255, "Main L"}, {true, 221, 32, 32, "Main R"},
                      {false, 32, 185, 93, "Aux L"}, {false, 32, 128, 216, "Aux R"}};
  KorvelHarness h;
  for (int c = 0; c < 4; ++c) {
    const KorvelChannel* ch = h.korvel->Channel(c);
    EXPECT_EQ(ch->enabled.load(), rows[c].enabled);
    EXPECT_EQ(ch->colour.alpha.load(), 255);
    EXPECT_EQ(ch->colour.red, rows[c].r);
    EXPECT_EQ(ch->colour.green, rows[c].g);
    EXPECT_EQ(ch->colour.blue, rows[c].b);
    EXPECT_EQ(ch->delayMs.load(), 0.0);
    EXPECT_NE(ch->History(), nullptr);
    EXPECT_EQ(ch->ring.Capacity(), 192000);
    // The analyser starts at 4096, the size of the default FFT Size index.
    EXPECT_EQ(ch->analyser.Size(), 4096);
    EXPECT_FLOAT_EQ(ch->analyser.Blend(), 0.5f);
    EXPECT_STREQ(h.korvel->ChannelLabelOf(framework::Input, c), rows[c].label);
  }
  // Only indices 0 to 3 name a channel, and 4 gives null.
  EXPECT_EQ(h.korvel->Channel(4), nullptr);
  // displayDirty starts set, while the FFT size and blend flags start clear.
  EXPECT_EQ(h.korvel->displayDirty.load(), 1);
  EXPECT_EQ(h.korvel->fftSizeChanged.load(), 0);
  EXPECT_EQ(h.korvel->blendChanged.load(), 0);
}

TEST(Korvel, ParameterHookTurnsValuesIntoDisplaySettings) {
  KorvelHarness h;
  Korvel& k = *h.korvel;
  k.displayDirty = 0;
  h.SetParam(KorvelParam::Domain, 2);
  EXPECT_EQ(k.domain.load(), 2);
  // exchange(0) reads the flag that the Domain change raised and clears it in the same step.
  EXPECT_EQ(k.displayDirty.exchange(0), 1);

  struct FftCase { double index; int size; };
  for (auto [index, size] : {FftCase{6, 16384}, FftCase{0, 256}, FftCase{4, 4096}}) {
    k.fftSizeChanged = 0;
    // The index is mapped to a size in requestedFftSize, and the flag is raised even when index 4
    // repeats the starting size.
    h.SetParam(KorvelParam::FftSize, index);
    EXPECT_EQ(k.requestedFftSize.load(), size);
    EXPECT_EQ(k.fftSizeChanged.load(), 1);
  }

  h.SetParam(KorvelParam::BlendSpeed, 0.3);
  EXPECT_DOUBLE_EQ(k.requestedBlend.load(), 0.3);
  EXPECT_EQ(k.blendChanged.load(), 1);

  struct OpacityCase { double value; int alpha; };
  // Alpha follows opacity * 216, so 0.75 gives 162, 1.0 gives 216 and 0.0 gives 0, and every
  // channel gets the same value.
  for (auto [value, alpha] : {OpacityCase{1.0, 216}, OpacityCase{0.0, 0}, OpacityCase{0.75, 162}}) {
    h.SetParam(KorvelParam::Opacity, value);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(k.Channel(c)->colour.alpha.load(), alpha) << value;
  }

  struct InputCase { double value; bool enabled; };
  // The hook enables the channel for raw values of 0.5 and above and disables it below that, as
  // 0.49 shows.
  for (auto [value, enabled] : {InputCase{0.5, true}, InputCase{0.49, false}, InputCase{1.0, true}}) {
    // On/off parameters round to their step, so the hook sees 0 or 1; feed it the raw value.
    k.GetParam(ParamIdx(KorvelParam::Input4))->Store(value);
    k.OnParamChange(ParamIdx(KorvelParam::Input4));
    EXPECT_EQ(k.Channel(3)->enabled.load(), enabled) << value;
  }

  h.SetParam(KorvelParam::Delay3, 12.3);
  EXPECT_DOUBLE_EQ(k.Channel(2)->delayMs.load(), 12.3);
  h.SetParam(KorvelParam::Hold, -6.0);
  EXPECT_DOUBLE_EQ(k.holdDb.load(), -6.0);
  h.SetParam(KorvelParam::YZoom, 0.25);
  EXPECT_DOUBLE_EQ(k.yZoom.load(), 0.25);

  k.OnParamChange(16);  // beyond the table: ignored
  // A negative index must be ignored in the same way, with no crash.
  k.OnParamChange(-1);
}

TEST(Korvel, ZoomEdgesKeepTheirGapInTheMembersOnly) {
  KorvelHarness h;
  Korvel& k = *h.korvel;
  // The high edge is set first, so the low edge that follows, 0.8, crosses above it.
  h.SetParam(KorvelParam::XZoomHigh, 0.5);
  h.SetParam(KorvelParam::XZoomLow, 0.8);
  // A low edge at or above the high edge is held at high - 0.001 in the member, while the
  // parameter keeps the 0.8 it was given.
  EXPECT_DOUBLE_EQ(k.xZoomLow.load(), 0.499);
  EXPECT_DOUBLE_EQ(k.xZoomHigh.load(), 0.5);
  EXPECT_DOUBLE_EQ(k.GetParam(ParamIdx(KorvelParam::XZoomLow))->Current(), 0.8);

  h.SetParam(KorvelParam::XZoomLow, 0.2);
  // A high edge set equal to the low edge is pushed to low + 0.001 in the member, so 0.2 becomes
  // 0.201.
  h.SetParam(KorvelParam::XZoomHigh, 0.2);
  EXPECT_DOUBLE_EQ(k.xZoomLow.load(), 0.2);
  EXPECT_DOUBLE_EQ(k.xZoomHigh.load(), 0.201);
}

TEST(Korvel, BusNamesIgnoreTheBusCount) {
  KorvelHarness h;
  struct Case { int direction, bus, count; const char* name; };
  // In these cases, output buses are named Output, bus 0 in the input direction is Main Input and
  // the other input buses, even 7, are Aux Input, whatever the count.
  const Case cases[] = {{framework::Output, 0, 1, "Output"}, {framework::Output, 1, 3, "Output"},
                        {framework::Input, 0, 1, "Main Input"}, {framework::Input, 0, 5, "Main Input"},
                        {framework::Input, 1, 2, "Aux Input"}, {framework::Input, 7, 1, "Aux Input"}};
  for (const Case& c : cases) {
    framework::ShortText name;
    h.korvel->DescribeBus(c.direction, c.bus, c.count, name);
    EXPECT_STREQ(name.Get(), c.name);
  }
}


TEST(Korvel, HostResizeFitsTheFixedLayoutByTheBetterScale) {
  struct Case { int width, height; float scale; };
  // Scales come from the ratios of width and height to 724x526 and stay within 0.5 and 4 here. For
  // example, 905/724 and 658/526 both give about 1.25, while 100x100 gives 0.5 and 5000x4000 gives
  // 4.
  const Case cases[] = {{1448, 1052, 2.0f}, {100, 100, 0.5f}, {5000, 4000, 4.0f},
                        {724, 1000, 1.0f},  // by height the width would miss badly
                        {905, 658, 1.25f}};
  KorvelHarness h;
  testsupport::FakeEditorView* view = nullptr;
  // The factory keeps the created view in view, so the test can read the size and scale the plugin
  // sets on it.
  h.korvel->SetGraphicsFactory([&view] { return view = new testsupport::FakeEditorView(); });
  h.korvel->OnHostResizeEditor(1448, 1052);  // no editor open: nothing happens
  ASSERT_NE(h.korvel->OpenEditor(nullptr), nullptr);
  for (const Case& c : cases) {
    h.korvel->OnHostResizeEditor(c.width, c.height);
    // The layout size stays 724x526 in every case, and only the scale changes.
    EXPECT_EQ(view->width, 724);
    EXPECT_EQ(view->height, 526);
    EXPECT_FLOAT_EQ(view->scale, c.scale) << c.width << "x" << c.height;
  }
  // before counts the view's resizes, so the zero-width case can be shown to cause exactly one
  // more.
  const int before = view->resizes;
  h.korvel->OnHostResizeEditor(0, 500);  // the framework's own rule: by its draw scale
  EXPECT_EQ(view->resizes, before + 1);
  h.korvel->CloseEditor();
}

TEST(Korvel, ClosingTheEditorStoresItsScaleForTheNextOpening) {
  namespace fs = std::filesystem;
  // The directory is named by the process id, so each test process writes its own, and
  // XDG_CONFIG_HOME points the stored settings there.
  const fs::path root = fs::temp_directory_path() / ("korvel-editor-" + std::to_string(::getpid()));
  fs::remove_all(root);
  setenv("XDG_CONFIG_HOME", root.c_str(), 1);
  EXPECT_FLOAT_EQ(Korvel::StoredEditorScale(), 1.0f);  // nothing stored yet

  struct Case { float closedAt, opensAt; };
  // The stored scale is held between 0.5 and 4: 9 is stored as 4, 0.25 as 0.5, and 1.5 is kept as
  // it is.
  for (auto [closedAt, opensAt] : {Case{1.5f, 1.5f}, Case{9.0f, 4.0f}, Case{0.25f, 0.5f}}) {
    KorvelHarness h;
    h.korvel->SetGraphicsFactory([] { return new testsupport::FakeEditorView(); });
    h.korvel->OpenEditor(nullptr);
    static_cast<testsupport::FakeEditorView*>(h.korvel->Graphics())->scale = closedAt;
    h.korvel->CloseEditor();
    EXPECT_FLOAT_EQ(Korvel::StoredEditorScale(), opensAt) << closedAt;
  }
  fs::remove_all(root);
}

TEST(Korvel, ClosingTheEditorForgetsItsControls) {
  KorvelHarness h;
  // The harness address is a non-null marker for each entry, since the test checks only that
  // CloseEditor sets every entry to null.
  auto* fake = reinterpret_cast<graphics::IControl*>(&h);
  for (auto& c : h.korvel->editorControls) c = fake;
  h.korvel->CloseEditor();
  for (auto* c : h.korvel->editorControls) EXPECT_EQ(c, nullptr);
}
