/*
 * Adds the properties that single HTML element classes answer themselves: links, images, maps,
 * scripts, titles, the body and root elements, frames and objects. Each GetAtom or PutAtom handles
 * its own names first and hands the others to DomHtmlElement. Scroll positions and view sizes come
 * from the document that shows the element, and only while the element is in that document. Frames
 * and objects reach the window and document inside them through the script environment found by
 * FramedEnvironment, which may be missing.
 */
#include "dom/html/dom_html_special_elements.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "core/status.h"
#include "core/text/uni_string.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/attribute_entry.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "documents/document/top_level_document.h"
#include "dom/collections/dom_collection_filters.h"
#include "dom/environment/document_scripting.h"
#include "dom/object/dom_atoms.h"
#include "dom/object/dom_global_context.h"
#include "dom/object/dom_origin.h"
#include "dom/object/dom_results.h"
#include "dom/window/view_scrolling.h"
#include "render/device/drawing_device.h"
#include "url/names/url_name.h"
#include "url/names/url_type.h"
#include "url/records/url_handle.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

// The default port of http, which hostname leaves out.
constexpr int kHttpPort = 80;

// The cast relies on kValueUrl having asked for the address form of the value, so the key must
// name an attribute that is kept as an address.
const UrlHandle* UrlAttribute(const MarkupElement* element, int key) {
    return reinterpret_cast<const UrlHandle*>(element->GetAttr(key, kValueUrl, 0, element->NamespaceIndex()));
}

// Each byte becomes one UTF-16 unit without decoding, so a multi-byte sequence would stay several
// units.
int ReturnLatin1(HostValue* out, const std::string& text) {
    if (!out) return kGetFound;
    try {
        DomSetReturnText(out, std::u16string(text.begin(), text.end()));
    } catch (const std::bad_alloc&) {
        return kGetNoMemory;
    }
    return kGetFound;
}

// The document a BODY or HTML element shows: the environment's document
// when the element lies in it.
TopLevelDocument* ViewOf(DomHtmlElement* element) {
    DocumentScripting* environment = element->Environment();
    TopLevelDocument* document = environment ? environment->GetDocument() : nullptr;
    return document && element->IsInDocument() ? document : nullptr;
}

// Moves one axis of the view. The value must be a number already, and only exhausted memory counts
// as a failure.
int ScrollView(TopLevelDocument* document, int atom, HostValue* value) {
    if (value->type != kHostNumber) return kPutNeedsNumber;
    const double number = std::trunc(value->payload.number);
    // The range keeps the cast to int defined: -5 gives 0, 12.7 gives 12 and 5e12 gives
    // 1000000000. NaN and the infinities give 0.
    const int position = std::isfinite(number) ? static_cast<int>(std::clamp(number, 0.0, 1e9)) : 0;
    const auto* view = static_cast<const DocumentBase*>(document);
    const bool across = atom == kAtomScrollLeft;
    // The other axis is passed its current position, so setting scrollLeft to 40 in a view at (0,
    // 300) asks for (40, 300).
    const int status =
        DomScrollView(document, across ? position : view->ScrollX(), across ? view->ScrollY() : position);
    return status == kStatusOutOfMemory ? kPutNoMemory : kPutDone;
}

// The script environment of the document a frame, inline frame or object
// shows; null when none.
DocumentScripting* FramedEnvironment(DomHtmlElement* element) {
    MarkupElement* tree_node = element->GetMarkupElement();
    DocumentTree* tree = element->Tree();
    if (!tree_node || !tree) return nullptr;
    ScriptingHooks* hooks = tree_node->IsHtmlType(kTagFrame) ? tree_node->DomGetFrameEnvironment(tree)
                                                             : tree_node->DomGetContentEnvironment(tree);
    // The result is null both when there are no hooks and when they are of another kind, and
    // callers treat the two alike.
    return dynamic_cast<DocumentScripting*>(hooks);
}

