/*
 * Turns the decoded text of one document into its element tree, slice by slice, as HTML, XML or a
 * plain-text page. ProcessData takes a use on the URL record, has StartDocument build the root and
 * choose the parser, and then parses the slices that follow. The tree's insertion element marks an
 * open document, and setting it to null ends parsing. Text written by scripts is read before the
 * page text still waiting, and a document ends only when its text is read and its scripts are
 * done, or on an error. At the end a report may be appended, and FinishReflow gives the URL use
 * back.
 */
#include "doctree/document/parser_driver.h"

#include <strings.h>

#include <new>
#include <string>

#include "core/language/language_table.h"
#include "core/memory/memory_manager.h"
#include "core/messages/window_port.h"
#include "core/status.h"
#include "core/text/ascii.h"
#include "core/text/uni_string.h"
#include "doctree/builder/html_tree_builder.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/namespaces/namespace_type.h"
#include "doctree/services/document_hooks.h"
#include "doctree/services/layout_box_queries.h"
#include "doctree/services/wml_holder_port.h"
#include "doctree/tokenizer/token_pushback.h"
#include "doctree/wml/wml_context.h"
#include "doctree/xml/xml_text_buffer.h"
#include "doctree/xml/xml_tree_builder.h"
#include "encodings/input/encoding_settings.h"
#include "url/loading/content_reader.h"
#include "url/records/content_type.h"
#include "url/records/url_handle.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_record.h"
#include "url/loading/window_encoding.h"

