// Broken and hostile content is refused with a line, in bounded time and
// memory: aliases of an enclosing value, alias bombs, deep nesting, huge
// files, empty files, more objects than a file may build.
#include "platform/content_limits.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/runner/registration.h"
#include "platform/content_reader.h"
#include "platform/log.h"
#include "platform/packages/AdService.h"
#include "platform/scene_manager.h"
#include "platform/world.h"
#include "support/test_world.h"

namespace sf::test {
namespace {

namespace fs = std::filesystem;

// A depth of 3 gives "[[[]]]": balanced brackets, so the depth is the one thing that can be wrong
// with the text.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Ten lists, each holding the one before it ten times.
std::string aliasBomb() {
  std::string s = "l0: &l0 [x, x, x, x, x, x, x, x, x, x]\n";
  for (int k = 1; k < 10; ++k) {
    const std::string prev = "*l" + std::to_string(k - 1);
    s += "l" + std::to_string(k) + ": &l" + std::to_string(k) + " [";
    for (int i = 0; i < 10; ++i) s += (i ? ", " : "") + prev;
    s += "]\n";
  }
  return s;
}

TEST(ContentLimits, HostileYamlIsRefusedWithItsLine) {
  struct Case {
    const char* name;
    std::string text;
    int line;            // 0: accepted
    const char* reason;  // part of the message
  } cases[] = {
      {"alias of its own list", "objects: &a\n  - name: A\n    children: *a\n", 3,
       "alias of a value that encloses it"},
      {"alias of the enclosing map", "a: &m\n  b:\n    c: *m\n", 3, "alias of a value that encloses it"},
      {"alias inside a list", "- &s [1, 2, *s]\n", 1, "alias of a value that encloses it"},
      {"alias bomb", aliasBomb(), 6, "at most 1000000 values with aliases expanded"},
      {"too deep", "objects: " + nested(ContentLimits::kMaxDepth) + "\n", 1, "nesting at most 64 deep"},
      {"far too deep for the parser", "x:\n  " + nested(5000) + "\n", 2, "nesting at most 64 deep"},
      {"too large", std::string(ContentLimits::kMaxFileBytes + 1, '\n'), 1,
       "at most 4194304 bytes, got 4194305"},
      {"not YAML", "objects:\n  - [unclosed\n", 3, "expected valid YAML"},
      {"shared alias, no cycle", "a: &p [1, 2]\nb: *p\nc: [*p, *p]\n", 0, ""},
      {"as deep as allowed", nested(ContentLimits::kMaxDepth) + "\n", 0, ""},
      {"empty", "", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log log;
    log.setEcho(false);
    ContentReader reader(log, "content/scenes/x.yaml");
    const bool ok = reader.parseText(c.text);
    EXPECT_EQ(ok, c.line == 0);
    if (c.line == 0) {
      EXPECT_EQ(log.errorCount(), 0u);
      continue;
    }
    EXPECT_TRUE(reader.document().isNull());
    EXPECT_EQ(reader.errorCount(), 1);
    ASSERT_EQ(log.records().size(), 1u);
    const std::string& text = log.records()[0].text;
    EXPECT_EQ(text.rfind("content/scenes/x.yaml:" + std::to_string(c.line) + ": expected ", 0), 0u) << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
  }
}

class ContentLimitsScene : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("sf-limits-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_ / "scenes");
    fs::create_directories(dir_ / "templates");
    registerAll(registry_);
    WorldConfig cfg;
    cfg.contentDir = dir_;
    world_ = makeWorld(registry_, cfg);
  }
  void TearDown() override {
    world_.reset();
    fs::remove_all(dir_);
  }
  void write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }
  bool logged(const std::string& text) const { return world_->log().contains(text); }

