/*
 * Turns the back buffer into a PNG file without a compression library. A capture reads the pixels,
 * reverses the rows because GL delivers the bottom one first, then encodes and writes them. The
 * encoder puts a zero filter byte before each row, wraps the rows in stored deflate blocks with a
 * zlib header and checksum, and frames the result as PNG chunks.
 */
#include "app/window/Screenshot.h"

#include "app/window/GlApi.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>

namespace sf {

namespace {

std::uint32_t crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  // Inverting on entry and exit cancels out between calls, so an earlier result passed as `crc`
  // continues the same checksum.
  crc = ~crc;
  for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
  return ~crc;
}

void putBe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The length counts the body alone, while the checksum covers the type and the body, hence `start`
// is taken after the length is out.
void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& body) {
  putBe32(out, static_cast<std::uint32_t>(body.size()));
  std::size_t start = out.size();
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(type[i]));
  out.insert(out.end(), body.begin(), body.end());
  putBe32(out, crc32(out.data() + start, out.size() - start));
}

}  // namespace

std::vector<std::uint8_t> Screenshot::readPixels(int width, int height) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  // The default alignment of 4 would pad a row of width 5 from 15 bytes to 16 and write past the
  // end of the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, px.data());
  return px;
}

std::vector<std::uint8_t> Screenshot::encodePng(std::span<const std::uint8_t> rgb, int width, int height) {
  const std::size_t row = static_cast<std::size_t>(width) * 3;
  // Raw scanlines, each with filter byte 0.
  std::vector<std::uint8_t> raw;
  raw.reserve((row + 1) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    auto begin = rgb.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y));
    raw.insert(raw.end(), begin, begin + static_cast<std::ptrdiff_t>(row));
  }
  // zlib stream of stored blocks.
  std::vector<std::uint8_t> z;
  z.reserve(raw.size() + raw.size() / 65535 * 5 + 16);
  z.push_back(0x78);
  z.push_back(0x01);
  std::size_t pos = 0;
  do {
    // A stored block's length has 16 bits: 100000 raw bytes become blocks of 65535 and 34465, and
    // only the second is marked last. With no rows the loop still writes one empty final block,
    // which the stream needs.
    std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
    bool last = pos + n == raw.size();
    z.push_back(last ? 1 : 0);
    z.push_back(static_cast<std::uint8_t>(n & 0xFF));
    z.push_back(static_cast<std::uint8_t>(n >> 8));
    z.push_back(static_cast<std::uint8_t>(~n & 0xFF));
    z.push_back(static_cast<std::uint8_t>((~n >> 8) & 0xFF));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
             raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
    pos += n;
  } while (pos < raw.size());
  // Adler-32 over the raw bytes, not the blocks; reducing at each step keeps both sums within 16
  // bits.
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t v : raw) {
    a = (a + v) % 65521u;
    b = (b + a) % 65521u;
  }
  putBe32(z, (b << 16) | a);

  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> ihdr;
  putBe32(ihdr, static_cast<std::uint32_t>(width));
  putBe32(ihdr, static_cast<std::uint32_t>(height));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
  chunk(png, "IHDR", ihdr);
  chunk(png, "IDAT", z);
  chunk(png, "IEND", {});
  return png;
}

bool Screenshot::savePng(const std::filesystem::path& file, std::span<const std::uint8_t> rgb, int width,
                         int height) {
  auto png = encodePng(rgb, width, height);
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return static_cast<bool>(out);
}

bool Screenshot::capture(const std::filesystem::path& file, int width, int height) {
  auto px = readPixels(width, height);
  const std::size_t row = static_cast<std::size_t>(width) * 3;
  std::vector<std::uint8_t> flipped(px.size());
  for (int y = 0; y < height; ++y) {
    // With height 3, output row 0 comes from source row 2.
    std::memcpy(flipped.data() + row * static_cast<std::size_t>(y),
                px.data() + row * static_cast<std::size_t>(height - 1 - y), row);
  }
  return savePng(file, flipped, width, height);
}

}  // namespace sf
