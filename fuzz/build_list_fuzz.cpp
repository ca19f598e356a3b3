// A build list of any bytes: every name it yields is a plain file name, so
// a scene is only ever loaded by looking it up in the list.
#include "fuzz_content.h"
#include "platform/content_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& s = sf::fuzz::scratch();
  s.write("build.yaml", data, size);
  sf::SceneManager& scenes = s.world().scenes();
  scenes.loadBuildList(s.dir());
  for (int i = 0; i < scenes.buildCount(); ++i) {
    const std::string name = scenes.sceneName(i);
    if (!name.empty() && !sf::ContentReader::isPlainName(name)) __builtin_trap();
    if (!name.empty() && scenes.buildIndexOf(name) < 0) __builtin_trap();
  }
  scenes.loadAdditive("../build");
  scenes.loadScene(scenes.buildCount());
  s.done();
  return 0;
}
