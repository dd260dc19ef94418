/*
 * Answers script reads and writes of an HTML document's properties and turns text written after
 * parsing into a new page. GetAtom first serves what does not depend on the object standing for
 * the page, then what needs the page's window, address or cookies; the rest goes to DomDocument.
 * Collections are made on first read and cached on the object under fixed indexes. Writing goes
 * through OpenWriting, AppendWriting and CloseWriting, which share writing_ and written_; closing
 * puts the text into a URL record of its own and navigates the holder to it.
 */
#include "dom/document/dom_html_document.h"

#include <ctime>
#include <new>
#include <string>

#include "core/dates/date_formatter.h"
#include "core/prefs/network_prefs.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "core/text/width_conversion.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "documents/document/content_document.h"
#include "documents/document/top_level_document.h"
#include "documents/holder/document_holder.h"
#include "documents/window/browser_window.h"
#include "dom/collections/dom_html_collection.h"
#include "dom/companions/dom_location.h"
#include "dom/document/document_thread_listener.h"
#include "dom/environment/document_scripting.h"
#include "dom/html/html_part_replacement.h"
#include "dom/node/dom_node_objects.h"
#include "dom/object/dom_atoms.h"
#include "dom/object/dom_global_context.h"
#include "dom/object/dom_results.h"
#include "dom/scheduler/script_thread.h"
#include "dom/window/dom_window.h"
#include "dom/window/dom_window_proxy.h"
#include "dom/window/window_access.h"
#include "url/cookies/cookie_store.h"
#include "url/loading/url_load_state.h"
#include "url/names/url_name.h"
#include "url/names/url_type.h"
#include "url/records/url_handle.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

// Engine indexes of the collections made on first read.
enum HtmlDocumentIndex : uint32_t {
    // Each value is one cache slot on the engine object. GetCollection returns what the slot holds
    // without comparing the kind, so two properties sharing an index would hand out each other's
    // collection.
    kIndexAll = 0,
    kIndexAnchors = 1,
    kIndexApplets = 2,
    kIndexNamed = 17,
    kIndexEmbeds = 21,
    kIndexForms = 26,
    kIndexImages = 29,
    kIndexLinks = 34,
    kIndexPlugins = 54,
    kIndexScripts = 62,
};

// The page that says when it was changed, when nothing else does.
constexpr char16_t kNoModificationDate[] = u"January 1, 1970 GMT";
// Counted in char16_t units. It is both the size of the buffer in LastModifiedText and the limit
// given to the formatter, so the two stay equal.
constexpr int kDateTextUnits = 39;

// The body attribute behind each colour property.
int ColourAttribute(int atom) {
    switch (atom) {
        case kAtomAlinkColor:
            return kAttrAlink;
        case kAtomBgColor:
            return kAttrBgcolor;
        case kAtomFgColor:
            return kAttrText;
        case kAtomLinkColor:
            return kAttrLink;
        case kAtomVlinkColor:
            return kAttrVlink;
        default:
            // GetAtom and PutAtom ask only for the five colour atoms, so they do not get this
            // value.
            return kAttrNone;
    }
}

// PutAtom asks this first, so a write to one of these atoms does not reach its switch or
// DomDocument. Readable atoms that are not listed, such as kAtomAll or kAtomCompatMode, go on to
// DomDocument::PutAtom.
bool IsReadOnlyProperty(int atom) {
    switch (atom) {
        case kAtomActiveElement:
        case kAtomURL:
        case kAtomAnchors:
        case kAtomApplets:
        case kAtomEmbeds:
        case kAtomForms:
        case kAtomImages:
        case kAtomLastModified:
        case kAtomLinks:
        case kAtomReferrer:
            return true;
        default:
            return false;
    }
}

// Gives the page only when this object is the environment's own document. For another document
// object of the same environment it is null, which keeps that object from reading or changing the
// page's cookies, address or window title.
TopLevelDocument* PageOf(const DomHtmlDocument* object) {
    DocumentScripting* environment = object->Environment();
    return environment && object->IsEnvironmentDocument() ? environment->GetDocument() : nullptr;
}

