/*
 * Splits a window's address into the parts scripts read and turns their assignments into
 * navigations. Reads go through GetAddress and SplitLocation. Writes, the assign and replace
 * methods and the window's navigate all meet in Assign, which resolves the text to a target,
 * checks the caller's access where the whole address may change, and hands the target to the
 * document's holder. Nothing is stored but the window pointer, so document and holder are looked
 * up afresh on each call and may be absent.
 */
#include "dom/companions/dom_location.h"

#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "core/status.h"
#include "core/text/width_conversion.h"
#include "documents/document/top_level_document.h"
#include "documents/holder/document_holder.h"
#include "dom/environment/document_scripting.h"
#include "dom/object/dom_atoms.h"
#include "dom/object/dom_global_context.h"
#include "dom/object/dom_results.h"
#include "dom/window/dom_window.h"
#include "dom/window/window_access.h"
#include "url/names/url_name.h"
#include "url/records/url_handle.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

// These values stand in the method table's rows and come back as the method argument of
// CallLocationMethod.
enum LocationMethod : int32_t {
    kReplace = 0,
    kAssign = 1,
    kReload = 3,
    kToString = 4,
};

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

TopLevelDocument* DocumentOf(const DomWindow* window) {
    DocumentScripting* environment = window ? window->Environment() : nullptr;
    return environment ? environment->GetDocument() : nullptr;
}

// The properties that name a part of the address, with the part each
// reads; null for other properties.
std::u16string LocationParts::* AddressPartOf(int atom) {
    // Besides choosing the part to read, a match here is what tells GetAtom and PutAtom that the
    // property belongs to the location.
    static constexpr std::pair<int, std::u16string LocationParts::*> kParts[] = {
        {kAtomHash, &LocationParts::hash},         {kAtomHost, &LocationParts::host},
        {kAtomHostname, &LocationParts::hostname}, {kAtomHref, &LocationParts::href},
        {kAtomPathname, &LocationParts::pathname}, {kAtomPort, &LocationParts::port},
        {kAtomProtocol, &LocationParts::protocol}, {kAtomSearch, &LocationParts::search},
    };
    for (const auto& [name, part] : kParts)
        if (name == atom) return part;
    return nullptr;
}

// Put results without a call error of their own, kPutDone among them, end as kCallValue, so the
// script sees an undefined result.
int PutResultAsCall(int put) {
    switch (put) {
        case kPutSecurityError:
            return kCallSecurityError;
        case kPutNoMemory:
            return kCallNoMemory;
        default:
            return kCallValue;
    }
}

}  // namespace

LocationParts SplitLocation(const UrlHandle& url) {
    LocationParts parts;
    if (url.IsEmpty()) return parts;
    const UrlName& name = url.Record()->Name();
    const char16_t* text = name.GetUniName(kUrlNameWithoutUser);
    const std::u16string whole = text ? text : u"";
    const char16_t* fragment = url.GetUniFragmentName();
    parts.href = whole;
    if (fragment) parts.href.append(u"#").append(fragment);
    // The scheme as the address writes it (an alias such as about: keeps
    // its own name).
    if (const std::size_t colon = whole.find(u':'); colon != std::u16string::npos && name.GetSchemeName())
        parts.protocol = whole.substr(0, colon + 1);
    const char* host = name.GetHostName();
    parts.host = WidenedString(host ? host : "");
    if (const int port = name.GetWrittenPort(); port != 0) {
        // The lowest digit comes off first, so each one is put in front: 80 yields "0" and then
        // "80".
        for (int rest = port; rest; rest /= 10) parts.port.insert(parts.port.begin(), static_cast<char16_t>(u'0' + rest % 10));
    }
    parts.hostname = parts.port.empty() ? parts.host : parts.host + u":" + parts.port;
    // The path runs from after the scheme and the authority to the query.
    std::size_t start = whole.find(u':');
    start = start == std::u16string::npos ? 0 : start + 1;
    if (whole.compare(start, 2, u"//") == 0) start = std::min(whole.find_first_of(u"/?", start + 2), whole.size());
    const std::size_t query = whole.find(u'?', start);
    parts.pathname = whole.substr(start, query == std::u16string::npos ? std::u16string::npos : query - start);
    if (query != std::u16string::npos) parts.search = whole.substr(query);
    if (fragment) {
        const std::u16string_view hash(fragment);
        // Without a "?" find answers npos and the whole fragment is taken.
        parts.hash = u"#" + std::u16string(hash.substr(0, hash.find(u'?')));
    }
    return parts;
}

