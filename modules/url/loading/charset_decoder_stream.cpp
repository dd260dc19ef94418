/*
 * Reads a document's raw bytes and returns them converted by the decoder chosen for it. Read fills
 * input_ from the source, picks the decoder once the first bytes are there, converts what it can
 * into the destination and keeps the rest at the front of input_ for the next call. While
 * detection is on, a detector watches the converted bytes go by. Init must succeed before Read can
 * deliver anything.
 */
#include "url/loading/charset_decoder_stream.h"

#include <cstring>
#include <new>

#include "core/messages/message_dispatcher.h"
#include "core/memory/memory_manager.h"
#include "core/messages/window_port.h"
#include "encodings/converters/charset_decoder.h"
#include "encodings/detection/charset_detector.h"
#include "encodings/input/decoded_resource.h"
#include "encodings/input/decoder_choice.h"
#include "encodings/input/encoding_settings.h"
#include "encodings/names/charset_names.h"
#include "url/loading/content_reader.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_record.h"
#include "url/loading/window_encoding.h"

namespace velka {

namespace {

// What the decoder choice asks of the document a reader reads.
class ReaderResource final : public DecodedResource {
public:
    ReaderResource(UrlRecord* record, const WindowPort* window) : record_(record), window_(window) {}

    int ContentType() const override { return record_->GetContentType(); }
    bool IsWrittenBySystem() const override { return (record_->Flags() & UrlRecord::kDocumentWritten) != 0; }
    const char* WindowEncodingSetting() const override { return window_ ? WindowForcedEncoding(window_) : nullptr; }
    bool WindowTakesForcedEncoding() const override { return true; }
    const char* StoredCharset() const override { return State() ? State()->Charset() : nullptr; }
    const char* StoredCharsetMarker() const override { return State() ? State()->CharsetSetting() : nullptr; }
    void SetCharset(const char* name) override {
        if (State()) Report(State()->SetCharset(name));
    }
    void SetCharsetMarker(const char* marker) override {
        if (State()) Report(State()->SetCharsetSetting(marker));
    }
    const char* RequestedCharset() const override { return State() ? State()->CharsetHint() : nullptr; }
    const char* HostName() const override { return record_->Name().GetHostName(); }
    const char* RelatedUrlCharset() const override { return nullptr; }

private:
    // Asked for anew on each call and may be null; then there is no charset to give and the
    // setters do nothing.
    UrlLoadState* State() const { return record_->LoadState(); }
    // The setters return nothing, so a failed status goes to MemoryManager instead.
    static void Report(int status) {
        if (status < 0) MemoryManager::ReportStatus(status);
    }

    UrlRecord* record_;
    const WindowPort* window_;
};

}  // namespace

// Takes the window's setting or, without a window, the preference. An AUTODETECT- name asks for
// detection and forces no encoding, so it gives null just as an empty or missing setting does.
const char* ForcedEncodingOf(const WindowPort* window) {
    const char* forced = window ? WindowForcedEncoding(window) : ForcedEncodingPreference();
    if (!forced || !*forced || CharsetNameStartsWith(forced, "AUTODETECT-")) return nullptr;
    return forced;
}

CharsetDecoderStream::CharsetDecoderStream(WindowPort* window) : window_(window) {}

CharsetDecoderStream::~CharsetDecoderStream() = default;

int CharsetDecoderStream::Init() {
    input_.reset(new (std::nothrow) std::uint8_t[kInputSize]);
    return input_ ? kStatusOk : kStatusOutOfMemory;
}

const char* CharsetDecoderStream::GetDecoderCharset() const {
    return decoder_ ? decoder_->SourceCharset() : nullptr;
}

const char* CharsetDecoderStream::GetDetectedCharset() const {
    return detector_ ? detector_->Decide() : nullptr;
}

void CharsetDecoderStream::StopDetection() {
    detector_.reset();
    // Must be cleared too, or the next Read would make a new detector.
    detect_ = false;
}

bool CharsetDecoderStream::FillInput(ContentReader* reader, bool& read_raw) {
    // A full buffer takes nothing more, so the answer comes from what the last read said of the
    // source.
    if (input_used_ == kInputSize) return !source_ended_;
    bool more = false;
    input_used_ += ReadSource(input_.get() + input_used_, kInputSize - input_used_, reader, read_raw, more);
    source_ended_ = !more;
    return more;
}

void CharsetDecoderStream::StartDetection(ContentReader* reader) {
    const WindowPort* window = window_ ? window_ : reader->ConsumerWindow();
    if (reader->Record()->GetCharset() || ForcedEncodingOf(window)) {
        detect_ = false;
        return;
    }
    // A window setting that gets this far is empty or an AUTODETECT- name, as ForcedEncodingOf
    // stopped the others. Without memory for a detector, decoding goes on undetected.
    detector_.reset(new (std::nothrow)
                        CharsetDetector(reader->Record()->Name().GetHostName(), window ? WindowForcedEncoding(window) : nullptr));
    if (!detector_) detect_ = false;
}

std::uint32_t CharsetDecoderStream::Read(void* destination, std::uint32_t length, ContentReader* reader,
                                         bool& read_raw, bool& more) {
    more = false;
    if (!input_) return 0;
    const bool source_more = FillInput(reader, read_raw);
    more = source_more;
    if (!decoder_) {
        // The choice needs the document's first bytes, unless none will come.
        if (!input_used_ && source_more) return 0;
        ReaderResource resource(reader->Record(), window_ ? window_ : reader->ConsumerWindow());
        decoder_.reset(CreateDecoderForUrl(resource, input_.get(), static_cast<int>(input_used_)));
        if (!decoder_) return 0;
    }
    if (detect_ && !detector_) StartDetection(reader);

    int consumed = 0;
    auto* out = static_cast<std::uint8_t*>(destination);
    auto written = static_cast<std::uint32_t>(
        decoder_->Convert(input_.get(), static_cast<int>(input_used_), out, static_cast<int>(length), consumed));
    // The byte order mark is dropped from the first output only: FF FE 41 00 becomes 41 00. A call
    // that writes nothing leaves first_ set.
    if (first_ && written) {
        if (written >= 2 && out[0] == 0xFF && out[1] == 0xFE) {
            std::memmove(out, out + 2, written - 2);
            written -= 2;
        }
        first_ = false;
    }
    // Must come before the memmove below, which overwrites these bytes. Showing only the consumed
    // ones keeps the detector from seeing a byte twice.
    if (detector_) detector_->PeekData(input_.get(), consumed);

    const auto used = static_cast<std::uint32_t>(consumed);
    if (used < input_used_) {
        // With 100 bytes held and 98 consumed, the last 2 move to the front, and more is true even
        // if the source has ended.
        std::memmove(input_.get(), input_.get() + used, input_used_ - used);
        more = true;
        if (!source_more && reader->Consumer() && !reader->IsNotified()) {
            // The source has ended but bytes are left, so the consumer is told to read again; the
            // notified flag prevents a second message.
            reader->Consumer()->PostMessage(MSG_URL_DATA_LOADED, reinterpret_cast<std::uintptr_t>(reader->Record()),
                                            0);
            reader->SetNotified(true);
        }
    }
    // An incomplete character at the very end of the input is dropped.
    if (!source_more && !used && length > 10) {
        // With more than 10 bytes of room, consuming nothing means that no whole character is
        // left. In a smaller destination it may only be lack of room, so there the bytes are kept.
        more = false;
        input_used_ = 0;
    } else {
        input_used_ -= used;
    }
    if (!more) SetEnded();
    return written;
}

}  // namespace velka
