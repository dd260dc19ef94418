/*
 * Answers what scripts ask about the browser and the screen. The navigator draws its names from
 * the preferences, its User-Agent from the network's settings for the document's address, and its
 * language, cookie and platform values from global state, while the screen passes on device
 * queries. The MIME type and plug-in lists are made on first read and then kept on the navigator's
 * engine object, so later reads find the same ones. Objects made here pass through BindMade, which
 * settles who deletes them on failure.
 */
#include "dom/companions/dom_navigator.h"

#include <new>
#include <string_view>

#include "core/language/language_table.h"
#include "core/prefs/network_prefs.h"
#include "core/prefs/preference_store.h"
#include "core/prefs/string_pref_table.h"
#include "core/status.h"
#include "core/text/width_conversion.h"
#include "documents/document/top_level_document.h"
#include "dom/environment/document_scripting.h"
#include "dom/object/dom_atoms.h"
#include "dom/object/dom_global_context.h"
#include "dom/object/dom_results.h"
#include "dom/window/dom_window.h"
#include "ecmascript/embedding/context_interface.h"
#include "network/headers/user_agent_info.h"
#include "render/device/screen_queries.h"
#include "url/loading/loading_information.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_record.h"
#include "url/viewers/viewer.h"
#include "url/viewers/viewer_list.h"

namespace velka {

namespace {

// Engine indexes where the navigator keeps its lists.
constexpr uint32_t kMimeTypesIndex = 38;
// Must differ from the MIME types' index, or GetList would hand out one list in place of the
// other.
constexpr uint32_t kPluginsIndex = 54;
// The longest User-Agent text scripts read.
constexpr int kLongestUserAgent = 1024;

// Falls back to the table's default both when there is no preference store and when the store has
// no text for the preference.
const char16_t* PrefText(StringPref pref) {
    const char16_t* text = GlobalPreferenceStore ? GlobalPreferenceStore->GetStringPrefText(pref) : nullptr;
    return text ? text : kStringPrefTable[pref].default_text;
}

// Serves the objects here that have no prototype of their own: MIME types, their list and the
// screen. A null answer makes BindMade fail.
ScriptObject* ObjectPrototype(DomGlobalContext* runtime) {
    return runtime && runtime->global_object ? EsGetStandardPrototype(runtime->global_object, kObjectPrototype)
                                             : nullptr;
}

// Binds a made object with the prototype; 0, or -2 (the object deleted).
template <typename Object>
int BindMade(Object* made, DomGlobalContext* runtime, ScriptObject* prototype, const char* class_name,
             Object*& out) {
    out = nullptr;
    // Checking for null here lets callers pass the result of a nothrow new straight in.
    if (!made) return kStatusOutOfMemory;
    if (!prototype || made->Bind(runtime, prototype, class_name, false) < 0) {
        // An object that already has an engine object is left alone even though binding failed;
        // without one nothing else refers to it, so it is deleted.
        if (!made->EngineObject()) delete made;
        return kStatusOutOfMemory;
    }
    out = made;
    return kStatusOk;
}

// One viewer of the viewer list as a MIME type: its description, suffixes
// and type, which cannot be assigned.
class DomMimeType : public DomObject {
public:
    // The texts are copied, so the script's object does not depend on the viewer staying in the
    // list. A viewer without extra text gets an empty description.
    explicit DomMimeType(const Viewer& viewer)
        : description_(viewer.extra_text ? *viewer.extra_text : std::u16string()),
          suffixes_(viewer.extensions),
          type_(viewer.mime_type) {}

