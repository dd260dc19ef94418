/*
 * Keeps one process-wide set of host hooks for Date, starting with the host layer's functions;
 * installing another set replaces all five together by copy.
 */
#include "ecmascript/builtins/date/date_host_hooks.h"

#include "ecmascript/host/host_hooks.h"

namespace velka {

namespace {

DateHostHooks GlobalDateHostHooks = DefaultDateHostHooks();

}  // namespace

DateHostHooks DefaultDateHostHooks() {
    return {HostCurrentTime, HostGetTimeZoneBias, HostGetDaylightBias, IsUsLocale, HostFormatLocaleDate};
}

void SetDateHostHooks(const DateHostHooks& hooks) {
    GlobalDateHostHooks = hooks;
}

const DateHostHooks& GetDateHostHooks() {
    return GlobalDateHostHooks;
}

}  // namespace velka
