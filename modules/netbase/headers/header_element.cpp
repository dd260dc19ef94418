/*
 * Builds header text from a tree of elements: value elements hold a cleaned name and value, and
 * lists join their children with a separator. Values are trimmed, folded and optionally quoted
 * once, when they are set, so that measuring and writing only read stored text. A caller takes
 * GetLength, provides that many bytes and then calls Write; the two must follow the same
 * conditions, since Write checks no bounds and adds no terminator. The tree must not change
 * between the two calls.
 */
#include "netbase/headers/header_element.h"

#include <strings.h>

#include <cstring>
#include <string_view>

#include "core/text/ascii.h"

namespace velka {

namespace {

std::string_view SeparatorText(HeaderSeparator separator) {
    switch (separator) {
        case HeaderSeparator::kBlank: return " ";
        case HeaderSeparator::kFold: return "\r\n ";
        case HeaderSeparator::kComma: return ", ";
        case HeaderSeparator::kSemicolon: return "; ";
        case HeaderSeparator::kCommaFold: return ",\r\n ";
        case HeaderSeparator::kSemicolonFold: return ";\r\n ";
    }
    return " ";
}

// The part of a value a header line may carry: before the first empty line,
// without line ends at its end, and without line ends at its start unless
// they begin a folded continuation.
std::string_view TrimValue(const char* value) {
    std::string_view text(value ? value : "");
    std::size_t cut = text.find("\n\r\n");
    if (cut == std::string_view::npos) cut = text.find("\n\n");
    // The cut can leave the CR of the last line behind, which the next loop removes: "a\r\n\r\nb"
    // is cut to "a\r" and ends as "a".
    if (cut != std::string_view::npos) text = text.substr(0, cut);
    while (!text.empty() && IsHeaderLineEnd(text.back())) text.remove_suffix(1);
    std::size_t lead = 0;
    while (lead < text.size() && IsHeaderLineEnd(text[lead])) ++lead;
    // Line ends before a blank or tab are a fold and stay: "\r\n abc" is kept, while "\r\nabc"
    // becomes "abc".
    if (lead < text.size() && !IsSpaceOrTab(text[lead])) text.remove_prefix(lead);
    return text;
}

// Appends the text, putting a blank behind every run of line ends that is
// not followed by one, so that the text continues the header line it is in.
void AppendFolded(ByteString& out, std::string_view text) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only the last line end of a run gets past this test, so CR LF is treated as one break
        // and "a\r\nb" becomes "a\r\n b". A run at the end of the text gets its blank too, because
        // AppendQuoted passes pieces that a backslash will follow.
        if (!IsHeaderLineEnd(text[i]) || (i + 1 < text.size() && IsHeaderLineEnd(text[i + 1]))) continue;
        if (i + 1 < text.size() && IsSpaceOrTab(text[i + 1])) continue;
        out.AppendTextOrThrow(text.data() + start, static_cast<int>(i + 1 - start));
        out.AppendTextOrThrow(" ");
        start = i + 1;
    }
    out.AppendTextOrThrow(text.data() + start, static_cast<int>(text.size() - start));
}

// The quoted-string form: every backslash and quotation mark gets a
// backslash in front and the whole is enclosed in quotation marks. A text
// that already is a quoted string (a quotation mark at both ends) keeps its
// enclosing marks instead of having them escaped.
void AppendQuoted(ByteString& out, std::string_view text) {
    // The size test keeps a lone quotation mark from counting as both the opening and the closing
    // one.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    out.AppendTextOrThrow("\"");
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' && text[i] != '"') continue;
        AppendFolded(out, text.substr(start, i - start));
        out.AppendTextOrThrow("\\");
        // The escaped character itself opens the next piece, so it is copied behind its backslash:
        // a"b is written as "a\"b".
        start = i;
    }
    AppendFolded(out, text.substr(start));
    out.AppendTextOrThrow("\"");
}

}  // namespace

void HeaderValueElement::SetName(const char* name) {
    const char* text = name ? name : "";
    name_.SetTextOrThrow(text, static_cast<int>(std::strcspn(text, "\t\r\n ")));
}

void HeaderValueElement::SetValue(const char* value, bool quote) {
    const std::string_view text = TrimValue(value);
    // The result is built aside because text still points into the caller's value; value_ is
    // replaced only once the new text is complete.
    ByteString stored;
    stored.SetTextOrThrow("");
    if (quote) AppendQuoted(stored, text);
    else AppendFolded(stored, text);
    value_.SetTextOrThrow(stored.Text());
    // Null and empty differ for a named element: null writes the name alone, an empty string
    // writes "name=".
    has_value_ = value != nullptr;
}

