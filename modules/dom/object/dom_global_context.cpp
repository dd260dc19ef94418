/*
 * Holds what a script runtime needs to serve a DOM document: its environment, its origin and a
 * cache of prototype objects. Prototypes are made on demand, parents first, through MakePrototype,
 * and stay in the two arrays for later requests. The origin is set from the document or copied
 * from another runtime, and DomCheckSameOrigin compares it when one runtime reaches for another's
 * objects. Create must have succeeded before prototypes can be had, since they need the global
 * object.
 */
#include "dom/object/dom_global_context.h"

#include <new>

#include "core/status.h"
#include "documents/document/top_level_document.h"
#include "dom/environment/document_scripting.h"
#include "dom/html/html_element_classes.h"
#include "dom/object/dom_prototypes.h"
#include "ecmascript/embedding/context_interface.h"

namespace velka {

namespace {

// A number no opaque origin had before: 1 and up, never that of an
// address.
unsigned NextOpaqueOrigin() {
    static unsigned last = 0;
    // The marker value is skipped by starting again at 1, so it is never handed out as a real
    // number, and neither is 0, which SetOrigin stores for an ordinary origin.
    if (++last == kOpaqueOriginOfUrl) last = 1;
    return last;
}

}  // namespace

DomGlobalContext::~DomGlobalContext() {
    delete environment_;
}

int DomGlobalContext::Create(DocumentScripting* owner, HostObject* window, const char* class_name) {
    const int status = ScriptGlobalContext::Create(window, class_name);
    if (status < 0) return status;
    // Ownership passes only on success; after a failed Create the environment still belongs to the
    // caller.
    environment_ = owner;
    return kStatusOk;
}

int DomGlobalContext::CreateWithoutDocument() {
    return ScriptGlobalContext::Create(nullptr, nullptr);
}

void DomGlobalContext::Detach() {
    Close();
    // Cleared so that the destructor does not delete the environment. Close() comes first and
    // still finds it attached.
    environment_ = nullptr;
}

int DomGlobalContext::SetOrigin(const char16_t* host, int url_type, int port) {
    try {
        // The copy is the only step that can throw, so it comes before the other fields change and
        // a failure leaves the old origin whole.
        origin_host_ = host ? host : u"";
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    origin_type_ = url_type;
    origin_port_ = port;
    origin_opaque_ = 0;
    return kStatusOk;
}

int DomGlobalContext::SetOrigin(const DomOrigin& origin) {
    try {
        origin_host_ = origin.host;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    origin_type_ = origin.url_type;
    origin_port_ = origin.port;
    origin_opaque_ = origin.opaque;
    return kStatusOk;
}

int DomGlobalContext::SetOriginFromDocument(TopLevelDocument* owner_document) {
    if (!owner_document) return SetOrigin(nullptr, DomOrigin{}.url_type, 0);
    std::u16string host;
    try {
        DomOrigin origin = DomOriginOfUrl(owner_document->Url(), host);
        // The marker says only that the address has an opaque origin. Replacing it gives each such
        // document a number of its own: two data: documents opened in turn might get 1 and 2.
        if (origin.opaque == kOpaqueOriginOfUrl) origin.opaque = NextOpaqueOrigin();
        return SetOrigin(origin);
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
}

// Takes over the prototype, which may be null after a failed allocation. KeepAlive guards it from
// the collector, as the arrays hold plain pointers.
ScriptObject* DomGlobalContext::MakePrototype(DomObject* prototype, ScriptObject* parent) {
    if (!prototype) return nullptr;
    if (!parent || prototype->Bind(this, parent, "Object", false) < 0 || KeepAlive(prototype) < 0) {
        delete prototype;
        return nullptr;
    }
    // The methods are there before any object inherits them: reads through
    // a prototype chain do not set the prototype up.
    if (prototype->EnsureInit() < 0) return nullptr;
    return prototype->EngineObject();
}

ScriptObject* DomGlobalContext::GetPrototype(int row) {
    if (row < 0 || row >= kDomPrototypeCount || !global_object) return nullptr;
    if (prototypes_[row]) return prototypes_[row]->EngineObject();
    const DomPrototypeRowInfo& info = DomPrototypeRowOf(row);
    // Recursion builds the whole parent chain first, ending at a row with a negative parent, which
    // inherits from the standard Object prototype. The table must therefore have no cycles.
    ScriptObject* parent =
        info.parent < 0 ? EsGetStandardPrototype(global_object, kObjectPrototype) : GetPrototype(info.parent);
    auto* prototype = new (std::nothrow) DomPrototype(info.methods, info.valued_methods);
    ScriptObject* made = MakePrototype(prototype, parent);
    // Only a finished prototype is cached, so a failed row is tried again on the next request.
    if (made) prototypes_[row] = prototype;
    return made;
}

ScriptObject* DomGlobalContext::GetElementPrototype(int element_class) {
    if (element_class < 0 || element_class >= kDomElementClassCount || !global_object) return nullptr;
    if (element_prototypes_[element_class]) return element_prototypes_[element_class]->EngineObject();
    auto* prototype = new (std::nothrow) DomPrototype(nullptr, DomHtmlClassMethods(element_class));
    // Every element class inherits from the common HTML element row. If that row cannot be made,
    // the null parent makes MakePrototype delete the new object and answer null.
    ScriptObject* made = MakePrototype(prototype, GetPrototype(kProtoHtmlElement));
    if (made) element_prototypes_[element_class] = prototype;
    return made;
}

DomGlobalContext* AsDomRuntime(ScriptGlobalContext* runtime) {
    return dynamic_cast<DomGlobalContext*>(runtime);
}

// The test has a direction: trust counts for the caller only, so a trusted caller reaches an
// untrusted runtime but not the reverse. A null caller passes only when own is null too.
bool DomCheckSameOrigin(ScriptGlobalContext* own, ScriptGlobalContext* caller) {
    if (own == caller) return true;
    // A runtime without document origin matches none but itself.
    const DomGlobalContext* own_dom = AsDomRuntime(own);
    const DomGlobalContext* caller_dom = AsDomRuntime(caller);
    if (own_dom && caller_dom && IsSameDomOrigin(own_dom->GetOrigin(), caller_dom->GetOrigin())) return true;
    return caller && caller->trusted != 0;
}

}  // namespace velka