int GetFramed(DomHtmlElement* element, int atom, HostValue* out) {
    if (!out) return kGetFound;
    DocumentScripting* environment = FramedEnvironment(element);
    DomObject* answer = nullptr;
    // Names other than contentWindow get the document object, so a frame's document and
    // contentDocument give the same answer. Without an environment the answer is null.
    if (environment) answer = atom == kAtomContentWindow ? environment->GetWindow() : environment->GetDocumentObject();
    DomSetReturnObject(out, answer);
    return kGetFound;
}

}  // namespace

// Answers the parts of an element's href. kGetNotFound tells the caller to go on with the ordinary
// properties, and is given both for other names and for an element without a usable address.
int DomGetUrlPart(MarkupElement* element, int atom, HostValue* out) {
    switch (atom) {
        case kAtomHash:
        case kAtomHost:
        case kAtomHostname:
        case kAtomPathname:
        case kAtomPort:
        case kAtomProtocol:
        case kAtomSearch:
            break;
        default:
            return kGetNotFound;
    }
    const UrlHandle* url = element ? UrlAttribute(element, kAttrHref) : nullptr;
    // The record has to be there because all parts but the hash are read from its name.
    if (!url || url->IsEmpty() || !url->Record()) return kGetNotFound;
    if (!out) return kGetFound;
    const UrlName& name = url->Record()->Name();
    const char* fragment = url->GetFragmentName();
    std::string text;
    try {
        switch (atom) {
            case kAtomHash:
                // A query written inside the fragment is cut off: "top?x=1" gives "#top". An empty
                // or missing fragment gives an empty text without the "#".
                if (fragment && *fragment) text = "#" + std::string(fragment, std::strcspn(fragment, "?"));
                break;
            case kAtomHost:
                text = name.GetHostName() ? name.GetHostName() : "";
                break;
            case kAtomHostname:
                text = name.GetHostName() ? name.GetHostName() : "";
                // A written port of 0 means that there is none to show. With port 8080 the text
                // ends in ":8080", while 80 adds nothing.
                if (name.GetWrittenPort() != 0 && name.GetWrittenPort() != kHttpPort)
                    text += ":" + std::to_string(name.GetWrittenPort());
                break;
            case kAtomPathname: {
                const char* path = name.GetPath() ? name.GetPath() : "";
                // One leading slash is dropped and the query is cut off, so "/a/b.html?x=1" gives
                // "a/b.html".
                if (*path == '/') ++path;
                text.assign(path, std::strcspn(path, "?"));
                break;
            }
            case kAtomPort:
                text = std::to_string(name.GetPort());
                break;
            case kAtomProtocol:
                // The colon belongs to the answer, as in "http:".
                text = std::string(name.GetSchemeName() ? name.GetSchemeName() : "") + ":";
                break;
            default: {
                // The query is looked for in the address first and then in the fragment. With the
                // fragment "top?x=1" and no query before it, search gives "?x=1", the piece that
                // hash leaves out.
                const char* whole = name.GetName(kUrlNameWithoutUser);
                const char* query = whole ? std::strchr(whole, '?') : nullptr;
                if (query) {
                    text = query;
                } else if (const char* in_fragment = fragment ? std::strchr(fragment, '?') : nullptr) {
                    text = in_fragment;
                }
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        return kGetNoMemory;
    } catch (int) {
        // An int thrown while the text is built is reported like exhausted memory, so it doesn't
        // travel on to the caller.
        return kGetNoMemory;
    }
    return ReturnLatin1(out, text);
}

int DomHtmlAnchorElement::GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) {
    if (atom == kAtomText) return GetTextContent(out);
    // The address parts are tried before the ordinary properties, which get their turn when the
    // link has no usable href.
    if (const int found = DomGetUrlPart(GetMarkupElement(), atom, out); found != kGetNotFound) return found;
    return DomHtmlElement::GetAtom(atom, out, origin, runtime);
}

int DomHtmlAnchorElement::PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) {
    if (atom == kAtomText) return ReplaceText(value);
    return DomHtmlElement::PutAtom(atom, value, origin, runtime);
}

