// Build step: writes the synthesized clips as <kind>.wav into a folder.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/window/ClipSynth.h"

// Returns 2 for wrong arguments, 1 at the first clip that cannot be written and 0 when all are.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  std::filesystem::path dir = argv[1];
  std::error_code ec;
  // Taking ec keeps this from throwing; a folder that could not be made shows up below as a failed
  // write.
  std::filesystem::create_directories(dir, ec);
  for (std::string_view kind : sf::ClipSynth::kinds()) {
    auto pcm = sf::ClipSynth::synthesize(kind);
    auto wav = sf::ClipSynth::wavFile(pcm);
    std::filesystem::path file = dir / (std::string(kind) + ".wav");
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    if (!out) {
      std::fprintf(stderr, "could not write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
