// The display markup of a decoded message: an XML document of vmf elements
// (with html elements for images, links and embedded pages) written into
// the message's URL as the decoder gets ready, styled by "mime.css".
#include <strings.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <string>

#include "core/allocation.h"
#include "core/memory/memory_manager.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "core/text/ascii.h"
#include "core/text/uni_string.h"
#include "encodings/input/encoding_settings.h"
#include "netbase/headers/header_parameter_list.h"
#include "network/mime/header_value_decoding.h"
#include "network/mime/mime_decoder.h"
#include "url/loading/content_reader.h"
#include "url/loading/url_load_state.h"
#include "url/names/url_name.h"
#include "url/pages/internal_page_head.h"
#include "url/pages/language_text.h"
#include "url/pages/text_to_html.h"
#include "url/records/content_type.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

constexpr char16_t kDisplayNamespace[] = u"http://velka.invalid/2006/mail-display";
constexpr char16_t kHtmlNamespace[] = u"http://www.w3.org/TR/REC-html40";
// Deeper quoting is folded into this level, so the classes run from L0 to L31. A line led by 40
// '>' marks gets level 31, yet WriteTextLines removes all 40 marks.
constexpr int kMaxQuoteLevel = 31;
// A block without a line end waits for more unless it is this long.
constexpr std::size_t kMaxWaitingText = 1024;
// Only a line equal to this one ends a signature before the end of the text; WriteTextLines then
// goes back to normal paragraphs and quote levels.
constexpr char16_t kSignatureEnd[] = u"------------------------------";

// Ties a header name to the language text that labels it. WriteHeaders compares names with case
// ignored and shows a header missing from the table under its own name.
struct HeaderLabel {
    const char* name;
    int text_id;
};

constexpr HeaderLabel kHeaderLabels[] = {
    {"Bcc", 21126},         {"Cc", 21121},       {"Date", 21122},     {"Followup-To", 69246},
    {"From", 21123},        {"Newsgroups", 69245}, {"Organization", 69244}, {"Reply-To", 69247},
    {"Resent-From", 69248}, {"Subject", 21124},  {"To", 21125},
};

// The result is not escaped, so callers pass it through EscapedForHtml before they put it into
// markup. A URL without a name gives an empty string.
std::u16string UrlText(const UrlHandle& url) {
    const char* name = url.Record()->Name().GetName(kUrlNameFull);
    return Widened(name ? name : "");
}

// Parameters are cut off: "text/plain; charset=utf-8" gives "text/plain". The result is empty when
// the URL has no load state or no type, and callers must handle that: WriteInlinePart puts in a
// default type, WriteAttachmentItems writes no item.
std::u16string MimeTypeOf(const UrlHandle& url) {
    const UrlLoadState* state = url.Record()->LoadState();
    const char* type = state ? state->GetMimeType() : nullptr;
    return type && *type ? Widened(std::string(type, std::strcspn(type, ";"))) : std::u16string();
}

bool IsAddressHeader(const char* name) {
    for (const char* address : {"Bcc", "Cc", "From", "To"})
        if (strcasecmp(name, address) == 0) return true;
    return false;
}

std::u16string StylePath(int style_pref) {
    return LocalFileUrl(StyleFilePrefText(style_pref));
}

// Falls back to an internal image name when there is no preference store, when reading the
// preference fails or when its value is empty, so the img element has a source in each case.
std::u16string FileImageUrl() {
    UniString file;
    if (!GlobalPreferenceStore || GlobalPreferenceStore->GetImageFilePref(kPrefFileImage, file) < 0 || !file.Text() ||
        !*file.Text())
        return u"internal-unknown";
    return LocalFileUrl(file.Text());
}

std::u16string Number(long value) {
    return Widened(std::to_string(value));
}

}  // namespace

// Takes finished markup and writes it as it is; text that comes from the message must go through
// WriteEscaped or EscapedForHtml first. The length is passed in bytes, so 5 characters are written
// as 10. Without a load state the text is dropped silently.
void MimeDecoder::WriteText(const UrlHandle& document, std::u16string_view text) {
    UrlLoadState* state = document.Record()->LoadState();
    if (state && !text.empty())
        state->WriteDocumentData(text.data(), static_cast<std::uint32_t>(text.size() * sizeof(char16_t)));
}

void MimeDecoder::WriteEscaped(const UrlHandle& document, std::u16string_view text) {
    WriteText(document, EscapedForHtml(text));
}

