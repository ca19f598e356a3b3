#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace sf {

// The window's picture as a PNG (uncompressed deflate blocks, no zlib needed).
class Screenshot {
 public:
  // Reads the back buffer of the current GL context, bottom row first.
  static std::vector<std::uint8_t> readPixels(int width, int height);
  // `rgb` is width*height*3 bytes, top row first.
  static std::vector<std::uint8_t> encodePng(std::span<const std::uint8_t> rgb, int width, int height);
  static bool savePng(const std::filesystem::path& file, std::span<const std::uint8_t> rgb, int width,
                      int height);
  // Reads, flips and saves the current frame.
  static bool capture(const std::filesystem::path& file, int width, int height);
};

}  // namespace sf
