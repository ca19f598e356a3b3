/*
 * Feeds a table of links to Device::openLink and checks the three things it leaves behind: the
 * returned flag, the list of opened links and a single log record. A fresh Device and Log per row
 * keep the expected counts at zero or one.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/device.h"
#include "platform/log.h"

namespace sf {
namespace {

// Links reach the opener only when they are web links the platform can pass
// as one argument; a refusal is one short log line.
TEST(DeviceLinks, OnlyWebLinksThePlatformTakesAreOpened) {
  // The prefix is 18 characters, so this link has exactly kMaxLinkLength of them, 131071 by the
  // limit in the refusal text; the row with one more "y" must be refused.
  const std::string longest = "https://a.example/" + std::string(Device::kMaxLinkLength - 18, 'x');
  struct Case {
    std::string url;
    bool opened;
    const char* logged;
  } cases[] = {
      {"https://swordfight.example/rate", true, "open link: https://swordfight.example/rate"},
      {"HTTP://Example.org/x", true, "open link"},
      {longest, true, "open link"},
      {longest + "y", false, "refused to open a link of 131072 characters (at most 131071)"},
      {"file:///etc/passwd", false, "not http or https: file:///etc/passwd"},
      {"https://a.example/with space", false, "not http or https"},
      {"javascript:" + std::string(5000, 'x'), false, "not http or https: javascript:xxx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url.substr(0, 40));
    Device d;
    Log log;
    log.setEcho(false);
    EXPECT_EQ(d.openLink(c.url, log), c.opened);
    EXPECT_EQ(d.openedLinks().size(), c.opened ? 1u : 0u);
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_NE(log.records()[0].text.find(c.logged), std::string::npos)
        << log.records()[0].text.substr(0, 200);
    if (!c.opened) {
      // The javascript link is 5011 characters long, so its refusal passes only when the log line
      // cuts the address short.
      EXPECT_LT(log.records()[0].text.size(), 200u);
    }
  }
}

}  // namespace
}  // namespace sf
