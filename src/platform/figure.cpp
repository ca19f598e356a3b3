/*
 * Holds a fixed table of character looks and ties a figure to one of its rows. A figure starts out
 * pointing at the first row; created() looks up the text in `look` and moves the pointer only when
 * a row has that name. Colour queries in the header then read through that pointer, so nothing is
 * copied from the table. The lookup happens once, in created(): changing `look` later has no
 * effect on the resolved row, while `tint` is read at each topColor() call.
 */
#include "platform/figure.h"

#include <array>

#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/world.h"

namespace sf {

namespace {

using H = FigureLook::Headgear;

// Alpha is fixed at 1, so a look's own top colour is as opaque as the one topColor() builds from a
// tint.
constexpr Color rgb(float r, float g, float b) { return Color{r, g, b, 1.0f}; }

// Each kind reads apart by its top colour and its headgear; the bystanders
// (worker, villager, student) wear hats or caps and no armour.
const std::array<FigureLook, 12> kLooks = {{
    {.name = "guard",
     .skin = rgb(0.85f, 0.68f, 0.52f),
     .hair = rgb(0.08f, 0.07f, 0.07f),
     .top = rgb(0.62f, 0.12f, 0.10f),
     .bottom = rgb(0.20f, 0.20f, 0.22f),
     .accent = rgb(0.10f, 0.10f, 0.10f),
     .gear = rgb(0.32f, 0.32f, 0.35f),
     .headgear = H::Helmet,
     .armour = true},
    {.name = "player1",
     .skin = rgb(0.93f, 0.76f, 0.60f),
     .hair = rgb(0.08f, 0.07f, 0.07f),
     .top = rgb(0.16f, 0.30f, 0.72f),
     .bottom = rgb(0.10f, 0.12f, 0.22f),
     .accent = rgb(0.92f, 0.92f, 0.90f),
     .gear = rgb(0.08f, 0.07f, 0.07f),
     .headgear = H::Topknot},
    {.name = "player2",
     .skin = rgb(0.95f, 0.80f, 0.66f),
     .hair = rgb(0.22f, 0.12f, 0.08f),
     .top = rgb(0.72f, 0.18f, 0.52f),
     .bottom = rgb(0.25f, 0.08f, 0.20f),
     .accent = rgb(0.95f, 0.78f, 0.25f),
     .gear = rgb(0.22f, 0.12f, 0.08f),
     .headgear = H::Ponytail,
     .build = 0.92f,
     .stature = 0.97f},
    {.name = "assassin",
     .skin = rgb(0.80f, 0.64f, 0.50f),
     .hair = rgb(0.08f, 0.08f, 0.09f),
     .top = rgb(0.10f, 0.10f, 0.12f),
     .bottom = rgb(0.07f, 0.07f, 0.08f),
     .accent = rgb(0.45f, 0.14f, 0.55f),
     .gear = rgb(0.10f, 0.10f, 0.12f),
     .headgear = H::Hood,
     .build = 0.9f,
     .masked = true},
    {.name = "bandit",
     .skin = rgb(0.78f, 0.58f, 0.42f),
     .hair = rgb(0.20f, 0.12f, 0.06f),
     .top = rgb(0.47f, 0.31f, 0.16f),
     .bottom = rgb(0.32f, 0.33f, 0.18f),
     .accent = rgb(0.80f, 0.16f, 0.12f),
     .gear = rgb(0.80f, 0.16f, 0.12f),
     .headgear = H::Bandana,
     .build = 1.1f,
     .bareArms = true},
    {.name = "zombie",
     .skin = rgb(0.62f, 0.58f, 0.72f),
     .hair = rgb(0.20f, 0.18f, 0.20f),
     .top = rgb(0.38f, 0.24f, 0.42f),
     .bottom = rgb(0.22f, 0.20f, 0.25f),
     .accent = rgb(0.50f, 0.10f, 0.10f),
     .gear = rgb(0.20f, 0.18f, 0.20f),
     .bareArms = true,
     .hunched = true,
     .reaching = true},
    {.name = "student",
     .skin = rgb(0.95f, 0.80f, 0.66f),
     .hair = rgb(0.08f, 0.07f, 0.07f),
     .top = rgb(0.55f, 0.72f, 0.95f),
     .bottom = rgb(0.86f, 0.86f, 0.90f),
     .accent = rgb(0.15f, 0.20f, 0.40f),
     .gear = rgb(0.15f, 0.20f, 0.40f),
     .headgear = H::Cap,
     .build = 0.88f,
     .stature = 0.92f},
    {.name = "worker",
     .skin = rgb(0.85f, 0.66f, 0.50f),
     .hair = rgb(0.08f, 0.07f, 0.07f),
     .top = rgb(0.32f, 0.52f, 0.30f),
     .bottom = rgb(0.36f, 0.28f, 0.18f),
     .accent = rgb(0.55f, 0.45f, 0.30f),
     .gear = rgb(0.88f, 0.76f, 0.45f),
     .headgear = H::StrawHat,
     .bareArms = true},
    {.name = "villager",
     .skin = rgb(0.88f, 0.70f, 0.55f),
     .hair = rgb(0.25f, 0.16f, 0.10f),
     .top = rgb(0.88f, 0.55f, 0.22f),
     .bottom = rgb(0.45f, 0.35f, 0.25f),
     .accent = rgb(0.40f, 0.25f, 0.15f),
     .gear = rgb(0.88f, 0.76f, 0.45f),
     .headgear = H::StrawHat},
    {.name = "boss",
     .skin = rgb(0.80f, 0.62f, 0.48f),
     .hair = rgb(0.55f, 0.55f, 0.55f),
     .top = rgb(0.20f, 0.22f, 0.30f),
     .bottom = rgb(0.18f, 0.10f, 0.10f),
     .accent = rgb(0.92f, 0.72f, 0.20f),
     .gear = rgb(0.16f, 0.13f, 0.15f),
     .headgear = H::HornedHelmet,
     .build = 1.25f,
     .stature = 1.12f,
     .armour = true,
     .cape = true},
    {.name = "ally",
     .skin = rgb(0.90f, 0.72f, 0.56f),
     .hair = rgb(0.10f, 0.08f, 0.06f),
     .top = rgb(0.10f, 0.55f, 0.55f),
     .bottom = rgb(0.12f, 0.25f, 0.30f),
     .accent = rgb(0.92f, 0.88f, 0.75f),
     .gear = rgb(0.92f, 0.88f, 0.75f),
     .headgear = H::Bandana},
    {.name = "dummy",
     .skin = rgb(0.80f, 0.70f, 0.42f),
     .hair = rgb(0.70f, 0.60f, 0.35f),
     .top = rgb(0.80f, 0.70f, 0.42f),
     .bottom = rgb(0.70f, 0.60f, 0.35f),
     .accent = rgb(0.45f, 0.30f, 0.15f),
     .gear = rgb(0.70f, 0.60f, 0.35f)},
}};

}  // namespace

// The span views the static table, so pointers into it outlast any figure. Its first row is what
// `resolved_` starts with, so putting another row first changes the fallback for unknown names.
std::span<const FigureLook> Figure::all() { return kLooks; }

// Compares names exactly, case included: "boss" finds its row, "Boss" gives null. With a duplicate
// name the earlier row would win.
const FigureLook* Figure::find(std::string_view name) {
  for (const FigureLook& l : kLooks) {
    // `l` must stay a reference to the table row; with a copy, the returned address would dangle.
    if (l.name == name) return &l;
  }
  return nullptr;
}

void Figure::created() {
  if (const FigureLook* l = find(look)) {
    resolved_ = l;
    return;
  }
  // No row matched, so `resolved_` is left alone and still points at the first row; resolvedLook()
  // can dereference it without a null check.
  std::string known;
  // The separator goes in front of each name but the first, giving "guard, player1, player2" and
  // so on. Building it from the table keeps the message right when rows are added.
  for (const FigureLook& l : kLooks) known += (known.empty() ? "" : ", ") + std::string(l.name);
  warn("unknown look \"" + look + "\" (known: " + known + ")", Log::Level::Error);
}

// `resolved_` is not registered, because created() derives it from `look`.
void Figure::reflect(ClassBuilder<Figure>& c) {
  c.field("look", &Figure::look).field("tint", &Figure::tint).field("held", &Figure::held);
}

}  // namespace sf
