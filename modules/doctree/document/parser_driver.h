#pragma once

#include <cstdint>
#include <string>

#include "core/memory/memory_pool.h"
#include "doctree/document/document_tree.h"

namespace velka {

class MarkupElement;
class DocumentHooks;
class UrlHandle;
class XmlTreeBuilder;

// Turns the decoded UTF-16 text of one loaded URL into its document's
// element tree, slice by slice: the document feeds it each time
// MSG_URL_DATA_LOADED arrives and keeps the characters it did not consume
// for the next step. It chooses the tree to build from the URL's content
// type (HTML through the tree builder; XHTML, WML and other XML through the
// XML front end; plain text, scripts and style sheets as a page of
// preformatted text), holds a parser use of the URL record
// while it parses, and embeds the document's DocumentTree.
//
// Reference counted: the document, its scripts and pending work hold it.
// When a driver cannot be allocated, one shared dummy driver stands in,
// which has no tree and answers as an empty document. Main thread only.
class ParserDriver {
public:
    // A driver for the document (its hooks, null for none), or the dummy
    // with one more reference when none can be allocated (then 0 too); an
    // initialisation failure is answered.
    [[nodiscard]] static int Create(DocumentHooks* document, ParserDriver*& out);
    // With a nonzero flag the dummy driver with one more reference, else
    // null.
    static void GetShared(int flag, ParserDriver*& out);
    // Drops one reference; at zero the driver is destroyed. The pointer
    // becomes null.
    static void Release(ParserDriver*& driver);
    void AddReference() { ++reference_count_; }

    bool IsDummy() const;
    DocumentTree* GetDocumentTree() { return IsDummy() ? nullptr : &tree_; }
    DocumentHooks* Document() const { return document_; }

    // One parse step over a slice of count characters of the URL's text:
    // answers the characters not consumed (kept by the caller and handed
    // in again, before the new text, with the next step). more_text_wanted
    // is set when the step waits for more text at once (the caller then
    // grows its buffer). more_to_come says that more text follows this
    // slice; stopped that loading was stopped.
    int ProcessData(const UrlHandle& url, const char16_t* text, int count, bool& more_text_wanted, bool more_to_come,
                    bool stopped);
    // Text that scripts wrote outside a data step: 1 when all was parsed
    // (or the tracker said no more follows), else 0. While a queued script
    // that was started writes, its output goes in at its position.
    int ParseMore();
    // The document's text is read again from a character position (after
    // queued scripts made the document rewind).
    void RestartTextAt(int position);
    // Ends loading: no insertion point is left and the URL use goes back.
    void FinishReflow();

    // The width the laid-out page needs, as the root's box measures it
    // unscaled (narrow fit compares it with the view's width); 0 while the
    // root has no box or no layout side answers.
    int PrepareElementStyle();

    // 1 when the tree exists and parsing is over.
    bool IsReadyForLayout() const;
    bool IsFinished() const { return tree_.GetRootElement() && !tree_.InsertionElement(); }
    // 2 when a FRAMESET took over the document; 1 when body content was
    // seen or the driver is ready for layout; else 0.
    int GetLoadState() const;
    // The text of the first child of the first TITLE, null when none.
    const char16_t* GetTitle() const;
    // From the root: the element whose ID, or NAME of an A or MAP, equals
    // the text; the element first, then its children from the last.
    MarkupElement* FindElementById(const char16_t* text) const;
    // The first element of the type in document order.
    MarkupElement* FindElementOfType(int type) const;
    MarkupElement* GetBodyElement() const;
    MarkupElement* GetRootElement() const { return tree_.GetRootElement(); }
    MarkupElement* GetDocumentElement() const { return tree_.GetDocumentElement(); }
    // Keeps the insertion point valid when an element leaves the tree.
    void ElementRemoved(MarkupElement* element, bool removing, bool whole_subtree);
    // A card of the WML deck becomes current: the card taken is chosen
    // again and every element below the root registers its WML bindings
    // in document order. 0 or -2.
    [[nodiscard]] int ProcessRootChildren();
    // Deletes the element tree before the document is discarded.
    void CleanRootSubtree();

    bool IsStopped() const { return stopped_; }
    // The XML front end was chosen, and found the document malformed.
    bool IsXml() const { return xml_chosen_; }
    bool HasXmlError() const { return xml_error_; }

private:
    ParserDriver() = default;
    explicit ParserDriver(DocumentHooks* document);
    ~ParserDriver();
    ParserDriver(const ParserDriver&) = delete;
    ParserDriver& operator=(const ParserDriver&) = delete;

    [[nodiscard]] int Init();
    // The first data: base and document URL, the root and, for text shown
    // as a page, its HTML, BODY and PRE; 0 or -2.
    [[nodiscard]] int StartDocument(const UrlHandle& url);
    [[nodiscard]] int BuildPlainTextPage();
    // A WML deck: the holder makes its WML context, or saves the state of
    // the one it has. 0 or -2.
    [[nodiscard]] int PrepareWmlContext();
    // One text element per 32766 characters at the insertion point.
    [[nodiscard]] int InsertPlainText(const char16_t* text, int count);
    // The tree builder over the slice, with the text that scripts write
    // read first where they write it; answers the characters consumed.
    int ParseHtmlSlice(const char16_t* text, int count, bool more_to_come, bool& more_text_wanted);
    // The tree builder over page text; answers the characters consumed.
    int ParseHtmlText(const char16_t* text, int count, bool more_to_come, bool& more_text_wanted);
    // The unread script-written text, in front of the rest of the slice
    // (which it may take over); false when parsing stops for now.
    bool ParseWrittenText(const char16_t* rest, int rest_count, bool more_to_come, int& consumed);
    // The XML front end over the slice (all of it counts as consumed); the
    // front end ends with the last slice or a stopped load.
    void ParseXmlText(const char16_t* text, int count, bool last, bool stopped);
    // The report of a stopped load, after the body's content.
    void AppendStoppedReport();
    // The report of malformed XML under the root: the error, and the
    // slice with the failing character marked.
    void AppendXmlErrorReport(const char16_t* text, int count);
    // Parses report markup after the last child of the element.
    void AppendReport(MarkupElement* element, int depth, const std::u16string& markup);
    void GiveBackUrlUse();
    // No script holds the document open or the parser back, and none is
    // queued.
    bool ScriptsDone() const;

    MemoryPool string_pool_;
    int reference_count_ = 1;
    bool holds_url_use_ = false;
    bool stopped_ = false;
    bool plain_text_ = false;
    bool xml_chosen_ = false;
    bool xml_error_ = false;
    XmlTreeBuilder* xml_ = nullptr;
    // Bytes handed to expat before the current slice.
    long xml_byte_offset_ = 0;
    // Characters of the document's text consumed before the current step.
    int source_position_ = 0;
    // The document rewound during this step: its text is read again.
    bool rewound_ = false;
    int xml_error_code_ = 0;
    int xml_error_line_ = 0;
    int xml_error_column_ = 0;
    long xml_error_index_ = 0;
    DocumentHooks* document_ = nullptr;
    DocumentTree tree_;
};

}  // namespace velka
