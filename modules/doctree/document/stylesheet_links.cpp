/*
 * Keeps the document's LINK records and decides when the style sheets they name are loaded, read,
 * and switched on or off. AddStyleSheetElement records an inserted LINK and loads its sheet at
 * once, or marks the loading as deferred; LoadStyleSheets later walks the same records and loads
 * the enabled ones. LoadLinkedStyleSheet and ParseLinkedStyleSheet fill the element's content
 * pieces with the sheet's text, from which BuildStyleSheet makes the sheet. Switching a sheet ends
 * in RestyleAfterSheetChange, which chooses between a reflow, a partial restyle and a full one.
 */
#include <memory>
#include <new>

#include "core/files/abstract_file.h"
#include "core/files/file_error.h"
#include "core/status.h"
#include "core/text/width_conversion.h"
#include "doctree/document/document_tree.h"
#include "doctree/document/style_sources.h"
#include "doctree/element/attribute_values.h"
#include "doctree/element/loaded_content.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/namespaces/namespace_type.h"
#include "doctree/services/document_hooks.h"
#include "doctree/text/character_classes.h"
#include "encodings/input/decoding_input_stream.h"
#include "platform/input/input_router.h"
#include "url/records/content_type.h"
#include "url/records/url_handle.h"
#include "url/records/url_record.h"
#include "url/names/url_type.h"

