#pragma once

namespace velka {

class LoadHandler;
class MessageDispatcher;
class UrlRecord;

// The loaders that the layers above the URL layer provide register their
// makers here: the HTTP loader (http and https, and every URL that goes
// through the proxy) and the host-name expansion loader.
enum LoadHandlerKind : int {
    kHttpLoadHandler,
    kHostNameExpansionHandler,
    kLoadHandlerKindCount,
};

// Makes a loader for the record on the dispatcher; 0, or the failure status
// (-2 when out of memory).
using LoadHandlerFactory = int (*)(UrlRecord* record, MessageDispatcher* dispatcher, LoadHandler*& out);

// Null unregisters.
void RegisterLoadHandlerFactory(LoadHandlerKind kind, LoadHandlerFactory factory);
// A new loader of the kind; -1 when no maker is registered.
[[nodiscard]] int CreateRegisteredLoadHandler(LoadHandlerKind kind, UrlRecord* record, MessageDispatcher* dispatcher,
                                              LoadHandler*& out);

}  // namespace velka
