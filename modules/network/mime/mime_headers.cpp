// How a MIME decoder evaluates its header block: the content class, the
// transfer encoding, names and file names, the boundary, nested and
// external bodies and the base URL.
#include <strings.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "core/memory/memory_manager.h"
#include "core/status.h"
#include "core/text/ascii.h"
#include "encodings/converters/charset_decoder.h"
#include "netbase/headers/header_parameter_list.h"
#include "network/mime/header_value_decoding.h"
#include "network/mime/mime_decoder.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

// Turns a part's header block into decoder state. ProcessHeaders first looks for a charset, then
// lets Content-Type choose the content class, and that choice decides which other headers are
// read. Multipart types yield a boundary, nested messages and TNEF a child decoder, external
// bodies a target URL, and other types their names. The order matters: decoding a name uses the
// charset found first, Content-Disposition fills just the names that Content-Type left empty, and
// Content-Location comes last. Results pass between the steps through the decoder's flags and
// fields.
struct ClassName {
    const char* name;
    MimeContentClass content_class;
};

// Searched before kPrefixes, so image/png gets its own class although image/ would match too. A
// bare "text" without a subtype counts as plain text.
constexpr ClassName kExactNames[] = {
    {"application/mime", MimeContentClass::kMime},
    {"application/ms-tnef", MimeContentClass::kTnef},
    {"application/octet-stream", MimeContentClass::kOctetStream},
    {"application/pgp", MimeContentClass::kPgp},
    {"application/xml", MimeContentClass::kXml},
    {"image/gif", MimeContentClass::kGif},
    {"image/jpeg", MimeContentClass::kJpeg},
    {"image/png", MimeContentClass::kPng},
    {"image/x-windows-bmp", MimeContentClass::kBmp},
    {"message/external-body", MimeContentClass::kExternalBody},
    {"multipart/alternative", MimeContentClass::kAlternative},
    {"multipart/related", MimeContentClass::kRelated},
    {"text", MimeContentClass::kPlainText},
    {"text/html", MimeContentClass::kHtml},
    {"text/plain", MimeContentClass::kPlainText},
    {"text/xml", MimeContentClass::kXml},
};

// Reached when no exact name fits: multipart/mixed becomes kMultipart and text/css becomes
// kOtherText. No prefix here begins another, so their order is free.
constexpr ClassName kPrefixes[] = {
    {"multipart/", MimeContentClass::kMultipart}, {"text/", MimeContentClass::kOtherText},
    {"audio/", MimeContentClass::kAudio},         {"video/", MimeContentClass::kVideo},
    {"image/", MimeContentClass::kOtherImage},    {"message/", MimeContentClass::kMessage},
};

struct EncodingName {
    const char* name;
    TransferEncoding encoding;
};

// Compared with the whole encoding token, ignoring case. A name not in this table makes
// ProcessHeaders fall back to kBinary and set kDecodeError.
constexpr EncodingName kEncodings[] = {
    {"7bit", TransferEncoding::k7Bit},
    {"8bit", TransferEncoding::k8Bit},
    {"base64", TransferEncoding::kBase64},
    {"binary", TransferEncoding::kBinary},
    {"quoted-printable", TransferEncoding::kQuotedPrintable},
    {"x-uuencode", TransferEncoding::kUuencode},
};

// Shared by Content-Type and Content-Disposition, so names in both headers are split and unquoted
// in the same way.
constexpr int kParameterFlags = HeaderParameterFlags::kSplitAtSemicolon | HeaderParameterFlags::kUnquoteValues |
                                HeaderParameterFlags::kExtendedParameters | HeaderParameterFlags::kLenient;
// The longest identifier taken from angle brackets.
constexpr std::size_t kMaxIdentifier = 1000;

// The test for zero is needed because strchr also finds the terminator of its search string;
// without it the end of a value would count as a boundary character.
bool IsBoundaryCharacter(char c) {
    return IsAsciiAlphanumeric(c) || (c && std::strchr("'()+_-,./:=?@%# ", c));
}

// These classes have bodies split by a boundary. ProcessHeaders reads no transfer encoding or
// disposition for them, and they count towards the nesting limit.
bool IsMultipartClass(MimeContentClass c) {
    return c == MimeContentClass::kAlternative || c == MimeContentClass::kMultipart ||
           c == MimeContentClass::kRelated;
}