// Opens the root element and leaves it open; WriteDocumentEnd must close it, and the caller then
// calls FinishDocumentData. Throws a status when the load state, the type or the charset cannot be
// set, so callers need a handler around it.
void MimeDecoder::WriteDocumentStart(const UrlHandle& document, int style_pref) {
    UrlRecord* record = document.Record();
    if (!record->EnsureLoadState()) ThrowStatus(kStatusOutOfMemory);
    UrlLoadState* state = record->LoadState();
    // The markup is XML: it is read by the XML parser whatever the type of
    // the message was.
    ThrowIfFailed(state->SetMimeType("text/xml"));
    record->SetContentType(kContentXml);
    static constexpr char16_t kByteOrderMark[] = u"\uFEFF";
    // The length is that of one unit, which leaves out the terminating zero of the array. The mark
    // has to be the first data of the document, ahead of the root element.
    state->WriteDocumentData(kByteOrderMark, sizeof(char16_t));
    ThrowIfFailed(state->SetCharset("utf-16"));
    WriteText(document, std::u16string(u"<vmf:mime xmlns:vmf=\"") + kDisplayNamespace + u"\" xmlns:html=\"" +
                            kHtmlNamespace + u"\">\r\n");
    WriteText(document, u"<html:link rel=\"stylesheet\" href=\"" + EscapedForHtml(StylePath(style_pref)) +
                            u"\" type=\"text/css\"/>\r\n\r\n");
    record->SetFlags(UrlRecord::kDocumentWritten, true);
}

// Writes the header group and, for a message document, also a link to a separate page with the
// same headers and the start of the body element. That body element is closed by
// WriteDocumentTail, so a call with message_document set needs a later call of the tail.
void MimeDecoder::WriteHeaders(const UrlHandle& document, MimePartRegistry* registry, bool message_document) {
    if (headers_.First()) {
        if (registry && message_document && GlobalUrlManager) {
            UrlHandle page;
            // The shared counter keeps these pages apart from each other, and the scheme follows
            // the attachment type of the decoder. With the number 12 an ordinary mail message gets
            // "attachment:/12/headers.html".
            const std::string text = std::string(attachment_url_type_ == kNewsAttachments         ? "newsatt"
                                                 : attachment_url_type_ == kSecureNewsAttachments ? "snewsatt"
                                                                                                  : "attachment") +
                                     ":/" + std::to_string(NextPartNumber()) + "/headers.html";
            GlobalUrlManager->GetUrlFrom8Bit(text.c_str(), page);
            if (!page.IsEmpty() && page.Record()->EnsureLoadState()) {
                // The page repeats header text of the message, so it has to carry the same
                // no-store mark.
                if (HasFlags(kNoStore)) page.Record()->LoadState()->SetFlags(UrlLoadState::kNoStore, true);
                WriteDocumentStart(page, kPrefMimeHeadersStyleFile);
                // The null registry and the false flag end the recursion after one level: the
                // inner call makes no further page and opens no body element, which is why
                // WriteDocumentEnd may follow directly.
                WriteHeaders(page, nullptr, false);
                WriteDocumentEnd(page);
                page.Record()->LoadState()->FinishDocumentData();
                WriteText(document, u"  <vmf:showheaders href=\"" + EscapedForHtml(UrlText(page)) + u"\">" +
                                        EscapedForHtml(LanguageText(21120)) + u"</vmf:showheaders>\r\n");
                registry->AddPartUrl(page, false, true);
            }
        }
        WriteText(document, u"  <vmf:headers><vmf:hgrp>\r\n");
        const char* forced = ForcedEncodingPreference();
        for (const ReceivedHeader* header = headers_.First(); header; header = header->Next()) {
            if (!header->Name()) continue;
            std::string name = header->Name();
            while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
            // The name attribute is in lower case because attribute values in XML are compared
            // with case: "SUBJECT" and "Subject" both give "subject", and one style rule can match
            // them.
            std::string lower = name;
            for (char& c : lower) c = static_cast<char>(LowerAscii(c));
            // Holds text that is already escaped, from either source, so it goes into the markup
            // below without a second escaping.
            std::u16string label;
            for (const HeaderLabel& entry : kHeaderLabels)
                if (strcasecmp(entry.name, name.c_str()) == 0) label = EscapedForHtml(LanguageText(entry.text_id));
            if (label.empty()) label = EscapedForHtml(Widened(name));
            HeaderValueContext context;
            context.default_charset = forced;
            // Address headers are decoded as structured values only in the message document; the
            // separate headers page decodes them like any other value.
            if (message_document && IsAddressHeader(name.c_str())) {
                context.structured = true;
                context.address = true;
            }
            // Stays empty for a header without a value, which is still written with its label.
            std::u16string value;
            if (const char* text = header->Value()) {
                const char* position = text;
                if (DecodeHeaderValue(value, position, static_cast<int>(std::strlen(text)), context) < 0)
                    ThrowStatus(kStatusOutOfMemory);
            }
            WriteText(document, u"    <vmf:hdr name=\"" + EscapedForHtml(Widened(lower)) + u"\"><vmf:n>" + label +
                                    u"</vmf:n><vmf:v>" + EscapedForHtml(value) + u"</vmf:v></vmf:hdr>\r\n");
        }
        WriteText(document, u"  </vmf:hgrp></vmf:headers>\r\n");
    }
    // Stands outside the test for headers, so that a message without any still opens the body that
    // WriteDocumentTail closes.
    if (message_document) WriteText(document, u"  <vmf:body id='vmf_body_start'>\r\n");
}

