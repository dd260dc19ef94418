#include "ecmascript/builtins/date/date_host_hooks.h"

#include "ecmascript/host/host_hooks.h"

namespace velka {

namespace {

DateHostHooks g_date_host_hooks = DefaultDateHostHooks();

}  // namespace

DateHostHooks DefaultDateHostHooks() {
    return {HostCurrentTime, HostGetTimeZoneBias, HostGetDaylightBias, IsUsLocale, HostFormatLocaleDate};
}

void SetDateHostHooks(const DateHostHooks& hooks) {
    g_date_host_hooks = hooks;
}

const DateHostHooks& GetDateHostHooks() {
    return g_date_host_hooks;
}

}  // namespace velka
