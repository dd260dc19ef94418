#pragma once

#include <cstdint>
#include <vector>

#include "core/containers/list_head.h"
#include "core/text/byte_text.h"
#include "core/text/uni_string.h"
#include "doctree/document/style_sources.h"
#include "doctree/services/script_load_tracker.h"
#include "url/records/url_handle.h"

namespace velka {

class AbstractFile;
class AuthorSheet;
class DocumentHooks;
class StyleDeclarationSink;
class MarkupElement;
class NamespaceRef;
class ParserDriver;
struct PendingScript;
class ScriptingHooks;
class TreeLayoutHooks;
class UrlRecord;
class UrlHandle;
struct TokenAttribute;

// The charset class of a charset name (without regard to case): 3 Japanese
// ("iso-2022-jp", "euc-jp", "AUTODETECT-JP", "shift_jis"), 2 traditional
// Chinese ("big5", "big5-hkscs", "euc-tw"), 1 simplified Chinese ("x-gbk",
// "gbk", "gb18030", "gb2312"), 0 any other name or none.
int GetCharsetClass(const char* name);

// The building state of one document's element tree: what the tree builder,
// the element code and the attribute parser ask about the document being
// built (its error state, whether it is XML, its form and object counters,
// the base font size, the body and document elements, the namespace scopes)
// and its reactions to nodes that parsing inserts or closes.
//
// Main thread only.
class DocumentTree {
public:
    DocumentTree() = default;
    virtual ~DocumentTree();
    DocumentTree(const DocumentTree&) = delete;
    DocumentTree& operator=(const DocumentTree&) = delete;

    // Error state: 1 after an allocation failed while building (sticky).
    // Storing 0 clears it and reports out of memory to the memory manager.
    int ErrorState() const { return error_; }
    void SetError(int value);

    bool IsXml() const { return xml_; }
    void SetXml(bool xml) { xml_ = xml; }
    bool IsStandardsMode() const { return standards_mode_; }
    void SetStandardsMode(bool on) { standards_mode_ = on; }

    // Document modes. The match mode is 1 (standards) or 0 (compatibility);
    // a "CompatMode Override" preference of 1 or 2 wins over the value.
    int MatchMode() const { return standards_mode_ ? 1 : 0; }
    void SetMatchMode(int value);
    bool IsXhtml() const { return xhtml_; }
    bool IsTransitional() const { return transitional_; }
    bool IsMobileProfile() const { return mobile_profile_; }
    // Only the first call that turns the mode on counts; it tells the
    // document. Answers 0.
    int SetMobileProfileMode(int value);
    // Reads a DOCTYPE declaration (the text after the word DOCTYPE, without
    // the closing ">"): match mode, XHTML, transitional and mobile profile,
    // and copies of its name and identifiers (null when not given). Answers
    // SetMobileProfileMode's answer, or 0.
    int ParseDoctype(const char16_t* text, int length);
    const char16_t* DoctypeName() const { return doctype_name_.Text(); }
    const char16_t* DoctypePublicId() const { return doctype_public_id_.Text(); }
    const char16_t* DoctypeSystemId() const { return doctype_system_id_.Text(); }

    // A WML deck; the document's content-type code (37 until known; 6 and
    // 7 have browser sheets of their own).
    bool IsWml() const { return wml_; }
    void SetWml(bool wml) { wml_ = wml; }
    bool IsType6Document() const { return content_type_ == 6; }
    bool IsType7Document() const { return content_type_ == 7; }
    void SetContentType(int code) { content_type_ = code; }
    // 1 author mode, 0 user mode: the window's display mode.
    int DisplayMode() const { return display_mode_; }
    void SetDisplayMode(int mode) { display_mode_ = mode; }