// Must run after the parts have been written: the warning belongs inside the body that is still
// open, and the attachment list depends on the kWritten and kAttachment flags that writing the
// parts sets. Used for the root document and for the document of a nested message.
void MimeDecoder::WriteDocumentTail(const UrlHandle& document, MimePartRegistry* registry) {
    if (HasErrors())
        WriteText(document,
                  u"    <vmf:div id='qp_error'>\r\n       Warning: While decoding this file Velka encountered "
                  u"errors.\r\n    </vmf:div>\r\n");
    WriteText(document, u"  </vmf:body>\r\n");
    if (HasAttachments()) {
        WriteText(document,
                  u"  <vmf:attach>\r\n  <vmf:caption>Decoded attachment(s):</vmf:caption>\r\n    <vmf:group>\r\n");
        WriteAttachmentItems(document, registry);
        WriteText(document, u"    </vmf:group>\r\n  </vmf:attach>\r\n");
    }
}

void MimeDecoder::WriteDocumentEnd(const UrlHandle& document) {
    WriteText(document, u"</vmf:mime>\r\n");
}

// May be called again and again while data arrives; each call writes what has become ready since
// the last one. kStartWritten, kWritten and document_ended_ keep the start, the content and the
// end from being written twice. Nothing happens before the header block is parsed, since the
// headers decide how the part is shown.
void MimeDecoder::WriteDisplayDocument(const UrlHandle& document, MimePartRegistry* registry) {
    if (!HasFlags(kHeadersParsed) || document.IsEmpty()) return;
    if (depth_ > 0 && HasFlags(kWritten)) return;
    const bool own_start = depth_ == 0 || HasFlags(kWritesOwnStart);
    if (own_start && !HasFlags(kStartWritten)) {
        WriteDocumentStart(document, kPrefMimeStyleFile);
        WriteHeaders(document, registry, true);
        if (HeaderValue("Content-Location") && !base_url_.IsEmpty())
            document.Record()->SetContainerUrlName(base_url_.Record()->Name().GetName(kUrlNameFull));
        SetFlags(kStartWritten, true);
    }
    // Holds the content back until there is something to show: a stored part, a child, or the end
    // of the input, after which an empty part is settled as well.
    if (!HasFlags(kWritten) && (!part_url_.IsEmpty() || !children_.empty() || HasFlags(kFinished))) {
        if (HasFlags(kMultipartBody) || HasFlags(kContainer))
            WriteMultipart(document, registry);
        else
            WritePart(document, registry);
    }
    // Only the root closes the document. The mark is set before the tail is written, so a failure
    // on the way does not lead a later call to write a second end.
    if (depth_ == 0 && HasFlags(kFinished) && !document_ended_) {
        document_ended_ = true;
        WriteDocumentTail(document, registry);
        WriteDocumentEnd(document);
        if (UrlLoadState* state = document.Record()->LoadState()) state->FinishDocumentData();
        AddAllPartUrls(registry);
    }
}

// Keeps a failure inside one child from stopping its siblings and the rest of the document.
// Running out of memory is reported to the memory manager; any other status is dropped here.
void MimeDecoder::WriteChild(MimeDecoder* child, const UrlHandle& document, MimePartRegistry* registry) {
    try {
        child->WriteDisplayDocument(document, registry);
    } catch (int status) {
        if (status == kStatusOutOfMemory) MemoryManager::ReportStatus(status);
    } catch (const std::bad_alloc&) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
    }
}

