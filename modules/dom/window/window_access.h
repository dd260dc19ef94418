#pragma once

#include "dom/scheduler/deferred_url_load_listener.h"
#include "ecmascript/embedding/host_value.h"

namespace velka {

class BrowserWindow;
class DocumentHolder;
class DocumentScripting;
class DomObject;
class DomWindow;
class FrameNode;
class ScriptGlobalContext;
class TopLevelDocument;
class UrlHandle;

// What the navigation access check answers: the two runtimes are of one
// origin; they are not, but the accessed page came over no secure
// connection (javascript: URLs are still refused); no.
enum class NavigationAccess : int {
    kRefused = 0,
    kAllowed = 1,
    kWeaklyAllowed = -1,
};

// The check between the accessed window's runtime and the caller's.
[[nodiscard]] NavigationAccess CheckNavigationAccess(ScriptGlobalContext* accessed, ScriptGlobalContext* caller);
// Whether the document was loaded over a secure connection.
[[nodiscard]] bool IsSecurelyLoaded(TopLevelDocument* document);

// What scripts hold of the window a holder shows: the holder's window
// proxy, which follows the window across navigations (and reaches it once
// a page still loading shows). The top-level document's environment is
// made when missing; a holder that shows nothing and loads nothing is
// first given an empty document, so that every frame has a window. Null
// when scripting is off or memory ran out.
[[nodiscard]] DomObject* WindowObjectOfHolder(DocumentHolder* holder);
// The window object of the environment's document (its own window).
[[nodiscard]] DomWindow* WindowObjectOf(DocumentScripting* environment);

// The leaf frames of a document: those of its frameset, else its inline
// frames, in document order.
[[nodiscard]] int CountDocumentFrames(TopLevelDocument* document);
[[nodiscard]] FrameNode* DocumentFrameAt(TopLevelDocument* document, int index);
// The frame of the name (exact comparison); null when none.
[[nodiscard]] FrameNode* DocumentFrameNamed(TopLevelDocument* document, const char16_t* name);
// The frame node that shows the document in its parent document; null for
// a window's own document.
[[nodiscard]] FrameNode* FrameNodeOf(TopLevelDocument* document);
// The answer for a frame found by name or index: its window object, null
// when the frame's element is neither FRAME nor IFRAME. A get result.
[[nodiscard]] int FrameWindowResult(FrameNode* frame, HostValue* out);

// Whether the address is empty or "about:blank".
[[nodiscard]] bool IsBlankAddress(const UrlHandle& url);
// Whether the URL is a javascript: URL.
[[nodiscard]] bool IsJavascriptUrl(const UrlHandle& url);

// Starts a navigation of the holder to the URL: once the running script is
// done when the holder's document has scripts (a later navigation queued
// before then replaces it), else at once. 0 or -2.
[[nodiscard]] int NavigateHolder(DocumentHolder* holder, const UrlHandle& url, const UrlHandle& referrer,
                                 ScriptNavigation how);

}  // namespace velka

namespace velka {

// The URL a script's text names, resolved against the calling runtime's
// document (its base address, else its address; an empty text stays
// empty), and the address it was resolved against.
void ResolveForCaller(ScriptGlobalContext* caller, const char16_t* text, UrlHandle& out, UrlHandle& base);
// The address the calling runtime's document resolves against; empty
// without document.
[[nodiscard]] UrlHandle CallerBaseUrl(ScriptGlobalContext* caller);

}  // namespace velka