namespace velka {

namespace {

// The inline-resource kind of a style sheet and the handheld media bit.
constexpr int kStyleSheetResource = 128;
constexpr int kHandheldMedia = 0x1000;
// The media bits of a MEDIA list that names no known media type.
constexpr int kUnknownMediaOnly = 32;

// The words of a text, letters folded and blanks collapsed, equal the
// upper-case phrase.
bool EqualsPhrase(const char16_t* text, const char* phrase) {
    while (IsMarkupSpace(*text)) ++text;
    while (*text || *phrase) {
        if (IsMarkupSpace(*text)) {
            while (IsMarkupSpace(*text)) ++text;
            // Trailing blanks end the text without needing a space in the phrase, while a run
            // between words must meet exactly one. So " Alternate   stylesheet " equals "ALTERNATE
            // STYLESHEET".
            if (!*text) break;
            if (*phrase++ != ' ') return false;
            continue;
        }
        // Either side ending first is a mismatch: the first test catches a spent phrase, and a
        // spent text compares its NUL with a phrase character.
        if (!*phrase || UpperAscii(*text) != static_cast<unsigned char>(*phrase)) return false;
        ++text;
        ++phrase;
    }
    // The break above can leave part of the phrase unread: "stylesheet " is not "STYLESHEET
    // ALTERNATE".
    return !*phrase;
}

// The longest charset name a LINK's CHARSET gives its sheet.
constexpr int kMaxCharsetName = 64;

// The menus and buttons that act on the page's links ask their state again.
void UpdateInputState() {
    if (GlobalInputRouter) GlobalInputRouter->ScheduleInputStateUpdate(false);
}

// Null when the element has no HREF in its own namespace or the entry is not stored as a URL. The
// handle belongs to the attribute, so it must not be kept past a change of HREF.
const UrlHandle* HrefOf(const MarkupElement& element) {
    return reinterpret_cast<const UrlHandle*>(element.GetAttr(kAttrHref, kValueUrl, 0, element.NamespaceIndex()));
}

// A sheet whose MEDIA names only media types nobody knows is not loaded.
bool NamesOnlyUnknownMedia(const MarkupElement& element) {
    // The whole value is compared, not one bit: 32 alone skips the sheet, while 0x1020, which adds
    // the handheld bit, does not. Without MEDIA the default 0 lets the sheet load.
    return element.GetAttr(kAttrMedia, kValueNumber, 0, element.NamespaceIndex()) == kUnknownMediaOnly;
}

}  // namespace

bool HasHandheldMedia(const MarkupElement& element) {
    return element.GetAttr(kAttrMedia, kValueNumber, 0, element.NamespaceIndex()) & kHandheldMedia;
}

// Whole phrases are compared, so a REL with a further word, such as "stylesheet icon", gives
// kLinkOther.
int LinkRelationOf(const char16_t* rel) {
    if (!rel) return kLinkOther;
    if (EqualsPhrase(rel, "STYLESHEET") || EqualsPhrase(rel, "STYLESHEET ALTERNATE")) return kLinkStylesheet;
    if (EqualsPhrase(rel, "ALTERNATE STYLESHEET")) return kLinkAlternateStylesheet;
    return kLinkOther;
}

// TITLE is looked up at each call rather than stored, so adding or removing it counts the next
// time the records are walked.
bool LinkRecord::IsEnabled() const {
    if (relation_ == kLinkStylesheet) return true;
    return relation_ == kLinkAlternateStylesheet && element_->HasAttr(kAttrTitle, element_->NamespaceIndex());
}

// A LINK without REL or HREF leaves no record. Any other is recorded whatever its relation, but
// only an enabled one with usable media goes on to affect loading.
int DocumentTree::AddStyleSheetElement(MarkupElement* link) {
    if (!link) return kStatusOk;
    const auto* rel = reinterpret_cast<const char16_t*>(link->GetAttr(kAttrRel, kValueText, 0, link->NamespaceIndex()));
    const UrlHandle* href = HrefOf(*link);
    if (!rel || !href) return kStatusOk;
    auto* record = new (std::nothrow) LinkRecord(link, LinkRelationOf(rel));
    if (!record) return ReportBuildFailure(this);
    link->SetPackedBit(MarkupElement::kRegisteredBit, true);
    // The record joins the list before any loading, because LoadStyleSheets finds this link only
    // through the list.
    record->AppendTo(&style_sources_.links);
    if (!record->IsEnabled() || NamesOnlyUnknownMedia(*link)) return kStatusOk;

    const int layout_mode = document_ ? document_->LayoutMode() : 0;
    const bool handheld = HasHandheldMedia(*link);
    if (AuthorStylesActive()) {
        const int status = document_ && !href->IsEmpty() ? document_->LoadInlineResource(*href, kStyleSheetResource) : 0;
        if (status < 0) return status;
        if (handheld) SetMobileProfileMode(1);
        return kStatusOk;
    }
    // With author styles off, a handheld sheet can still turn the mobile profile on in these
    // layout modes. The whole tree is then restyled and all recorded sheets are loaded, not just
    // this one, since earlier links were passed over while the profile was off.
    if ((layout_mode == 1 || layout_mode == 2) && display_mode_ == 1 && !mobile_profile_) {
        if (!handheld) return kStatusOk;
        SetMobileProfileMode(1);
        RestyleAfterSheetChange(nullptr);
        return LoadStyleSheets();
    }
    if (layout_mode != 1) style_sources_.sheets_deferred = true;
    if (handheld) SetMobileProfileMode(1);
    return kStatusOk;
}

// Applies the same filters as AddStyleSheetElement, then has the tree parse its STYLE elements.
// Without a root or a document it does nothing and leaves the deferred flag as it is.
int DocumentTree::LoadStyleSheets() {
    if (!root_ || !document_) return kStatusOk;
    for (ListLink* link = style_sources_.links.First(); link; link = link->Next()) {
        auto* record = static_cast<LinkRecord*>(link);
        const UrlHandle* href = HrefOf(*record->Element());
        if (!record->IsEnabled() || !href || href->IsEmpty() || NamesOnlyUnknownMedia(*record->Element())) continue;
        const int status = document_->LoadInlineResource(*href, kStyleSheetResource);
        if (status < 0) return status;
    }
    // Reached only when no load failed; an early return above leaves the flag set, so the deferred
    // loading stays pending.
    style_sources_.sheets_deferred = false;
    return root_->ParseStyleElements(this) == kStatusOutOfMemory ? ReportBuildFailure(this) : kStatusOk;
}

void DocumentTree::RemoveLinkRecordsOf(MarkupElement* element) {
    for (ListLink* link = style_sources_.links.First(); link;) {
        // The successor is read first because the record may be deleted before the loop moves on.
        ListLink* next = link->Next();
        if (static_cast<LinkRecord*>(link)->Element() == element) {
            link->Unlink();
            delete link;
        }
        link = next;
    }
}

// Answers 1 when a sheet was built, 0 when there was nothing to read or reading failed, and
// kStatusOutOfMemory after reporting the failure.
int DocumentTree::LoadLinkedStyleSheet(MarkupElement* link) {
    const UrlHandle* href = link ? HrefOf(*link) : nullptr;
    ContentPieceList* text = link ? link->ContentPieces() : nullptr;
    if (!href || href->IsEmpty() || !text) return 0;
    UrlRecord* moved = href->Record()->GetMovedToRecord(true);
    // The redirect target stands in for the HREF, so the import check below compares final records
    // on both sides and also catches a cycle that passes through a redirect.
    const UrlHandle url = moved ? UrlHandle(moved, nullptr) : *href;
    // A sheet that imports itself through its ancestors is not read again.
    for (const MarkupElement* up = link->ParentElement(); up; up = up->ParentElement()) {
        if (!up->GetAttr(kAttrParserFlag, kValueBoolean, 0, kNsHtml)) continue;
        const UrlHandle* imported = HrefOf(*up);
        if (!imported) continue;
        UrlRecord* target = imported->Record()->GetMovedToRecord(true);
        if ((target ? target : imported->Record()) == url.Record()) return 0;
    }
    // The document's own text is no sheet.
    if (url.Record()->GetContentType() != kContentCss && document_url_ && url.Record() == document_url_->Record())
        return 0;
    int status = ReadLoadedContent(*text, url);
    if (status >= 0) status = link->BuildStyleSheet(this, false);
    if (status == kStatusOutOfMemory) {
        ReportBuildFailure(this);
        return kStatusOutOfMemory;
    }
    return status == kStatusOk ? 1 : 0;
}

// Reads the sheet from a given file instead of the URL's content. Only a disk file with a path or
// a memory file is accepted.
int DocumentTree::ParseLinkedStyleSheet(AbstractFile* file, MarkupElement* element) {
    ContentPieceList* text = element ? element->ContentPieces() : nullptr;
    if (!file || !text) return kStatusCannotRead;
    const bool named_file = file->GetType() == kFileTypeDisk && file->GetPath();
    if (!named_file && file->GetType() != kFileTypeMemory) return kStatusCannotRead;
    int status = kStatusOk;
    std::unique_ptr<DecodingInputStream> stream(
        DecodingInputStream::Create(file, DecodingInputStream::kContentCss, status, true));
    if (!stream) return status == kStatusOutOfMemory ? ReportBuildFailure(this) : kStatusCannotRead;
    // The old text goes only once the stream exists, so a file that cannot be opened leaves the
    // pieces untouched.
    text->DeleteAll();
    while (stream->MoreData()) {
        int bytes = 0;
        const char16_t* data = stream->GetData(bytes);
        if (!data) break;
        // GetData counts bytes while a piece counts UTF-16 units: 7 bytes give 3 units, and a
        // single byte gives none and is skipped.
        const int units = bytes / static_cast<int>(sizeof(char16_t));
        if (units <= 0) continue;
        ContentPiece* piece = ContentPiece::Create(data, units);
        if (!piece) return ReportBuildFailure(this);
        piece->AppendTo(text);
    }
    // The loop also ends on a read error, so the stream is asked before a partial text is built
    // into a sheet.
    if (!stream->IsOk()) return kStatusCannotRead;
    status = element->BuildStyleSheet(this, false);
    return status == kStatusOutOfMemory ? ReportBuildFailure(this) : status;
}

int DocumentTree::EnableStyleSheetsOf(MarkupElement* element, bool enable) {
    for (ListLink* link = style_sources_.sheets.First(); link; link = link->Next()) {
        auto* sheet = static_cast<AuthorSheet*>(link);
        // Sheets already in the wanted state are skipped, which spares a needless restyle. One
        // element can own several sheets, because imported ones lie inside their importer, so the
        // walk does not stop at the first match.
        if (sheet->Owner() != element || sheet->IsEnabled() == enable) continue;
        sheet->SetEnabled(enable);
        // The elements the sheet reaches, and only they, take their style
        // again, with or without it.
        RestyleAfterSheetChange(sheet);
    }
    return kStatusOk;
}

// A null sheet means that any element may be affected. When the root is already flagged for
// rebuilding, a deferred reflow is enough and no element is marked here.
void DocumentTree::RestyleAfterSheetChange(AuthorSheet* sheet) {
    if (!root_) return;
    if (root_->Flags() & MarkupElement::kRebuildFlag) {
        if (document_) document_->PostDeferredReflow();
    } else if (sheet) {
        root_->RestyleMatchingElements(this, sheet, document_ ? document_->StyleMediaType() : kScreenMediaBit);
    } else {
        root_->MarkForRestyle(this, 0);
    }
}

int DocumentTree::OnElementInserted(MarkupElement* element) {
    if (!element || !element->IsHtmlType(kTagLink)) return kStatusOk;
    return AddStyleSheetElement(element);
}

// Drops both the sheet and the records of the LINK, then marks the whole tree, since the sheet
// that could tell which elements it reached is gone.
int DocumentTree::OnElementChanged(MarkupElement* element) {
    if (!element || !element->IsHtmlType(kTagLink)) return kStatusOk;
    RemoveStyleSheetOf(element, false);
    RemoveLinkRecordsOf(element);
    if (root_) root_->MarkForRestyle(this, 0);
    UpdateInputState();
    return kStatusOk;
}

void DocumentTree::LinkRelationChanged(MarkupElement* link) {
    if (link && link->IsHtmlType(kTagLink)) UpdateInputState();
}

int DocumentTree::LinkCharsetChanged(MarkupElement* link) {
    const UrlHandle* href = link ? HrefOf(*link) : nullptr;
    UrlRecord* record = href ? href->Record() : nullptr;
    if (!record) return kStatusOk;
    const char16_t* text = link->GetAttrText(kAttrCharset, link->NamespaceIndex(), false, nullptr);
    const bool named = text && *text;
    // A missing or empty CHARSET matters only while the URL is still loading; after that the
    // record keeps the charset it has.
    if (!named && record->GetLoadStatus() != kUrlLoading) return kStatusOk;
    char name[kMaxCharsetName] = {};
    if (named) NarrowCopy(text, -1, name, kMaxCharsetName);
    if (record->SetCharset(name) < 0) return ReportBuildFailure(this);
    if (root_) root_->MarkForRestyle(this, 0);
    if (document_) document_->PostDeferredReflow();
    return kStatusOk;
}

}  // namespace velka
