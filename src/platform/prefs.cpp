#include "platform/prefs.h"

#include "platform/log.h"

namespace sf {

// Placeholder until the SQLite store lands: memory only.
struct Prefs::Db {};

Prefs::Prefs(Log& log) : log_(log) {}
Prefs::~Prefs() = default;

bool Prefs::open(const std::filesystem::path&) { return false; }
void Prefs::close() {}
bool Prefs::isOpen() const { return false; }

int Prefs::getInt(std::string_view key, int fallback) const {
  auto it = cache_.find(std::string(key));
  if (it == cache_.end()) return fallback;
  if (const int* i = std::get_if<int>(&it->second)) return *i;
  return static_cast<int>(std::get<float>(it->second));
}

float Prefs::getFloat(std::string_view key, float fallback) const {
  auto it = cache_.find(std::string(key));
  if (it == cache_.end()) return fallback;
  if (const float* f = std::get_if<float>(&it->second)) return *f;
  return static_cast<float>(std::get<int>(it->second));
}

bool Prefs::hasKey(std::string_view key) const { return cache_.contains(std::string(key)); }
void Prefs::setInt(std::string_view key, int value) { write(key, value); }
void Prefs::setFloat(std::string_view key, float value) { write(key, value); }
void Prefs::deleteKey(std::string_view key) { cache_.erase(std::string(key)); }
void Prefs::write(std::string_view key, const Value& v) { cache_[std::string(key)] = v; }

}  // namespace sf