int DomLocation::Create(DomWindow* window, DomLocation*& out) {
    out = nullptr;
    DomGlobalContext* runtime = window->GetDomRuntime();
    auto* location = new (std::nothrow) DomLocation(window);
    if (!location) return kStatusOutOfMemory;
    ScriptObject* prototype = runtime ? runtime->GetPrototype(kProtoLocation) : nullptr;
    if (!prototype || location->Bind(runtime, prototype, "Location", false) < 0) {
        // Once Bind has attached an engine object, the location is no longer deleted here.
        if (!location->EngineObject()) delete location;
        return kStatusOutOfMemory;
    }
    out = location;
    return kStatusOk;
}

void DomLocation::GetAddress(UrlHandle& out) const {
    TopLevelDocument* document = DocumentOf(window_);
    out = UrlHandle();
    if (!document) return;
    out = document->Url();
    DocumentHolder* holder = static_cast<DocumentBase*>(document)->Holder();
    // The holder's address is taken only when it shares the document's record, since it may then
    // differ in the fragment. If the holder stands at another record, the document's own address
    // is kept.
    if (holder && !out.IsEmpty() && holder->CurrentUrl().Record() == out.Record()) out = holder->CurrentUrl();
}

// Answers 1 to allow and 0 to refuse. A null value marks a read, which another origin gets only
// when there is no document or its address is blank; a value marks a write, which it gets only for
// href.
int DomLocation::SecurityCheckAtom(int atom, HostValue* value, ScriptGlobalContext* runtime) {
    if (DomCheckSameOrigin(Runtime(), runtime)) return 1;
    if (value) return atom == kAtomHref ? 1 : 0;
    TopLevelDocument* document = DocumentOf(window_);
    return !document || IsBlankAddress(document->Url()) ? 1 : 0;
}

int DomLocation::GetAtom(int atom, HostValue* out, ScriptObject*, ScriptGlobalContext*) {
    std::u16string LocationParts::* part = AddressPartOf(atom);
    if (!part) return kGetNotFound;
    // A null out asks only whether the property exists, so the address is not split.
    if (!out) return kGetFound;
    UrlHandle address;
    GetAddress(address);
    try {
        LocationParts parts = SplitLocation(address);
        DomSetReturnText(out, std::move(parts.*part));
    } catch (...) {
        return kGetNoMemory;
    }
    return kGetFound;
}

int DomLocation::PutAtom(int atom, HostValue* value, ScriptObject*, ScriptGlobalContext* runtime) {
    if (!AddressPartOf(atom)) return kPutNotHandled;
    if (value->type != kHostString) return kPutNeedsString;
    return Assign(atom, value->payload.string, runtime, LocationAssignment::kProperty);
}

// The order matters: the atom is settled first, then the target is resolved, then access is
// checked against that target, and only then does the holder navigate. Without a holder or URL
// manager the call ends quietly as done.
int DomLocation::Assign(int atom, const char16_t* text, ScriptGlobalContext* runtime,
                        LocationAssignment method) {
    TopLevelDocument* document = DocumentOf(window_);
    DocumentHolder* holder = document ? static_cast<DocumentBase*>(document)->Holder() : nullptr;
    if (!holder || !GlobalUrlManager) return kPutDone;
    while (IsBlank(*text)) ++text;
    // An href of "#top" is handled as a hash assignment, so it takes the path that never asks for
    // a reload.
    if (atom == kAtomHref && *text == u'#') atom = kAtomHash;
    if (atom == kAtomHref && *text == u'?') atom = kAtomSearch;
    UrlHandle address;
    GetAddress(address);
    UrlHandle target;
    UrlHandle base;
    try {
        switch (atom) {
            case kAtomHash: {
                // One leading "#" and any trailing blanks are dropped, so "#top " gives the
                // fragment "top".
                std::u16string fragment(text[0] == u'#' ? text + 1 : text);
                while (!fragment.empty() && IsBlank(fragment.back())) fragment.pop_back();
                target = UrlHandle(document->Url(), fragment.c_str());
                base = CallerBaseUrl(runtime);
                break;
            }
            case kAtomSearch: {
                base = CallerBaseUrl(runtime);
                // The new query goes onto the caller's base address, or onto the document's when
                // the caller has none.
                const UrlHandle& from = base.IsEmpty() ? document->Url() : base;
                const char16_t* whole =
                    from.IsEmpty() ? u"" : from.Record()->Name().GetUniName(kUrlNameFull);
                std::u16string query(whole ? whole : u"");
                query = query.substr(0, query.find(u'?')) + u"?" + (text[0] == u'?' ? text + 1 : text);
                ResolveForCaller(runtime, query.c_str(), target, base);
                break;
            }
            case kAtomHref:
            case kAtomPathname:
                ResolveForCaller(runtime, text, target, base);
                break;
            default:
                return kPutDone;
        }
    } catch (...) {
        return kPutNoMemory;
    }
    if (atom == kAtomHref || atom == kAtomPathname) {
        const NavigationAccess access = CheckNavigationAccess(Runtime(), runtime);
        // Weak access is enough for ordinary addresses but not for a javascript one, which can be
        // told only once the target is resolved.
        if (access == NavigationAccess::kRefused ||
            (access == NavigationAccess::kWeaklyAllowed && IsJavascriptUrl(target)))
            return kPutSecurityError;
    }
    if (target.IsEmpty()) return kPutDone;
    const ScriptNavigation how{
        .reload = atom != kAtomHash && (method != LocationAssignment::kProperty || target == address),
        .replace_entry = method == LocationAssignment::kReplaceMethod};
    // The base also travels with the navigation, in the place where Reload passes the holder's
    // referrer, so an empty one is filled from the document.
    if (base.IsEmpty()) base = document->Url();
    return NavigateHolder(holder, target, base, how) < 0 ? kPutNoMemory : kPutDone;
}

