// A scene file of any bytes: refused or built, then played a few frames;
// never a crash, a hang or unbounded memory.
#include "fuzz_content.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& s = sf::fuzz::scratch();
  s.write("scenes/fuzz.yaml", data, size);
  sf::World& world = s.world();
  if (world.scenes().loadSceneFile(s.dir() / "scenes" / "fuzz.yaml")) {
    for (int i = 0; i < 3; ++i) world.step(sf::fuzz::kDt);
  }
  s.done();
  return 0;
}