// A value with its continuation lines joined.
std::string Unfolded(const char* value) {
    // Just the line breaks go; the white space that starts a continuation line stays.
    // "text/html;\r\n name=a" becomes "text/html; name=a". A null value gives an empty string, so
    // a missing header needs no test by the caller.
    std::string text;
    if (!value) return text;
    for (const char* p = value; *p; ++p)
        if (*p != '\r' && *p != '\n') text += *p;
    return text;
}

// The charset of the first encoded word of a value: "=?" charset "?" a
// letter "?" and later "?=".
std::string EncodedWordCharset(const char* value) {
    // A "=?" that starts no valid encoded word is skipped and the search goes on two characters
    // later, so stray marks in a value do not hide a real word after them.
    for (const char* p = std::strstr(value, "=?"); p; p = std::strstr(p + 2, "=?")) {
        const char* mark = std::strchr(p + 2, '?');
        // The tests run left to right: mark[2] is read after mark[1] proved to be a letter, so the
        // reads stay within the terminated string. An empty charset is refused as well.
        if (!mark || mark == p + 2 || !IsAsciiLetter(mark[1]) || mark[2] != '?') continue;
        if (!std::strstr(mark + 3, "?=")) continue;
        // In "=?utf-8?B?YQ==?=" p is at 0 and mark at 7, so the length is 7 - 0 - 2 = 5 and the
        // result is "utf-8".
        return std::string(p + 2, static_cast<std::size_t>(mark - p - 2));
    }
    return std::string();
}

}  // namespace

// An identifier in angle brackets, after optional white space.
bool TakeAngleIdentifier(const char* value, std::string& out) {
    // Callers pass the result of a header lookup directly, and that is null when the header is
    // absent.
    if (!value) return false;
    while (IsAsciiSpace(*value)) ++value;
    if (*value != '<') return false;
    const char* close = std::strchr(value + 1, '>');
    if (!close) return false;
    const auto length = static_cast<std::size_t>(close - value - 1);
    // For "<a@b>" the length is 4 - 0 - 1 = 3. An empty or overlong identifier is refused before
    // out is touched, so on false the caller's string is unchanged. Text after the closing bracket
    // is ignored.
    if (length == 0 || length > kMaxIdentifier) return false;
    out.assign(value + 1, length);
    return true;
}

// The type is bounded by length and needs no terminator, which lets callers cut trailing white
// space without copying. An empty type matches neither table and gives kUnknown.
MimeContentClass ClassifyMimeType(const char* type, std::size_t length) {
    for (const ClassName& entry : kExactNames) {
        // The lengths must be equal: comparing only the first length characters would let "image"
        // match "image/gif".
        if (std::strlen(entry.name) == length && strncasecmp(entry.name, type, length) == 0)
            return entry.content_class;
    }
    for (const ClassName& entry : kPrefixes) {
        const std::size_t prefix = std::strlen(entry.name);
        if (length >= prefix && strncasecmp(entry.name, type, prefix) == 0) return entry.content_class;
    }
    return MimeContentClass::kUnknown;
}

// Gives null both for a missing header and for one without a value, so callers must test the
// result or hand it to a helper that accepts null.
const char* MimeDecoder::HeaderValue(const char* name) const {
    const ReceivedHeader* header = headers_.FindHeader(name, nullptr, ReceivedHeaderList::kByText);
    return header ? header->Value() : nullptr;
}

// Works in two ways. A parameter that carries its own charset is converted from it directly and
// reported through extended; any other value is decoded as header text, encoded words included. A
// missing or empty parameter gives an empty string.
std::u16string MimeDecoder::DecodeParameter(const HeaderParameterList& parameters, const char* name,
                                            bool& extended) const {
    extended = false;
    std::u16string out;
    const HeaderParameter* parameter = parameters.GetParameter(name, HeaderParameterFlags::kWithValue);
    if (!parameter || !parameter->Value() || !*parameter->Value()) return out;
    const char* value = parameter->Value();
    const int length = static_cast<int>(std::strlen(value));
    if (const char* charset = parameter->GetCharset(); charset && *charset) {
        // Set before the conversion, so extended tells which form the parameter had even if
        // converting it fails. ProcessDisposition relies on this when it trims names.
        extended = true;
        std::unique_ptr<CharsetDecoder> decoder(CharsetDecoder::Create(charset));
        // A failed conversion gives no name at all instead of a partly converted one.
        if (AppendConvertedText(out, decoder.get(), value, length, false) < 0) out.clear();
        return out;
    }
    HeaderValueContext context;
    context.structured = true;
    // The charset of the first encoded word in the header block serves as the default for names
    // that state none.
    context.default_charset = header_charset_.c_str();
    const char* position = value;
    // A failure here is reported but does not stop the decoder; whatever was decoded so far is
    // returned.
    if (DecodeHeaderValue(out, position, length, context) < 0) MemoryManager::ReportStatus(kStatusOutOfMemory);
    return out;
}