    int GetAtom(int atom, HostValue* out, ScriptObject*, ScriptGlobalContext*) override {
        switch (atom) {
            case kAtomDescription:
                DomSetReturnString(out, description_.c_str());
                return kGetFound;
            case kAtomSuffixes:
                DomSetReturnString(out, suffixes_.c_str());
                return kGetFound;
            case kAtomType:
                DomSetReturnString(out, type_.c_str());
                return kGetFound;
            case kAtomEnabledPlugin:
                // PutAtom calls this method with a null out, so a direct write has to be guarded.
                if (out) *out = HostValue::Null();
                return kGetFound;
            default:
                return kGetNotFound;
        }
    }
    int PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) override {
        // Asking GetAtom with a null out keeps the set of read-only names in one place: a property
        // added there is refused here as well, and unknown names stay unhandled.
        if (GetAtom(atom, nullptr, origin, runtime) != kGetFound) return kPutNotHandled;
        return DomRefuseReadOnlyPut(this, value);
    }

private:
    std::u16string description_;
    std::u16string suffixes_;
    std::u16string type_;
};

// A new MIME type of the viewer; a get result.
int MimeTypeResult(DomObject* list, const Viewer* viewer, HostValue* out) {
    if (!viewer) return kGetNotFound;
    // A question about existence is answered before any object is made.
    if (!out) return kGetFound;
    DomGlobalContext* runtime = list->GetDomRuntime();
    DomMimeType* made = nullptr;
    // The nothrow new covers only the object's own memory. Copying the viewer's texts in the
    // constructor can still throw bad_alloc, which is caught here. Every read makes a fresh
    // object, so two reads of one index give scripts two different objects.
    try {
        if (BindMade(new (std::nothrow) DomMimeType(*viewer), runtime, ObjectPrototype(runtime), "MimeType", made) <
            0)
            return kGetNoMemory;
    } catch (const std::bad_alloc&) {
        return kGetNoMemory;
    }
    DomSetReturnObject(out, made);
    return kGetFound;
}

// Without a viewer list the count is 0, which also keeps the index check and the loops below from
// reaching through the null list.
int ViewerCount() {
    return GlobalViewerList ? GlobalViewerList->GetItemCount() : 0;
}

// The MIME types of the viewer list, by index and by type.
class DomMimeTypes : public DomObject {
public:
    int GetAtom(int atom, HostValue* out, ScriptObject*, ScriptGlobalContext*) override {
        if (atom != kAtomLength) return kGetNotFound;
        DomSetReturnNumber(out, ViewerCount());
        return kGetFound;
    }
    int GetIndex(uint32_t index, HostValue* out, ScriptObject*, ScriptGlobalContext*) override {
        // With an empty or absent list every index is refused here, before the list is used.
        if (index >= static_cast<uint32_t>(ViewerCount())) return kGetNotFound;
        return MimeTypeResult(this, GlobalViewerList->GetViewerAt(static_cast<int>(index)), out);
    }
    int GetName(const char16_t* name, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override {
        for (int i = 0; i < ViewerCount(); ++i) {
            const Viewer* viewer = GlobalViewerList->GetViewerAt(i);
            // Viewers that act through a plug-in are passed over by name, though an index still
            // reaches them. The first match wins, and a name without one goes on to the base
            // class.
            if (viewer && viewer->action != Viewer::kActionPlugin && viewer->mime_type == name)
                return MimeTypeResult(this, viewer, out);
        }
        return DomObject::GetName(name, out, origin, runtime);
    }
    int GetIndexCount(uint32_t* count, ScriptGlobalContext*) override {
        *count = static_cast<uint32_t>(ViewerCount());
        return kStatusOk;
    }
};

// The plug-ins: none is installed, so the list is empty.
class DomPluginArray : public DomObject {
public:
    int GetAtom(int atom, HostValue* out, ScriptObject*, ScriptGlobalContext*) override {
        if (atom != kAtomLength) return kGetNotFound;
        DomSetReturnNumber(out, 0);
        return kGetFound;
    }
    int GetIndexCount(uint32_t* count, ScriptGlobalContext*) override {
        *count = 0;
        for (int i = 0; i < ViewerCount(); ++i) {
            const Viewer* viewer = GlobalViewerList->GetViewerAt(i);
            if (viewer) *count += static_cast<uint32_t>(viewer->installed_plugins.size());
        }
        return kStatusOk;
    }
};

// Ignores receiver and arguments, so it can serve both navigator methods that answer no.
unsigned AnswerFalse(DomObject*, HostValue*, int32_t, HostValue* result, ScriptGlobalContext*) {
    DomSetReturnBoolean(result, false);
    return kCallValue;
}

unsigned DoNothing(DomObject*, HostValue*, int32_t, HostValue* result, ScriptGlobalContext*) {
    *result = HostValue::Undefined();
    return kCallValue;
}

// The User-Agent text the network sends for the document's address.
std::string UserAgentFor(TopLevelDocument* document) {
    if (!GlobalUserAgentInfo) return {};
    // A document without an address is treated like no document: mode 0 and the global version
    // code are used.
    UrlRecord* record = document && !document->Url().IsEmpty() ? document->Url().Record() : nullptr;
    const int mode = record ? record->GetUserAgentMode() : 0;
    UrlLoadState* state = record ? record->LoadState() : nullptr;
    // The version stored with the address's load state comes first, so the text fits how that
    // address was loaded even if the global setting has changed since.
    const int version =
        state && state->Info() ? state->Info()->GetUserAgentVersion() : GlobalUserAgentInfo->VersionCode();
    // The buffer is one character longer than the limit passed on, which leaves room for a
    // terminator.
    std::string text(kLongestUserAgent + 1, '\0');
    const int length = GlobalUserAgentInfo->GetUserAgentString(text.data(), kLongestUserAgent, mode, version);
    // Cuts the buffer to the length reported; zero or a negative answer gives an empty text.
    text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    return text;
}

}  // namespace

std::string UserAgentVersionPart(const std::string& user_agent) {
    const std::size_t slash = user_agent.find('/');
    if (slash == std::string::npos) return {};
    const std::size_t close = user_agent.find(')', slash);
    // With the slash at 4 and the parenthesis at 14 the count is 10, which takes in the
    // parenthesis itself.
    return user_agent.substr(slash + 1, close == std::string::npos ? std::string::npos : close - slash);
}

int DomNavigator::Create(DomWindow* window, DomNavigator*& out) {
    DomGlobalContext* runtime = window->GetDomRuntime();
    return BindMade(new (std::nothrow) DomNavigator(window), runtime,
                    runtime ? runtime->GetPrototype(kProtoNavigator) : nullptr, "Navigator", out);
}

// Looks for the list at its engine index and makes it only if nothing is there, so a script that
// reads the property twice gets the same object and keeps what it set on it.
int DomNavigator::GetList(bool plugins, HostValue* out) {
    const uint32_t index = plugins ? kPluginsIndex : kMimeTypesIndex;
    HostValue found;
    if (GetEngineIndex(index, &found) == kPropertyFound && found.type == kHostObject) {
        if (out) *out = found;
        return kGetFound;
    }
    // The property exists whether or not its list has been made, so a mere question does not make
    // one.
    if (!out) return kGetFound;
    DomGlobalContext* runtime = GetDomRuntime();
    DomObject* list = nullptr;
    int status = kStatusOk;
    if (plugins) {
        DomPluginArray* made = nullptr;
        status = BindMade(new (std::nothrow) DomPluginArray, runtime,
                          runtime ? runtime->GetPrototype(kProtoPluginArray) : nullptr, "PluginArray", made);
        list = made;
    } else {
        DomMimeTypes* made = nullptr;
        status = BindMade(new (std::nothrow) DomMimeTypes, runtime, ObjectPrototype(runtime), "MimeTypes", made);
        list = made;
    }
    // The status is tested first because list is null after a failed bind. If storing fails, the
    // list is already bound and is not deleted here.
    if (status < 0 || PutEngineIndexObject(index, list->EngineObject()) == IndexPutAnswer::kNoMemory)
        return kGetNoMemory;
    DomSetReturnObject(out, list);
    return kGetFound;
}

// The document may be null, as when the window has no environment; the branches that use it check
// for that.
int DomNavigator::GetAtom(int atom, HostValue* out, ScriptObject*, ScriptGlobalContext*) {
    DocumentScripting* environment = window_->Environment();
    TopLevelDocument* document = environment ? environment->GetDocument() : nullptr;
    switch (atom) {
        case kAtomAppCodeName:
            DomSetReturnString(out, PrefText(kPrefJavaScriptAppCodeName));
            return kGetFound;
        case kAtomAppMinorVersion:
            DomSetReturnString(out, u"");
            return kGetFound;
        case kAtomAppName: {
            // The name follows the User-Agent mode of the document's address, so two pages can
            // read different names. Without a document or address, mode 0 decides.
            const int mode = document && !document->Url().IsEmpty() ? document->Url().Record()->GetUserAgentMode() : 0;
            DomSetReturnString(out, PrefText(mode == UserAgentInfo::kOwnName ? kPrefJavaScriptVelkaAppName
                                               : mode == UserAgentInfo::kMsie  ? kPrefJavaScriptIeAppName
                                                                               : kPrefJavaScriptAppName));
            return kGetFound;
        }
        case kAtomAppVersion:
        case kAtomUserAgent:
            // Building the User-Agent text is skipped when only the property's existence is asked.
            if (!out) return kGetFound;
            try {
                const std::string text = UserAgentFor(document);
                DomSetReturnText(out, WidenedString(atom == kAtomUserAgent ? text : UserAgentVersionPart(text)));
            } catch (const std::bad_alloc&) {
                return kGetNoMemory;
            }
            return kGetFound;
        case kAtomBrowserLanguage:
        case kAtomLanguage:
        case kAtomUserLanguage:
            DomSetReturnString(out, GlobalLanguageTable ? GlobalLanguageTable->GetLanguage() : u"");
            return kGetFound;
        case kAtomCookieEnabled:
            // Without a preference store cookies count as enabled.
            DomSetReturnBoolean(out, !GlobalPreferenceStore || GlobalPreferenceStore->GetNetworkPrefs().enable_cookies != 0);
            return kGetFound;
        case kAtomPlatform:
            DomSetReturnString(out, GetSystemName());
            return kGetFound;
        case kAtomPlugins:
        case kAtomMimeTypes:
            return GetList(atom == kAtomPlugins, out);
        default:
            return kGetNotFound;
    }
}

// The window serves only to find the runtime; the screen keeps no link to it.
int DomScreen::Create(DomWindow* window, DomScreen*& out) {
    DomGlobalContext* runtime = window->GetDomRuntime();
    return BindMade(new (std::nothrow) DomScreen, runtime, ObjectPrototype(runtime), "Screen", out);
}

int DomScreen::GetAtom(int atom, HostValue* out, ScriptObject*, ScriptGlobalContext*) {
    switch (atom) {
        case kAtomAvailHeight:
            DomSetReturnNumber(out, GetScreenHeight());
            return kGetFound;
        case kAtomAvailWidth:
            DomSetReturnNumber(out, GetScreenWidth());
            return kGetFound;
        case kAtomHeight:
            DomSetReturnNumber(out, QueryScreenHeight());
            return kGetFound;
        case kAtomWidth:
            DomSetReturnNumber(out, QueryScreenWidth());
            return kGetFound;
        case kAtomPixelDepth:
            DomSetReturnNumber(out, GetScreenBitsPerPixel());
            return kGetFound;
        case kAtomColorDepth: {
            const int depth = GetScreenColorDepth();
            // A depth of zero or less is given to scripts as undefined rather than as a number.
            // The null check on out is needed because PutAtom below asks without one.
            if (depth > 0) {
                DomSetReturnNumber(out, depth);
            } else if (out) {
                *out = HostValue::Undefined();
            }
            return kGetFound;
        }
        default:
            return kGetNotFound;
    }
}

int DomScreen::PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) {
    // Any property GetAtom knows is refused as read-only, and other names are left unhandled.
    if (GetAtom(atom, nullptr, origin, runtime) != kGetFound) return kPutNotHandled;
    return DomRefuseReadOnlyPut(this, value);
}

// Both methods share one function since their answer is the same; the row of nulls ends the table.
const DomMethodRow kNavigatorMethods[] = {
    {AnswerFalse, "javaEnabled", ""},
    {AnswerFalse, "taintEnabled", ""},
    {nullptr, nullptr, nullptr},
};

// Calling refresh leaves the kept plug-in list as it is and returns undefined.
const DomMethodRow kPluginArrayMethods[] = {
    {DoNothing, "refresh", ""},
    {nullptr, nullptr, nullptr},
};

}  // namespace velka
