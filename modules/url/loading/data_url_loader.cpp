// The loader of data: URLs: the content is the URL's own text after its
// first comma, in base64 or %-escaped, typed by the media type before it.
// It runs to its end inside the call and needs no load handler.
#include <cstring>
#include <new>
#include <string>

#include "core/text/ascii.h"
#include "core/messages/message_ids.h"
#include "core/status.h"
#include "core/url/url_escapes.h"
#include "netbase/encoding/base64.h"
#include "netbase/headers/header_parameter_list.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_record.h"
#include "url/names/url_type.h"

namespace velka {

namespace {

// The type of a data: URL that names none (RFC 2397).
constexpr char kDefaultDataType[] = "text/plain; charset=US-ASCII";

// Plain data: each "%" with two characters after it becomes the byte of
// those hexadecimal digits (0 when either is not one); a "%" with fewer
// than two characters after it stays. The content ends at its first zero
// byte.
std::string DecodePlainData(const std::string& data) {
    std::string bytes;
    bytes.reserve(data.size());
    for (std::size_t i = 0; i < data.size(); ++i) {
        char c = data[i];
        if (c == '%' && data.size() - i > 2) {
            int high = AsciiHexValue(data[i + 1]);
            int low = AsciiHexValue(data[i + 2]);
            c = high < 0 || low < 0 ? '\0' : static_cast<char>(high * 16 + low);
            i += 2;
        }
        if (c == '\0') break;
        bytes.push_back(c);
    }
    return bytes;
}

// Base64 data: every %XX escape is decoded first (escaped line breaks of
// wrapped base64 are passed over by the decoder like plain ones).
std::string DecodeBase64Data(const std::string& data) {
    std::string text;
    text.reserve(data.size());
    for (std::size_t i = 0; i < data.size(); ++i) {
        int high = data[i] == '%' && data.size() - i > 2 ? AsciiHexValue(data[i + 1]) : -1;
        int low = high < 0 ? -1 : AsciiHexValue(data[i + 2]);
        if (low < 0) {
            text.push_back(data[i]);
            continue;
        }
        text.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    // The text is complete: a last quantum without its padding is decoded
    // as if it had it.
    text += "==";
    std::string bytes(Base64DecodedCapacity(text.size()), '\0');
    std::size_t consumed = 0;
    bool bad_input = false;
    bytes.resize(DecodeBase64(text.data(), text.size(), consumed, reinterpret_cast<unsigned char*>(bytes.data()),
                              bad_input));
    return bytes;
}

}  // namespace

int UrlLoadState::SetDataUrlType(std::string header, bool& base64) {
    int length = static_cast<int>(header.size());
    UnescapeUrl8(header.data(), &length);
    header.resize(static_cast<std::size_t>(length));
    HeaderParameterList parameters;
    VELKA_RETURN_IF_FAILED(
        parameters.Parse(header.c_str(), HeaderParameterList::kSplitAtSemicolon | HeaderParameterList::kUnquoteValues));
    base64 = parameters.GetParameter("base64", HeaderParameterList::kWithoutValue) != nullptr;
    // A header that starts with its parameters names no type: the type is
    // text/plain, in US-ASCII unless a charset says otherwise (RFC 2397).
    if (!header.empty() && header[0] != ';') return SetMimeType(header.c_str());
    VELKA_RETURN_IF_FAILED(SetMimeType(kDefaultDataType));
    const HeaderParameter* charset = parameters.GetParameter("charset");
    return charset ? SetCharset(charset->HasValue() ? charset->Value() : "") : 0;
}

void UrlLoadState::LoadDataUrl() {
    const auto url = reinterpret_cast<std::uintptr_t>(record_);
    record_->SetLoadStatus(kUrlLoading);
    RetireCurrentStore(true);
    try {
        const char* path = record_->Name().GetPath();
        std::string text = path ? path : "";
        std::size_t comma = text.find(',');
        bool base64 = false;
        if (comma != std::string::npos) {
            if (SetDataUrlType(text.substr(0, comma), base64) < 0) ThrowStatus(kStatusFailed);
        }
        BroadcastMessage(MSG_URL_HEADER_LOADED, url, record_->LastVisited() == 0 ? 1 : 0, kToPagesNotQuiet);
        if (comma != std::string::npos && comma + 1 < text.size()) {
            std::string data = text.substr(comma + 1);
            std::string content = base64 ? DecodeBase64Data(data) : DecodePlainData(data);
            WriteDocumentData(content.data(), static_cast<std::uint32_t>(content.size()));
        }
    } catch (int) {
        FailDataUrl();
        return;
    } catch (const std::bad_alloc&) {
        FailDataUrl();
        return;
    }
    // Loaded, and announced to every waiting dispatcher and reader, also
    // when the content is empty.
    FinishDocumentData();
    ReleaseDispatchers();
    record_->Access(false);
}

void UrlLoadState::FailDataUrl() {
    record_->SetLoadStatus(kUrlLoadFailed);
    if (!FirstRegistrationQuiet())
        BroadcastMessage(MSG_URL_LOADING_FAILED, reinterpret_cast<std::uintptr_t>(record_), kErrorGeneric, kToPages);
}

}  // namespace velka