void MimeDecoder::ProcessHeaders() {
    SetFlags(kHeadersParsed, true);
    // Ends at the first header that yields a charset. It must run before ProcessContentType, whose
    // name decoding already reads header_charset_.
    for (const ReceivedHeader* header = headers_.First(); header && header_charset_.empty();
         header = header->Next()) {
        if (header->Value()) header_charset_ = EncodedWordCharset(header->Value());
    }
    const std::string type = Unfolded(HeaderValue("Content-Type"));
    // A missing or blank Content-Type means plain text, so such a body is also searched for
    // uuencoded files by ProcessLeafData.
    if (type.find_first_not_of(" \t") == std::string::npos) {
        content_class_ = MimeContentClass::kPlainText;
    } else {
        ProcessContentType(type.c_str());
        // In these states the remaining body headers are not evaluated: the part is finished, its
        // boundary is unknown, or a child holding copies of the headers stands in for it. The
        // location still counts, because it sets the base URL.
        if (HasFlags(kFinished) || HasFlags(kLearnBoundary) || HasFlags(kContainer)) {
            if (const char* location = HeaderValue("Content-Location")) ProcessContentLocation(location);
            return;
        }
    }
    if (!IsMultipartClass(content_class_)) {
        const std::string encoding = Unfolded(HeaderValue("Content-Transfer-Encoding"));
        const std::size_t begin = encoding.find_first_not_of(" \t");
        if (begin != std::string::npos) {
            const std::size_t end = encoding.find_first_of(" \t;(", begin);
            // The token ends at white space, a semicolon or a comment. For " base64 (x)" begin is
            // 1 and end is 7, giving the six characters "base64". Without an end, npos as the
            // count takes the rest.
            const std::string token = encoding.substr(begin, end == std::string::npos ? end : end - begin);
            // Stays in force for a name the table does not know, so the body is passed on
            // undecoded and the part is flagged below. Without the header this line is not reached
            // and the earlier setting remains.
            transfer_encoding_ = TransferEncoding::kBinary;
            bool known = false;
            for (const EncodingName& entry : kEncodings) {
                if (strcasecmp(entry.name, token.c_str()) == 0) {
                    transfer_encoding_ = entry.encoding;
                    known = true;
                }
            }
            if (!known) SetFlags(kDecodeError, true);
        }
        if (const char* disposition = HeaderValue("Content-Disposition"))
            ProcessDisposition(Unfolded(disposition).c_str());
    }
    if (const char* location = HeaderValue("Content-Location")) ProcessContentLocation(location);
}