int DomLocation::Reload() {
    TopLevelDocument* document = DocumentOf(window_);
    DocumentHolder* holder = document ? static_cast<DocumentBase*>(document)->Holder() : nullptr;
    if (!holder) return kPutDone;
    UrlHandle address;
    GetAddress(address);
    // Passing on the holder's own referrer makes the repeated load carry the same one as before.
    return NavigateHolder(holder, address, holder->ReferrerUrl(), {.reload = true}) < 0 ? kPutNoMemory
                                                                                        : kPutDone;
}

namespace {

unsigned CallLocationMethod(DomObject* self, HostValue* arguments, int32_t count, HostValue* result,
                            ScriptGlobalContext* runtime, int32_t method) {
    *result = HostValue::Undefined();
    if (!DomIsOfType(self, kDomLocation)) return kCallValue;
    auto* location = static_cast<DomLocation*>(self);
    switch (method) {
        case kReplace:
        case kAssign:
            if (!DomCheckArguments("s", count, arguments)) return kCallValue;
            return PutResultAsCall(location->Assign(
                kAtomHref, arguments[0].payload.string, runtime,
                method == kReplace ? LocationAssignment::kReplaceMethod : LocationAssignment::kAssignMethod));
        case kReload:
            // Assign makes its own access check on the target, but Reload makes none, so the
            // origin is compared here.
            if (!DomCheckSameOrigin(location->Runtime(), runtime)) return kCallSecurityError;
            return PutResultAsCall(location->Reload());
        default: {
            UrlHandle address;
            location->GetAddress(address);
            try {
                LocationParts parts = SplitLocation(address);
                // The comparison covers the whole address with its fragment, so another origin can
                // read about:blank but not about:blank#x.
                if (!DomCheckSameOrigin(location->Runtime(), runtime) && parts.href != u"about:blank")
                    return kCallSecurityError;
                DomSetReturnText(result, std::move(parts.href));
            } catch (...) {
                return kCallNoMemory;
            }
            return kCallValue;
        }
    }
}

}  // namespace

// Works as the location's assign method does: it always asks for a reload unless the text starts
// with "#". Unsuitable arguments leave the result undefined without an error.
unsigned DomNavigateWindow(DomWindow* window, HostValue* arguments, int32_t count, HostValue* result,
                           ScriptGlobalContext* runtime) {
    *result = HostValue::Undefined();
    DomLocation* location = window->GetLocation();
    if (!location || !DomCheckArguments("s", count, arguments)) return kCallValue;
    return PutResultAsCall(
        location->Assign(kAtomHref, arguments[0].payload.string, runtime, LocationAssignment::kAssignMethod));
}

// toString and valueOf share one value, so both give the address as text. The row of nulls ends
// the table.
const DomValuedMethodRow kLocationMethods[] = {
    {CallLocationMethod, kReload, "reload", "b-"},     {CallLocationMethod, kToString, "toString", ""},
    {CallLocationMethod, kToString, "valueOf", ""},    {CallLocationMethod, kReplace, "replace", "s-"},
    {CallLocationMethod, kAssign, "assign", "s-"},     {nullptr, 0, nullptr, nullptr},
};

}  // namespace velka