// Chooses between showing a part in the text and leaving it to the attachment list. A branch that
// leaves kWritten unset is waiting for more data and is entered again on the next call;
// kAttachment makes WriteAttachmentItems list the part later.
void MimeDecoder::WritePart(const UrlHandle& document, MimePartRegistry* registry) {
    RegisterAliases(registry);
    const bool child = depth_ > 0;
    const bool inline_shown = !child || HasFlags(kShownInline);
    bool shown = false;
    if (!inline_shown) {
        // A nested message that is not shown inline still needs its document built, because the
        // attachment item links to that document.
        if (content_class_ == MimeContentClass::kMime || content_class_ == MimeContentClass::kMessage) {
            WriteNestedMessage(document, registry);
            SetFlags(kAttachment, true);
        } else {
            SetFlags(kAttachment | kWritten, true);
        }
    } else {
        switch (content_class_) {
            case MimeContentClass::kMime:
            case MimeContentClass::kMessage:
                WriteNestedMessage(document, registry);
                break;
            case MimeContentClass::kPlainText:
                if (child && HasFlags(kAttachment)) {
                    // Marks the part as written only once it is complete; until then later calls
                    // come back here. Its kAttachment flag stays set, so it appears in the list
                    // instead of the text.
                    SetFlags(kWritten, HasFlags(kFinished));
                    break;
                }
                SetFlags(kAttachment, false);
                WriteTextPart(document, true);
                shown = true;
                break;
            case MimeContentClass::kHtml:
            case MimeContentClass::kXml:
            case MimeContentClass::kOtherText:
                if (child && HasFlags(kAttachment)) {
                    SetFlags(kWritten, HasFlags(kFinished));
                    break;
                }
                // Unlike plain text, these classes are not written piece by piece: the element
                // refers to the stored part by URL, so it is written once, when the part is
                // complete.
                if (!HasFlags(kFinished)) break;
                SetFlags(kAttachment, false);
                WriteInlinePart(document);
                SetFlags(kWritten, true);
                shown = true;
                break;
            case MimeContentClass::kGif:
            case MimeContentClass::kJpeg:
            case MimeContentClass::kPng:
            case MimeContentClass::kBmp:
                // For an image the attachment mark alone is not enough to keep it out of the text:
                // its part URL must also be its Content-ID URL. Any other marked image is shown,
                // and the mark is cleared below so that it is not listed too.
                if (child && HasFlags(kAttachment) && part_url_ == cid_url_) {
                    SetFlags(kWritten, HasFlags(kFinished));
                    break;
                }
                if (!HasFlags(kFinished)) break;
                SetFlags(kAttachment, false);
                WriteInlinePart(document);
                SetFlags(kWritten, true);
                break;
            case MimeContentClass::kExternalBody:
                if (HasFlags(kExternalUrl))
                    SetFlags(kAttachment | kWritten, true);
                else
                    WriteExternalBody(document, registry);
                break;
            default:
                if (!HasFlags(kFinished)) break;
                // Other classes have no inline form here, so a stored body becomes an attachment.
                // A part without a URL has nothing to link to and is only marked as written.
                if (!part_url_.IsEmpty()) SetFlags(kAttachment, true);
                SetFlags(kWritten, true);
                break;
        }
    }
    // Comes after the switch because WriteNestedMessage and WriteExternalBody may have replaced
    // part_url_ by the document they made.
    if (registry && !part_url_.IsEmpty()) registry->AddPartUrl(part_url_, shown, false);
}

