#pragma once

#include "dom/html/dom_html_element.h"

namespace velka {

// The engine-object index of a map's areas collection.
inline constexpr uint32_t kCachedAreas = 3;

// The parts of an A's or AREA's HREF address (hash, host, hostname,
// pathname, port, protocol, search); kGetNotFound for other atoms and
// elements without HREF.
[[nodiscard]] int DomGetUrlPart(MarkupElement* element, int atom, HostValue* out);

// A: the parts of its address and its text.
class DomHtmlAnchorElement final : public DomHtmlElement {
public:
    using DomHtmlElement::DomHtmlElement;
    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) override;
};

// AREA: the parts of its address.
class DomHtmlAreaElement final : public DomHtmlElement {
public:
    using DomHtmlElement::DomHtmlElement;
    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
};

// IMG: whether its image is there, its low-resolution source and its size.
class DomHtmlImageElement final : public DomHtmlElement {
public:
    using DomHtmlElement::DomHtmlElement;
    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) override;
};

// MAP: its areas.
class DomHtmlMapElement final : public DomHtmlElement {
public:
    using DomHtmlElement::DomHtmlElement;
    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) override;
};

// SCRIPT: its text (the source of an empty one).
class DomHtmlScriptElement final : public DomHtmlElement {
public:
    using DomHtmlElement::DomHtmlElement;
    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) override;
};

// TITLE: its text, which the window's title follows.
class DomHtmlTitleElement final : public DomHtmlElement {
public:
    using DomHtmlElement::DomHtmlElement;
    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) override;
};

// BODY: the view's scroll position and size.
class DomHtmlBodyElement final : public DomHtmlElement {
public:
    using DomHtmlElement::DomHtmlElement;
    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) override;
};

// HTML: the view's scroll position.
class DomHtmlRootElement final : public DomHtmlElement {
public:
    using DomHtmlElement::DomHtmlElement;
    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) override;
};

// FRAME and IFRAME: the document and window they show. A caller of
// another origin may read those two and nothing else of the element.
class DomHtmlFrameElement final : public DomHtmlElement {
public:
    using DomHtmlElement::DomHtmlElement;
    int SecurityCheckAtom(int atom, HostValue* value, ScriptGlobalContext* runtime) override;
    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) override;
};

// OBJECT: the document and window it shows, its form.
class DomHtmlObjectElement final : public DomHtmlElement {
public:
    using DomHtmlElement::DomHtmlElement;
    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) override;
};

}  // namespace velka
