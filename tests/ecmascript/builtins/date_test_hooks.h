#pragma once

#include "ecmascript/builtins/date/date_host_hooks.h"
#include "engine_fixture.h"

namespace velka {

// A host for the Date tests: a fixed clock, a chosen zone and daylight bias
// and a chosen locale; the locale formatter can be told to answer.
struct TestDateHost {
    static inline double now = 0;
    static inline double zone_ms = 0;
    static inline double daylight_ms = 0;
    static inline int locale_kind = 2;
    static inline int formatter_answer = -1;
    static inline double last_daylight_query = 0;

    static DateHostHooks Hooks() {
        return {[] { return now; }, [] { return zone_ms; },
                [](double time) {
                    last_daylight_query = time;
                    return daylight_ms;
                },
                [] { return locale_kind; },
                [](int mode, char16_t* buffer, const BrokenDownTime& fields) {
                    if (formatter_answer >= 0) {
                        const char16_t text[] = u"host text";
                        for (int i = 0; i < 10; ++i) buffer[i] = text[i];
                        buffer[9] = static_cast<char16_t>('0' + mode);
                        buffer[10] = static_cast<char16_t>('0' + fields.weekday);
                        buffer[11] = 0;
                    }
                    return formatter_answer;
                }};
    }
};

// Engine started, the test host installed with UTC, no daylight saving and
// the non-US locale; the defaults come back afterwards.
class DateTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TestDateHost::now = 0;
        TestDateHost::zone_ms = 0;
        TestDateHost::daylight_ms = 0;
        TestDateHost::locale_kind = 2;
        TestDateHost::formatter_answer = -1;
        SetDateHostHooks(TestDateHost::Hooks());
    }
    void TearDown() override {
        SetDateHostHooks(DefaultDateHostHooks());
        EngineTest::TearDown();
    }
};

}  // namespace velka
