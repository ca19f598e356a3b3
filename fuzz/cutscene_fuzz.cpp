// A cutscene of any bytes, played by a scene with a camera for a second.
#include "fuzz_content.h"
#include "platform/scene_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& s = sf::fuzz::scratch();
  sf::World& world = s.world();
  const std::string name = s.freshName();
  s.write("cutscenes/" + name + ".yaml", data, size);
  s.write("scenes/play.yaml",
          "objects:\n"
          "  - name: Camera\n    components:\n      - {type: Camera}\n"
          "  - name: Door\n    components:\n      - {type: EventCounter}\n"
          "  - name: Director\n    components:\n      - {type: CutscenePlayer, cutscene: " +
              name + ", playOnStart: true, camera: /Camera}\n");
  if (world.scenes().loadSceneFile(s.dir() / "scenes" / "play.yaml")) {
    for (int i = 0; i < 20; ++i) world.step(0.05f);
  }
  s.done();
  s.erase("cutscenes/" + name + ".yaml");
  return 0;
}