int DomHtmlAreaElement::GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) {
    if (const int found = DomGetUrlPart(GetMarkupElement(), atom, out); found != kGetNotFound) return found;
    return DomHtmlElement::GetAtom(atom, out, origin, runtime);
}

int DomHtmlImageElement::GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) {
    MarkupElement* element = GetMarkupElement();
    switch (atom) {
        case kAtomComplete: {
            UrlHandle url;
            if (element) element->GetResourceUrl(url, false);
            // An image counts as complete when it has nothing to load, that is no address or no
            // record, and otherwise once its record is loaded. A missing element leaves the
            // address empty and so gives true.
            DomSetReturnBoolean(out, url.IsEmpty() || !url.Record() || url.Record()->GetLoadStatus() == kUrlLoaded);
            return kGetFound;
        }
        case kAtomLowsrc: {
            UniString text;
            // The returned pointer may lie in the local text object, so the answer has to be built
            // before that object goes out of scope.
            const char16_t* value = element ? element->DomGetAttribute(u"lowsrc", -2, IsXml(), text) : nullptr;
            return ReturnBuiltText(out, value, value ? std::char_traits<char16_t>::length(value) : 0);
        }
        case kAtomWidth:
        case kAtomHeight: {
            // The ordinary answer is taken first and replaced only if it is negative. A width of
            // -50 on an image laid out 320 wide gives 320; without a layout box the -50 stays.
            const int found = DomHtmlElement::GetAtom(atom, out, origin, runtime);
            // A negative size as written shows the laid-out one.
            if (out && found == kGetFound && out->type == kHostNumber && out->payload.number < 0 && element &&
                element->GetLayoutBox() && Tree())
                DomSetReturnNumber(out, element->DomGetLaidOutSize(Tree(), atom == kAtomWidth));
            return found;
        }
        default:
            return DomHtmlElement::GetAtom(atom, out, origin, runtime);
    }
}

int DomHtmlImageElement::PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) {
    if (atom == kAtomComplete) return DomRefuseReadOnlyPut(this, value);
    if (atom != kAtomLowsrc) return DomHtmlElement::PutAtom(atom, value, origin, runtime);
    if (value->type != kHostString) return kPutNeedsString;
    // The value is written as a plain attribute, and a failure other than exhausted memory still
    // counts as done.
    return SetAttribute(u"lowsrc", -2, value->payload.string) == kStatusOutOfMemory ? kPutNoMemory : kPutDone;
}

int DomHtmlMapElement::GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) {
    if (atom == kAtomAreas) return GetCachedCollection(kCachedAreas, kClassAreas, "HTMLCollection", out);
    return DomHtmlElement::GetAtom(atom, out, origin, runtime);
}

int DomHtmlMapElement::PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) {
    if (atom == kAtomAreas) return DomRefuseReadOnlyPut(this, value);
    return DomHtmlElement::PutAtom(atom, value, origin, runtime);
}

int DomHtmlScriptElement::GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) {
    if (atom != kAtomText) return DomHtmlElement::GetAtom(atom, out, origin, runtime);
    // The source of a script from another origin is not the caller's to
    // read.
    const UrlHandle* source = GetMarkupElement() ? UrlAttribute(GetMarkupElement(), kAttrSrc) : nullptr;
    const DomGlobalContext* caller = AsDomRuntime(runtime);
    // The origins are compared only for a script that has a source address and is read from
    // another runtime. Reads from the script's own runtime, and those of inline scripts, go
    // straight to the text.
    if (source && !source->IsEmpty() && runtime != Runtime()) {
        std::u16string host;
        try {
            // A caller that is no DOM runtime has no origin to compare and is refused as well. The
            // host string is declared outside the call because the origin may refer to it during
            // the comparison.
            if (!caller || !IsSameDomOrigin(DomOriginOfUrl(*source, host), caller->GetOrigin())) {
                // A refused read gives an empty text as a normal answer, so the calling script
                // sees no error.
                DomSetReturnString(out, u"");
                return kGetFound;
            }
        } catch (const std::bad_alloc&) {
            return kGetNoMemory;
        }
    }
    return GetTextContent(out);
}

