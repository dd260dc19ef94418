// The part URLs of a MIME message: their names, the alias URLs that make
// cid: and Content-Location references work, storing leaf content, and the
// uuencoded files found inside text parts.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/memory/memory_manager.h"
#include "core/messages/message_ids.h"
#include "core/status.h"
#include "encodings/input/encoding_settings.h"
#include "network/mime/mime_decoder.h"
#include "url/loading/url_load_state.h"
#include "url/names/url_escaping.h"
#include "url/names/url_name.h"
#include "url/names/url_type.h"
#include "url/records/content_type.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"
#include "url/viewers/viewer_lookup.h"

namespace velka {

namespace {

// The longest part URL text.
constexpr std::size_t kMaxPartUrl = 1023;
// A text line longer than this cannot be the begin line of a file.
constexpr std::size_t kMaxBeginLine = 1024;
// The type used when nothing better is known. PartFileName also treats it as saying nothing about
// a file extension.
constexpr char kOctetStream[] = "application/octet-stream";

// Any value other than the two news types gives the general scheme, so the result is never null.
const char* SchemeOf(int attachment_url_type) {
    switch (attachment_url_type) {
        case MimeDecoder::kNewsAttachments:
            return "newsatt";
        case MimeDecoder::kSecureNewsAttachments:
            return "snewsatt";
        default:
            return "attachment";
    }
}

// The type/subtype of a Content-Type value, without parameters.
std::string BareType(const char* value) {
    // Stops at a semicolon or white space: " text/html; charset=x" gives "text/html". A null
    // value, from a missing header, gives an empty string.
    if (!value) return std::string();
    while (*value == ' ' || *value == '\t') ++value;
    return std::string(value, std::strcspn(value, "; \t\r\n"));
}

// The name of a file given by "begin mode name", or empty.
std::string UuBeginName(const char* line, std::size_t length) {
    // The length is tested first so that the comparison stays within the line, which is a piece of
    // a larger buffer.
    if (length < 6 || length > kMaxBeginLine || std::strncmp(line, "begin ", 6) != 0) return std::string();
    // The copy ends where the line ends; sscanf would otherwise read on into the following lines.
    const std::string text(line, length);
    char name[256] = {};
    // The mode is read as up to three octal digits and discarded, so it does not count in the
    // result and 1 means a name was found. "begin 644 a.txt" gives "a.txt", while "begin the day"
    // fails at the mode and stays ordinary text. The width of 255 leaves room for the terminator.
    if (std::sscanf(text.c_str(), "begin %*3o %255[^\r\n]", name) != 1) return std::string();
    return name;
}

// The length excludes the line break, so the line must be exactly these three letters; "ending" or
// "end " does not close a file.
bool IsEndLine(const char* line, std::size_t length) {
    return length == 3 && strncasecmp(line, "end", 3) == 0;
}

// The viewer type of the extension after the last dot, or octet-stream.
std::string TypeOfFileName(const std::string& name) {
    // For "a.tar.gz" the extension asked for is "gz". A viewer type without a slash is not usable
    // in the Content-Type header built from this result, so it is replaced.
    const std::size_t dot = name.find_last_of('.');
    std::string type = dot == std::string::npos ? std::string() : ViewerTypeOfExtension(name.c_str() + dot + 1);
    if (type.empty() || type.find('/') == std::string::npos) type = kOctetStream;
    return type;
}

}  // namespace

// Prefers the file name over the name parameter and escapes the chosen one for use in a URL. If
// neither leaves anything usable, a name is made up from the part number.
std::u16string MimeDecoder::PartFileName(unsigned number, const char* extension) const {
    std::u16string name = !file_name_.empty() ? file_name_ : name_;
    const std::string type = BareType(HeaderValue("Content-Type"));
    if (!name.empty()) {
        // Only the last path component is kept: "C:\docs\a.txt" gives "a.txt". A name ending in a
        // separator becomes empty and takes the made-up form below.
        const std::size_t cut = name.find_last_of(u"/\\:");
        if (cut != std::u16string::npos) name.erase(0, cut + 1);
    }
    if (!name.empty()) {
        std::string part_type = type;
        // Matches ProcessHeaders, which treats a part without a type as plain text.
        if (part_type.empty()) part_type = "text/plain";
        name = FixFileNameExtension(name, part_type.c_str());
        std::u16string escaped(name.size() * 3 + 1, u'\0');
        EscapeUrlCharacters(escaped.data(), name.c_str(), true, false);
        // The buffer is larger than the escaped text, so it is cut at the first zero.
        escaped.resize(std::char_traits<char16_t>::length(escaped.c_str()));
        return escaped;
    }
    // The caller's extension comes first, then the first one known for the type, then "tmp". Part
    // 3 with no type and no extension given is called "attachment3.tmp".
    std::string suffix = extension ? extension : "";
    if (suffix.empty() && !type.empty() && strcasecmp(type.c_str(), kOctetStream) != 0)
        suffix = FirstExtensionOfType(type.c_str());
    if (suffix.empty()) suffix = "tmp";
    return Widened("attachment" + std::to_string(number) + "." + suffix);
}

// Chooses the URL a part is stored under and prepares its record. An empty handle means failure,
// so callers must test it before they use the record.
UrlHandle MimeDecoder::CreatePartUrl(const char* extension) {
    UrlHandle url;
    if (!GlobalUrlManager) return url;
    std::string identifier;
    if (TakeAngleIdentifier(HeaderValue("Content-ID"), identifier) && cid_url_.IsEmpty())
        GlobalUrlManager->GetUrlFrom8Bit(("cid:" + identifier).c_str(), cid_url_);
    // A part known just by its Content-ID is stored directly under the cid: URL and uses up no
    // part number. A name or a requested extension calls for an attachment URL, which can show it.
    if (!cid_url_.IsEmpty() && file_name_.empty() && name_.empty() && !extension) {
        url = cid_url_;
    } else {
        // The number keeps parts with equal file names apart: the third part may be
        // attachment:/3/a.txt. It stands before the name, so shortening an overlong URL cuts the
        // name and leaves the number.
        const unsigned number = NextPartNumber();
        std::u16string text = Widened(SchemeOf(attachment_url_type_)) + u":/" + Widened(std::to_string(number)) +
                              u"/" + PartFileName(number, extension);
        if (text.size() > kMaxPartUrl) text.resize(kMaxPartUrl);
        GlobalUrlManager->GetUrl(text.c_str(), url);
    }
    if (url.IsEmpty()) return url;
    // The cid: URL refers to the part's content unless it was loaded.
    if (!cid_url_.IsEmpty() && !(cid_url_ == url) &&
        (cid_url_.Record()->GetLoadStatus() != kUrlNotLoaded || cid_url_.Record()->SetAlias(url) < 0))
        cid_url_ = UrlHandle();
    // The flags below and the later writes in StoreLeafData need the load state, so a URL without
    // one is not handed out.
    if (url.Record()->EnsureLoadState() <= 0) return UrlHandle();
    if (HasFlags(kNoStore)) url.Record()->LoadState()->SetFlags(UrlLoadState::kNoStore, true);
    url.Record()->SetFlags(UrlRecord::kMimeDocument, true);
    return url;
}

// Makes the other addresses of a part lead to its content. It needs part_url_ and the names in
// place, so StoreLeafData calls it after creating the URL.
void MimeDecoder::MakeAliasUrls() {
    if (!GlobalUrlManager || part_url_.IsEmpty()) return;
    // An alias whose URL already has a load status of its own, or that cannot be redirected, is
    // cleared. RegisterAliases later skips cleared handles, so no address is registered that leads
    // elsewhere.
    auto make_alias = [this](UrlHandle& alias) {
        if (alias.IsEmpty() || alias == part_url_) return;
        if (alias.Record()->GetLoadStatus() != kUrlNotLoaded || alias.Record()->SetAlias(part_url_) < 0)
            alias = UrlHandle();
    };
    // An inherited base URL belongs to the enclosing part; making it an alias would redirect that
    // address to this part.
    if (HasFlags(kOwnLocation)) {
        location_alias_ = base_url_;
        make_alias(location_alias_);
    }
    // Lets a body refer to another part by its plain file name, which resolves against the same
    // base URL.
    const std::u16string& name = !file_name_.empty() ? file_name_ : name_;
    if (!name.empty() && !base_url_.IsEmpty()) {
        GlobalUrlManager->GetRelativeUrl(base_url_, name.c_str(), false, name_alias_);
        make_alias(name_alias_);
    }
    // Comes after the alias was tried, so a location that was cleared does not become the
    // container name.
    if (!location_alias_.IsEmpty())
        part_url_.Record()->SetContainerUrlName(location_alias_.Record()->Name().GetName(kUrlNameFull));
}

// Fills in the type and charset of a new part's record. Each step runs only while the status is
// good, so the first failure is the one reported at the end. The load state must exist, which
// CreatePartUrl has ensured.
void MimeDecoder::SetPartMimeType(UrlRecord* record) {
    UrlLoadState* state = record->LoadState();
    const char* forced = ForcedEncodingPreference();
    // A preference that starts with "AUTODETECT-" chooses a way of detecting and is no charset, so
    // it must not be forced on the part.
    const bool force = forced && *forced && strncasecmp(forced, "AUTODETECT-", 11) != 0;
    std::string value;
    if (const char* header = HeaderValue("Content-Type")) value = header;
    // Line breaks become spaces here, so the parameters stay separated in the value passed on.
    for (char& c : value)
        if (c == '\r' || c == '\n') c = ' ';
    const std::string type = BareType(value.c_str());
    int status = kStatusOk;
    if (type.empty()) {
        std::string text = "text/plain";
        // With no preference the text gets iso-8859-1, and with a forced charset it gets that one.
        // An autodetect preference adds neither, which leaves the charset open.
        if (!forced || !*forced) text += "; charset=iso-8859-1";
        else if (force) text += std::string("; charset=") + forced;
        status = state->SetMimeType(text.c_str());
    } else if (strcasecmp(type.c_str(), "text") == 0) {
        status = state->SetMimeType("text/plain");
    } else {
        bool plain = true;
        // A type with control or non-ASCII characters is not passed on; the part becomes an octet
        // stream. Otherwise the full value goes in, parameters included.
        for (unsigned char c : type)
            if (c < 32 || c >= 128) plain = false;
        status = state->SetMimeType(plain ? value.c_str() : kOctetStream);
    }
    // Runs after the type was set, so the user's charset replaces one given in the header.
    if (status >= 0 && force) status = state->SetCharset(forced);
    // An octet stream says little about its content, so the file extension is tried. Without a
    // name the code stays kContentNoViewer; a name with a missing or unknown extension gives
    // kContentUndecided.
    if (status >= 0 && content_class_ == MimeContentClass::kOctetStream) {
        int code = kContentNoViewer;
        const std::u16string& name = !file_name_.empty() ? file_name_ : name_;
        if (!name.empty()) {
            const std::size_t dot = name.find_last_of(u'.');
            std::string extension;
            if (dot != std::u16string::npos)
                for (char16_t c : name.substr(dot + 1)) extension += c < 0x80 ? static_cast<char>(c) : '?';
            code = extension.empty() ? -1 : ContentTypeOfExtension(extension.c_str());
            if (code < 0) code = kContentUndecided;
        }
        std::string mime;
        if (const char16_t* known = GetMimeTypeOfContentType(code))
            for (const char16_t* p = known; *p; ++p) mime += static_cast<char>(*p);
        if (strcasecmp(mime.c_str(), "text") == 0) mime = "text/plain";
        if (!mime.empty()) {
            status = state->SetMimeType(mime.c_str());
            // The class follows the type found by extension, and later calls of ProcessLeafData go
            // by the new class.
            content_class_ = ClassifyMimeType(mime.data(), mime.size());
        }
        record->SetContentType(code);
    }
    if (status < 0) {
        MemoryManager::ReportStatus(status);
        Fail();
    }
}

void MimeDecoder::StoreLeafData(const char* bytes, std::size_t length) {
    if (!bytes || length == 0) return;
    // The URL is made when the first bytes arrive, so a part without content gets none. For an
    // external body the content is at its target and the bytes are dropped.
    if (part_url_.IsEmpty()) {
        if (HasFlags(kExternalUrl)) return;
        UrlHandle url = CreatePartUrl(nullptr);
        if (url.IsEmpty()) return;
        part_url_ = url;
        UrlRecord* record = part_url_.Record();
        record->IncUsed();
        SetPartMimeType(record);
        if (HasFlags(kFinished) && HasFlags(kDecodeError) && !record->LoadState()) return;
        // Aliases and the loading status are in place before the first message below goes out, so
        // a receiver can already look the part up by its other addresses.
        MakeAliasUrls();
        record->SetLoadStatus(kUrlLoading);
        header_announced_ = false;
    }
    UrlRecord* record = part_url_.Record();
    UrlLoadState* state = record->LoadState();
    if (!state) return;
    state->WriteDocumentData(bytes, static_cast<std::uint32_t>(length));
    const auto first = reinterpret_cast<std::uintptr_t>(record);
    // Sent once per part and ahead of the first data message. The bytes are written before either
    // message, so receivers find them in the record.
    if (!header_announced_) {
        header_announced_ = true;
        state->BroadcastMessage(MSG_URL_HEADER_LOADED, first, 0, UrlLoadState::kToAll);
    }
    state->BroadcastMessage(MSG_URL_DATA_LOADED, first, state->InlineFlag(), UrlLoadState::kToAll);
}

// Passes content on and, in plain text, cuts out uuencoded files. Null bytes mark the end of the
// part. Text collects in pending_ because a begin or end line may be split between calls; position
// marks the next line to examine and text_start the first byte not yet passed on.
void MimeDecoder::ProcessLeafData(const char* bytes, std::size_t length) {
    if (content_class_ != MimeContentClass::kPlainText) {
        if (current_child_) {
            if (bytes && length) current_child_->AppendData(bytes, static_cast<unsigned>(length));
        } else {
            StoreLeafData(bytes, length);
        }
        return;
    }
    const bool final = bytes == nullptr;
    if (bytes) pending_.append(bytes, length);
    std::size_t position = 0;
    std::size_t text_start = 0;
    // The target depends on in_uu_file_ at the time of the call, so text must be passed on before
    // that flag changes.
    auto pass = [this](const char* data, std::size_t count) {
        if (!count) return;
        if (in_uu_file_ && current_child_)
            current_child_->AppendData(data, static_cast<unsigned>(count));
        else
            StoreLeafData(data, count);
    };
    while (position < pending_.size()) {
        const char* line = pending_.data() + position;
        const std::size_t left = pending_.size() - position;
        std::size_t end = 0;
        while (end < left && line[end] != '\r' && line[end] != '\n') ++end;
        std::size_t next;
        // A carriage return at the very end of the buffer waits too, since its line feed may come
        // with the next call.
        if (end == left || (line[end] == '\r' && end + 1 == left)) {
            if (!final) {
                // A line without its end waits, unless it is too long to be
                // a begin or end line.
                if (left > kMaxBeginLine) {
                    // The long line is released now, and the flag makes the loop treat its
                    // remainder as a continuation, so a "begin" in the middle of a line is not
                    // taken for the start of a file.
                    SetFlags(kPartialLine, true);
                    position = pending_.size();
                }
                break;
            }
            next = pending_.size();
        } else {
            // With "ab\r\ncd" at position 0, end is 2 and next is 4. The test above ensures that a
            // character follows the carriage return.
            next = position + end + (line[end] == '\r' && line[end + 1] == '\n' ? 2 : 1);
        }
        const bool continued = HasFlags(kPartialLine);
        SetFlags(kPartialLine, false);
        if (!continued && !in_uu_file_) {
            const std::string name = UuBeginName(line, end);
            if (!name.empty()) {
                // Text before the begin line belongs to this part and goes out first. The begin
                // line itself is left for the child, whose uuencode decoding starts with it.
                pass(pending_.data() + text_start, position - text_start);
                text_start = position;
                // The file is presented as a MIME part with headers of its own, so the child finds
                // its type, name and encoding through the usual header evaluation.
                const std::string header = "Content-Type: " + TypeOfFileName(name) +
                                           "\r\nContent-Disposition: attachment; filename=\"" + name +
                                           "\"\r\nContent-Transfer-Encoding: x-uuencode\r\n\r\n";
                StartPlainChild(header.data(), header.size());
                // If no child could be started, the lines stay part of the text.
                in_uu_file_ = current_child_ != nullptr;
            }
        } else if (!continued && IsEndLine(line, end)) {
            // The end line goes to the child as well, before the flag is cleared and the child
            // finished.
            pass(pending_.data() + text_start, next - text_start);
            text_start = next;
            in_uu_file_ = false;
            FinishCurrentChild();
        }
        position = next;
    }
    pass(pending_.data() + text_start, position - text_start);
    // An incomplete last line stays for the next call; everything before it has been passed on.
    pending_.erase(0, position);
    if (final) {
        pass(pending_.data(), pending_.size());
        pending_.clear();
        // A file without an end line is closed when its part ends.
        if (in_uu_file_) {
            in_uu_file_ = false;
            FinishCurrentChild();
        }
    }
}

// Adds the handles that MakeAliasUrls and CreatePartUrl left filled. The part's own URL is not
// among those listed here.
void MimeDecoder::RegisterAliases(MimePartRegistry* registry) {
    if (!registry) return;
    for (const UrlHandle* alias : {&location_alias_, &name_alias_, &cid_url_})
        if (!alias->IsEmpty()) registry->AddPartUrl(*alias, false, false);
}

// Walks the tree with each part ahead of its children. It passes true as the first flag, where
// AddAllPartUrls passes false, and leaves the aliases out.
void MimeDecoder::AddPartUrlsToStore(MimePartRegistry* registry) {
    if (!registry) return;
    if (!part_url_.IsEmpty()) registry->AddPartUrl(part_url_, true, false);
    for (auto& child : children_) child->AddPartUrlsToStore(registry);
}

// Adds each part's aliases, then its URL, then does the same for its children, so the whole tree
// below this decoder is covered.
void MimeDecoder::AddAllPartUrls(MimePartRegistry* registry) {
    if (!registry) return;
    RegisterAliases(registry);
    if (!part_url_.IsEmpty()) registry->AddPartUrl(part_url_, false, false);
    for (auto& child : children_) child->AddAllPartUrls(registry);
}

// Each byte becomes one character with no charset conversion, which is right for ASCII text such
// as schemes, numbers and extensions.
std::u16string Widened(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

}  // namespace velka