// Writes plain text as it arrives. The first call opens the elements, later calls add complete
// lines, and the call that finds the decoder finished writes the rest, the uuencoded files and the
// closing tags. The reader, the unfinished line and the quote state are kept in members between
// calls.
void MimeDecoder::WriteTextPart(const UrlHandle& document, bool quote_levels) {
    if (!text_started_) {
        if (part_url_.IsEmpty() && !HasFlags(kFinished)) return;
        text_started_ = true;
        if (const char* type = HeaderValue("Content-Type")) {
            HeaderParameterList parameters;
            if (parameters.Parse(type, HeaderParameterFlags::kSplitAtSemicolon |
                                           HeaderParameterFlags::kUnquoteValues | HeaderParameterFlags::kLenient) >= 0) {
                const HeaderParameter* format = parameters.GetParameter("format", HeaderParameterFlags::kWithValue);
                // A type such as "text/plain; format=flowed; delsp=yes" turns on both marks.
                // WriteTextLines then drops one leading space of an unquoted line and one trailing
                // space of a line.
                flowed_ = format && strcasecmp(format->Value(), "flowed") == 0;
                const HeaderParameter* delsp = parameters.GetParameter("delsp", HeaderParameterFlags::kWithValue);
                delete_space_ = delsp && strcasecmp(delsp->Value(), "yes") == 0;
            }
        }
        if (!part_url_.IsEmpty() && part_url_.Record()->LoadState())
            text_reader_.reset(part_url_.Record()->LoadState()->CreateContentReader(nullptr, false, true, nullptr));
        WriteText(document, flowed_ ? u"  <vmf:div id='flowed' class='plaintext'>\r\n"
                                    : u"  <vmf:div id='wrapped' class='plaintext'>\r\n");
        WriteText(document, quote_levels ? u"  <vmf:ql class='L0'>\r\n  <vmf:p>" : u"  <vmf:ql>\r\n  <vmf:p>");
        quote_level_ = 0;
        in_signature_ = false;
        paragraph_start_ = true;
        soft_break_ = false;
    }
    if (text_reader_) {
        bool more = true;
        for (int round = 0; round < 1000000 && more; ++round) {
            const std::uint32_t count = text_reader_->RetrieveData(more);
            // Fewer than two bytes do not make a character. With 7 bytes in the buffer, three
            // characters are taken and 6 bytes consumed, and the odd byte is left for when its
            // other half arrives. The limit on rounds bounds the loop even if the reader keeps
            // promising more.
            if (count < 2) break;
            text_pending_.append(reinterpret_cast<const char16_t*>(text_reader_->Buffer()), count / 2);
            text_reader_->ConsumeData(count & ~1u);
        }
    }
    const bool done = HasFlags(kFinished);
    std::size_t cut = text_pending_.size();
    if (!done) {
        // While data is still arriving, only text up to the last line end goes out. With
        // "one\r\ntwo" the cut is 5, and "two" waits, since its end decides about soft breaks and
        // signature lines.
        const std::size_t end = text_pending_.find_last_of(u"\r\n");
        if (end == std::u16string::npos) {
            // Without any line end the text waits up to kMaxWaitingText characters. A longer run
            // is let out whole, unless it contains a colon, in which case it goes on waiting.
            cut = text_pending_.size() > kMaxWaitingText && text_pending_.find(u':') == std::u16string::npos
                      ? text_pending_.size()
                      : 0;
        } else {
            // A CR last may be followed by its LF.
            cut = text_pending_[end] == u'\r' && end + 1 == text_pending_.size() ? end : end + 1;
        }
    }
    if (cut) {
        const std::u16string text = text_pending_.substr(0, cut);
        text_pending_.erase(0, cut);
        WriteTextLines(document, text, quote_levels);
    }
    // The paragraph and quote elements stay open here, and the next call goes on inside them.
    if (!done) return;
    text_reader_.reset();
    // The children of a text part are the uuencoded files found in it. They are written before the
    // closing tags and so appear at the end of this text.
    for (auto& file : children_) {
        file->SetFlags(kShownInline, true);
        WriteChild(file.get(), document, nullptr);
    }
    SetFlags(kWritten, true);
    WriteText(document, u"</vmf:p>\r\n");
    // Closes one element for each open level and one for level 0, so a text that ends at level 2
    // needs three closing tags. A signature is opened only at level 0 and lies inside that
    // element, so it is closed just before it.
    for (int level = quote_level_; level >= 0; --level) {
        if (level == 0 && in_signature_) WriteText(document, u"  </vmf:sig>\r\n");
        WriteText(document, u"  </vmf:ql>\r\n");
    }
    WriteText(document, u"  </vmf:div>\r\n");
}