    // Style sources (style_collection.cpp, stylesheet_links.cpp). Author
    // styles apply in the small-screen layout modes 1 and 2 with
    // "Experimental CSS" or in author mode for the mobile profile, and in
    // other modes by the display mode's "Author CSS" switch.
    bool AuthorStylesActive() const;
    // Offers the element's style sources in cascade order: STYLE attribute,
    // WML or content-type sheet, author sheets, user sheet, default sheet.
    // 0, or -2 from the sink.
    [[nodiscard]] int CollectStyleDeclarations(MarkupElement* element, StyleDeclarationSink& sink);
    // Registers a LINK element as a stylesheet source and loads its sheet
    // when author styles apply; 0 or a negative status.
    [[nodiscard]] int AddStyleSheetElement(MarkupElement* link);
    // A STYLE element got its whole text: its sheet is built when author
    // styles apply in the window's layout mode and the display mode (in the
    // small-screen modes in author mode the mobile profile, or a handheld
    // MEDIA, switches the document to the mobile profile and loads its
    // linked sheets; otherwise the sheets wait). A handheld MEDIA always
    // makes the document mobile-profile. 0 or a negative status.
    [[nodiscard]] int StyleElementComplete(MarkupElement* style);
    // Whether a sheet that is built applies: outside small-screen layout
    // mode 1, with "Experimental CSS", or in author mode for the mobile
    // profile.
    bool AuthorSheetsApply() const;
    // The sheet of a LINK has loaded: its data (at the URL it moved to)
    // becomes the LINK's sheet text and its sheet is built. 1 when parsed;
    // 0 when not (no data, an import of itself, the document's own URL);
    // -2 sets the error state.
    [[nodiscard]] int LoadLinkedStyleSheet(MarkupElement* link);
    // Reads one of the browser's own style files (a disk file naming its
    // path, or a memory file; the file is opened and closed here) as CSS
    // text, in the charset its start declares, into the element's sheet
    // text and builds the element's sheet. 0; -7 for another file or one
    // that cannot be read; -1 when no sheet was built (an empty text, no
    // style side); -2 sets the error state.
    [[nodiscard]] int ParseLinkedStyleSheet(AbstractFile* file, MarkupElement* element);
    // Loads the sheets of the enabled stylesheet links; 0 or a negative
    // status.
    [[nodiscard]] int LoadStyleSheets();
    // Files an author sheet (owned from now on) in the document order of its
    // owner; a preferred sheet whose TITLE is not the first titled
    // stylesheet link's is disabled.
    void AddAuthorSheet(AuthorSheet* sheet);
    // Deletes the author sheets of an element (with mark, the root is marked
    // for reflow); removes and deletes its link records.
    void RemoveStyleSheetOf(MarkupElement* element, bool mark);
    void RemoveLinkRecordsOf(MarkupElement* element);
    // Enables or disables the sheets an element owns; a change restyles the
    // elements the sheet reaches. 0.
    int EnableStyleSheetsOf(MarkupElement* element, bool enable);
    // After a change of the author sheets: with a sheet, restyles the
    // elements its rules may match; without, the whole document. A root
    // already marked for rebuilding only has the document's reflow posted.
    void RestyleAfterSheetChange(AuthorSheet* sheet);
    // The largest restyle depth of the enabled author sheets.
    int GetMaxSheetValue() const;
    // 1 when an enabled author sheet has rules on visited links.
    bool HasVisitedRules(bool& needs_walk) const;
    // The selector matcher's question for a link: 1 for a visited URL while
    // visited links are shown.
    int NoteVisitedUrl(const UrlHandle& url);
    // Matches visited links as unvisited (hide) or shows them again, and
    // restyles the links concerned.
    void SetVisitedHidden(bool hide, MarkupElement* element);
    // A script changed a colour of BODY: the base font state follows the
    // element's (for the HTML element, the body's) new properties at once.
    // 3 when done, 2 without a body, -2, or -1 without a layout side.
    [[nodiscard]] int UpdateBaseFontState(MarkupElement* element);
    // A script changed the CHARSET of a LINK: a sheet that still loads, or
    // any sheet when a charset is named, is read in it, and the page is laid
    // out again. 0, or -2.
    [[nodiscard]] int LinkCharsetChanged(MarkupElement* link);
    // A script changed the REL of a LINK: the menus and buttons that act on
    // the page's links ask their state again.
    void LinkRelationChanged(MarkupElement* link);
    // WML bindings (wml_card_bindings.cpp). The CARD of a WML deck whose
    // bindings count, null until one was taken.
    MarkupElement* WmlCurrentCard() const { return wml_card_; }
    // The deck's first CARD as parsed, null before one: the card shown
    // when the document's URL names none.
    MarkupElement* WmlFirstCard() const { return wml_first_card_; }
    // An element inserted into a document whose holder keeps a WML context
    // registers what it contributes to the deck (a WML element makes the
    // context); a CARD after the one taken ends that one's content. 0 or -2.
    [[nodiscard]] int RegisterWmlBindingsOf(MarkupElement* element);
    // No card is taken any more: the next registrations choose it again.
    void ForgetWmlCard() { wml_card_ = nullptr; }
    // A script inserted a LINK element: it is registered; a script changed
    // one: its sheets and link records go and the tree is restyled.
    [[nodiscard]] int OnElementInserted(MarkupElement* element);
    [[nodiscard]] int OnElementChanged(MarkupElement* element);
    const DocumentStyleSources& StyleSources() const { return style_sources_; }