int DomHtmlScriptElement::PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) {
    if (atom != kAtomText) return DomHtmlElement::PutAtom(atom, value, origin, runtime);
    MarkupElement* element = GetMarkupElement();
    // Existing children are replaced as in any other element. The missing element takes this way
    // too, so the code below can rely on having one.
    if (!element || element->FirstChildActual()) return ReplaceText(value);
    // An empty script takes the text as its source.
    if (value->type != kHostString) return kPutNeedsString;
    return element->DomSetTextContent(Tree(), value->payload.string) == kStatusOutOfMemory ? kPutNoMemory
                                                                                           : kPutDone;
}

int DomHtmlTitleElement::GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) {
    if (atom == kAtomText) return GetTextContent(out);
    return DomHtmlElement::GetAtom(atom, out, origin, runtime);
}

int DomHtmlTitleElement::PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) {
    // The new text reaches the window's title through the tree's reaction
    // to a TITLE's changed content.
    if (atom == kAtomText) return ReplaceText(value);
    return DomHtmlElement::PutAtom(atom, value, origin, runtime);
}

int DomHtmlBodyElement::GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) {
    TopLevelDocument* view = ViewOf(this);
    switch (atom) {
        case kAtomScrollLeft:
        case kAtomScrollTop:
            // Without a view the name goes on to the ordinary handling after the switch, unlike
            // the root element below, which answers undefined.
            if (!view) break;
            DomSetReturnNumber(out, atom == kAtomScrollLeft ? view->ScrollX() : view->ScrollY());
            return kGetFound;
        case kAtomClientWidth:
        case kAtomClientHeight: {
            DrawingDevice* device = view ? view->GetDrawingDevice() : nullptr;
            // Client sizes are those of the visible window and not of the body's box, so they need
            // a drawing device; without one the ordinary answer is used.
            if (!device) break;
            DomSetReturnNumber(out, atom == kAtomClientWidth ? device->GetVisibleWidth() : device->GetVisibleHeight());
            return kGetFound;
        }
        case kAtomOffsetWidth:
        case kAtomOffsetHeight: {
            const int found = DomHtmlElement::GetAtom(atom, out, origin, runtime);
            DrawingDevice* device = view ? view->GetDrawingDevice() : nullptr;
            // The body is at least as large as the view window.
            if (out && found == kGetFound && device && out->type == kHostNumber) {
                const int least = atom == kAtomOffsetWidth ? device->GetVisibleWidth() : device->GetVisibleHeight();
                // In a window 800 wide, a body laid out 300 wide gives 800 and one laid out 1200
                // wide gives 1200.
                DomSetReturnNumber(out, std::max(out->payload.number, static_cast<double>(least)));
            }
            return found;
        }
        // The margins are read as the body's offsets. Only reads are mapped this way; PutAtom
        // hands the margin names on unchanged.
        case kAtomLeftMargin:
            return DomHtmlElement::GetAtom(kAtomOffsetLeft, out, origin, runtime);
        case kAtomTopMargin:
            return DomHtmlElement::GetAtom(kAtomOffsetTop, out, origin, runtime);
        default:
            break;
    }
    return DomHtmlElement::GetAtom(atom, out, origin, runtime);
}

int DomHtmlBodyElement::PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) {
    TopLevelDocument* view = ViewOf(this);
    // Without a view the put goes to the ordinary handling, as the read does.
    if ((atom == kAtomScrollLeft || atom == kAtomScrollTop) && view) return ScrollView(view, atom, value);
    return DomHtmlElement::PutAtom(atom, value, origin, runtime);
}

int DomHtmlRootElement::GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) {
    // On the root element the two scroll names are settled here in each case and don't reach
    // DomHtmlElement, even when no view shows the element.
    if (atom != kAtomScrollLeft && atom != kAtomScrollTop) return DomHtmlElement::GetAtom(atom, out, origin, runtime);
    TopLevelDocument* view = ViewOf(this);
    if (!out) return kGetFound;
    if (!view) {
        *out = HostValue::Undefined();
        return kGetFound;
    }
    DomSetReturnNumber(out, atom == kAtomScrollLeft ? view->ScrollX() : view->ScrollY());
    return kGetFound;
}