// The modification date of the page's address as the scripts read it.
std::u16string LastModifiedText(TopLevelDocument* document) {
    // No page, an empty address or a record without load state all end as 0 seconds, which is read
    // below as an unknown date.
    UrlLoadState* state = document && !document->Url().IsEmpty() ? document->Url().Record()->LoadState() : nullptr;
    const std::time_t seconds = state ? static_cast<std::time_t>(state->GetLastModified()) : 0;
    std::tm broken{};
    char16_t text[kDateTextUnits] = {};
    // gmtime_r works in UTC and fills the caller's struct, so no static buffer is shared between
    // threads. Because 0 means unknown, a page really stamped with second 0 gets the fixed text as
    // well.
    if (seconds == 0 || !gmtime_r(&seconds, &broken) ||
        !FormatDateText(&broken, kHttpDateTemplate, text, kDateTextUnits))
        return kNoModificationDate;
    return text;
}

// The referrer of the page as scripts see it.
std::u16string ReferrerText(TopLevelDocument* document) {
    // Without a preference store referrers count as enabled; CookiesOn makes the same choice for
    // cookies.
    const bool enabled = !GlobalPreferenceStore || GlobalPreferenceStore->GetNetworkPrefs().enable_referrer != 0;
    DocumentHolder* holder = static_cast<DocumentBase*>(document)->Holder();
    return holder ? VisibleReferrer(holder->ReferrerUrl(), document->Url(), enabled) : std::u16string();
}

bool CookiesOn() {
    return !GlobalPreferenceStore || GlobalPreferenceStore->GetNetworkPrefs().enable_cookies != 0;
}

}  // namespace

DomainChange CheckDomainAssignment(std::u16string_view host, std::u16string_view wanted) {
    auto same = [](std::u16string_view a, std::u16string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            const char16_t x = a[i] >= u'A' && a[i] <= u'Z' ? static_cast<char16_t>(a[i] - u'A' + u'a') : a[i];
            const char16_t y = b[i] >= u'A' && b[i] <= u'Z' ? static_cast<char16_t>(b[i] - u'A' + u'a') : b[i];
            if (x != y) return false;
        }
        return true;
    };
    if (same(host, wanted)) return DomainChange::kUnchanged;
    // The size test must come first: it keeps both subtractions from wrapping around. As wanted is
    // strictly shorter, the index of the expected dot is at least 0.
    const bool parent = !wanted.empty() && wanted.size() < host.size() &&
                        same(host.substr(host.size() - wanted.size()), wanted) &&
                        host[host.size() - wanted.size() - 1] == u'.';
    return parent ? DomainChange::kShortened : DomainChange::kRefused;
}

std::u16string VisibleReferrer(const UrlHandle& referrer, const UrlHandle& document, bool enabled) {
    if (!enabled || referrer.IsEmpty()) return {};
    const int type = referrer.Record()->Name().GetType();
    if (type != kUrlTypeHttp && !(type == kUrlTypeHttps && DomSameOriginUrls(referrer, document))) return {};
    const char16_t* text = referrer.Record()->Name().GetUniName(kUrlNameWithoutUser);
    // A string must not be built from a null pointer, so a missing name becomes empty text.
    return text ? text : u"";
}

// Walks on from the document element in NextActual order and stops at the first match. The match
// need not be a direct child of the document element, which is why PutAtom checks the parent
// before it replaces a body.
MarkupElement* DomHtmlDocument::Body() const {
    MarkupElement* root = DocumentElement();
    for (MarkupElement* node = root; node; node = node->NextActual())
        if (node->IsHtmlType(kTagBody) || node->IsHtmlType(kTagFrameset)) return node;
    return nullptr;
}

// Returns the cached collection when the slot is filled; otherwise makes one, roots it at the
// document element's object, gives it the filter for the kind and caches it. The cached object is
// handed out again on later reads, so scripts see the same collection each time.
int DomHtmlDocument::GetCollection(int kind, uint32_t index, bool names_only, HostValue* out) {
    if (ScriptObject* cached = CachedObject(index)) {
        DomSetReturnEngineObject(out, cached);
        return kGetFound;
    }
    // Without a result slot the caller only learns that the property exists, so no collection is
    // made.
    if (!out) return kGetFound;
    DomHtmlCollection* collection = nullptr;
    if (DomHtmlCollection::Create(Runtime(), "HTMLCollection", collection) < 0) return kGetNoMemory;
    if (MarkupElement* root = DocumentElement()) {
        DomNode* wrapper = nullptr;
        const int status = DomGetNodeObject(this, root, wrapper);
        // Only lack of memory ends the read here. After another failure the collection has no
        // root, so it is returned empty and, by the test further down, not cached.
        if (status == kStatusOutOfMemory) return kGetNoMemory;
        if (status >= 0) collection->SetRoot(wrapper, true);
    }
    try {
        collection->SetFilter(std::make_unique<DomElementClassFilter>(kind));
    } catch (const std::bad_alloc&) {
        return kGetNoMemory;
    }
    collection->EnableNamedSubcollections();
    if (names_only) collection->MatchNamesOnly();
    // A collection made before the document element stays empty; it is
    // not kept, so that a later read roots the next one.
    if (collection->Root() && CacheObject(index, collection) < 0) return kGetNoMemory;
    DomSetReturnObject(out, collection);
    return kGetFound;
}

