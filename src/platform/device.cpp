#include "platform/device.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>

#include "platform/browser_page.h"
#include "platform/log.h"

extern char** environ;

namespace sf {

void Device::setQualityLevel(int level) { quality_ = std::clamp(level, 0, kQualityLevels - 1); }

void Device::setListenerVolume(float v) { volume_ = std::clamp(v, 0.0f, 1.0f); }

bool isWebLink(std::string_view url) {
  auto startsWithNoCase = [&](std::string_view prefix) {
    if (url.size() <= prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    }
    return true;
  };
  if (!startsWithNoCase("http://") && !startsWithNoCase("https://")) return false;
  // No control characters or spaces: the opener gets the text as one argument,
  // but a link is never meant to carry them.
  return std::none_of(url.begin(), url.end(), [](char ch) {
    const auto u = static_cast<unsigned char>(ch);
    return u <= 0x20 || u == 0x7f;
  });
}

namespace {
// A link in the log by its start only: a scene's text may be huge.
std::string shown(std::string_view url) {
  constexpr std::size_t kShown = 80;
  return std::string(url.substr(0, kShown)) + (url.size() > kShown ? "..." : "");
}
}  // namespace

bool Device::openLink(std::string_view url, Log& log) {
  if (url.size() > kMaxLinkLength) {
    log.warning("refused to open a link of " + std::to_string(url.size()) + " characters (at most " +
                std::to_string(kMaxLinkLength) + ")");
    return false;
  }
  if (!isWebLink(url)) {
    log.warning("refused to open a link that is not http or https: " + shown(url));
    return false;
  }
  opened_.emplace_back(url);
  if (!launch_) {
    log.info("open link: " + std::string(url));
    return true;
  }
  std::string arg(url);
#ifdef __EMSCRIPTEN__
  // A new tab of the player's browser: the tap that asked for it lets the page open one.
  page::openLink(arg.c_str());
  return true;
#else
  char opener[] = "xdg-open";
  char* argv[] = {opener, arg.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    log.warning("could not start xdg-open for " + shown(url));
    return false;
  }
  openers_.push_back(pid);
  reapOpeners();
  return true;
#endif
}

// The opener exits soon after it hands the link on; reaping without waiting
// keeps the frame smooth and leaves no zombies behind.
void Device::reapOpeners() {
  std::erase_if(openers_, [](int pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) != 0;
  });
}

// An opener still running at exit is left to init; waiting could hang the exit.
Device::~Device() { reapOpeners(); }

}  // namespace sf
