/*
 * Runs a weapon's swing: while markers are enabled, each update casts every marker, sorts what it
 * met into shield, body or wall, and then plays the reactions in that order of shields, wall and
 * shield effects, and bodies. The sorting only fills lists and flags; the later steps read them.
 * _Used_Targets and _Shields_Hit last for the whole swing and keep an object from being handled
 * twice, while the other hit lists and the flags are emptied each update. Enabling, disabling and
 * clearing all go through resetSwing, which begins a fresh swing.
 */
#include "combat/Tarn_Marker_Manager.h"

#include "combat/Tarn_Limb_Hitbox.h"
#include "combat/Tarn_Main_Health.h"
#include "combat/Tarn_Marker.h"
#include "combat/Tarn_Shield.h"
#include "combat/marker_support.h"
#include "platform/animation.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/world.h"

namespace sf {

namespace {
// Room for what one swing touches; the lists only grow past it once.
constexpr std::size_t kSwingRoom = 64;

// An emptied reference yields null and cannot match here, because the callers pass the address of
// an existing object.
bool contains(const std::vector<Ref<SceneObject>>& list, const SceneObject* o) {
  for (const Ref<SceneObject>& r : list) {
    if (r.get() == o) return true;
  }
  return false;
}
}  // namespace

void Tarn_Marker_Manager::reflect(ClassBuilder<Tarn_Marker_Manager>& c) {
  using M = Tarn_Marker_Manager;
  c.field("Instructions", &M::Instructions)
      .field("_MarkersParent", &M::_MarkersParent)
      .field("_targetTag", &M::_targetTag)
      .field("_shieldTag", &M::_shieldTag)
      .field("_damage", &M::_damage)
      .field("_damageType1", &M::_damageType1)
      .field("_damageType2", &M::_damageType2)
      .field("_damageType3", &M::_damageType3)
      .field("_damageType4", &M::_damageType4)
      .field("_damageType5", &M::_damageType5)
      .field("_damageType6", &M::_damageType6)
      .field("_damageType7", &M::_damageType7)
      .field("_damageType8", &M::_damageType8)
      .field("_damageType9", &M::_damageType9)
      .field("ContinuousDamage", &M::ContinuousDamage)
      .field("ContinuousDamageInterval", &M::ContinuousDamageInterval)
      .field("_ContinuousDamage_Timer", &M::_ContinuousDamage_Timer)
      .field("Blood", &M::Blood)
      .field("HitFlesh", &M::HitFlesh)
      .field("HitWall", &M::HitWall)
      .field("HitShield", &M::HitShield)
      .field("_markers", &M::_markers)
      .field("_Targets_Raw_Hit", &M::_Targets_Raw_Hit)
      .field("_Used_Targets", &M::_Used_Targets)
      .field("_Shields_Hit", &M::_Shields_Hit)
      .field("_Blade_Direction", &M::_Blade_Direction)
      .field("_Blade_Startpoint", &M::_Blade_Startpoint)
      .field("_wallHitPositions", &M::_wallHitPositions)
      .field("_markersAreEnabled", &M::_markersAreEnabled)
      .field("_missSparks", &M::_missSparks)
      .field("dh", &M::dh)
      .field("ds1", &M::ds1)
      .field("ds2", &M::ds2)
      .field("ds3", &M::ds3)
      .field("ds4", &M::ds4)
      .field("ds5", &M::ds5)
      .field("ds6", &M::ds6)
      .field("ds7", &M::ds7)
      .field("ds8", &M::ds8)
      .field("ds9", &M::ds9)
      .field("_Raw_Target_Instance", &M::_Raw_Target_Instance)
      .field("_startActivated", &M::_startActivated)
      .field("_AdvancedShieldDetection", &M::_AdvancedShieldDetection)
      .field("_advShieldDetectionOrigin", &M::_advShieldDetectionOrigin)
      .field("_advShieldDetectionSearch", &M::_advShieldDetectionSearch)
      .field("SoundSource", &M::SoundSource)
      .field("_numberOfWallHitSounds", &M::_numberOfWallHitSounds)
      .field("WallHitSound1", &M::WallHitSound1)
      .field("WallHitSound2", &M::WallHitSound2)
      .field("WallHitSound3", &M::WallHitSound3)
      .field("WallHitSound4", &M::WallHitSound4)
      .field("WallHitSound5", &M::WallHitSound5)
      .field("_numberOfTargetHitSounds", &M::_numberOfTargetHitSounds)
      .field("TargetHitSound1", &M::TargetHitSound1)
      .field("TargetHitSound2", &M::TargetHitSound2)
      .field("TargetHitSound3", &M::TargetHitSound3)
      .field("TargetHitSound4", &M::TargetHitSound4)
      .field("TargetHitSound5", &M::TargetHitSound5)
      .field("_numberOfShieldHitSounds", &M::_numberOfShieldHitSounds)
      .field("ShieldHitSound1", &M::ShieldHitSound1)
      .field("ShieldHitSound2", &M::ShieldHitSound2)
      .field("ShieldHitSound3", &M::ShieldHitSound3)
      .field("ShieldHitSound4", &M::ShieldHitSound4)
      .field("ShieldHitSound5", &M::ShieldHitSound5)
      .field("_staggerAnimator", &M::_staggerAnimator)
      .field("_staggerLegacyAnimation", &M::_staggerLegacyAnimation)
      .field("StaggerOnWallHit", &M::StaggerOnWallHit)
      .field("StaggerOnShieldHit", &M::StaggerOnShieldHit)
      .field("_wallHitSparks", &M::_wallHitSparks)
      .field("_sendStaggerMessage", &M::_sendStaggerMessage)
      .field("_disableMarkersOnBlock", &M::_disableMarkersOnBlock)
      .field("DisableMarkersOnObjectDisable", &M::DisableMarkersOnObjectDisable)
      .field("sRoll", &M::sRoll)
      .op("EnableMarkers", &M::EnableMarkers)
      .op("DisableMarkers", &M::DisableMarkers)
      .op("ClearTargets", &M::ClearTargets)
      .op("SetDamage1", &M::SetDamage1)
      .op("SetDamage2", &M::SetDamage2)
      .op("SetDamage3", &M::SetDamage3)
      .op("SetDamage4", &M::SetDamage4)
      .op("SetDamage5", &M::SetDamage5)
      .op("SetDamage6", &M::SetDamage6)
      .op("SetDamage7", &M::SetDamage7)
      .op("SetDamage8", &M::SetDamage8)
      .op("SetDamage9", &M::SetDamage9)
      .op("Stagger", &M::Stagger)
      .op("CancelStagger", &M::CancelStagger)
      .op("PlayTargetHitSound", &M::PlayTargetHitSound)
      .op("PlayShieldHitSound", &M::PlayShieldHitSound)
      .op("PlayWallHitSound", &M::PlayWallHitSound);
}

void Tarn_Marker_Manager::created() {
  // Clearing a vector keeps its capacity, so the clears in update() and resetSwing() do not give
  // this room back.
  _Targets_Raw_Hit.reserve(kSwingRoom);
  _Used_Targets.reserve(kSwingRoom);
  _Shields_Hit.reserve(kSwingRoom);
  _Blade_Direction.reserve(kSwingRoom);
  _Blade_Startpoint.reserve(kSwingRoom);
  _wallHitPositions.reserve(kSwingRoom);
  reported_.reserve(4);
}

void Tarn_Marker_Manager::started() {
  // Without an assigned parent the markers are looked for among this object's own children.
  if (!_MarkersParent) _MarkersParent = &object();
  const std::vector<SceneObject*>& children = _MarkersParent->children();
  _markers.clear();
  _markers.reserve(children.size());
  int bare = 0;
  for (SceneObject* child : children) {
    // A child without a marker still adds an empty entry, which update() and resetSwing() skip.
    _markers.emplace_back(child->getComponent<Tarn_Marker>());
    if (!_markers.back()) ++bare;
  }
  if (bare > 0) {
    warn(std::to_string(bare) + " child(ren) of " + _MarkersParent->path() +
         " carry no Tarn_Marker and never cast");
  }
  // This must follow the filling of _markers, since resetSwing also resets each marker's cast and
  // would find none in an empty list.
  if (_startActivated) EnableMarkers();
  if (_AdvancedShieldDetection && !_advShieldDetectionSearch.empty()) {
    // A match by name replaces an origin that was already assigned; a failed search leaves that
    // one in place.
    if (SceneObject* origin = findNamedNear(object(), _advShieldDetectionSearch)) {
      _advShieldDetectionOrigin = origin;
    } else {
      warn("no object called \"" + _advShieldDetectionSearch + "\" for the shield detection origin");
    }
  }
  // Only an origin still missing after the lookup is an error.
  if (_AdvancedShieldDetection && !_advShieldDetectionOrigin) {
    world().log().error("I am terribly sorry, but " + object().name() +
                        " has Advanced Shield Detection ON, but it's Origin is not specified. Please specify "
                        "the Origin or turn off the Advanced Shield Detection!");
  }
}

void Tarn_Marker_Manager::update() {
  if (_markersAreEnabled) {
    // All casts are sorted before any reaction runs. When a body and its linked shield are both
    // met in one swing, the one sorted first wins, as each rule marks the other as used.
    for (const Ref<Tarn_Marker>& ref : _markers) {
      Tarn_Marker* marker = ref.get();
      if (!marker) continue;
      if (SceneObject* t = marker->HitCheck()) sortHit(*t, *marker);
    }
    if (HitShield) shieldReactions();
    // Shield hits come here too, because their points share _wallHitPositions. If a stagger in
    // this step disables the markers, the body list is emptied and bodyDamage finds nothing to
    // damage.
    if (HitWall || HitShield) wallAndShieldEffects();
    if (HitFlesh) bodyDamage();
  }
  // _Used_Targets and _Shields_Hit are left alone here. Clearing them as well would let a blade
  // resting in a body damage it on every frame.
  _Blade_Direction.clear();
  _Blade_Startpoint.clear();
  _Targets_Raw_Hit.clear();
  _wallHitPositions.clear();
  HitFlesh = HitWall = HitShield = false;
  // Clearing the targets lets the same body be hit again. With an interval of 0.5 and frames of
  // 0.2 the timer reaches 0.6 on the third frame, clears, and restarts at 0 without carrying the
  // 0.1 over. The timer also runs while the markers are disabled.
  if (ContinuousDamage) {
    _ContinuousDamage_Timer += world().time().deltaTime;
    if (_ContinuousDamage_Timer >= ContinuousDamageInterval) {
      ClearTargets();
      _ContinuousDamage_Timer = 0.0f;
    }
  }
}

void Tarn_Marker_Manager::disabled() {
  // With the option off, the enabled state and the lists of the swing stay as they were.
  if (DisableMarkersOnObjectDisable) DisableMarkers();
}

// ---- phase A: what each cast hit ------------------------------------------

void Tarn_Marker_Manager::sortHit(SceneObject& t, const Tarn_Marker& marker) {
  // The shield tag is tested first, so it takes precedence if both tags are set to the same text.
  if (t.compareTag(_shieldTag)) {
    shieldRule(t, marker);
  } else if (t.compareTag(_targetTag)) {
    bodyRule(t, marker);
  } else {
    wallRule(t, marker);
  }
}

void Tarn_Marker_Manager::shieldRule(SceneObject& t, const Tarn_Marker& marker) {
  const Tarn_Shield* s = t.getComponent<Tarn_Shield>();
  if (!s) {
    reportUnshielded(t);
    wallRule(t, marker);
    return;
  }
  // A shield whose owner is dead or gone is down: the blade passes.
  if (!s->ownerAlive()) return;
  // This dereference relies on the ownerAlive() test above having turned away a shield without an
  // owner.
  SceneObject* owner = &s->_ParentHealth->object();
  if (contains(_Targets_Raw_Hit, &t) || contains(_Shields_Hit, &t) || contains(_Used_Targets, &t) ||
      contains(_Used_Targets, owner)) {
    return;
  }
  // A shield met from behind is not recorded, so a later cast in the same swing can test it again.
  if (!shieldFaces(*s)) return;
  _wallHitPositions.push_back(marker._hit.point);
  _Shields_Hit.emplace_back(&t);
  HitShield = true;
  // Marking the owner is what makes the block work: bodyRule and bodyDamage both pass over a body
  // in _Used_Targets. The shield itself is marked later, in shieldReactions, which would skip it
  // if it were marked here.
  _Used_Targets.emplace_back(owner);
}

void Tarn_Marker_Manager::bodyRule(SceneObject& t, const Tarn_Marker& marker) {
  if (contains(_Targets_Raw_Hit, &t) || contains(_Used_Targets, &t)) return;
  Tarn_Main_Health* h = t.getComponent<Tarn_Main_Health>();
  // The limb's MainHealth replaces any health found on the object itself. The limb is marked even
  // if MainHealth is empty, so it is looked up once per swing.
  if (const Tarn_Limb_Hitbox* limb = t.getComponent<Tarn_Limb_Hitbox>()) {
    h = limb->MainHealth.get();
    _Used_Targets.emplace_back(&t);
  }
  _Raw_Target_Instance = h;
  if (!h) return;
  SceneObject* body = &h->object();
  // Already handled in this swing (damaged, or behind a shield that blocked).
  if (contains(_Used_Targets, body)) return;
  // These three lists run in parallel and bodyDamage reads them by one index, so the pushes must
  // stay together. _Blade_Direction holds the marker's _tempPos, a position, and _Blade_Startpoint
  // holds the hit point.
  _Blade_Direction.push_back(marker._tempPos);
  _Blade_Startpoint.push_back(marker._hit.point);
  _Targets_Raw_Hit.emplace_back(body);
  HitFlesh = true;
  // The blade reached the body first, so the body's own shield can no longer block this swing.
  if (const Tarn_Shield* own = h->_shield.get()) {
    SceneObject* shield = &own->object();
    if (!contains(_Used_Targets, shield)) _Used_Targets.emplace_back(shield);
  }
}

void Tarn_Marker_Manager::wallRule(SceneObject& t, const Tarn_Marker& marker) {
  // Only the first contact with an object in a swing counts, which gives one spark point however
  // many markers touch it.
  if (contains(_Used_Targets, &t)) return;
  _Used_Targets.emplace_back(&t);
  HitWall = true;
  _wallHitPositions.push_back(marker._hit.point);
}

bool Tarn_Marker_Manager::shieldFaces(const Tarn_Shield& s) {
  if (!_AdvancedShieldDetection) return true;
  const SceneObject* origin = _advShieldDetectionOrigin.get();
  const SceneObject* back = s._ShieldBackSpot.get();
  // Without an origin or a back spot front cannot be told from back: the
  // shield blocks, as it does without the test.
  if (!origin || !back) return true;
  const Vec3 o = origin->transform().position();
  // The shield blocks when its back spot is farther from the origin than at least one front spot.
  // With the back at 2.0 and the centre at 1.8 it blocks; with the back at 1.8 and every front
  // spot at 2.0 or more it does not.
  dh = glm::distance(o, back->transform().position());
  const std::pair<const Ref<SceneObject>*, float*> front[] = {
      {&s._ShieldCenterSpot, &ds1}, {&s._ShieldEdgeSpot1, &ds2}, {&s._ShieldEdgeSpot2, &ds3},
      {&s._ShieldEdgeSpot3, &ds4},  {&s._ShieldEdgeSpot4, &ds5}, {&s._ShieldEdgeSpot5, &ds6},
      {&s._ShieldEdgeSpot6, &ds7},  {&s._ShieldEdgeSpot7, &ds8}, {&s._ShieldEdgeSpot8, &ds9}};
  bool anyFront = false;
  bool blocks = false;
  // The loop does not stop at the first blocking spot, so the distance field of each assigned spot
  // is refreshed. An unassigned spot leaves its field unchanged.
  for (const auto& [spot, distance] : front) {
    const SceneObject* p = spot->get();
    if (!p) continue;
    anyFront = true;
    *distance = glm::distance(o, p->transform().position());
    // Ties do not block.
    if (dh > *distance) blocks = true;
  }
  // With no front spot assigned there is nothing to compare, and the shield blocks.
  return blocks || !anyFront;
}

// ---- phases B to D: reactions --------------------------------------------

void Tarn_Marker_Manager::shieldReactions() {
  // The index is checked against the current size on every pass, so the loop ends cleanly if a
  // reaction empties the list. Shields from earlier frames of the swing are still listed and are
  // skipped through _Used_Targets.
  for (std::size_t i = 0; i < _Shields_Hit.size(); ++i) {
    SceneObject* e = _Shields_Hit[i].get();
    if (!e || contains(_Used_Targets, e)) continue;
    PlayShieldHitSound();
    if (Tarn_Shield* s = e->getComponent<Tarn_Shield>()) s->BlockStagger();
    _Used_Targets.emplace_back(e);
  }
}

void Tarn_Marker_Manager::wallAndShieldEffects() {
  // Both flags are copied at the start, so the stagger decisions below rest on what was hit and
  // not on what the steps in between may change.
  const bool wall = HitWall;
  const bool shield = HitShield;
  if (wall) PlayWallHitSound();
  // The list mixes wall and shield points, so both get the same sparks; _missSparks ends up with
  // the last copy.
  for (std::size_t i = 0; i < _wallHitPositions.size(); ++i) {
    spawnEffect(_wallHitSparks, _wallHitPositions[i], &_missSparks);
  }
  if (StaggerOnShieldHit && shield) Stagger();
  if (StaggerOnWallHit && wall) Stagger();
}

void Tarn_Marker_Manager::bodyDamage() {
  for (std::size_t i = 0; i < _Targets_Raw_Hit.size(); ++i) {
    SceneObject* e = _Targets_Raw_Hit[i].get();
    if (!e) continue;
    Tarn_Main_Health* h = e->getComponent<Tarn_Main_Health>();
    // Two limbs hit in one frame can list the same body twice; the first entry does the damage and
    // the second stops here. A body whose owner mark was set by a shield hit after it was listed
    // is spared too.
    if (!h || contains(_Used_Targets, e)) continue;
    // Copied: a death reaction may end the swing and empty the lists.
    const Vec3 markerPos = _Blade_Direction[i];
    const Vec3 hitPos = _Blade_Startpoint[i];
    // Bloodflood goes first because it stores the hit point that ApplyDamage reports, and because
    // it spawns blood only while health is above 0.
    h->Bloodflood(markerPos, hitPos);
    h->ApplyDamage(_damage);
    PlayTargetHitSound();
    spawnEffect(Blood, hitPos, nullptr);
    // Marked after the blow, so even if a death reaction has just emptied the lists, the body
    // counts as used until the next reset.
    _Used_Targets.emplace_back(e);
  }
}

void Tarn_Marker_Manager::spawnEffect(const Ref<SceneObject>& effect, Vec3 at, Ref<SceneObject>* keep) {
  const SceneObject* tmpl = effect.get();
  if (!tmpl) return;
  // The copy starts unrotated and is then turned towards the markers' parent; if that parent is
  // gone it keeps this rotation.
  SceneObject& copy = world().instantiate(*tmpl, at, Quat{1.0f, 0.0f, 0.0f, 0.0f});
  if (keep) *keep = &copy;
  if (const SceneObject* parent = _MarkersParent.get())
    copy.transform().lookAt(parent->transform().position());
}

// ---- swings ----------------------------------------------------------------

void Tarn_Marker_Manager::resetSwing() {
  // The Hit flags are not touched here; update() lowers them at its end. Code that loops over
  // these lists must therefore expect them to be empty even when a flag is still raised.
  _Targets_Raw_Hit.clear();
  _Blade_Startpoint.clear();
  _Blade_Direction.clear();
  _Used_Targets.clear();
  _Shields_Hit.clear();
  _wallHitPositions.clear();
  // Moves each marker's cast start to where it is now. Otherwise the first cast of a new swing
  // would sweep from the old position and hit whatever lay between.
  for (const Ref<Tarn_Marker>& m : _markers) {
    if (Tarn_Marker* marker = m.get()) marker->resetCast();
  }
}

void Tarn_Marker_Manager::EnableMarkers() {
  // Calling this while the markers are already enabled starts a new swing, so bodies already hit
  // can be hit again.
  _markersAreEnabled = true;
  resetSwing();
}

void Tarn_Marker_Manager::DisableMarkers() {
  _markersAreEnabled = false;
  resetSwing();
}

// Leaves the markers enabled or disabled as they are, but restarts the casts along with the lists.
void Tarn_Marker_Manager::ClearTargets() { resetSwing(); }

void Tarn_Marker_Manager::Stagger() {
  // "Stagger" sent to an object that answers it with this same manager
  // comes back here: one stagger per call.
  if (staggering_) return;
  // Only nested calls are held off by this flag. It is lowered at the end, so a later call
  // staggers again.
  staggering_ = true;
  if (Animator* a = _staggerAnimator.get()) a->play("Stagger");
  if (Animation* l = _staggerLegacyAnimation.get()) l->play("Stagger");
  if (SceneObject* target = _sendStaggerMessage.get()) world().sendMessage(*target, "Stagger");
  if (_disableMarkersOnBlock) DisableMarkers();
  staggering_ = false;
}

void Tarn_Marker_Manager::CancelStagger() {
  // Only the Animator's "Stagger" bool is lowered; the legacy animation and the markers are not
  // affected.
  if (Animator* a = _staggerAnimator.get()) a->setBool("Stagger", false);
}

// ---- hit sounds -------------------------------------------------------------

void Tarn_Marker_Manager::playHitSound(int count, const VariantClips& clips) {
  AudioSource* source = SoundSource.get();
  // Without a source or with a count below 1, no roll is made and sRoll keeps its last value.
  if (!source || count < 1) return;
  sRoll = rollVariant(world().random(), count);
  // Rolls start at 1 and the array at 0, so a roll of 3 plays clips[2]. There are five clips, and
  // a roll above 5, possible when the count is larger, plays nothing.
  if (sRoll <= 5) source->playOneShot(*clips[static_cast<std::size_t>(sRoll - 1)]);
}

void Tarn_Marker_Manager::PlayTargetHitSound() {
  playHitSound(_numberOfTargetHitSounds,
               {&TargetHitSound1, &TargetHitSound2, &TargetHitSound3, &TargetHitSound4, &TargetHitSound5});
}

void Tarn_Marker_Manager::PlayShieldHitSound() {
  playHitSound(_numberOfShieldHitSounds,
               {&ShieldHitSound1, &ShieldHitSound2, &ShieldHitSound3, &ShieldHitSound4, &ShieldHitSound5});
}

void Tarn_Marker_Manager::PlayWallHitSound() {
  playHitSound(_numberOfWallHitSounds,
               {&WallHitSound1, &WallHitSound2, &WallHitSound3, &WallHitSound4, &WallHitSound5});
}

void Tarn_Marker_Manager::reportUnshielded(SceneObject& t) {
  // Each object is reported once, as resetSwing does not clear reported_; without this check the
  // warning would return with each new swing.
  for (const RefBase& r : reported_) {
    if (r.object() == &t) return;
  }
  reported_.emplace_back();
  reported_.back().assign(&t);
  warn(t.path() + " is tagged \"" + _shieldTag + "\" but carries no Tarn_Shield; it counts as a wall");
}

}  // namespace sf