// Searches the elements by name before DomDocument is asked. A name that is a known DOM atom skips
// the search, so an element with such a name cannot take the place of a built-in property. Without
// a document element there is nothing to search, and the lookup goes straight to DomDocument.
int DomHtmlDocument::GetName(const char16_t* name, HostValue* out, ScriptObject* origin,
                             ScriptGlobalContext* runtime) {
    if (DocumentElement() && LookupDomAtom(name) < 0) {
        HostValue named;
        const int made = GetCollection(kClassDocumentNamed, kIndexNamed, true, &named);
        if (made == kGetNoMemory) return made;
        // GetCollection delivers its result as a script value, so the collection has to be
        // unwrapped again. Anything but a host object counts as having no collection.
        DomObject* collection = made == kGetFound && named.type == kHostObject ? DomHostObjectOf(named.payload.object)
                                                                               : nullptr;
        if (collection) {
            const int found = collection->GetName(name, out, origin, runtime);
            // Only kGetNotFound goes on to DomDocument; a hit or an error is final.
            if (found != kGetNotFound) return found;
        }
    }
    return DomDocument::GetName(name, out, origin, runtime);
}

// Returns 1 to let the access through and 0 to stop it. The navigation verdict decides for all
// atoms at once when it is a clear yes or no; any other verdict opens just the four atoms listed
// in the default case.
int DomHtmlDocument::SecurityCheckAtom(int atom, HostValue*, ScriptGlobalContext* runtime) {
    switch (CheckNavigationAccess(Runtime(), runtime)) {
        case NavigationAccess::kAllowed:
            return 1;
        case NavigationAccess::kRefused:
            return 0;
        default:
            return atom == kAtomDesignMode || atom == kAtomDocument || atom == kAtomLocation ||
                           atom == kAtomReadyState
                       ? 1
                       : 0;
    }
}

int DomHtmlDocument::GetTitleResult(HostValue* out) {
    if (!out) return kGetFound;
    if (TopLevelDocument* document = PageOf(this)) {
        DomSetReturnString(out, document->GetTitle());
        return kGetFound;
    }
    // No page keeps a title for this document, so the first TITLE element in tree order supplies
    // it. A tree without one reads as an empty string.
    MarkupElement* root = GetContainer();
    for (MarkupElement* node = root; node; node = node->NextActual()) {
        if (!node->IsHtmlType(kTagTitle)) continue;
        DomSetReturnString(out, node->GetTitleText(node));
        return kGetFound;
    }
    DomSetReturnString(out, u"");
    return kGetFound;
}

// Changes the text of the first TITLE element, the same one GetTitleResult looks for. No element
// is made when there is none, so the assignment then leaves the tree as it is.
int DomHtmlDocument::SetTitle(const char16_t* text) {
    MarkupElement* root = GetContainer();
    for (MarkupElement* node = root; node; node = node->NextActual()) {
        if (!node->IsHtmlType(kTagTitle)) continue;
        if (node->DomSetTextContent(Tree(), text) == kStatusOutOfMemory) return kPutNoMemory;
        break;
    }
    // The window is updated after the tree, so that it does not pick up the old text. It is told
    // even when no TITLE was found; an object that is not the page has no window to tell.
    TopLevelDocument* document = PageOf(this);
    if (BrowserWindow* window = document ? static_cast<DocumentBase*>(document)->GetWindow() : nullptr)
        window->UpdateTitle();
    return kPutDone;
}

