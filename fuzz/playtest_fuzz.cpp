// A playtest script of any bytes: parsed and checked against the game, or
// refused with a line.
#include "app/runner/game.h"
#include "app/runner/playtest_runner.h"
#include "fuzz_content.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::unique_ptr<sf::Game> game = [] {
    spdlog::set_level(spdlog::level::off);
    sf::AppOptions o;
    o.contentDir = sf::fuzz::shippedContent();
    o.headlessScript = "fuzz.play";
    return sf::makeGame(o);
  }();
  sf::PlaytestRunner runner;
  runner.loadText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.play", *game);
  return 0;
}
