/*
 * Gives each object its shared anchor and clears it on destruction, which empties the references
 * holding it.
 */
#include "platform/object.h"

namespace sf {

Object::Object() : anchor_(std::make_shared<detail::Anchor>(detail::Anchor{this})) {}

Object::~Object() { anchor_->self = nullptr; }

}  // namespace sf