int DomHtmlDocument::SetDomain(const char16_t* text) {
    DomGlobalContext* runtime = GetDomRuntime();
    if (!runtime) return kPutDone;
    const DomOrigin origin = runtime->GetOrigin();
    const std::u16string_view wanted(text);
    switch (CheckDomainAssignment(origin.host, wanted)) {
        case DomainChange::kUnchanged:
            return kPutDone;
        case DomainChange::kRefused:
            return kPutSecurityError;
        default:
            break;
    }
    try {
        // The host's own letters are kept.
        const std::u16string shortened(origin.host.substr(origin.host.size() - wanted.size()));
        // The suffix is copied into a string of its own because SetOrigin is given a terminated
        // text, not a view.
        return runtime->SetOrigin(shortened.c_str(), origin.url_type, origin.port) < 0 ? kPutNoMemory : kPutDone;
    } catch (const std::bad_alloc&) {
        return kPutNoMemory;
    }
}

int DomHtmlDocument::GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) {
    TopLevelDocument* document = PageOf(this);
    switch (atom) {
        case kAtomAll:
            return GetCollection(kClassAllElements, kIndexAll, false, out);
        case kAtomAnchors:
            return GetCollection(kClassAnchors, kIndexAnchors, false, out);
        case kAtomApplets:
            return GetCollection(kClassApplets, kIndexApplets, false, out);
        case kAtomEmbeds:
            return GetCollection(kClassEmbeds, kIndexEmbeds, false, out);
        case kAtomForms:
            return GetCollection(kClassForms, kIndexForms, false, out);
        case kAtomImages:
            return GetCollection(kClassImages, kIndexImages, false, out);
        case kAtomLinks:
            return GetCollection(kClassLinks, kIndexLinks, false, out);
        case kAtomPlugins:
            return GetCollection(kClassPlugins, kIndexPlugins, false, out);
        case kAtomScripts:
            return GetCollection(kClassScripts, kIndexScripts, false, out);
        case kAtomBody:
            return SetElementResult(out, Body());
        case kAtomActiveElement: {
            // The focused element comes first, then the highlighted one. With neither, or when
            // this object is not the page, the element result is made from null.
            ContentDocument* content = IsEnvironmentDocument() ? DomContentDocument(Environment()) : nullptr;
            MarkupElement* active = content ? content->GetFocusedElement() : nullptr;
            return SetElementResult(out, active ? active : content ? content->GetHighlightedElement() : nullptr);
        }
        case kAtomTitle:
            return GetTitleResult(out);
        case kAtomCompatMode: {
            DocumentTree* tree = Tree();
            // A document without a tree reads as "QuirksMode".
            DomSetReturnString(out, tree && tree->IsStandardsMode() ? u"CSS1Compat" : u"QuirksMode");
            return kGetFound;
        }
        case kAtomAlinkColor:
        case kAtomBgColor:
        case kAtomFgColor:
        case kAtomLinkColor:
        case kAtomVlinkColor: {
            MarkupElement* body = Body();
            // A missing body and a missing attribute both read as an empty string, so scripts get
            // text in either case.
            const char16_t* text = body ? body->DomGetReflectedAttribute(ColourAttribute(atom)) : nullptr;
            DomSetReturnString(out, text ? text : u"");
            return kGetFound;
        }
        case kAtomDir: {
            MarkupElement* root = DocumentElement();
            const char16_t* text = root ? root->DomGetReflectedAttribute(kAttrDir) : nullptr;
            DomSetReturnString(out, text ? text : u"");
            return kGetFound;
        }
        default:
            break;
    }
    // Past this line the document is not null, and neither is Environment(), since PageOf found
    // the page through it. The cases below rely on that. For an object without a page, atoms such
    // as kAtomCookie and kAtomDomain are DomDocument's to answer.
    if (!document) return DomDocument::GetAtom(atom, out, origin, runtime);
    DomWindow* window = WindowObjectOf(Environment());
    switch (atom) {
        case kAtomURL: {
            if (!out) return kGetFound;
            UrlHandle address;
            // The address comes from the window's location object, not from the document's own
            // URL. Without a window or location the handle stays empty and is split as such.
            if (window && window->GetLocation()) window->GetLocation()->GetAddress(address);
            try {
                DomSetReturnText(out, std::move(SplitLocation(address).href));
            } catch (...) {
                return kGetNoMemory;
            }
            return kGetFound;
        }
        case kAtomCookie: {
            if (!out) return kGetFound;
            const char* cookies = nullptr;
            // With cookies off, no URL manager or an empty address, the read is not an error: it
            // falls through to the empty string below.
            if (CookiesOn() && GlobalUrlManager && !document->Url().IsEmpty()) {
                int lowest = 0x7FFFFFFF;
                int highest = 0;
                bool password = false;
                try {
                    cookies = GlobalUrlManager->Cookies().GetCookiesForUrl(document->Url().Record(), lowest, highest,
                                                                           false, false, password, false);
                    DomSetReturnText(out, WidenedString(cookies ? cookies : ""));
                } catch (...) {
                    return kGetNoMemory;
                }
                return kGetFound;
            }
            DomSetReturnString(out, u"");
            return kGetFound;
        }
        case kAtomDomain: {
            // Reads the host of the origin, not of the page's address, so a script reads back what
            // SetDomain has put there.
            DomGlobalContext* own = GetDomRuntime();
            if (!out) return kGetFound;
            try {
                DomSetReturnText(out, std::u16string(own ? own->GetOrigin().host : std::u16string_view()));
            } catch (const std::bad_alloc&) {
                return kGetNoMemory;
            }
            return kGetFound;
        }
        case kAtomFrames:
        case kAtomLocation:
            return window ? window->GetAtom(atom, out, origin, runtime) : kGetNotFound;
        case kAtomLastModified:
        case kAtomReferrer:
            if (!out) return kGetFound;
            try {
                DomSetReturnText(out, atom == kAtomReferrer ? ReferrerText(document) : LastModifiedText(document));
            } catch (const std::bad_alloc&) {
                return kGetNoMemory;
            }
            return kGetFound;
        default:
            return DomDocument::GetAtom(atom, out, origin, runtime);
    }
}