void MimeDecoder::ProcessContentType(const char* value) {
    HeaderParameterList parameters;
    if (parameters.Parse(value, kParameterFlags) < 0) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        Fail();
        return;
    }
    // The type has no equals sign, so the parser delivers it as the name of the first item:
    // "text/html; charset=x" has "text/html" there.
    const HeaderParameter* first = parameters.First();
    const char* type = first && first->Name() ? first->Name() : "";
    std::size_t type_length = std::strlen(type);
    while (type_length && IsAsciiSpace(type[type_length - 1])) --type_length;
    content_class_ = ClassifyMimeType(type, type_length);
    // A plain text part with a type parameter is moved to kOtherText, which keeps ProcessLeafData
    // from scanning its lines for uuencoded files.
    if (content_class_ == MimeContentClass::kPlainText && parameters.GetParameter("type"))
        content_class_ = MimeContentClass::kOtherText;
    // These classes hand content to further decoders. At the depth limit the class is changed
    // before the switch, so no boundary or child is set up and the part is stored as a leaf, with
    // its names still read.
    const bool nests = IsMultipartClass(content_class_) || content_class_ == MimeContentClass::kMime ||
                       content_class_ == MimeContentClass::kMessage || content_class_ == MimeContentClass::kTnef;
    if (nests && depth_ >= kMaxNesting) {
        // Deeper nesting is kept as one opaque part.
        content_class_ = MimeContentClass::kOctetStream;
        SetFlags(kDecodeError, true);
    }
    switch (content_class_) {
        case MimeContentClass::kRelated: {
            std::string start;
            // A start of "<main@x>" becomes the URL cid:main@x. A value without angle brackets is
            // ignored and the part is treated like one with no start.
            if (const HeaderParameter* parameter = parameters.GetParameter("start", HeaderParameterFlags::kWithValue);
                parameter && TakeAngleIdentifier(parameter->Value(), start) && GlobalUrlManager) {
                GlobalUrlManager->GetUrlFrom8Bit(("cid:" + start).c_str(), start_url_);
            }
            // A related part has the same body layout as the other multiparts and needs the
            // boundary setup below.
            [[fallthrough]];
        }
        case MimeContentClass::kAlternative:
        case MimeContentClass::kMultipart: {
            // Set before the boundary is looked at, so a part with a missing boundary is in the
            // multipart state too.
            SetFlags(kMultipartBody | kPreamble, true);
            SetFlags(kExpectPartHeaders | kEpilogue, false);
            const HeaderParameter* boundary = parameters.GetParameter("boundary", HeaderParameterFlags::kWithValue);
            const char* text = boundary ? boundary->Value() : nullptr;
            std::size_t length = 0;
            while (text && text[length] && IsBoundaryCharacter(text[length]) && length < kMaxBoundary) ++length;
            // The boundary ends at the first character outside the permitted set or at
            // kMaxBoundary. If nothing is left, the flag records that it has to be learned from
            // the body.
            if (length == 0) {
                SetFlags(kLearnBoundary | kDecodeError, true);
                return;
            }
            boundary_.assign(text, length);
            return;
        }
        case MimeContentClass::kMime:
        case MimeContentClass::kMessage:
            if (MimeDecoder* child = NewChild()) {
                // The body is a message of its own. With current_child_ set, ProcessLeafData
                // forwards the bytes there instead of storing them.
                current_child_ = child;
                // The child's depth is what its own nesting check compares with kMaxNesting;
                // without the increment nesting would have no limit.
                child->depth_ = depth_ + 1;
                child->SetNoStore(HasFlags(kNoStore));
                child->prefer_plain_text_ = prefer_plain_text_;
                child->base_url_ = base_url_;
            } else {
                SetFlags(kDecodeError, true);
            }
            return;
        case MimeContentClass::kExternalBody:
            ProcessExternalBody(parameters);
            return;
        case MimeContentClass::kTnef:
            // A decoder that is not the TNEF one wraps the part: a child gets copies of all the
            // headers and this decoder becomes its container. The test stops a TNEF decoder, given
            // the same headers, from wrapping itself again.
            if (!IsTnefDecoder(content_class_)) {
                ReceivedHeaderList copy;
                for (const ReceivedHeader* header = headers_.First(); header; header = header->Next()) {
                    if (copy.AddCopy(*header) < 0) {
                        MemoryManager::ReportStatus(kStatusOutOfMemory);
                        Fail();
                        return;
                    }
                }
                // StartChildPart gives no result that is used here, so the growth of children_
                // shows whether a child was added and whether back() is the new one.
                const std::size_t before = children_.size();
                StartChildPart(copy);
                if (children_.size() > before) {
                    SetFlags(kContainer | kStartWritten, true);
                    if (depth_ == 0 || HasFlags(kWritesOwnStart))
                        children_.back()->SetFlags(kWritesOwnStart, true);
                }
                return;
            }
            break;
        default:
            break;
    }
    // Reached by the classes that did not return above, which are leaf content. Whether a name was
    // in extended form does not matter here.
    bool extended = false;
    name_ = DecodeParameter(parameters, "name", extended);
    file_name_ = DecodeParameter(parameters, "filename", extended);
}

