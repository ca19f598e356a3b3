// A template file of any bytes, placed twice by a scene (once inactive)
// and played a few frames.
#include "fuzz_content.h"
#include "platform/scene_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& s = sf::fuzz::scratch();
  sf::World& world = s.world();
  const std::string name = s.freshName();
  s.write("templates/" + name + ".yaml", data, size);
  s.write("scenes/place.yaml", "objects:\n  - template: " + name + "\n  - template: " + name +
                                   "\n    name: Second\n    position: [1, 0, 2]\n    active: false\n");
  if (world.scenes().loadSceneFile(s.dir() / "scenes" / "place.yaml")) {
    for (int i = 0; i < 3; ++i) world.step(sf::fuzz::kDt);
  }
  s.done();
  s.erase("templates/" + name + ".yaml");
  return 0;
}
