// A template file of any bytes, placed twice by a scene (once inactive)
// and played a few frames.
#include "fuzz_content.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& s = sf::fuzz::scratch();
  const std::string name = s.writeFresh("templates", data, size);
  if (s.loadScene("objects:\n  - template: " + name + "\n  - template: " + name +
                  "\n    name: Second\n    position: [1, 0, 2]\n    active: false\n")) {
    for (int i = 0; i < 3; ++i) s.world().step(sf::fuzz::kDt);
  }
  s.done();
  return 0;
}