  fs::path dir_;
  Registry registry_;
  std::unique_ptr<World> world_;
};

TEST_F(ContentLimitsScene, EmptyFilesAreReportedAtLineOne) {
  write("scenes/empty.yaml", "# nothing here yet\n");
  write("templates/blank.yaml", "");
  write("scenes/uses.yaml", "objects:\n  - template: blank\n");
  // An empty scene still counts as loaded, so the problem shows in the log and not in the return
  // value.
  EXPECT_TRUE(world_->scenes().loadSceneFile(dir_ / "scenes" / "empty.yaml"));
  EXPECT_TRUE(logged("scenes/empty.yaml:1: expected a map with an 'objects' list, got an empty scene"));
  EXPECT_TRUE(world_->scenes().loadSceneFile(dir_ / "scenes" / "uses.yaml"));
  EXPECT_TRUE(logged("templates/blank.yaml:1: expected one object (a map), got an empty template"));
  // The empty template is reported twice: once in its own file and once at the line of the scene
  // that asks for it.
  EXPECT_TRUE(logged("scenes/uses.yaml:2: expected a template in content/templates, got \"blank\""));
}

// A 120-byte template that aliases its way to 1111 objects, placed 46 times:
// the copies stop at the budget, with one line, and what fits is kept.
TEST_F(ContentLimitsScene, ObjectsPerFileStopAtTheBudget) {
  write(
      "templates/tree.yaml",
      "name: Tree\nchildren: &k\n  - {name: b, children: &j [{name: l, children: &i [{name: x0}, {name: x1},"
      " {name: x2}, {name: x3}, {name: x4}, {name: x5}, {name: x6}, {name: x7}, {name: x8}, {name: "
      "x9}]}]}\n");
  // 1 + 1 + 1 + 10 objects per level: widen by repeating the aliases.
  write(
      "templates/wide.yaml", "name: Wide\nchildren:\n" + [] {
        std::string s;
        for (int i = 0; i < 100; ++i) s += "  - {template: tree, name: T" + std::to_string(i) + "}\n";
        return s;
      }());
  std::string scene = "objects:\n";
  for (int i = 0; i < 40; ++i) scene += "  - {template: wide, name: W" + std::to_string(i) + "}\n";
  write("scenes/many.yaml", scene);
  EXPECT_TRUE(world_->scenes().loadSceneFile(dir_ / "scenes" / "many.yaml"));
  const int perWide = 1 + 100 * 13;
  const int fit = static_cast<int>(ContentLimits::kMaxObjects) / perWide;
  EXPECT_TRUE(logged("scenes/many.yaml:" + std::to_string(fit + 2) +
                     ": expected at most 50000 objects in one file (template copies included), got more"));
  EXPECT_NE(world_->find("/W" + std::to_string(fit - 1)), nullptr);
  EXPECT_EQ(world_->find("/W" + std::to_string(fit)), nullptr);
  EXPECT_EQ(world_->scenes().lastErrorCount(), 1);
}

// Content mistakes that used to pass without a word, each at its line: a key
// given twice (the first is kept), two objects of one name beside each
// other (both built, the path reaches the first), bytes that are not UTF-8
// (the file is refused).
TEST_F(ContentLimitsScene, SilentMistakesAreReportedAtTheirLine) {
  struct Case {
    const char* name;
    std::string text;
    int line;
    const char* message;
    const char* built;  // an object the load still made; null: the file is refused
  } cases[] = {
      {"key twice", "objects:\n  - name: A\n    tag: One\n    tag: Two\n", 4,
       "expected each key once in a map, got \"tag\" again", "/A"},
      {"key twice in a flow map", "objects:\n  - {name: B, name: C}\n", 2,
       "expected each key once in a map, got \"name\" again", "/B"},
      {"roots of one name", "objects:\n  - name: A\n  - name: A\n", 3,
       "expected each name once among the objects of one parent, got \"A\" again", "/A"},
      {"children of one name", "objects:\n  - name: P\n    children:\n      - name: K\n      - name: K\n", 5,
       "expected each name once among the objects of one parent, got \"K\" again", "/P/K"},
      {"an instance named as a root", "objects:\n  - name: Box\n  - {template: box, name: Box}\n", 3,
       "expected each name once among the objects of one parent, got \"Box\" again", "/Box"},
      {"a name not UTF-8", "objects:\n  - name: A\n  - name: Caf\xe9\n", 3, "expected UTF-8 text", nullptr},
      {"a cut UTF-8 sequence", "objects:\n  - name: A\n    tag: \"\xe2\x82\"\n", 3, "expected UTF-8 text",
       nullptr},
  };
  write("templates/box.yaml", "name: Box\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t mark = world_->log().records().size();
    write("scenes/mistake.yaml", c.text);
    EXPECT_EQ(world_->scenes().loadSceneFile(dir_ / "scenes" / "mistake.yaml"), c.built != nullptr);
    const std::string want = "scenes/mistake.yaml:" + std::to_string(c.line) + ": " + c.message;
    EXPECT_GE(world_->log().find(want, mark), 0) << want;
    EXPECT_EQ(world_->scenes().lastErrorCount(), 1);
    if (c.built) {
      EXPECT_NE(world_->find(c.built), nullptr);
    }
  }
  EXPECT_NE(world_->find("/Box"), nullptr) << "refused: the scene before stays";
}

// References resolve as before through the index: the first root of a name
// whose path holds the rest, the first child of each name. A second object
// of a name beside another is a mistake (its path reaches the first).
TEST_F(ContentLimitsScene, PathsResolveLikeTheWorldDoes) {
  write("scenes/paths.yaml", R"(objects:
  - name: Dup
  - name: Dup
    children:
      - name: Kid
        children: [{name: Leaf}]
      - name: Kid
  - name: Ads
    components:
      - {type: AdService, panel: /Dup//Kid/Leaf}
  - name: Root
    components:
      - {type: AdService, panel: /Dup}
)");
  EXPECT_TRUE(world_->scenes().loadSceneFile(dir_ / "scenes" / "paths.yaml"));
  EXPECT_TRUE(logged(
      "scenes/paths.yaml:3: expected each name once among the objects of one parent, got \"Dup\" again"));
  EXPECT_TRUE(logged(
      "scenes/paths.yaml:7: expected each name once among the objects of one parent, got \"Kid\" again"));
  EXPECT_EQ(world_->scenes().lastErrorCount(), 2);
  const auto& roots = world_->roots();
  ASSERT_EQ(roots.size(), 4u);
  SceneObject* leaf = roots[1]->children()[0]->children()[0];
  EXPECT_EQ(world_->find("/Ads")->getComponent<AdService>()->panel.get(), leaf);
  EXPECT_EQ(world_->find("/Root")->getComponent<AdService>()->panel.get(), roots[0]);
}

}  // namespace
}  // namespace sf::test