namespace velka {

namespace {

// The heading of the report appended to a document whose loading stopped
// (language string 20081).
constexpr int kStringLoadingStopped = 20081;
// The depth of the BODY below the root, where the report is parsed.
constexpr int kBodyDepth = 2;
// The report of malformed XML: its heading (language string 13046) and the
// texts of expat's errors (language string 25000 + code for codes 1 to 22,
// code 6 showing 25005's, language string 25000 for the rest), line and
// column (language string 25023 and language string 25024).
constexpr int kStringXmlError = 13046;
constexpr int kStringXmlErrorBase = 25000;
constexpr int kStringLine = 25023;
constexpr int kStringColumn = 25024;
// Counted in UTF-16 units and applied before escaping, so the cut never falls inside an entity
// such as "&lt;" and the finished markup can be longer.
constexpr std::size_t kMaxXmlHeading = 127;
// The MIME type that makes a document mobile-profile before it is parsed.
constexpr char kMobileXhtmlType[] = "APPLICATION/VND.WAP.XHTML+XML";

// Returned by reference so that GetShared can fill it in. While it is null, IsDummy is false for
// every real driver.
ParserDriver*& DummyDriver() {
    static ParserDriver* dummy = nullptr;
    return dummy;
}

bool IsShownAsPlainText(int content_type) {
    return content_type == kContentText || content_type == kContentScript || content_type == kContentCss;
}

int XmlErrorString(int code) {
    if (code == 6) return kStringXmlErrorBase + 5;
    return code >= 1 && code <= 22 ? kStringXmlErrorBase + code : kStringXmlErrorBase;
}

// The table reports failure by throwing an int status. It is caught here, so a report is still
// built, with an empty string where the text would have been.
std::u16string LanguageString(int id) {
    UniString text;
    try {
        if (GlobalLanguageTable) GlobalLanguageTable->GetString(id, text);
    } catch (int status) {
        MemoryManager::ReportStatus(status);
    }
    return text.Text() ? std::u16string(text.Text(), static_cast<std::size_t>(text.Length())) : std::u16string();
}

// The text a report's heading is formatted into: the XML front end's shared
// buffer, or the caller's own while the core is not started.
std::u16string& HeadingBuffer(std::u16string& own) {
    // The shared buffer keeps the text of its last use, so each report assigns its heading first
    // and appends only afterwards.
    std::u16string* shared = XmlTextBuffer::Get();
    return shared ? *shared : own;
}

// Makes the current memory pool the driver's for a parse step and puts the
// previous one back when the step ends.
class CurrentPoolScope {
public:
    explicit CurrentPoolScope(MemoryPool* pool)
        : previous_(GlobalMemoryManager ? GlobalMemoryManager->SetCurrentPool(pool) : nullptr) {}
    ~CurrentPoolScope() {
        if (GlobalMemoryManager) GlobalMemoryManager->SetCurrentPool(previous_);
    }
    // A copy would put the previous pool back a second time, perhaps in the middle of another
    // step.
    CurrentPoolScope(const CurrentPoolScope&) = delete;
    CurrentPoolScope& operator=(const CurrentPoolScope&) = delete;

private:
    MemoryPool* previous_;
};

// The result is parsed as HTML by AppendReport, so the text must not open tags or entities of its
// own: "a<b" becomes "a&lt;b". Quotes are left alone, which makes this fit for element content but
// not for attribute values.
void AppendEscaped(std::u16string& out, const char16_t* text, int length) {
    for (int i = 0; i < length; ++i) {
        switch (text[i]) {
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        case u'&': out += u"&amp;"; break;
        default: out += text[i]; break;
        }
    }
}

// Null equals nothing, not even null, so an element without the attribute is never a match. The
// loop stops at the first difference or at the end of a; the last comparison then holds only if
// both texts ended together: "ab" against "abc" compares the terminator with "c" and fails.
bool TextEquals(const char16_t* a, const char16_t* b) {
    if (!a || !b) return false;
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

// The id attribute counts on any element, but name counts only on A and MAP, the targets of links
// and image maps. Text nodes and the root are passed over before an attribute is asked for.
bool MatchesId(const MarkupElement* element, const char16_t* text) {
    if (element->IsTextNode() || element->Type() == kElementRoot) return false;
    if (TextEquals(element->GetAttrText(kAttrId, kNsHtml, false, nullptr), text)) return true;
    return (element->IsHtmlType(kTagA) || element->IsHtmlType(kTagMap)) &&
           TextEquals(element->GetAttrText(kAttrName, kNsHtml, false, nullptr), text);
}

}  // namespace

ParserDriver::ParserDriver(DocumentHooks* document) : document_(document) {
    tree_.SetParserDriver(this);
    tree_.SetDocument(document);
}

// The order matters: the XML builder was created on the tree and goes first, the URL use is given
// back while the tree still knows the document URL, and the elements go last, while tree_ is still
// alive to clean them.
ParserDriver::~ParserDriver() {
    delete xml_;
    if (holds_url_use_) GiveBackUrlUse();
    CleanRootSubtree();
}

// When the driver cannot be allocated the caller gets the shared dummy and a good status; the
// dummy's ProcessData and ParseMore do nothing. When Init fails the driver is released, out
// becomes null and the status is passed on.
int ParserDriver::Create(DocumentHooks* document, ParserDriver*& out) {
    out = new (std::nothrow) ParserDriver(document);
    if (!out) {
        GetShared(1, out);
        return kStatusOk;
    }
    const int status = out->Init();
    if (status < 0) Release(out);
    return status;
}

// Creates the dummy once and adds a reference for each caller. A flag of 0 gives null, and so does
// a failed allocation of the dummy.
void ParserDriver::GetShared(int flag, ParserDriver*& out) {
    out = nullptr;
    if (!flag) return;
    ParserDriver*& dummy = DummyDriver();
    if (!dummy) dummy = new (std::nothrow) ParserDriver();
    if (dummy) dummy->AddReference();
    out = dummy;
}

// The caller's pointer is cleared in any case. The dummy is not deleted even when its count
// reaches zero, since DummyDriver would go on handing out the dead pointer.
void ParserDriver::Release(ParserDriver*& driver) {
    if (!driver) return;
    if (--driver->reference_count_ <= 0 && !driver->IsDummy()) delete driver;
    driver = nullptr;
}

bool ParserDriver::IsDummy() const {
    return this == DummyDriver();
}

// Goes from the general to the particular: the system charset, the encoding forced in the window,
// then the charset the content reader already knows. Only the last step can make Init fail.
int ParserDriver::Init() {
    tree_.ApplyCharsetClass(SystemCharset());
    WindowPort* window = document_ ? document_->GetWindow() : nullptr;
    if (window) tree_.ApplyCharsetClass(WindowForcedEncoding(window));
    ContentReader* reader = document_ ? document_->GetContentReader() : nullptr;
    if (reader && reader->SourceCharset()) return tree_.SetCharset(reader->SourceCharset());
    return kStatusOk;
}

// Runs when the tree has no root yet. On failure ProcessData treats the slice as the last one, so
// the document ends instead of waiting for more text.
int ParserDriver::StartDocument(const UrlHandle& url) {
    // The pushback is global: tokens left in it by another document would otherwise be read into
    // this one.
    GlobalTokenPushback.Clear();
    const UrlLoadState* state = url.Record()->LoadState();
    if (state && state->MimeType() && strcasecmp(state->MimeType(), kMobileXhtmlType) == 0)
        tree_.SetMobileProfileMode(1);
    const int content_type = url.Record()->GetContentType();
    // A generated page is parsed as HTML whatever content type its URL has.
    if (IsParsedAsXml(content_type) && !tree_.IsGeneratedPage()) {
        // Kept apart from xml_, which is deleted when XML parsing ends; AppendStoppedReport still
        // needs to know the kind of document after that.
        xml_chosen_ = true;
        tree_.SetXml(true);
        tree_.SetMatchMode(1);
        tree_.SetContentType(content_type);
        tree_.SetWml(content_type == kContentWml);
        if (tree_.IsWml()) {
            tree_.SetMobileProfileMode(1);
            VELKA_RETURN_IF_FAILED(PrepareWmlContext());
        }
        if (XmlTreeBuilder::Create(&tree_, tree_.IsWml(), xml_) < 0) return ReportBuildFailure(&tree_);
    }
    // A base URL set earlier is kept, while the document URL is set in any case.
    if (!tree_.BaseUrl()) tree_.SetBaseUrl(url);
    tree_.SetDocumentUrl(url);
    if (tree_.ErrorState()) return kStatusOutOfMemory;
    auto* root = new (std::nothrow) MarkupElement;
    if (!root) return ReportBuildFailure(&tree_);
    if (root->Construct(&tree_, kNsHtml, kElementRoot, nullptr, 0) < 0) {
        // The root is not in the tree yet, so CleanRootSubtree would not find it and it must be
        // deleted here.
        DeleteElementSubtree(root);
        return kStatusOutOfMemory;
    }
    tree_.SetRootElement(root);
    // The root as insertion element opens the document: the HTML parser and ParseMore both start
    // from it.
    tree_.SetInsertionElement(root);
    plain_text_ = IsShownAsPlainText(content_type) && !tree_.IsGeneratedPage();
    if (plain_text_ && BuildPlainTextPage() < 0) {
        // Removes the part of the page already built, so no half-made plain-text page stays
        // behind.
        CleanRootSubtree();
        return ReportBuildFailure(&tree_);
    }
    return kStatusOk;
}

// Builds HTML, BODY and PRE, each inside the one before, and leaves PRE as insertion element.
// InsertPlainText can then add text nodes there without running the tokenizer, so markup in the
// text is shown as it is.
int ParserDriver::BuildPlainTextPage() {
    MarkupElement* parent = tree_.GetRootElement();
    for (int type : {kTagHtml, kTagBody, kTagPre}) {
        auto* element = new (std::nothrow) MarkupElement;
        if (!element) return kStatusOutOfMemory;
        if (element->Construct(&tree_, kNsHtml, type, nullptr, 0) < 0 ||
            tree_.InsertParsedNode(parent, element) != 0) {
            // The insertion may fail after the element was linked in. With a parent it belongs to
            // the tree and goes with the root; deleting it here as well would free it twice.
            if (!element->Parent()) DeleteElementSubtree(element);
            return kStatusOutOfMemory;
        }
        parent = element;
    }
    tree_.SetInsertionElement(parent);
    return kStatusOk;
}

// Cuts the text into nodes of at most kMaxTextLength units: a text of twice the limit plus 5 gives
// three nodes, the last with 5 units. Marking the body content as seen lets GetLoadState answer 1
// while text is still arriving.
int ParserDriver::InsertPlainText(const char16_t* text, int count) {
    tree_.SetBodyContentSeen();
    while (count > 0) {
        const int piece = count > MarkupElement::kMaxTextLength ? MarkupElement::kMaxTextLength : count;
        auto* node = new (std::nothrow) MarkupElement;
        if (!node) return ReportBuildFailure(&tree_);
        if (node->ConstructTextEx(&tree_, text, piece, true, false, false) < 0 ||
            tree_.InsertParsedNode(tree_.InsertionElement(), node) < 0) {
            DeleteElementSubtree(node);
            return ReportBuildFailure(&tree_);
        }
        text += piece;
        count -= piece;
    }
    return kStatusOk;
}

// Answers the units read, taken from how far the builder moved the slice's cursor. Out of memory
// shows only in the tree's error state. more_text_wanted is set here but not cleared; ProcessData
// clears it for each slice.
int ParserDriver::ParseHtmlText(const char16_t* text, int count, bool more_to_come, bool& more_text_wanted) {
    SourceSlice slice{text, text + count, more_to_come};
    const int result = ParseHtmlContent(tree_.GetRootElement(), &tree_, slice, 0, false, tree_.InsertionElement());
    if (result == kBuilderSuspended) more_text_wanted = true;
    if (result == kBuilderOutOfMemory) ReportBuildFailure(&tree_);
    return static_cast<int>(slice.cursor - text);
}

// True tells ParseHtmlSlice to go round again, false to stop. consumed counts page text only and
// grows here just when the rest of the page text is handed to the tracker.
bool ParserDriver::ParseWrittenText(const char16_t* rest, int rest_count, bool more_to_come, int& consumed) {
    ScriptLoadTracker* tracker = tree_.ScriptTracker();
    const char16_t* written = nullptr;
    int length = 0;
    bool more = false;
    tracker->GetGeneratedText(written, length, more);
    // The slice is called the last one only if nothing can follow: no further written text, no
    // page text, no later slice and no busy script. Otherwise a tag cut off at its end is left to
    // wait for the rest.
    SourceSlice slice{written, written + length, more || more_to_come || rest_count > 0 || tracker->IsBusy()};
    // Scripts in written text stand where the page text goes on.
    tree_.SetSourceOrigin(nullptr, 0, source_position_ + consumed);
    const int result = ParseHtmlContent(tree_.GetRootElement(), &tree_, slice, 0, false, tree_.InsertionElement());
    if (result == kBuilderOutOfMemory) {
        ReportBuildFailure(&tree_);
        return false;
    }
    const int parsed = static_cast<int>(slice.cursor - written);
    if (tracker->ConsumeGeneratedText(parsed) == kStatusOutOfMemory) {
        ReportBuildFailure(&tree_);
        return false;
    }
    // Reading something is progress and the loop goes on. Reading nothing while the tracker has
    // more text stops it, as another round would meet the same text.
    if (parsed > 0 || more) return parsed > 0;
    // The script ended with text that cannot be read alone (a tag cut
    // off): the page text goes on behind it, or it is dropped at the end.
    if (rest_count > 0) {
        // A script that wrote "<im" before the page text "g src=x>" leaves "<img src=x>" in the
        // tracker, and the next round reads it as one tag. The page text counts as consumed from
        // now on, although it is still to be parsed.
        if (const int status = tracker->CopyGeneratedText(rest, rest_count); status < 0) {
            if (status == kStatusOutOfMemory) ReportBuildFailure(&tree_);
            return false;
        }
        consumed += rest_count;
        return true;
    }
    if (more_to_come) return false;
    if (tracker->ConsumeGeneratedText(length) == kStatusOutOfMemory) ReportBuildFailure(&tree_);
    return false;
}

// Written text comes first in each round, because it stands before the page text not yet read.
// Answers the units of page text taken, including those ParseWrittenText moved to the tracker.
int ParserDriver::ParseHtmlSlice(const char16_t* text, int count, bool more_to_come, bool& more_text_wanted) {
    ScriptLoadTracker* tracker = tree_.ScriptTracker();
    int consumed = 0;
    while (!tree_.ErrorState()) {
        const bool written = tracker->HasGeneratedText();
        // The end of the page text alone does not end the loop: a script at the very end of the
        // slice may have written text that must still be read.
        if (!written && consumed == count) break;
        tracker->SetOriginKind(ScriptLoadTracker::kOriginInline);
        if (written) {
            if (!ParseWrittenText(text + consumed, count - consumed, more_to_come, consumed)) break;
        } else {
            tree_.SetSourceOrigin(text + consumed, count - consumed, source_position_ + consumed);
            const int parsed = ParseHtmlText(text + consumed, count - consumed, more_to_come, more_text_wanted);
            consumed += parsed;
            // Nothing read: the builder waits for more text.
            if (parsed == 0 && !tracker->HasGeneratedText()) break;
        }
        // A restart or an awaited script stops the loop with text left over, and ProcessData
        // counts that text as unread in its answer.
        if ((document_ && document_->IsRestartRequested()) || tracker->IsWaitingForScript()) break;
    }
    if (tree_.ErrorState()) tracker->NotifyParserIdle();
    return consumed;
}

// Answers how many units of the slice are left unread: 100 units with 80 parsed give 20.
// more_to_come is false for the last slice, and stopped counts as a broken-off load only together
// with that. A slice without text still matters, since it lets waiting scripts run or ends the
// document.
int ParserDriver::ProcessData(const UrlHandle& url, const char16_t* text, int count, bool& more_text_wanted,
                              bool more_to_come, bool stopped) {
    more_text_wanted = false;
    rewound_ = false;
    if (IsDummy()) return 0;
    CurrentPoolScope pool(&string_pool_);
    // Taken once per document, however many slices come; the flag pairs it with the one DecUsed in
    // GiveBackUrlUse.
    if (!holds_url_use_) {
        url.Record()->IncUsed();
        holds_url_use_ = true;
    }
    if (!more_to_come && stopped) stopped_ = true;
    // Text after the end of the document is dropped. The last slice still closes the document,
    // which does no harm if that was done before.
    if (IsFinished()) {
        if (!more_to_come) FinishReflow();
        return 0;
    }
    if (!text || xml_error_) count = 0;
    if (!tree_.GetRootElement() && StartDocument(url) < 0) more_to_come = false;
    // XML begins at its first markup, however the white space before it
    // is sliced.
    int skipped = 0;
    while (xml_ && xml_byte_offset_ == 0 && skipped < count && IsSpaceTabOrNewline(text[skipped])) ++skipped;
    // The skipped units count in source_position_ but not in xml_byte_offset_, so the parser's
    // error index refers to the text from here on, the same text the error report quotes.
    text += skipped;
    count -= skipped;
    source_position_ += skipped;

    int consumed = 0;
    // An empty last slice goes to the XML parser too, since only then can it tell that the
    // document broke off before its end.
    if (xml_ && !tree_.ErrorState() && (count > 0 || !more_to_come)) {
        ParseXmlText(text, count, !more_to_come, stopped);
        consumed = count;
    } else if (tree_.ErrorState() || (count == 0 && !tree_.ScriptTracker()->HasGeneratedText())) {
        // Nothing to parse: the document goes on with the next slice or
        // when its scripts are done (the queued ones run once the whole
        // document is there), or ends here. Written text left (page text
        // taken behind a cut-off tag, and a script in it held the parser)
        // is read below.
        if (!more_to_come && !tree_.ErrorState() && tree_.ResumePendingScripts() == kStatusOutOfMemory)
            ReportBuildFailure(&tree_);
        // rewound_ was cleared at the start of this step, so it is set only if RestartTextAt was
        // called meanwhile. The rest of the slice no longer counts then, and the document must
        // stay open.
        if (rewound_) return 0;
        if ((more_to_come || !ScriptsDone()) && !tree_.ErrorState()) return 0;
        tree_.SetInsertionElement(nullptr);
    } else if (plain_text_) {
        if (InsertPlainText(text, count) == kStatusOk) consumed = count;
    } else if (!tree_.ScriptTracker()->IsWaitingForScript()) {
        // A running script holds the parser: the text waits for it.
        consumed = ParseHtmlSlice(text, count, more_to_come, more_text_wanted);
    }
    source_position_ += consumed;
    // The document will be loaded again, so its scripts are aborted and neither the end nor a
    // report is handled here.
    if (document_ && document_->IsRestartRequested()) {
        if (tree_.ScriptTracker()->AbortAll() == kStatusOutOfMemory) ReportBuildFailure(&tree_);
        return count - consumed;
    }
    // The whole document is there: the queued scripts run.
    if (!more_to_come && consumed == count && !tree_.ErrorState() &&
        tree_.ResumePendingScripts() == kStatusOutOfMemory)
        ReportBuildFailure(&tree_);
    if (rewound_) return 0;
    // An error ends the document at once. Otherwise three things must hold: this is the last
    // slice, all of it is read and no script is outstanding.
    if (tree_.ErrorState() || (!more_to_come && consumed == count && ScriptsDone()))
        tree_.SetInsertionElement(nullptr);
    if (IsFinished()) {
        // Malformed XML takes precedence over a stopped load, so at most one report is appended.
        // It is added before FinishReflow closes the document.
        if (xml_error_) {
            AppendXmlErrorReport(text, count);
        } else if (stopped_ && tree_.GetRootElement()) {
            AppendStoppedReport();
        }
        if (holds_url_use_) FinishReflow();
    }
    return count - consumed;
}

// Takes the whole slice in one go; unlike HTML, XML leaves no text over. The first failure is
// stored for the report, and from then on ProcessData ignores further text.
void ParserDriver::ParseXmlText(const char16_t* text, int count, bool last, bool stopped) {
    if (!xml_->Parse(text, count, last) && !tree_.ErrorState()) {
        xml_error_ = true;
        xml_error_code_ = xml_->ErrorCode();
        xml_error_line_ = xml_->ErrorLine();
        xml_error_column_ = xml_->ErrorColumn();
        xml_error_index_ = xml_->ErrorByteIndex();
        // The parser counts bytes from the start of the document. After earlier slices of 500
        // units the offset is 1000, so an error at byte 1040 becomes byte 40 of this slice.
        if (xml_error_index_ >= xml_byte_offset_) xml_error_index_ -= xml_byte_offset_;
    }
    // Two bytes for each UTF-16 unit.
    xml_byte_offset_ += static_cast<long>(count) * 2;
    if (last || stopped || xml_error_ || tree_.ErrorState()) {
        // Finish is left out after an error state; the builder is deleted either way, and the null
        // insertion element ends parsing.
        if (!tree_.ErrorState()) xml_->Finish();
        delete xml_;
        xml_ = nullptr;
        tree_.SetInsertionElement(nullptr);
    }
}

bool ParserDriver::ScriptsDone() const {
    const ScriptLoadTracker* tracker = tree_.ScriptTracker();
    return tracker->CanFinishLoading() && !tracker->IsWaitingForScript() && !tree_.HasPendingScripts();
}

// Reads text written by scripts outside a page slice. Answers 1 when there is nothing more to do
// now and 0 when another call would find more; a re-entered script is resumed first and gives its
// own answer.
int ParserDriver::ParseMore() {
    if (IsDummy()) return 1;
    if (tree_.IsScriptReEntered()) return tree_.ResumeAfterScript(false);
    if (!tree_.GetRootElement() || !tree_.InsertionElement()) return 1;
    ScriptLoadTracker* tracker = tree_.ScriptTracker();
    const char16_t* text = nullptr;
    int length = 0;
    bool more = false;
    tracker->GetGeneratedText(text, length, more);
    if (!text || length <= 0) return 1;
    CurrentPoolScope pool(&string_pool_);
    tracker->SetOriginKind(ScriptLoadTracker::kOriginGenerated);
    tree_.SetSourceOrigin(nullptr, 0, source_position_);
    // Always marked as having more to come, because page text may still follow; a cut-off tag
    // stays in the tracker until then.
    SourceSlice slice{text, text + length, true};
    if (ParseHtmlContent(tree_.GetRootElement(), &tree_, slice, 0, false, tree_.InsertionElement()) ==
        kBuilderOutOfMemory)
        ReportBuildFailure(&tree_);
    const int parsed = static_cast<int>(slice.cursor - text);
    if (tracker->ConsumeGeneratedText(parsed) == kStatusOutOfMemory) ReportBuildFailure(&tree_);
    // With more text waiting and 12 units parsed the answer is 0. With nothing parsed it is 1, so
    // that a caller looping on 0 does not spin.
    return !more || parsed == 0 ? 1 : 0;
}

// Makes the running ProcessData step answer 0 and leave the document open. Tokens pushed back
// belong to the text being left and must not be read again.
void ParserDriver::RestartTextAt(int position) {
    source_position_ = position;
    rewound_ = true;
    GlobalTokenPushback.Clear();
}

// May run more than once for a document. The later runs stop at the flag, so the URL use is given
// back a single time.
void ParserDriver::FinishReflow() {
    tree_.SetInsertionElement(nullptr);
    tree_.ScriptTracker()->FinishDocumentClose();
    tree_.ResetPendingScripts();
    if (!holds_url_use_) return;
    GiveBackUrlUse();
    string_pool_.ShrinkLast();
}

// The record is found through the tree's document URL. That is missing if StartDocument failed
// before setting it, and out of memory is reported then.
void ParserDriver::GiveBackUrlUse() {
    holds_url_use_ = false;
    if (const UrlHandle* url = tree_.DocumentUrl()) {
        url->Record()->DecUsed();
    } else {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
    }
}

// An XML document gets the report under its root. An HTML document gets it in BODY, if that is the
// last child element of the document element; otherwise, as with a frameset, there is no report.
void ParserDriver::AppendStoppedReport() {
    MarkupElement* document_element = tree_.GetDocumentElement();
    MarkupElement* body = document_element ? document_element->LastChildElement() : nullptr;
    MarkupElement* root = tree_.GetRootElement();
    MarkupElement* target = xml_chosen_ ? root : body && body->IsHtmlType(kTagBody) ? body : nullptr;
    if (!target) return;
    std::u16string markup = u"<hr/><h2>";
    std::u16string own;
    std::u16string& heading = HeadingBuffer(own);
    heading = LanguageString(kStringLoadingStopped);
    AppendEscaped(markup, heading.data(), static_cast<int>(heading.size()));
    markup += u"</h2>";
    AppendReport(target, target == root ? 0 : kBodyDepth, markup);
}

void ParserDriver::AppendXmlErrorReport(const char16_t* text, int count) {
    MarkupElement* root = tree_.GetRootElement();
    if (!root) return;
    std::u16string own;
    std::u16string& heading = HeadingBuffer(own);
    heading.reserve(kMaxXmlHeading + 1);
    heading.assign(LanguageString(kStringXmlError));
    heading += u": " + LanguageString(XmlErrorString(xml_error_code_)) + u" (" + LanguageString(kStringLine) + u" ";
    for (char c : std::to_string(xml_error_line_)) heading += static_cast<char16_t>(c);
    heading += u", " + LanguageString(kStringColumn) + u" ";
    for (char c : std::to_string(xml_error_column_)) heading += static_cast<char16_t>(c);
    heading += u")";
    if (heading.size() > kMaxXmlHeading) heading.resize(kMaxXmlHeading);
    std::u16string markup = u"<hr/><h2>";
    AppendEscaped(markup, heading.data(), static_cast<int>(heading.size()));
    markup += u"</h2>";
    // The slice's text with the character at the error marked.
    const long at = xml_error_index_ / 2;
    // The index is in bytes, so byte 40 is unit 20. In a slice of 50 units, 20 go before the mark,
    // 1 inside it and 29 after it.
    if (text && count > 0 && at >= 0 && at < count) {
        markup += u"<pre style=\"border: thin solid\">";
        AppendEscaped(markup, text, static_cast<int>(at));
        markup += u"<span style=\"background: red\">";
        AppendEscaped(markup, text + at, 1);
        markup += u"</span>";
        AppendEscaped(markup, text + at + 1, count - static_cast<int>(at) - 1);
        markup += u"</pre>";
    }
    AppendReport(root, 0, markup);
}

// Parses finished markup below the element, with no insertion element because the document is
// already closed. depth must be the element's depth below the root: 0 for the root, 2 for BODY.
// Clearing the pushback keeps tokens of the report out of the next parse.
void ParserDriver::AppendReport(MarkupElement* element, int depth, const std::u16string& markup) {
    SourceSlice slice{markup.data(), markup.data() + markup.size(), false};
    if (ParseHtmlContent(element, &tree_, slice, depth, false, nullptr) == kBuilderOutOfMemory)
        ReportBuildFailure(&tree_);
    GlobalTokenPushback.Clear();
}

int ParserDriver::PrepareElementStyle() {
    MarkupElement* root = IsDummy() ? nullptr : tree_.GetRootElement();
    if (!root || !GlobalLayoutBoxQueries) return 0;
    return GlobalLayoutBoxQueries->MeasureNeededWidth(root, &tree_);
}

bool ParserDriver::IsReadyForLayout() const {
    return tree_.GetRootElement() && !tree_.InsertionElement() && !tree_.HasPendingScripts();
}

// Answers 2 for a frameset, 1 once body content was seen or the whole tree is ready, and 0 before
// that.
int ParserDriver::GetLoadState() const {
    if (tree_.IsFrameset()) return 2;
    return tree_.BodyContentSeen() || IsReadyForLayout() ? 1 : 0;
}

// Next can walk on past the root's last descendant, so the ancestor test ends the search there.
// The root itself can match, and only the type number is compared, not the namespace.
MarkupElement* ParserDriver::FindElementOfType(int type) const {
    MarkupElement* root = tree_.GetRootElement();
    for (TreeNode* node = root; node; node = node->Next()) {
        if (node != root && !root->IsAncestorOf(static_cast<MarkupElement*>(node))) break;
        if (static_cast<MarkupElement*>(node)->Type() == type) return static_cast<MarkupElement*>(node);
    }
    return nullptr;
}

// The first TITLE decides: if it is empty or does not begin with a text node the answer is null,
// even when a later TITLE has text.
const char16_t* ParserDriver::GetTitle() const {
    MarkupElement* root = tree_.GetRootElement();
    for (TreeNode* node = root; node && root->IsAncestorOf(static_cast<MarkupElement*>(node)); node = node->Next()) {
        auto* element = static_cast<MarkupElement*>(node);
        if (!element->IsHtmlType(kTagTitle)) continue;
        MarkupElement* text = element->FirstChildElement();
        return text && text->IsTextNode() ? text->Text() : nullptr;
    }
    return nullptr;
}

// When an id occurs twice, the order of the walk decides: a later sibling's subtree wins over an
// earlier one's, and an element wins over its own descendants.
MarkupElement* ParserDriver::FindElementById(const char16_t* text) const {
    MarkupElement* root = tree_.GetRootElement();
    if (!root || !text) return nullptr;
    // The element, then its children from the last to the first, each with
    // its own subtree: a walk that takes the last child first.
    for (TreeNode* node = root; node;) {
        if (MatchesId(static_cast<MarkupElement*>(node), text)) return static_cast<MarkupElement*>(node);
        if (node->LastChild()) {
            node = node->LastChild();
            continue;
        }
        while (node != root && !node->PrevSibling()) node = node->Parent();
        // The climb has stopped at a node with an earlier sibling, or at the root, where the
        // search ends without looking at the root's own siblings.
        node = node == root ? nullptr : node->PrevSibling();
    }
    return nullptr;
}

MarkupElement* ParserDriver::GetBodyElement() const {
    return tree_.BodyElement();
}

// Keeps the insertion element from pointing into a part of the tree that goes away. If only the
// content of element goes, parsing continues in element itself; if element goes, it continues in
// its parent. Without whole_subtree, only element itself being the insertion element counts.
void ParserDriver::ElementRemoved(MarkupElement* element, bool removing, bool whole_subtree) {
    MarkupElement* insertion = tree_.InsertionElement();
    if (!element || !insertion) return;
    if (!removing) {
        if (element != insertion && element->IsAncestorOf(insertion)) tree_.SetInsertionElement(element);
        return;
    }
    if (element == insertion || (whole_subtree && element->IsAncestorOf(insertion)))
        tree_.SetInsertionElement(element->ParentElement());
}

// An existing WML context has its state saved before the new document uses it; without one, a new
// context is created. Only out of memory counts as failure, and a document without a holder needs
// nothing.
int ParserDriver::PrepareWmlContext() {
    DocumentHooks* document = tree_.Document();
    WmlHolderPort* holder = document ? document->GetWmlHolder() : nullptr;
    if (!holder) return kStatusOk;
    WmlContext* context = holder->GetWmlContext();
    const int status = context ? context->SaveState() : holder->CreateWmlContext();
    return status == kStatusOutOfMemory ? ReportBuildFailure(&tree_) : kStatusOk;
}

// Visits all descendants of the root, not just its children, and registers their WML bindings
// anew. The remembered card is forgotten first, so that none from an earlier pass survives.
int ParserDriver::ProcessRootChildren() {
    MarkupElement* root = IsDummy() ? nullptr : tree_.GetRootElement();
    if (!root) return kStatusOk;
    tree_.ForgetWmlCard();
    for (TreeNode* node = root->Next(); node && root->IsAncestorOf(node); node = node->Next()) {
        auto* element = static_cast<MarkupElement*>(node);
        if (element->IsTextNode()) continue;
        VELKA_RETURN_IF_FAILED(tree_.RegisterWmlBindingsOf(element));
    }
    return kStatusOk;
}

void ParserDriver::CleanRootSubtree() {
    MarkupElement* root = tree_.GetRootElement();
    if (!root) return;
    // Detached first, so that the tree no longer gives out a root whose elements are being
    // destroyed.
    tree_.DetachRoot();
    // The elements' layout boxes and style entries go with them.
    (void)root->CleanSubtree(&tree_, true);
    DeleteElementSubtree(root);
}

}  // namespace velka