void HeaderValueElement::Set(const char* name, const char* value, bool quote) {
    SetName(name);
    SetValue(value, quote);
}

void HeaderValueElement::SetBareValue(const char* value) {
    name_.Empty();
    SetValue(value, false);
}

std::size_t HeaderValueElement::GetLength() const {
    const auto name = static_cast<std::size_t>(name_.Length());
    const auto value = static_cast<std::size_t>(value_.Length());
    // The 1 is the equals sign: "q" with "0.5" measures 5. Without a name the value is written
    // bare, with no equals sign.
    if (name && has_value_) return name + 1 + value;
    return name ? name : value;
}

char* HeaderValueElement::Write(char* out) const {
    const auto name = static_cast<std::size_t>(name_.Length());
    const auto value = static_cast<std::size_t>(value_.Length());
    if (name) {
        std::memcpy(out, name_.Text(), name);
        out += name;
        if (!has_value_) return out;
        *out++ = '=';
    }
    if (value) {
        std::memcpy(out, value_.Text(), value);
        out += value;
    }
    return out;
}

bool HeaderValueElement::IsEmpty() const {
    return name_.IsEmpty() && value_.IsEmpty();
}

bool HeaderValueElement::IsParameter(const char* name) const {
    const std::size_t length = std::strlen(name);
    // The character after the compared part decides: "filename" matches "filename*0*" but not
    // "filenames". A shorter stored name already differs at its terminator, so CharAt is not asked
    // for a position beyond it.
    return !name_.IsEmpty() && strncasecmp(name_.Text(), name, length) == 0 &&
           (name_.CharAt(static_cast<int>(length)) == '\0' || name_.CharAt(static_cast<int>(length)) == '*');
}

void HeaderElementList::AddBareValue(const char* value, bool first) {
    // The element is linked before its value is set, so the list already owns it if storing the
    // text throws.
    auto* element = new HeaderValueElement;
    if (first) element->PrependTo(&children_);
    else element->AppendTo(&children_);
    element->SetBareValue(value);
}

void HeaderElementList::AddParameter(const char* name, const char* value, bool quote) {
    auto* element = new HeaderValueElement;
    element->AppendTo(&children_);
    element->Set(name, value, quote);
}

void HeaderElementList::AddElement(HeaderElement* element) {
    if (!element) return;
    // Unlinking first lets an element move here from another list, or to the end of this one; from
    // then on this list deletes it.
    element->Unlink();
    element->AppendTo(&children_);
}

void HeaderElementList::RemoveParameter(const char* name) {
    for (HeaderElement* child = FirstElement(); child;) {
        // The successor is read first because deleting the child unlinks and frees it. A child
        // that is itself a list of sections goes as a whole.
        HeaderElement* next = child->NextElement();
        if (child->IsParameter(name)) delete child;
        child = next;
    }
}

bool HeaderElementList::IsParameter(const char* name) const {
    const HeaderElement* first = FirstElement();
    return first && first->IsParameter(name);
}

std::size_t HeaderElementList::GetLength() const {
    const std::size_t separator = SeparatorText(separator_).size();
    std::size_t length = 0;
    for (HeaderElement* child = FirstElement(); child; child = child->NextElement()) {
        const std::size_t own = child->GetLength();
        length += own;
        // This has to match Write: a child without length adds neither text nor separator. With
        // kComma, "a", an empty child and "b" measure 1 + 2 + 0 + 1 = 4.
        if (own && child->Next()) length += separator;
    }
    return length;
}

char* HeaderElementList::Write(char* out) const {
    const std::string_view separator = SeparatorText(separator_);
    for (HeaderElement* child = FirstElement(); child; child = child->NextElement()) {
        // Skipping the empty child here also skips its separator, as GetLength does.
        if (child->IsEmpty()) continue;
        out = child->Write(out);
        if (child->Next()) {
            std::memcpy(out, separator.data(), separator.size());
            out += separator.size();
        }
    }
    return out;
}

bool HeaderElementList::IsEmpty() const {
    for (HeaderElement* child = FirstElement(); child; child = child->NextElement())
        if (!child->IsEmpty()) return false;
    return true;
}

}  // namespace velka
