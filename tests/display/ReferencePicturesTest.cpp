// The editor as it is drawn, kept: each reference scene (ReferenceScenes.h) is rendered with
// the current code and compared with its picture in tests/display/references/.
//
// Tolerance: a pixel differs when one of its premultiplied B, G, R, A values is more than 32
// of 255 away from the reference's, and a scene passes while at most 0.05 % of its pixels
// differ (190 at draw scale 1, 761 at 2). The same shapes drawn another way move only edge
// pixels, and mostly by less than that (the envelope filled as rectangles instead of
// hairlines: none beyond 32; the spectrum's outline as one round-joined path: 0.02 %), while a
// trace one pixel off, bars at another alpha, a channel's colour 40 levels off or Time's and
// Freq's grid labels left out change 0.15 % of the frame or more. Phase's few labels are near
// the limit, and colour changes within 32 levels pass.
//
// Remake the references (build/bin/korvel-references tests/display/references) only with a
// change that is meant to change what the editor shows, and look at the new pictures before
// committing them. A change meant to look the same (caching, other ways to draw the same
// shapes, another copy of the frame) must pass against the references as they are.
//
// With KORVEL_REFERENCE_DIFF_DIR set, each scene also writes <name>-current.png and
// <name>-diff.png there: the reference dimmed, differences within the tolerance in olive,
// differing pixels in red.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/display/ReferenceScenes.h"

// Failures name the scene rather than print its bytes.
void PrintTo(const ReferenceScene& scene, std::ostream* out) { *out << scene.name; }

namespace {

constexpr int kChannelTolerance = 32;
constexpr double kDifferingShare = 0.0005;

using graphics::PixelImage;

struct Difference {
  int largest = 0;      // the largest difference of one value, 0 … 255
  long differing = 0;   // pixels beyond kChannelTolerance
  long pixels = 0;
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;  // the differing pixels' bounds
  PixelImage picture;   // what a person looks at

  double Share() const { return pixels > 0 ? static_cast<double>(differing) / static_cast<double>(pixels) : 0.0; }
};

// Both images have the same size.
Difference Compare(const PixelImage& reference, const PixelImage& current) {
  Difference d;
  d.pixels = static_cast<long>(reference.width) * reference.height;
  d.picture = {reference.width, reference.height, std::vector<uint8_t>(reference.bgra.size())};
  for (long i = 0; i < d.pixels; ++i) {
    const uint8_t* r = &reference.bgra[static_cast<size_t>(i) * 4];
    const uint8_t* c = &current.bgra[static_cast<size_t>(i) * 4];
    int largest = 0;
    for (int k = 0; k < 4; ++k) largest = std::max(largest, std::abs(r[k] - c[k]));
    d.largest = std::max(d.largest, largest);
    uint8_t* out = &d.picture.bgra[static_cast<size_t>(i) * 4];
    const auto grey = static_cast<uint8_t>((r[0] + r[1] + r[2]) / 12);
    out[0] = out[1] = out[2] = grey;
    out[3] = 255;
    if (largest > kChannelTolerance) {
      ++d.differing;
      const int x = static_cast<int>(i % reference.width), y = static_cast<int>(i / reference.width);
      d.left = std::min(d.left, x);
      d.right = std::max(d.right, x);
      d.top = std::min(d.top, y);
      d.bottom = std::max(d.bottom, y);
      out[0] = out[1] = 0;
      out[2] = 255;
    } else if (largest > 0) {
      out[0] = 0;
      out[1] = out[2] = 128;
    }
  }
  return d;
}

void WriteIfAsked(const ReferenceScene& scene, const PixelImage& current, const Difference& d) {
  const char* dir = std::getenv("KORVEL_REFERENCE_DIFF_DIR");
  if (!dir || !*dir) return;
  const std::string base = std::string(dir) + "/" + scene.name;
  for (const auto& [suffix, image] : {std::pair{"-current.png", &current}, std::pair{"-diff.png", &d.picture}})
    EXPECT_TRUE(graphics::WritePngFile((base + suffix).c_str(), image->bgra.data(), image->width, image->height,
                                       image->width * 4))
        << base + suffix;
}

class ReferencePictures : public testing::TestWithParam<ReferenceScene> {};

TEST_P(ReferencePictures, TheEditorLooksAsItsReference) {
  const ReferenceScene& scene = GetParam();
  const std::string path = ReferencePath(KORVEL_REFERENCES_DIR, scene);
  const PixelImage reference = graphics::ReadPngFile(path.c_str());
  ASSERT_FALSE(reference.bgra.empty()) << "no readable reference " << path
                                       << " (korvel-references makes it; see this test's header)";
  const PixelImage current = RenderReferenceScene(scene);
  ASSERT_EQ(current.width, reference.width);
  ASSERT_EQ(current.height, reference.height);
  const Difference d = Compare(reference, current);
  WriteIfAsked(scene, current, d);
  std::ostringstream failure;
  failure << scene.name << ": " << 100.0 * d.Share() << " % of " << d.pixels << " pixels differ by more than "
          << kChannelTolerance << " (at most " << 100.0 * kDifferingShare << " % may); largest difference "
          << d.largest;
  if (d.differing > 0)
    failure << "; differing pixels in x " << d.left << " … " << d.right << ", y " << d.top << " … " << d.bottom
            << " (frame pixels at draw scale " << scene.scale << ")";
  EXPECT_LE(d.Share(), kDifferingShare) << failure.str();
}

INSTANTIATE_TEST_SUITE_P(Scenes, ReferencePictures, testing::ValuesIn(kReferenceScenes),
                         [](const testing::TestParamInfo<ReferenceScene>& param) {
                           std::string name = param.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