// Turns each line into an element inside a paragraph. Whether a line starts a new paragraph
// depends on the line before it, which may have come in an earlier call; that is why the soft
// break, quote level and signature state are members.
void MimeDecoder::WriteTextLines(const UrlHandle& document, const std::u16string& text, bool quote_levels) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of(u"\r\n", start);
        std::size_t next;
        if (end == std::u16string::npos) {
            end = next = text.size();
        } else {
            // CR LF counts as one line end, and a CR or LF alone as one too. WriteTextPart holds
            // back a CR at the very end of unfinished text, so a pair is not split into two lines.
            next = end + (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1);
        }
        std::u16string line = text.substr(start, end - start);
        start = next;
        // Inside a signature '>' is ordinary text and the level stays at 0.
        if (quote_levels && !in_signature_) {
            int level = 0;
            std::size_t quotes = 0;
            while (quotes < line.size() && line[quotes] == u'>') ++quotes;
            level = static_cast<int>(std::min<std::size_t>(quotes, kMaxQuoteLevel));
            // Levels are nested elements. Going from 0 to 2 opens L1 and then L2; going from 2 to
            // 0 closes two. The paragraph has to be closed first and reopened inside the new
            // level, and paragraph_start_ keeps the code below from opening another.
            if (level != quote_level_) {
                WriteText(document, u"</vmf:p>\r\n");
                for (int l = quote_level_; l > level; --l) WriteText(document, u"  </vmf:ql>\r\n");
                for (int l = quote_level_ + 1; l <= level; ++l)
                    WriteText(document, u"  <vmf:ql class='L" + Number(l) + u"'>\r\n");
                WriteText(document, u"  <vmf:p>");
                quote_level_ = level;
                paragraph_start_ = true;
            }
            // Only marks that stand directly together are counted. "> > text" gives level 1 and
            // leaves "> text", as one space after the marks is removed and the second mark stays
            // in the text.
            line.erase(0, quotes);
            if (quotes && !line.empty() && line[0] == u' ') line.erase(0, 1);
        }
        bool signature_changed = false;
        bool signature_start = false;
        // The separator is exactly two hyphens and a space, outside any quote. It ends in a space
        // itself, so signature_start is needed to keep that space from joining the next line to it
        // as a soft break.
        if (quote_level_ == 0 && line == u"-- " && !in_signature_) {
            WriteText(document, u"</vmf:p>\r\n  <vmf:sig><vmf:p>");
            in_signature_ = true;
            signature_changed = signature_start = true;
        } else if (in_signature_ && line == kSignatureEnd) {
            WriteText(document, u"</vmf:p>\r\n  </vmf:sig>\r\n  <vmf:p>");
            in_signature_ = false;
            signature_changed = true;
        }
        // A line that ended in a space flows on, so the next one stays in its paragraph. The other
        // two tests cover places where an opening paragraph tag has just been written.
        if (!soft_break_ && !paragraph_start_ && !signature_changed) WriteText(document, u"</vmf:p>\r\n  <vmf:p>");
        paragraph_start_ = false;
        // An empty line gets a no-break space so that the element has content and keeps its
        // height. Leaving the loop here also ensures that the line below has a character other
        // than a space, so reading its first and last character is valid.
        if (line.find_first_not_of(u' ') == std::u16string::npos) {
            WriteText(document, u"<vmf:l class='lf'>&#160;</vmf:l>");
            soft_break_ = false;
            continue;
        }
        std::u16string shown = line;
        if (flowed_ && quote_level_ == 0 && shown[0] == u' ') shown.erase(0, 1);
        if (delete_space_ && !shown.empty() && shown.back() == u' ') shown.pop_back();
        // The returned buffer belongs to the caller and is released with Deallocate once its text
        // has been copied.
        char16_t* markup = TextToHtmlNamespacedEx(shown.c_str(), static_cast<int>(shown.size()), false, false);
        if (!markup) ThrowStatus(kStatusOutOfMemory);
        std::u16string piece = u"<vmf:l>" + std::u16string(markup) + u"</vmf:l>";
        Deallocate(markup);
        WriteText(document, piece);
        // Looks at the original line and not at the shown text, from which the trailing space may
        // be gone: with delete_space_ set, "Hello " is shown as "Hello" and still counts as a soft
        // break.
        soft_break_ = line.back() == u' ' && !signature_start;
    }
}

void MimeDecoder::WriteInlinePart(const UrlHandle& document) {
    if (part_url_.IsEmpty()) return;
    const std::u16string url = EscapedForHtml(UrlText(part_url_));
    switch (content_class_) {
        case MimeContentClass::kGif:
        case MimeContentClass::kJpeg:
        case MimeContentClass::kPng:
        case MimeContentClass::kBmp:
            WriteText(document, u"    <vmf:div class='document'>\r\n      <html:img src=\"" + url +
                                    u"\"/>\r\n    </vmf:div>\r\n");
            return;
        case MimeContentClass::kHtml:
        case MimeContentClass::kXml:
        case MimeContentClass::kOtherText: {
            // A page is shown in a frame of its own: its markup need not be
            // well-formed XML, and its relative references resolve against
            // its Content-Location.
            const UrlHandle& shown = location_alias_.IsEmpty() ? part_url_ : location_alias_;
            const std::u16string id = Number(static_cast<long>(std::time(nullptr)));
            WriteText(document, u"    <vmf:div class='document'>\r\n      <vmf:rfc822 id='" + id +
                                    u"'>\r\n      <html:iframe class='part' frameborder=\"0\" src=\"" +
                                    EscapedForHtml(UrlText(shown)) + u"\"></html:iframe>\r\n      </vmf:rfc822>\r\n"
                                    u"    </vmf:div>\r\n");
            return;
        }
        // Reached for a nested message, whose part URL is by then the XML document made by
        // WriteNestedMessage. The link inside the object element is what a reader sees when the
        // object cannot be displayed.
        default: {
            std::u16string type = MimeTypeOf(part_url_);
            if (type.empty()) type = u"application/octet-stream";
            WriteText(document,
                      u"    <vmf:div class='document'>\r\n      <html:object frameborder=\"0\" "
                      u"style=\"min-width:100%; height:auto;\" type=\"" +
                          EscapedForHtml(type) + u"\" data=\"" + url + u"\">\r\n        <html:a href=\"" + url +
                          u"\">" + url + u"</html:a>\r\n      </html:object>\r\n    </vmf:div>\r\n");
            return;
        }
    }
}

