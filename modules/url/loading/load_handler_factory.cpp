/*
 * Holds one maker per loader kind, a later registration replacing the earlier. The kind indexes
 * the table unchecked, so it must be below kLoadHandlerKindCount.
 */
#include "url/loading/load_handler_factory.h"

#include "core/status.h"

namespace velka {

namespace {

LoadHandlerFactory GlobalFactories[kLoadHandlerKindCount] = {};

}  // namespace

void RegisterLoadHandlerFactory(LoadHandlerKind kind, LoadHandlerFactory factory) {
    GlobalFactories[kind] = factory;
}

int CreateRegisteredLoadHandler(LoadHandlerKind kind, UrlRecord* record, MessageDispatcher* dispatcher,
                                LoadHandler*& out) {
    // Cleared first, so the caller sees null when no maker is registered.
    out = nullptr;
    if (!GlobalFactories[kind]) return kStatusFailed;
    return GlobalFactories[kind](record, dispatcher, out);
}

}  // namespace velka
