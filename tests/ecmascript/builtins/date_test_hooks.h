#pragma once

#include "ecmascript/builtins/date/date_host_hooks.h"
#include "engine_fixture.h"

namespace velka {

// A host for the Date tests: a fixed clock, a chosen zone and daylight bias
// and a chosen locale; the locale formatter can be told to answer.
struct TestDateHost {
    static inline double now = 0;
    static inline double zoneMs = 0;
    static inline double daylightMs = 0;
    static inline int localeKind = 2;
    static inline int formatterAnswer = -1;
    static inline double lastDaylightQuery = 0;

    static DateHostHooks Hooks() {
        return {[] { return now; },
                [] { return zoneMs; },
                [](double time) {
                    lastDaylightQuery = time;
                    return daylightMs;
                },
                [] { return localeKind; },
                [](int mode, char16_t* buffer, const BrokenDownTime& fields) {
                    if (formatterAnswer >= 0) {
                        const char16_t text[] = u"host text";
                        for (int i = 0; i < 10; ++i) buffer[i] = text[i];
                        buffer[9] = static_cast<char16_t>('0' + mode);
                        buffer[10] = static_cast<char16_t>('0' + fields.weekday);
                        buffer[11] = 0;
                    }
                    return formatterAnswer;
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
        TestDateHost::zoneMs = 0;
        TestDateHost::daylightMs = 0;
        TestDateHost::localeKind = 2;
        TestDateHost::formatterAnswer = -1;
        SetDateHostHooks(TestDateHost::Hooks());
    }
    void TearDown() override {
        SetDateHostHooks(DefaultDateHostHooks());
        EngineTest::TearDown();
    }
};

}  // namespace velka