// Writes the single child of a message part as a document of its own and makes that document the
// part's URL. kWritten is set first, so repeated calls create no second URL. Without a child or a
// URL only the decoding error is marked.
void MimeDecoder::WriteNestedMessage(const UrlHandle& document, MimePartRegistry* registry) {
    if (!HasFlags(kFinished) || HasFlags(kWritten)) return;
    SetFlags(kWritten, true);
    MimeDecoder* message = children_.empty() ? nullptr : children_.front().get();
    UrlHandle nested = CreatePartUrl("xml");
    if (!message || nested.IsEmpty()) {
        SetFlags(kDecodeError, true);
        return;
    }
    // Each part URL held here carries a use count: the old one is given back before the handle is
    // replaced, and the new one is taken.
    if (!part_url_.IsEmpty()) part_url_.Record()->DecUsed();
    part_url_ = nested;
    part_url_.Record()->IncUsed();
    try {
        message->WriteDocumentStart(nested, kPrefMimeStyleFile);
        message->WriteHeaders(nested, registry, true);
        // The start and the headers were just written above, so the child must not write them
        // again.
        message->SetFlags(kStartWritten | kShownInline, true);
        // The nested message is the root of its own document.
        const int depth = message->depth_;
        // Depth 0 makes the child treat its parts as shown inline. With document_ended_ set in
        // advance it does not close the document itself; the tail and the end are written below,
        // after the real depth is back.
        message->depth_ = 0;
        message->document_ended_ = true;
        message->WriteDisplayDocument(nested, registry);
        message->depth_ = depth;
        message->WriteDocumentTail(nested, registry);
        WriteDocumentEnd(nested);
        nested.Record()->LoadState()->FinishDocumentData();
    } catch (int status) {
        if (status == kStatusOutOfMemory) MemoryManager::ReportStatus(status);
        Fail();
        return;
    }
    if (registry) registry->AddPartUrl(nested, false, false);
    // A message meant for the text is embedded as an object; one marked as an attachment, or not
    // shown inline, is left to the attachment list.
    if ((depth_ == 0 || HasFlags(kShownInline)) && !HasFlags(kAttachment)) WriteInlinePart(document);
    else SetFlags(kAttachment, true);
}

// Builds a page from the headers and the text of the part and lists it as an attachment. It waits
// for kFinished, so that WriteTextPart writes the whole text and its closing tags in one call.
void MimeDecoder::WriteExternalBody(const UrlHandle& document, MimePartRegistry* registry) {
    (void)document;
    if (!HasFlags(kFinished) || HasFlags(kWritten)) return;
    SetFlags(kWritten | kAttachment, true);
    UrlHandle page = CreatePartUrl("xml");
    if (page.IsEmpty()) return;
    page.Record()->IncUsed();
    try {
        WriteDocumentStart(page, kPrefMimeHeadersStyleFile);
        WriteHeaders(page, nullptr, false);
        WriteText(page, u"  <vmf:body>\r\n");
        text_started_ = false;
        // Quote levels are off, so leading '>' marks stay in the text as they are.
        WriteTextPart(page, false);
        WriteText(page, u"  </vmf:body>\r\n");
        WriteDocumentEnd(page);
        page.Record()->LoadState()->FinishDocumentData();
    } catch (int status) {
        if (status == kStatusOutOfMemory) MemoryManager::ReportStatus(status);
        page.Record()->DecUsed();
        Fail();
        return;
    }
    SetFlags(kWritten | kAttachment, true);
    // The switch to the new page comes last because WriteTextPart reads the body through the old
    // part_url_. The use count taken for the page above passes to this member.
    if (!part_url_.IsEmpty()) part_url_.Record()->DecUsed();
    part_url_ = page;
    if (registry) registry->AddPartUrl(page, false, false);
}

