// The difficulty of every level as a stand-in player meets it: the careful
// autoplayer and the masher each play a level over 20 seeds, headless, from
// a fresh profile (character 1, the first sword), until the level's verdict
// or a time limit. The counters are the balance table:
//
//   win      share of seeds won (endless modes: still standing at the limit,
//            practise: never fallen)
//   time_s   median scaled seconds to the outcome
//   health   median health left on a win (-1: no win)
//   kills    median hostiles cut down (endless modes: per minute)
//   strike   the most enemies swinging at the player at once, over all seeds
//   duel_s   median length of the boss duel, first engagement to its end (-1: none)
//
// Level 8 also runs with the spender, which spends the level's powers
// whenever a hostile is near: all of them, and each alone.
//
//   build/bench/bench/balance --benchmark_filter='Balance/level8'
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/runner/autoplayer.h"
#include "app/runner/game.h"
#include "enemies/enemyController.h"
#include "level/shooterGameController.h"
#include "platform/animator.h"
#include "platform/packages/AICharacter.h"
#include "platform/packages/Character.h"
#include "platform/packages/PlayerController.h"
#include "platform/world.h"
#include "support/content_dir.h"

namespace sf {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kSeeds = 20;
constexpr double kStoryLimit = 240.0;  // a level without a clock still ends for the table
constexpr double kEndlessLimit = 60.0;

struct Level {
  const char* scene;
  bool endless;
};
constexpr Level kLevels[] = {
    {"level1", false},  {"level2", false},  {"level3", false}, {"level4", false}, {"level5", false},
    {"level6", false},  {"level7", false},  {"level8", false}, {"extra", false},  {"training", false},
    {"practise", true}, {"survival", true}, {"zombie", true},
};

struct Outcome {
  bool won = false;
  double seconds = 0.0;
  float health = 0.0f;
  int kills = 0;
  int mostStriking = 0;
  double duel = -1.0;
};

SceneObject* livePlayer(World& w) {
  std::vector<PlayerController*> pcs;
  w.findObjectsOfType(pcs);
  for (PlayerController* pc : pcs) {
    if (pc->isEnabled()) return &pc->object();
  }
  SceneObject* p = w.findWithTag("Player");
  return p && p->getComponent<Character>() ? p : nullptr;
}

Outcome play(const Level& level, Autoplayer::Style style, unsigned powers, std::uint64_t seed) {
  AppOptions options;
  options.contentDir = bench::contentDir();
  options.scene = level.scene;
  options.seed = seed;
  options.headlessScript = "balance";  // headless: no window, no links
  Game game(options);
  World& w = game.world();
  Autoplayer autoplayer(style, seed, powers);
  Outcome out;
  const double start = w.time().time;
  const double limit = level.endless ? kEndlessLimit : kStoryLimit;
  std::unordered_map<const Character*, bool> wasDead;
  std::vector<AICharacter*> ais;
  double duelStart = -1.0;
  bool fell = false;
  shooterGameController* rules = nullptr;
  while (true) {
    autoplayer.drive(w);
    w.step(kDt);
    const double t = w.time().time - start;
    if (!rules) rules = w.findObjectOfType<shooterGameController>();
    SceneObject* player = livePlayer(w);
    Character* body = player ? player->getComponent<Character>() : nullptr;
    if (body && body->isDead) fell = true;
    ais.clear();
    w.findObjectsOfType(ais, true);
    int striking = 0;
    for (AICharacter* ai : ais) {
      Character* c = ai->object().getComponent<Character>();
      if (!c ||
          std::find(ai->tagsToDetect.begin(), ai->tagsToDetect.end(), "Player") == ai->tagsToDetect.end())
        continue;
      bool& dead = wasDead[c];
      if (c->isDead && !dead) ++out.kills;
      dead = c->isDead;
      if (c->isDead || !player) continue;
      const bool swinging =
          ai->state == AICharacter::State::WindUp || ai->state == AICharacter::State::Attack;
      if (ai->isEnabled() && swinging && ai->target.get() == player) ++striking;
      auto* ec = ai->object().getComponent<enemyController>();
      if (ec && ec->isHeABoss && duelStart < 0.0 && ai->target.get() == player) duelStart = t;
    }
    out.mostStriking = std::max(out.mostStriking, striking);
    if (std::getenv("SF_BALANCE_TRACE") && w.frame() % 30 == 0 && player) {
      const Vec3 p = player->transform().position();
      std::fprintf(stderr, "t=%.1f p=(%.1f,%.1f) hp=%.0f stick=(%.2f,%.2f) ts=%.1f", t, p.x, p.z,
                   body ? body->currentHealth : -1.0f, w.input().move.x, w.input().move.y,
                   w.time().timeScale);
      if (const Animator* an = player->getComponentInChildren<Animator>())
        std::fprintf(stderr, " %s st=%.0f", an->currentState().c_str(), body ? body->currentStamina : 0.0f);
      for (AICharacter* ai : ais) {
        Character* c = ai->object().getComponent<Character>();
        if (!c || c->isDead || !ai->object().activeInHierarchy()) continue;
        const Vec3 q = ai->transform().position();
        const Animator* an = ai->object().getComponentInChildren<Animator>();
        std::fprintf(stderr, " | %s(%.1f,%.1f) hp=%.0f st=%d %s", ai->object().name().c_str(), q.x, q.z,
                     c->currentHealth, static_cast<int>(ai->state), an ? an->currentState().c_str() : "");
      }
      std::fprintf(stderr, "\n");
    }
    for (AICharacter* ai : ais) {
      auto* ec = ai->object().getComponent<enemyController>();
      Character* c = ai->object().getComponent<Character>();
      if (ec && ec->isHeABoss && c && c->isDead && duelStart >= 0.0 && out.duel < 0.0)
        out.duel = t - duelStart;
    }
    if (body && body->isDead && duelStart >= 0.0 && out.duel < 0.0) out.duel = t - duelStart;
    using State = shooterGameController::GameState;
    const State s = rules ? rules->currentState : State::isGamePlay;
    if (s == State::isLevelClear || s == State::isGameOver || t >= limit) {
      out.seconds = t;
      out.won = level.endless ? (s != State::isGameOver && !(fell && std::string(level.scene) == "practise"))
                              : s == State::isLevelClear;
      out.health = body ? body->currentHealth : 0.0f;
      if (duelStart >= 0.0 && out.duel < 0.0) out.duel = t - duelStart;
      return out;
    }
    // A level with nothing left to step (a stopped clock no one resumes) is a loss.
    if (w.time().timeScale <= 0.0f && s == State::isGamePlay && w.time().unscaledTime > limit * 2.0) {
      out.seconds = t;
      return out;
    }
  }
}

double median(std::vector<double> v) {
  if (v.empty()) return -1.0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

void BM_Balance(benchmark::State& state, Level level, Autoplayer::Style style, unsigned powers) {
  for (auto _ : state) {
    int wins = 0, most = 0;
    std::vector<double> times, health, kills, duels;
    for (int seed = 1; seed <= kSeeds; ++seed) {
      const Outcome o = play(level, style, powers, static_cast<std::uint64_t>(seed));
      if (std::getenv("SF_BALANCE_SEEDS"))
        std::fprintf(stderr, "%s seed %d: %s at %.1f s, health %.0f, kills %d\n", level.scene, seed,
                     o.won ? "won" : "lost", o.seconds, o.health, o.kills);
      wins += o.won ? 1 : 0;
      times.push_back(o.seconds);
      if (o.won) health.push_back(o.health);
      kills.push_back(level.endless ? o.kills * 60.0 / std::max(1.0, o.seconds) : o.kills);
      most = std::max(most, o.mostStriking);
      if (o.duel >= 0.0) duels.push_back(o.duel);
    }
    state.counters["win"] = static_cast<double>(wins) / kSeeds;
    state.counters["time_s"] = median(times);
    state.counters["health"] = median(health);
    state.counters["kills"] = median(kills);
    state.counters["strike"] = most;
    state.counters["duel_s"] = median(duels);
  }
}

void add(const std::string& name, const Level& level, Autoplayer::Style style,
         unsigned powers = Autoplayer::kAllPowers) {
  benchmark::RegisterBenchmark(("Balance/" + name).c_str(), BM_Balance, level, style, powers)
      ->Iterations(1)
      ->Unit(benchmark::kSecond);
}

void registerTable() {
  for (const Level& l : kLevels) {
    add(std::string(l.scene) + "/careful", l, Autoplayer::Style::Careful);
    add(std::string(l.scene) + "/masher", l, Autoplayer::Style::Masher);
  }
  // The boss duel with the powers the level hands out: all of them, then each alone.
  const Level& boss = kLevels[7];
  add("level8/powers", boss, Autoplayer::Style::Spender);
  const char* names[] = {"snow", "fire", "shuriken"};
  for (unsigned k = 0; k < 3; ++k)
    add(std::string("level8/") + names[k], boss, Autoplayer::Style::Spender, 1u << k);
}

}  // namespace
}  // namespace sf

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  sf::registerTable();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
