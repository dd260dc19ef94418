// Date reads the clock, the time zone and the locale through the host's
// hooks.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ecmascript/host/host_hooks.h"
#include "ecmascript/builtins/date/date_host_hooks.h"
#include "tests/ecmascript/engine/script_host_fixture.h"

namespace velka {
namespace {

class DateHostHooksTest : public ScriptHostTest {};

TEST_F(DateHostHooksTest, EngineStartsWithTheHostsHooks) {
    const DateHostHooks& hooks = GetDateHostHooks();
    EXPECT_EQ(hooks.current_time, &HostCurrentTime);
    EXPECT_EQ(hooks.time_zone_bias, &HostGetTimeZoneBias);
    EXPECT_EQ(hooks.daylight_bias, &HostGetDaylightBias);
    EXPECT_EQ(hooks.is_us_locale, &IsUsLocale);
    EXPECT_EQ(hooks.format_locale_date, &HostFormatLocaleDate);
}

TEST_F(DateHostHooksTest, NewDateIsTheHostsCurrentTime) {
    double before = HostCurrentTime();
    std::u16string text = Eval(u"new Date().getTime()");
    double after = HostCurrentTime();
    double now = std::strtod(std::string(text.begin(), text.end()).c_str(), nullptr);
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
}

TEST_F(DateHostHooksTest, LocaleTextsAreTheEnginesOwn) {
    // The host leaves the locale texts to the engine, whose locale time is
    // written as its plain time.
    EXPECT_EQ(Eval(u"var d = new Date(2004, 1, 29, 13, 5, 7); d.toLocaleTimeString() == d.toTimeString()"),
              u"true");
}

}  // namespace
}  // namespace velka
