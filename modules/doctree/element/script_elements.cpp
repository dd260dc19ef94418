#include "doctree/element/script_elements.h"

#include <new>

#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "core/text/ascii.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/attribute_values.h"
#include "doctree/element/loaded_content.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/namespaces/namespace_type.h"
#include "doctree/services/document_hooks.h"
#include "url/loading/content_reader.h"
#include "url/loading/url_load_state.h"
#include "url/records/content_type.h"
#include "url/records/url_handle.h"
#include "url/records/url_record.h"
#include "url/names/url_type.h"

namespace velka {

namespace {

bool PreferenceOn(IntegerPref pref) {
    return !GlobalPreferenceStore || GlobalPreferenceStore->IntegerPrefValue(pref) != 0;
}

bool IsLineBreak(char16_t c) {
    return c == u'\r' || c == u'\n';
}

// The first piece: after leading blanks, a line that begins "<!--" turns
// into spaces.
void BlankOpeningComment(std::u16string& text) {
    std::size_t at = 0;
    while (at < text.size() && IsSpaceTabOrNewline(text[at])) ++at;
    if (text.compare(at, 4, u"<!--") != 0) return;
    for (; at < text.size() && !IsLineBreak(text[at]); ++at) text[at] = u' ';
}

// The last piece: before trailing blanks, a line that ends "-->" is cut
// off at the line break before it, unless "//" comes before the "-->" on
// that line (a script comment the language skips).
void CutClosingComment(std::u16string& text) {
    std::size_t end = text.size();
    while (end > 0 && IsSpaceTabOrNewline(text[end - 1])) --end;
    if (end < 3 || text.compare(end - 3, 3, u"-->") != 0) return;
    std::size_t line = end - 3;
    while (line > 0 && !IsLineBreak(text[line - 1])) --line;
    if (text.substr(line, end - 3 - line).find(u"//") != std::u16string::npos) return;
    text.resize(line > 0 ? line - 1 : 0);
}

const UrlHandle* SourceUrl(const MarkupElement* script) {
    const auto* url = reinterpret_cast<const UrlHandle*>(script->GetAttr(kAttrSrc, kValueUrl, 0, kNsHtml));
    return url && !url->IsEmpty() ? url : nullptr;
}

// A script's source is text whatever type its server gave it (servers
// name scripts in many ways, few of which the viewer table knows): it is
// read decoded, in its own charset when the answer names one, else in the
// page's. 0 or -2.
int ReadAsScriptText(UrlRecord* record, DocumentTree* tree) {
    if (!IsDecodedAsText(record->GetContentType())) record->SetContentType(kContentScript);
    UrlLoadState* state = record->LoadState();
    const char* page_charset = tree->Charset();
    if (!page_charset || !*page_charset) {
        // The page's own reader knows the charset it decodes while the page
        // is read.
        ContentReader* reader = tree->Document() ? tree->Document()->GetContentReader() : nullptr;
        page_charset = reader ? reader->SourceCharset() : nullptr;
    }
    return state && page_charset && *page_charset ? state->SetCharsetHint(page_charset) : kStatusOk;
}

int Finish(MarkupElement* script, DocumentTree* tree) {
    const int status = tree->ScriptTracker()->ScriptFinished(script);
    return status == kStatusOutOfMemory ? ReportBuildFailure(tree) : kScriptDone;
}

}  // namespace

bool IsInertScript(const MarkupElement* script, const DocumentTree* tree) {
    for (const MarkupElement* up = script->ParentElement(); up; up = up->ParentElement()) {
        if (up->IsHtmlType(kTagApplet)) return true;
        if (up->IsHtmlType(kTagNoembed) && PreferenceOn(kPrefPlugins)) return true;
    }
    return tree && tree->IsFrameset() && PreferenceOn(kPrefFrames);
}

void CollectScriptSource(const MarkupElement* script, std::vector<ScriptPiece>& pieces,
                         std::vector<std::u16string>& storage) {
    pieces.clear();
    storage.clear();
    const auto* list = reinterpret_cast<const ContentPieceList*>(
        script->GetAttr(kAttrContentPieces, kValueContentPieces, 0, kNsHtml));
    for (const ListLink* link = list ? list->First() : nullptr; link; link = link->Next()) {
        const auto* piece = static_cast<const ContentPiece*>(link);
        if (piece->Length() > 0) pieces.push_back({piece->Text(), piece->Length()});
    }
    if (pieces.empty() && !SourceUrl(script)) {
        for (const MarkupElement* child = script->FirstChildElement(); child;
             child = child->NextSiblingElement()) {
            const char16_t* text = child->IsTextNode() ? child->Text()
                                   : child->Type() == kElementComment
                                       ? child->GetAttrText(kAttrContent, kNsHtml, false, nullptr)
                                       : nullptr;
            const int length = child->IsTextNode() ? child->TextLength()
                               : text              ? static_cast<int>(std::u16string(text).size())
                                                   : 0;
            if (text && length > 0) pieces.push_back({text, length});
        }
    }
    if (pieces.empty()) return;
    // The first and the last piece as edited copies.
    storage.reserve(2);
    storage.emplace_back(pieces.front().text, static_cast<std::size_t>(pieces.front().length));
    BlankOpeningComment(storage.back());
    pieces.front() = {storage.back().data(), static_cast<int>(storage.back().size())};
    std::u16string& last =
        pieces.size() == 1
            ? storage.back()
            : storage.emplace_back(pieces.back().text, static_cast<std::size_t>(pieces.back().length));
    CutClosingComment(last);
    pieces.back() = {last.data(), static_cast<int>(last.size())};
}

int RunInlineScript(MarkupElement* script, DocumentTree* tree) {
    ScriptLoadTracker* tracker = tree->ScriptTracker();
    const int type =
        tracker->IsScriptingEnabled()
            ? tracker->DetectScriptType(script->GetAttrText(kAttrType, kNsHtml, false, nullptr),
                                        script->GetAttrText(kAttrLanguage, kNsHtml, false, nullptr))
            : ScriptLoadTracker::kTypeNotRunnable;
    if (type == ScriptLoadTracker::kTypeNotRunnable) {
        tree->SetScriptingOff(true);
        return Finish(script, tree);
    }
    if (script->HasAttr(kAttrDeclare, kNsHtml)) return Finish(script, tree);
    tree->SetScriptingOff(false);
    std::vector<ScriptPiece> pieces;
    std::vector<std::u16string> storage;
    std::u16string rewritten;
    try {
        CollectScriptSource(script, pieces, storage);
    } catch (const std::bad_alloc&) {
        return ReportBuildFailure(tree);
    }
    if (pieces.empty()) return Finish(script, tree);
    if (type == ScriptLoadTracker::kTypeVbScript) {
        // The engine runs VBScript only as rewritten by the script side;
        // where it cannot be, the page is read as one without scripting.
        const int status = tracker->WrapVbScriptSource(pieces.data(), static_cast<int>(pieces.size()), rewritten);
        if (status == kStatusOutOfMemory) return ReportBuildFailure(tree);
        if (status < 0) {
            tree->SetScriptingOff(true);
            return Finish(script, tree);
        }
        pieces.assign(1, ScriptPiece{rewritten.data(), static_cast<int>(rewritten.size())});
    }
    const int result = tracker->RunScriptElement(script, pieces.data(), static_cast<int>(pieces.size()),
                                                 type == ScriptLoadTracker::kTypeVbScript);
    if (result == kStatusOutOfMemory) return ReportBuildFailure(tree);
    return tracker->IsWaitingForScript() ? kScriptWait : kScriptDone;
}

bool IsExternalScript(const MarkupElement* script) {
    return SourceUrl(script) != nullptr;
}

int StartScript(MarkupElement* script, DocumentTree* tree, int position) {
    ScriptLoadTracker* tracker = tree->ScriptTracker();
    const bool external = IsExternalScript(script);
    if (tree->ScriptsPaused() && !tracker->IsDocumentOpen()) {
        // Scripts wait until the whole document is there: the element is
        // queued, an external one once its source load has started.
        if (tree->AddPendingScript(script, position, !external) < 0) return kStatusOutOfMemory;
        if (!external) return kScriptDone;
        const int load = StartSourceLoad(script, tree);
        if (load == kStatusOutOfMemory) return load;
        if (load == kResourcePresent) {
            const int ready = tree->OnScriptReady(script);
            return ready < 0 ? ReportBuildFailure(tree) : kScriptDone;
        }
        if (load < 0) {
            const int removed = tree->RemovePendingScript(script);
            if (removed == kStatusOutOfMemory) return ReportBuildFailure(tree);
            return Finish(script, tree);
        }
        return kScriptDone;
    }
    if (int status = tracker->AddScriptElement(script, external, position); status < 0)
        return status == kStatusOutOfMemory ? ReportBuildFailure(tree) : kScriptDone;
    return external ? LoadExternalScript(script, tree) : RunInlineScript(script, tree);
}

int StartSourceLoad(MarkupElement* script, DocumentTree* tree) {
    if (script->HasAttr(kAttrDeclare, kNsHtml)) return kResourceUnavailable;
    const UrlHandle* url = SourceUrl(script);
    DocumentHooks* document = tree->Document();
    const int status =
        url && document ? document->LoadInlineResource(*url, kScriptResource) : kResourceUnavailable;
    if (status == kStatusOutOfMemory) return ReportBuildFailure(tree);
    // Present, or a load that ended without content: processed now.
    if (status == kResourcePresent) return status;
    if (status < 0) return kResourceUnavailable;
    // The document tells the tree when the source has come.
    return tree->AwaitScriptSource(script, *url);
}

int LoadExternalScript(MarkupElement* script, DocumentTree* tree) {
    if (script->HasAttr(kAttrDeclare, kNsHtml)) return kScriptDone;
    const int status = StartSourceLoad(script, tree);
    if (status == kStatusOutOfMemory) return status;
    if (status == kResourcePresent) return ProcessScriptElement(script, tree);
    if (status < 0) return Finish(script, tree);
    return kScriptWait;
}

int ProcessScriptElement(MarkupElement* script, DocumentTree* tree) {
    if (!tree->ScriptTracker()->IsScriptingEnabled()) return Finish(script, tree);
    const UrlHandle* url = SourceUrl(script);
    if (!url) return Finish(script, tree);
    const int type = url->Record()->Name().GetType();
    const int code =
        type == kUrlTypeHttp || type == kUrlTypeHttps ? url->Record()->GetHttpResponseCode() : 200;
    auto* list = reinterpret_cast<ContentPieceList*>(
        script->GetAttr(kAttrContentPieces, kValueContentPieces, 0, kNsHtml));
    if (list) list->DeleteAll();
    // Another answer than 200 or 304, a load that failed on the way, or a
    // source cut off inside its body (the connection closed before its
    // end: half a script is not run) runs the script without source.
    UrlRecord* moved = url->Record()->GetMovedToRecord(true);
    const UrlHandle source = moved ? UrlHandle(moved, nullptr) : *url;
    if ((code == 200 || code == 304) && source.Record()->GetLoadStatus() == kUrlLoaded &&
        !source.Record()->IsContentCut()) {
        if (list && (ReadAsScriptText(source.Record(), tree) == kStatusOutOfMemory ||
                     ReadLoadedContent(*list, source) == kStatusOutOfMemory))
            return ReportBuildFailure(tree);
    }
    return RunInlineScript(script, tree);
}

}  // namespace velka