int DomHtmlDocument::PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) {
    if (IsReadOnlyProperty(atom)) return DomRefuseReadOnlyPut(this, value);
    TopLevelDocument* document = PageOf(this);
    switch (atom) {
        case kAtomTitle:
            if (value->type != kHostString) return kPutNeedsString;
            return SetTitle(value->payload.string);
        case kAtomLocation: {
            DomWindow* window = document ? WindowObjectOf(Environment()) : nullptr;
            // Without a window the write has no effect but still counts as handled, so it does not
            // go on to DomDocument.
            return window ? window->PutAtom(atom, value, origin, runtime) : kPutDone;
        }
        case kAtomCookie: {
            if (value->type != kHostString) return kPutNeedsString;
            if (!document || document->Url().IsEmpty() || !GlobalUrlManager || !CookiesOn()) return kPutDone;
            // The cookie store takes bytes, so each unit below 0x100 becomes one byte and any
            // other becomes "?". For example, U+00E9 is stored as byte 0xE9, while U+20AC turns
            // into "?".
            std::string narrow;
            try {
                for (const char16_t* c = value->payload.string; *c; ++c)
                    narrow += static_cast<char>(*c < 0x100 ? *c : '?');
            } catch (const std::bad_alloc&) {
                return kPutNoMemory;
            }
            const int status =
                GlobalUrlManager->Cookies().SetCookieFromText(document->Url().Record(), narrow.c_str(), false);
            // Only lack of memory reaches the script; any other status from the store looks like a
            // finished write.
            return status == kStatusOutOfMemory ? kPutNoMemory : kPutDone;
        }
        case kAtomDomain:
            if (value->type != kHostString) return kPutNeedsString;
            return SetDomain(value->payload.string);
        case kAtomBody: {
            // A new BODY takes the place of the document element's own.
            MarkupElement* root = DocumentElement();
            MarkupElement* body = Body();
            if (value->type != kHostObject || !root)
                return DomThrowExceptionForPut(this, DomExceptionCode::kHierarchyRequest, value);
            // The current body is passed for replacement only when it is a direct child of the
            // document element. Body() may have found one deeper in the tree, which is not a child
            // that could be exchanged there; null is passed then.
            return DomReplacePart(this, this, root, kTagBody, body && body->Parent() == root ? body : nullptr,
                                  nullptr, value);
        }
        case kAtomAlinkColor:
        case kAtomBgColor:
        case kAtomFgColor:
        case kAtomLinkColor:
        case kAtomVlinkColor:
        case kAtomDir: {
            if (value->type != kHostString) return kPutNeedsString;
            // The text direction belongs to the document element, the colours to the body,
            // matching what GetAtom reads. When the element is missing the write is dropped
            // without an error.
            MarkupElement* element = atom == kAtomDir ? DocumentElement() : Body();
            if (!element) return kPutDone;
            const int key = atom == kAtomDir ? static_cast<int>(kAttrDir) : ColourAttribute(atom);
            return element->DomSetReflectedAttribute(Tree(), key, value->payload.string) == kStatusOutOfMemory
                       ? kPutNoMemory
                       : kPutDone;
        }
        default:
            return DomDocument::PutAtom(atom, value, origin, runtime);
    }
}

