#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sf {

class Log;

// Device-level services the game reaches: quality level, listener volume,
// vibration, internet reachability and outside links.
class Device {
 public:
  static constexpr int kQualityLevels = 3;
  // Linux takes no single exec argument longer than 32 pages.
  static constexpr std::size_t kMaxLinkLength = 32 * 4096 - 1;

  Device() = default;
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;
  ~Device();

  int qualityLevel() const { return quality_; }
  void setQualityLevel(int level);
  float listenerVolume() const { return volume_; }
  void setListenerVolume(float v);

  void vibrate() { ++vibrations_; }
  int vibrationCount() const { return vibrations_; }

  bool internetReachable() const { return reachable_; }
  void setInternetReachable(bool r) { reachable_ = r; }

  // Only http and https links up to kMaxLinkLength are opened, by exec of
  // the desktop opener with an argv (never a shell). Returns false when
  // refused or failed.
  bool openLink(std::string_view url, Log& log);
  const std::vector<std::string>& openedLinks() const { return opened_; }
  // Headless: record links instead of starting the opener.
  void setLaunchLinks(bool launch) { launch_ = launch; }

 private:
  int quality_ = 2;
  float volume_ = 1.0f;
  int vibrations_ = 0;
  bool reachable_ = true;
  bool launch_ = false;
  std::vector<std::string> opened_;
  std::vector<int> openers_;  // started openers not yet reaped
  void reapOpeners();
};

bool isWebLink(std::string_view url);

}  // namespace sf