// Ordinary multiparts are written child by child as they arrive. Alternative and related ones,
// when shown inline, show a single chosen child and must wait for the end, because a later part
// can change the choice.
void MimeDecoder::WriteMultipart(const UrlHandle& document, MimePartRegistry* registry) {
    const bool inline_shown = depth_ == 0 || HasFlags(kShownInline);
    if (!inline_shown || (content_class_ != MimeContentClass::kAlternative &&
                          content_class_ != MimeContentClass::kRelated)) {
        while (writer_cursor_ < children_.size()) {
            MimeDecoder* child = children_[writer_cursor_].get();
            if (inline_shown) child->SetFlags(kShownInline, true);
            WriteChild(child, document, registry);
            // The last child may still be growing, so the cursor stays on it until a further child
            // exists or the multipart is finished. With two children and more to come, the first
            // is passed and the second is visited again on the next call.
            if (writer_cursor_ + 1 < children_.size() || HasFlags(kFinished))
                ++writer_cursor_;
            else
                break;
        }
        if (HasFlags(kFinished) && writer_cursor_ >= children_.size()) SetFlags(kWritten, true);
        return;
    }
    if (!HasFlags(kFinished)) return;
    MimeDecoder* chosen = nullptr;
    if (content_class_ == MimeContentClass::kAlternative) {
        MimeDecoder* candidate = nullptr;
        // Alternatives are sent in rising order of preference, so the search starts at the last.
        // For plain text followed by HTML, with plain text preferred, HTML becomes the candidate
        // and the plain text is then chosen; without that preference HTML is chosen at once. An
        // image or a message is taken whatever the preference.
        for (auto it = children_.rbegin(); it != children_.rend() && !chosen; ++it) {
            MimeDecoder* child = it->get();
            switch (child->content_class_) {
                case MimeContentClass::kMime:
                case MimeContentClass::kMessage:
                case MimeContentClass::kGif:
                case MimeContentClass::kJpeg:
                case MimeContentClass::kPng:
                case MimeContentClass::kBmp:
                    chosen = child;
                    break;
                case MimeContentClass::kPlainText:
                    if (prefer_plain_text_) chosen = child;
                    else if (!candidate) candidate = child;
                    break;
                case MimeContentClass::kHtml:
                case MimeContentClass::kXml:
                    if (!prefer_plain_text_) chosen = child;
                    else if (!candidate) candidate = child;
                    break;
                case MimeContentClass::kRelated:
                    if (!prefer_plain_text_) chosen = child;
                    break;
                default:
                    break;
            }
        }
        if (!chosen) chosen = candidate;
        // Only when no single part fits is a nested multipart taken, again the last one first.
        // This is also how a related part is reached when plain text is preferred but not offered.
        for (auto it = children_.rbegin(); it != children_.rend() && !chosen; ++it) {
            const MimeContentClass c = (*it)->content_class_;
            if (c == MimeContentClass::kAlternative || c == MimeContentClass::kMultipart ||
                c == MimeContentClass::kRelated)
                chosen = it->get();
        }
    } else {
        // The start parameter names the root of a related group; without a match the first part is
        // the root.
        for (auto& child : children_)
            if (!start_url_.IsEmpty() && child->part_url_ == start_url_) chosen = child.get();
        if (!chosen && !children_.empty()) chosen = children_.front().get();
    }
    if (chosen) {
        chosen->SetFlags(kShownInline, true);
        WriteChild(chosen, document, registry);
    }
    // Parts passed over are marked as written too. Otherwise WriteAttachmentItems would list them
    // as leftovers; now they are listed only if they carry kAttachment.
    for (auto& child : children_) child->SetFlags(kWritten, true);
    SetFlags(kWritten, true);
}

bool MimeDecoder::HasAttachments() const {
    if (!location_alias_.IsEmpty() || !name_alias_.IsEmpty() || !cid_url_.IsEmpty()) return true;
    // A stored part that was not written in the text counts as an attachment even without the
    // mark, so content that could not be shown can still be opened. WriteAttachmentItems uses the
    // same test.
    if (!part_url_.IsEmpty() && (HasFlags(kAttachment) || !HasFlags(kWritten))) return true;
    for (const auto& child : children_)
        if (child->HasAttachments()) return true;
    return false;
}

void MimeDecoder::WriteAttachmentItems(const UrlHandle& document, MimePartRegistry* registry) {
    RegisterAliases(registry);
    if (!part_url_.IsEmpty() && (HasFlags(kAttachment) || !HasFlags(kWritten))) {
        const std::u16string type = MimeTypeOf(part_url_);
        if (type.empty()) return;
        if (registry) registry->AddPartUrl(part_url_, HasFlags(kWritten), false);
        // The file name goes before the name of the part, and a fixed name stands in when both are
        // empty.
        std::u16string file_name = !file_name_.empty() ? file_name_ : name_;
        if (file_name.empty()) file_name = u"attachment.dat";
        WriteText(document, u"      <vmf:item href=\"" + EscapedForHtml(UrlText(part_url_)) + u"\" type=\"" +
                                EscapedForHtml(type) + u"\">\r\n        <html:img src=\"" +
                                EscapedForHtml(FileImageUrl()) + u"\" alt=\"attachment\"/>\r\n        <vmf:filename>" +
                                EscapedForHtml(file_name) + u"</vmf:filename>\r\n      </vmf:item>\r\n");
    }
    for (auto& child : children_) child->WriteAttachmentItems(document, registry);
}

}  // namespace velka
