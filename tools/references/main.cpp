// korvel-references: renders the editor's reference scenes (tests/display/ReferenceScenes.h)
// with the drawing as built and writes each whole frame as PNG into a folder:
//   korvel-references tests/display/references
// ReferencePicturesTest compares the current drawing with the committed files.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/display/ReferenceScenes.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: korvel-references <folder>  (the references live in tests/display/references)\n");
    return 2;
  }
  const std::string folder = argv[1];
  if (!std::filesystem::is_directory(folder)) {
    std::fprintf(stderr, "korvel-references: %s is not a folder\n", folder.c_str());
    return 1;
  }
  for (const ReferenceScene& scene : kReferenceScenes) {
    const graphics::PixelImage frame = RenderReferenceScene(scene);
    const std::string path = ReferencePath(folder, scene);
    if (frame.bgra.empty() ||
        !graphics::WritePngFile(path.c_str(), frame.bgra.data(), frame.width, frame.height, frame.width * 4)) {
      std::fprintf(stderr, "korvel-references: could not render or write %s\n", path.c_str());
      return 1;
    }
    std::error_code ignored;
    std::printf("%s  %d x %d  %ju bytes\n", path.c_str(), frame.width, frame.height,
                static_cast<uintmax_t>(std::filesystem::file_size(path, ignored)));
  }
  return 0;
}