    // The document the tree is built for, when it has one (not owned).
    DocumentHooks* Document() const { return document_; }
    void SetDocument(DocumentHooks* document) { document_ = document; }
    // A document shown as an image or a plug-in page.
    bool IsGeneratedPage() const { return generated_page_; }
    void SetGeneratedPage(bool on) { generated_page_ = on; }
    bool IsScriptingOff() const { return scripting_off_; }
    void SetScriptingOff(bool off) { scripting_off_ = off; }
    // The layout flag: list markers take the size of their element's font,
    // and the heights of table cells and positioned boxes are taken as
    // given.
    bool HasLayoutFlag() const { return layout_flag_; }
    void SetLayoutFlag(bool on) { layout_flag_ = on; }

    // The parser driver that embeds the tree (null for a tree of its own).
    ParserDriver* GetParserDriver() const { return owner_; }
    void SetParserDriver(ParserDriver* driver) { owner_ = driver; }

    // The document's base URL (from BASE HREF or the response), its own URL
    // and the URL and delay of its refresh: owned copies, null until set. A
    // copy that fails sets the error state and keeps the old value.
    const UrlHandle* BaseUrl() const { return base_url_; }
    void SetBaseUrl(const UrlHandle& url);
    const UrlHandle* DocumentUrl() const { return document_url_; }
    void SetDocumentUrl(const UrlHandle& url);
    const UrlHandle* RefreshUrl() const { return refresh_url_; }
    int RefreshDelay() const { return refresh_delay_; }
    void SetRefresh(const UrlHandle& url, int delay);
    // Drops the three URLs (before the URL manager goes).
    void ReleaseUrls();
    // TARGET of the BASE element and the META description; the target's
    // copy failing sets the error state, the description's answers -2.
    const char16_t* BaseTarget() const { return base_target_.Text(); }
    void SetBaseTarget(const char16_t* text);
    const char16_t* Description() const { return description_.Text(); }
    [[nodiscard]] int SetDescription(const char16_t* text);
    // The document's charset name, null for none; storing a copy (failure
    // sets the error state and answers -2) also applies its charset class.
    const char* Charset() const { return charset_.Text(); }
    [[nodiscard]] int SetCharset(const char* name);
    // 0 none, 1 simplified Chinese, 2 traditional Chinese, 3 Japanese.
    int CharsetClass() const { return charset_class_; }
    // A name of a nonzero class sets the tree's class; 0 leaves it.
    void ApplyCharsetClass(const char* name);

    // Base font size, 1..7 (BASEFONT SIZE), initially 3.
    int BaseFontSize() const { return base_font_size_; }
    void SetBaseFontSize(int size);