int DomHtmlDocument::EnumerateAtoms(ScriptGlobalContext* runtime) {
    return DomDocument::EnumerateAtoms(runtime);
}

DomHtmlDocument::~DomHtmlDocument() {
    // The listener was given a pointer to this object and can outlive it on the thread, so it must
    // be told before the memory goes. It is not deleted here.
    if (writer_listener_) writer_listener_->ForgetDocument();
}

// Does nothing unless writing is already open, so callers open or append first. One listener
// serves a whole writing: while one is set, further calls return at once, also for another thread.
// ForgetWriterListener clears the field when the listener goes away.
int DomHtmlDocument::WatchWriter(ScriptThread* writer) {
    if (!writer || !writing_ || writer_listener_) return kStatusOk;
    writer_listener_ = new (std::nothrow) DocumentThreadListener(this);
    if (!writer_listener_) return kStatusOutOfMemory;
    writer->AddListener(writer_listener_);
    return kStatusOk;
}

// Opens the writing when needed, then adds to the text kept so far. If memory runs out, the text
// already there is unchanged and the writing stays open.
int DomHtmlDocument::AppendWriting(const std::u16string& text) {
    if (!writing_) OpenWriting();
    try {
        written_ += text;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

// Closing a writing that is not open does nothing. Otherwise the text goes into a new URL record
// in a fixed order: load state, content type, characters, end of data, and only then the
// navigation that shows it.
int DomHtmlDocument::CloseWriting() {
    if (!writing_) return kStatusOk;
    // Cleared before anything that can fail, so a second close, such as the one at the end of the
    // writing thread, does not show the text again.
    writing_ = false;
    TopLevelDocument* document = PageOf(this);
    DocumentHolder* holder = document ? static_cast<DocumentBase*>(document)->Holder() : nullptr;
    // With nowhere to show the page this is still a success. The text stays in written_ until the
    // next OpenWriting clears it.
    if (!holder || !GlobalUrlManager) return kStatusOk;
    // A record of its own under the page's address: the written page keeps
    // the origin, and no load of the address finds it.
    const UrlHandle& address = document->Url();
    // A page without an address is written under about:blank, as is one whose name cannot be had.
    const char16_t* name = address.IsEmpty() ? u"about:blank" : address.Record()->Name().GetUniName(kUrlNameFull);
    UrlHandle page;
    try {
        const std::u16string copy(name ? name : u"about:blank");
        GlobalUrlManager->LocateUrl(nullptr, copy.c_str(), nullptr, true, page);
        // The content type is set before any characters go in. It has to agree with the data: the
        // units of a u16string are handed over as they are, hence HTML in UTF-16.
        if (page.IsEmpty() || !page.Record()->EnsureLoadState() ||
            page.Record()->LoadState()->SetMimeType("text/html;charset=utf-16") < 0)
            return kStatusOutOfMemory;
        // The byte order mark goes first because "utf-16" alone does not say which byte of a unit
        // comes first.
        std::u16string text = u"\uFEFF" + written_;
        written_.clear();
        page.WriteDocumentChars(text.data(), text.size());
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    // The data is ended before the navigation starts, as no more text will be added to this
    // record.
    page.Record()->LoadState()->FinishDocumentData();
    // An opaque origin is no address's: the written page is told it.
    const DomGlobalContext* runtime = GetDomRuntime();
    if (const unsigned opaque = runtime ? runtime->GetOrigin().opaque : 0; opaque != 0) {
        DomWindowProxy* proxy = WindowProxyOfHolder(holder);
        // Stops before navigating: without the proxy the page could not be told of its opaque
        // origin and would be shown as one of its address.
        if (!proxy) return kStatusOutOfMemory;
        proxy->ExpectWrittenPage(page.Record(), opaque);
    }
    return NavigateHolder(holder, page, address, {});
}

}  // namespace velka