// Builds a URL from the access type and its parameters. For an access type other than uri and
// local-file the URL stays empty and the function returns with no state changed, so the part is
// handled like an ordinary leaf.
void MimeDecoder::ProcessExternalBody(const HeaderParameterList& parameters) {
    const HeaderParameter* access = parameters.GetParameter("access-type", HeaderParameterFlags::kWithValue);
    auto value_of = [&parameters](const char* name) -> std::string {
        const HeaderParameter* parameter = parameters.GetParameter(name, HeaderParameterFlags::kWithValue);
        return parameter && parameter->Value() ? std::string(parameter->Value()) : std::string();
    };
    std::string url;
    if (access && strcasecmp(access->Value(), "uri") == 0) {
        url = value_of("name");
    } else if (access && strcasecmp(access->Value(), "local-file") == 0) {
        std::string site = value_of("site");
        if (site.empty() || site == "*") site = "localhost";
        std::string directory = value_of("directory");
        if (!directory.empty() && directory[0] == '/') directory.erase(0, 1);
        if (!directory.empty() && directory.back() != '/') directory += '/';
        url = "file://" + site + "/" + directory + value_of("name");
    }
    if (url.empty() || !GlobalUrlManager) return;
    UrlHandle target;
    GlobalUrlManager->GetUrlFrom8Bit(url.c_str(), target);
    if (target.IsEmpty()) return;
    SetFlags(kExternalUrl, true);
    part_url_ = target;
    // The part holds a use of the record, as StoreLeafData also arranges for URLs it creates.
    part_url_.Record()->IncUsed();
    if (HasFlags(kNoStore) && part_url_.Record()->EnsureLoadState())
        part_url_.Record()->LoadState()->SetFlags(UrlLoadState::kNoStore, true);
    // The content lies elsewhere, so the part is complete with its headers. ProcessHeaders also
    // sees this flag and skips the transfer encoding and disposition.
    SetFlags(kFinished, true);
}

// Unlike ProcessContentType, a parse failure here is reported without failing the decoder, since
// the part can be decoded without a disposition.
void MimeDecoder::ProcessDisposition(const char* value) {
    HeaderParameterList parameters;
    if (parameters.Parse(value, kParameterFlags) < 0) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        return;
    }
    const HeaderParameter* first = parameters.First();
    std::string token = first && first->Name() ? first->Name() : "";
    while (!token.empty() && IsAsciiSpace(token.back())) token.pop_back();
    // An unknown disposition counts as an attachment, like "attachment" itself. An empty one
    // leaves the flag as it was.
    if (!token.empty() && strcasecmp(token.c_str(), "inline") != 0) SetFlags(kAttachment, true);
    bool extended = false;
    if (name_.empty()) name_ = DecodeParameter(parameters, "name", extended);
    if (file_name_.empty()) {
        file_name_ = DecodeParameter(parameters, "filename", extended);
        // "report.pdf.." becomes "report.pdf", and a name made of dots alone becomes empty. A name
        // in extended form is kept as sent. The call above has set extended for this very
        // parameter.
        if (!extended)
            while (!file_name_.empty() && file_name_.back() == u'.') file_name_.pop_back();
    }
}

void MimeDecoder::ProcessContentLocation(const char* value) {
    std::u16string decoded;
    const char* position = value;
    if (DecodeHeaderValue(decoded, position, static_cast<int>(std::strlen(value)), HeaderValueContext{}) < 0) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        Fail();
        return;
    }
    // Quotes and white space are dropped throughout, not just at the ends, so a long URL folded
    // over several lines is joined again.
    std::u16string text;
    for (char16_t c : decoded)
        if (c != u'"' && !IsAsciiSpace(c)) text += c;
    if (text.empty() || !GlobalUrlManager) return;
    UrlHandle resolved;
    // A base inherited from the enclosing part makes a relative location meaningful; without one
    // the text has to stand as a URL by itself.
    if (base_url_.IsEmpty())
        GlobalUrlManager->GetUrl(text.c_str(), resolved);
    else
        GlobalUrlManager->GetRelativeUrl(base_url_, text.c_str(), false, resolved);
    if (resolved.IsEmpty()) return;
    // From here on names in this part resolve against its own location. The flag tells
    // MakeAliasUrls that the base belongs to this part and was not inherited. If resolving failed,
    // the old base stays.
    base_url_ = resolved;
    SetFlags(kOwnLocation, true);
}

}  // namespace velka