    // Forms: the open FORM, the number of the last form and the index of the
    // last control within it; objects: the number of the last OBJECT, EMBED
    // or APPLET.
    MarkupElement* CurrentForm() const { return current_form_; }
    void SetCurrentForm(MarkupElement* form) { current_form_ = form; }
    int FormCount() const { return form_count_; }
    // A new form: the form counter goes up and the control counter restarts.
    int StartForm();
    int NextFormControlIndex() { return ++form_control_count_; }
    int NextObjectNumber() { return ++object_count_; }
    bool FormEnded() const { return form_ended_; }
    void SetFormEnded(bool ended) { form_ended_ = ended; }

    // Set once an element that counts as page content was built.
    bool HasContent() const { return has_content_; }
    void SetHasContent() { has_content_ = true; }
    bool BodyContentSeen() const { return body_content_seen_; }
    void SetBodyContentSeen() { body_content_seen_ = true; }
    // A FRAMESET took over the document.
    bool IsFrameset() const { return frameset_; }
    // The first BGSOUND element.
    MarkupElement* BackgroundSound() const { return background_sound_; }

    MarkupElement* GetRootElement() const { return root_; }
    void SetRootElement(MarkupElement* root) { root_ = root; }
    // Whether the element is inside the tree below its root.
    [[nodiscard]] bool Holds(const MarkupElement& element) const;
    MarkupElement* GetDocumentElement() const { return document_element_; }
    MarkupElement* BodyElement() const { return body_; }
    // Takes the element as body element when there is none, or when the
    // present one has no BACKGROUND.
    void SetBodyElement(MarkupElement* element);
    // Forgets the root and the elements of its tree (which is being
    // deleted).
    void DetachRoot();
    // Forgets an element that leaves the tree wherever the tree names it
    // (root, document, body, open form, background sound, WML cards).
    void ForgetElement(const MarkupElement* element);
    // Set while the document is being destroyed: leaving elements then only
    // drop their form objects.
    bool IsBeingDestroyed() const { return being_destroyed_; }
    void SetBeingDestroyed(bool on) { being_destroyed_ = on; }
    bool InsideAnchor() const { return inside_anchor_; }
    bool UnclosedNoscript() const { return unclosed_noscript_; }
    void SetUnclosedNoscript() { unclosed_noscript_ = true; }

    // The element that receives the next parsed node; null when parsing is
    // over.
    MarkupElement* InsertionElement() const { return insertion_element_; }
    void SetInsertionElement(MarkupElement* element) { insertion_element_ = element; }
    // 0 when the element is the insertion element or one of its ancestors
    // (still open), else 1.
    bool IsOutsideParsePoint(const MarkupElement* element) const;

    // The script environment and the layout side, when the document has them.
    ScriptingHooks* Scripting() const { return scripting_; }
    void SetScripting(ScriptingHooks* scripting) { scripting_ = scripting; }
    // The script environment for an event-handler attribute: made through
    // the tracker when the page had no script yet; null when scripts do
    // not run.
    ScriptingHooks* ScriptingForHandlers() {
        if (!scripting_ && script_tracker_ && !scripting_off_) (void)script_tracker_->IsScriptingEnabled();
        return scripting_;
    }
    // The script side's tracker of the document's scripts (not owned); the
    // stand-in that runs nothing when none was handed over.
    ScriptLoadTracker* ScriptTracker() const { return script_tracker_ ? script_tracker_ : NoScriptTracker(); }
    void SetScriptTracker(ScriptLoadTracker* tracker) { script_tracker_ = tracker; }
    TreeLayoutHooks* Layout() const { return layout_; }
    void SetLayout(TreeLayoutHooks* layout) { layout_ = layout; }

    // Where the text being parsed lies in the document's text: the slice
    // from text to text + count starts at the position. SourcePosition
    // answers the document position of a pointer into that slice, and the
    // slice's start for text that is not the document's (written by a
    // script).
    void SetSourceOrigin(const char16_t* text, int count, int position);
    int SourcePosition(const char16_t* pointer) const;

