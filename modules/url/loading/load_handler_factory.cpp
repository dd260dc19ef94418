#include "url/loading/load_handler_factory.h"

#include "core/status.h"

namespace velka {

namespace {

LoadHandlerFactory factories[kLoadHandlerKindCount] = {};

}  // namespace

void RegisterLoadHandlerFactory(LoadHandlerKind kind, LoadHandlerFactory factory) {
    factories[kind] = factory;
}

int CreateRegisteredLoadHandler(LoadHandlerKind kind, UrlRecord* record, MessageDispatcher* dispatcher,
                                LoadHandler*& out) {
    out = nullptr;
    if (!factories[kind]) return kStatusFailed;
    return factories[kind](record, dispatcher, out);
}

}  // namespace velka