int DomHtmlRootElement::PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) {
    if (atom != kAtomScrollLeft && atom != kAtomScrollTop) return DomHtmlElement::PutAtom(atom, value, origin, runtime);
    TopLevelDocument* view = ViewOf(this);
    // Without a view the put is dropped and still reported as done, whatever the value's type.
    return view ? ScrollView(view, atom, value) : kPutDone;
}

// A null value marks a read. Only reads of the two content names pass here; puts, and the names
// document and location, take the ordinary check.
int DomHtmlFrameElement::SecurityCheckAtom(int atom, HostValue* value, ScriptGlobalContext* runtime) {
    // The framed document and window apply their own checks.
    if (!value && (atom == kAtomContentDocument || atom == kAtomContentWindow)) return 1;
    return DomHtmlElement::SecurityCheckAtom(atom, value, runtime);
}

int DomHtmlFrameElement::GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) {
    switch (atom) {
        case kAtomContentDocument:
        case kAtomDocument:
        case kAtomContentWindow:
            return GetFramed(this, atom, out);
        case kAtomLocation: {
            DocumentScripting* environment = FramedEnvironment(this);
            DomObject* window = environment ? environment->GetWindow() : nullptr;
            // Without a framed window the name is reported as not found, and the ordinary
            // properties are not asked.
            if (!window) return kGetNotFound;
            // The read is passed to the framed window as its own location property, with the
            // caller's runtime, so the window decides what this caller gets.
            return window->GetName(u"location", out, origin, runtime);
        }
        default:
            return DomHtmlElement::GetAtom(atom, out, origin, runtime);
    }
}

int DomHtmlFrameElement::PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) {
    switch (atom) {
        case kAtomContentDocument:
        case kAtomDocument:
        case kAtomContentWindow:
            return DomRefuseReadOnlyPut(this, value);
        case kAtomLocation: {
            DocumentScripting* environment = FramedEnvironment(this);
            // With a window the put becomes one to its location, and the window deals with the
            // value's type. The string test below matters only for the other case.
            if (DomObject* window = environment ? environment->GetWindow() : nullptr)
                return window->PutName(u"location", value, origin, runtime);
            // A frame without window loads the address as its source.
            if (value->type != kHostString) return kPutNeedsString;
            MarkupElement* element = GetMarkupElement();
            if (!element) return kPutDone;
            return element->DomSetReflectedAttribute(Tree(), kAttrSrc, value->payload.string) == kStatusOutOfMemory
                       ? kPutNoMemory
                       : kPutDone;
        }
        default:
            return DomHtmlElement::PutAtom(atom, value, origin, runtime);
    }
}

// An object element answers the two content names like a frame, but has no document or location of
// its own here.
int DomHtmlObjectElement::GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) {
    switch (atom) {
        case kAtomContentDocument:
        case kAtomContentWindow:
            return GetFramed(this, atom, out);
        case kAtomForm: {
            // The search starts at the parent and climbs to the nearest enclosing FORM. Without
            // one it ends in null, which is passed on as the result.
            MarkupElement* form = GetMarkupElement() ? GetMarkupElement()->ParentActual() : nullptr;
            while (form && !form->IsHtmlType(kTagForm)) form = form->ParentActual();
            return SetElementResult(out, form);
        }
        default:
            return DomHtmlElement::GetAtom(atom, out, origin, runtime);
    }
}

int DomHtmlObjectElement::PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) {
    // Puts to these names are dropped and reported as done, where a frame hands its read-only
    // names to DomRefuseReadOnlyPut.
    if (atom == kAtomContentDocument || atom == kAtomContentWindow || atom == kAtomForm) return kPutDone;
    return DomHtmlElement::PutAtom(atom, value, origin, runtime);
}

}  // namespace velka
