#pragma once

#include "documents/document/script_environment.h"
#include "dom/object/dom_object.h"

namespace velka {

class DocumentHolder;
class DomWindow;
class UrlRecord;

// What scripts hold of another window or frame: the window of whatever
// document its holder shows now, so that a reference taken before the
// window navigated reaches the new document's window. Accesses go to that
// window object (its script environment made on demand), whose own checks
// decide; without one, or once the holder went, they stay with the proxy,
// which then answers only that the window is closed. The holder keeps it
// from collection until the holder goes.
class DomWindowProxy final : public DomObject, public WindowProxyHandle {
public:
    explicit DomWindowProxy(DocumentHolder* holder) : holder_(holder) {}
    // Tells a holder still there that its reference went.
    ~DomWindowProxy() override;
    DomWindowProxy(const DomWindowProxy&) = delete;
    DomWindowProxy& operator=(const DomWindowProxy&) = delete;

    // The proxy of the holder, bound to the runtime without document that
    // all proxies share (made on first use) and protected. 0, -1 when
    // scripting is off, -2.
    [[nodiscard]] static int Create(DocumentHolder* holder, DomWindowProxy*& out);
    // Closes the shared runtime (module shut-down).
    static void CloseSharedRuntime();

    // The window object the proxy reaches now; null when none.
    [[nodiscard]] DomWindow* Target() const;

    bool IsOfType(int32_t type) override { return type == kDomWindowProxy || DomObject::IsOfType(type); }
    [[nodiscard]] int GetTargetObject(ScriptObject** out) override;
    // The window it reaches checks each access.
    [[nodiscard]] int SecurityCheck(ScriptGlobalContext*) override { return 1; }
    [[nodiscard]] int SecurityCheckAtom(int, HostValue*, ScriptGlobalContext*) override { return 1; }
    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;

    // WindowProxyHandle: the holder goes.
    void Release() override;

    // A page a script wrote into the window loads next under the record:
    // the document that shows it keeps the opaque origin number of the
    // page written into (0 for an origin of its address).
    void ExpectWrittenPage(const UrlRecord* page, unsigned opaque_origin);
    // The opaque origin number a new document of the record takes: that
    // of the written page expected, else 0. The expectation goes either
    // way.
    [[nodiscard]] unsigned TakeWrittenOrigin(const UrlRecord* page);

private:
    DocumentHolder* holder_;
    // Compared, never followed.
    const UrlRecord* written_page_ = nullptr;
    unsigned written_origin_ = 0;
};

// The holder's proxy (made on first use); null when it cannot be made.
[[nodiscard]] DomWindowProxy* WindowProxyOfHolder(DocumentHolder* holder);

}  // namespace velka
