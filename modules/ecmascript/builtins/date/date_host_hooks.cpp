#include "ecmascript/builtins/date/date_host_hooks.h"

#include <chrono>

namespace velka {

namespace {

double SystemClockTime() {
    auto since = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

double NoBias() {
    return 0;
}

double NoDaylightBias(double) {
    return 0;
}

int OtherLocale() {
    return 2;
}

int NoLocaleText(int, char16_t*, const DateFields&) {
    return -1;
}

DateHostHooks gDateHostHooks = DefaultDateHostHooks();

}  // namespace

DateHostHooks DefaultDateHostHooks() {
    return {SystemClockTime, NoBias, NoDaylightBias, OtherLocale, NoLocaleText};
}

void SetDateHostHooks(const DateHostHooks& hooks) {
    gDateHostHooks = hooks;
}

const DateHostHooks& GetDateHostHooks() {
    return gDateHostHooks;
}

}  // namespace velka
