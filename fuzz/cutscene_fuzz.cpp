// A cutscene of any bytes, played by a scene with a camera for a second.
#include "fuzz_content.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& s = sf::fuzz::scratch();
  const std::string name = s.writeFresh("cutscenes", data, size);
  if (s.loadScene("objects:\n"
                  "  - name: Camera\n    components:\n      - {type: Camera}\n"
                  "  - name: Door\n    components:\n      - {type: EventCounter}\n"
                  "  - name: Director\n    components:\n      - {type: CutscenePlayer, cutscene: " +
                  name + ", playOnStart: true, camera: /Camera}\n")) {
    for (int i = 0; i < 20; ++i) s.world().step(0.05f);
  }
  s.done();
  return 0;
}