    // Pending scripts (pending_scripts.cpp). While the preference "Delayed
    // Script Execution" holds scripts back, every SCRIPT element is queued
    // and what is parsed behind it stays provisional; once the whole
    // document is there the queue runs in document order. A script that
    // writes has its output parsed at its position, or makes the document
    // rewind: the provisional content behind it goes and the text is read
    // again from the script's position.
    bool ScriptsPaused() const { return scripts_paused_; }
    // A script was queued: parsed nodes are provisional.
    bool IsResumeRequested() const { return resume_requested_; }
    bool HasPendingScripts() const { return !pending_scripts_.IsEmpty(); }
    // A queued script was started and may still write.
    bool IsScriptReEntered() const { return re_entered_; }
    // Queues a script met at a text position; 0 or -2.
    [[nodiscard]] int AddPendingScript(MarkupElement* script, int position, bool ready);
    // The source of a script has loaded: a queued one becomes ready (and
    // the queue runs when it is first and scripts are no longer paused);
    // another is processed at once. 0 or a negative status.
    [[nodiscard]] int OnScriptReady(MarkupElement* script);
    // The load of a script's SRC was started: the script waits for it.
    // 0 or -2.
    [[nodiscard]] int AwaitScriptSource(MarkupElement* script, const UrlHandle& source);
    // A load the document made for scripts ended (target: the URL record
    // it ended on, after redirects): every script waiting for it is
    // processed, in the order they began waiting. 0 or a negative status.
    [[nodiscard]] int OnScriptSourceLoaded(const UrlRecord* target);
    // The document stopped loading: no script waits for its source any
    // more (their loads were stopped, their scripts dropped); whether one
    // waited.
    bool ForgetAwaitedScripts();
    // A script finished or was dropped: the provisional nodes behind it (up
    // to the next queued script) become permanent and its entry goes. 0,
    // or -2 from the script environment.
    [[nodiscard]] int RemovePendingScript(MarkupElement* script);
    // All of the document's data has arrived: scripts are no longer paused
    // and the queue runs. 0 when nothing was queued.
    [[nodiscard]] int ResumePendingScripts();
    // The started script finished: the queue goes on, or the document
    // rewinds when its output left an element open. A status.
    [[nodiscard]] int RunDeferredScript();
    // Parses the text the started script wrote at its position (final: the
    // script ended), or rewinds; answers 1.
    int ResumeAfterScript(bool final);
    // Forgets every queued script and the pausing.
    void ResetPendingScripts();
    // An element left the tree from its parent: when it held a queued
    // script, the document rewinds to the first queued script that ran.
    void ScriptParentRemoved(MarkupElement* element, MarkupElement* parent);

    // XML namespace scopes: declarations made at the current depth.
    [[nodiscard]] int PushNamespaceScope(int namespace_index);
    void EnterNamespaceDepth() { ++namespace_depth_; }
    void PopNamespaceScope();
    // The first scope entry that matches (both parts when a prefix is
    // given), else the namespace table's resolution; 0 when nothing can be
    // resolved.
    int LookupNamespace(const char16_t* prefix, int prefix_length, const char16_t* uri, int uri_length);
    int GetUnprefixedNamespace(int index);

    // Checks a start tag before its element is made: 1 when the element is
    // refused (a BUTTON inside a BUTTON), else 0 with skip set when the
    // element is to be left out (a FORM inside an open FORM). BASEFONT SIZE
    // sets the base font size.
    int CheckElementBeforeInsert(MarkupElement* parent, int type, const TokenAttribute* attributes, bool& skip);
    // Links a parsed node as the parent's last child and reacts to it (the
    // first BODY, BASE, META, FRAMESET, BGSOUND and the values of text and
    // button inputs): 0 inserted; 5 inserted, a node without content (types
    // 129 to 253); 1 refused (the node is unlinked again); 2 parsing must
    // stop (a META named another charset: the document restarts); -2 out of
    // memory; -1 without parent or node.
    [[nodiscard]] int InsertParsedNode(MarkupElement* parent, MarkupElement* node);
    // Reacts to the end of an element (A, FORM, TITLE); 0 or a negative
    // status.
    [[nodiscard]] int ElementClosed(MarkupElement* element);

private:
    // The match mode of a new tree: compatibility unless the preference
    // forces standards.
    static bool InitialMatchMode();
    // The reactions to an HTML element; the insertion answer.
    [[nodiscard]] int ReactToHtmlElement(MarkupElement* parent, MarkupElement* node);
    // Pending scripts.
    static bool InitialScriptsPaused();
    PendingScript* FirstPendingScript() const;
    PendingScript* FindPendingScript(const MarkupElement* script) const;
    void DeletePendingScript(PendingScript* entry);
    [[nodiscard]] int RunPendingScripts();
    [[nodiscard]] int EndPendingScriptRun();
    [[nodiscard]] int MakeNodesPermanent(MarkupElement* script, const MarkupElement* stop);
    // Parses one stretch of a started script's output after the script
    // (final: no more output follows); false when the document must rewind
    // instead.
    bool ParseScriptOutput(PendingScript* entry, MarkupElement* parent, const char16_t* text, int length,
                           bool final, bool& used_up);
    [[nodiscard]] int RewindAt(MarkupElement* element, const PendingScript& saved);
    void RemoveProvisionalNodesAfter(MarkupElement* element);
    void RestoreForm(int form_number, const MarkupElement* script);

    int error_ = 0;
    ParserDriver* owner_ = nullptr;
    bool xml_ = false;
    bool standards_mode_ = InitialMatchMode();
    bool xhtml_ = false;
    bool transitional_ = false;
    bool mobile_profile_ = false;
    UniString doctype_name_;
    UniString doctype_public_id_;
    UniString doctype_system_id_;
    DocumentHooks* document_ = nullptr;
    bool wml_ = false;
    int content_type_ = 37;
    int display_mode_ = 1;
    DocumentStyleSources style_sources_;
    bool generated_page_ = false;
    bool scripting_off_ = false;
    bool layout_flag_ = false;
    UrlHandle* base_url_ = nullptr;
    UrlHandle* document_url_ = nullptr;
    UrlHandle* refresh_url_ = nullptr;
    int refresh_delay_ = -1;
    UniString base_target_;
    UniString description_;
    ByteText charset_;
    int charset_class_ = 0;
    bool frameset_ = false;
    bool being_destroyed_ = false;
    MarkupElement* background_sound_ = nullptr;
    MarkupElement* wml_card_ = nullptr;
    MarkupElement* wml_first_card_ = nullptr;
    int base_font_size_ = 3;
    MarkupElement* current_form_ = nullptr;
    int form_count_ = 0;
    int form_control_count_ = 0;
    int object_count_ = 0;
    bool form_ended_ = false;
    bool has_content_ = false;
    bool body_content_seen_ = false;
    bool inside_anchor_ = false;
    bool unclosed_noscript_ = false;
    MarkupElement* root_ = nullptr;
    MarkupElement* document_element_ = nullptr;
    MarkupElement* body_ = nullptr;
    MarkupElement* insertion_element_ = nullptr;
    ScriptingHooks* scripting_ = nullptr;
    ScriptLoadTracker* script_tracker_ = nullptr;
    TreeLayoutHooks* layout_ = nullptr;
    NamespaceRef* namespace_scopes_ = nullptr;
    int namespace_depth_ = 0;
    const char16_t* source_text_ = nullptr;
    int source_count_ = 0;
    int source_position_ = 0;
    bool scripts_paused_ = InitialScriptsPaused();
    bool resume_requested_ = false;
    bool re_entered_ = false;
    ListHead pending_scripts_;
    // Scripts whose SRC is loading, with that URL.
    struct AwaitedScript {
        MarkupElement* script;
        UrlHandle source;
    };
    std::vector<AwaitedScript> awaited_scripts_;
};

}  // namespace velka

namespace velka {

// The answer of building code to an allocation failure: the tree's error
// state is set (when there is a tree), out of memory is reported to the
// memory manager, and -2 is answered.
int ReportBuildFailure(DocumentTree* tree);

}  // namespace velka
