/*
 * Turns a file into pieces of UTF-16 text by reading one block at a time and passing it through a
 * charset decoder. Init or InitForTextFile must succeed first: both open the file, read the first
 * block, inspect it for a charset and build the decoder. GetData then decodes that same block, so
 * the inspected bytes are not lost, and refills the buffer only when input_used_ has reached
 * input_count_. A decoding error sets error_, after which GetData returns null and IsOk returns
 * false.
 */
#include "encodings/input/decoding_input_stream.h"

#include <new>

#include "core/files/abstract_file.h"
#include "core/files/file_kind.h"
#include "core/status.h"
#include "encodings/converters/charset_decoder.h"
#include "encodings/detection/charset_detector.h"
#include "encodings/input/encoding_settings.h"

namespace velka {

namespace {
constexpr char16_t kMarkCharacter = 0xFEFF;
}  // namespace

DecodingInputStream* DecodingInputStream::Create(AbstractFile* file, int content_type, int& status,
                                                 bool strip_mark) {
    auto* stream = new (std::nothrow) DecodingInputStream();
    if (!stream) {
        status = kStatusOutOfMemory;
        return nullptr;
    }
    status = stream->Init(file, content_type, strip_mark);
    if (status < 0) {
        // The destructor closes the file if Open had succeeded. Whatever status Init returned is
        // replaced by the single one below.
        delete stream;
        status = kStatusCannotRead;
        return nullptr;
    }
    return stream;
}

DecodingInputStream::~DecodingInputStream() {
    if (file_) file_->Close();
}

int DecodingInputStream::OpenAndReadFirstBlock(AbstractFile* file, bool strip_mark) {
    if (!file) return kStatusMissingArgument;
    VELKA_RETURN_IF_FAILED(file->Open(kFileKindCss, kFileModeRead, 0, 0));
    // Kept only after Open has succeeded, so the destructor does not close a file that this stream
    // failed to open.
    file_ = file;
    strip_mark_ = strip_mark;
    // The extra element in each buffer holds the terminating zero behind a full block.
    input_.reset(new (std::nothrow) std::uint8_t[kBlockBytes + 1]);
    output_.reset(new (std::nothrow) char16_t[kBlockBytes + 1]);
    if (!input_ || !output_) return kStatusOutOfMemory;
    ReadBlock();
    return kStatusOk;
}

void DecodingInputStream::ReadBlock() {
    // A failed read counts as an empty block and leaves error_ unset; IsOk asks the file itself
    // for its last error.
    input_count_ = file_->Read(input_.get(), kBlockBytes) ? file_->BytesRead() : 0;
    input_[input_count_] = 0;
    input_used_ = 0;
}

int DecodingInputStream::CreateDecoder(const char* charset) {
    decoder_.reset(CharsetDecoder::Create(charset ? charset : "iso-8859-1"));
    // A name without a decoder does not fail the stream; the text is read as ISO-8859-1 instead.
    if (!decoder_) decoder_.reset(CharsetDecoder::Create("iso-8859-1"));
    return decoder_ ? kStatusOk : kStatusOutOfMemory;
}

int DecodingInputStream::Init(AbstractFile* file, int content_type, bool strip_mark) {
    VELKA_RETURN_IF_FAILED(OpenAndReadFirstBlock(file, strip_mark));
    const char* charset = nullptr;
    if (content_type == kContentHtml) {
        charset = CharsetDetector::GetHtmlMetaCharset(input_.get(), input_count_);
    } else if (content_type == kContentCss) {
        charset = CharsetDetector::GetCssCharset(input_.get(), input_count_);
    }
    return CreateDecoder(charset);
}

int DecodingInputStream::InitForTextFile(AbstractFile* file, int mode, bool strip_mark) {
    VELKA_RETURN_IF_FAILED(OpenAndReadFirstBlock(file, strip_mark));
    const char* charset = mode == kModeCharsetLine ? CharsetDetector::GetCharsetLine(input_.get(), input_count_)
                                               : CharsetDetector::GetBomCharset(input_.get(), input_count_);
    return CreateDecoder(charset ? charset : SystemCharset());
}

int DecodingInputStream::MoreData() {
    if (file_ && file_->IsOpen() && !file_->EndOfFile()) return 1;
    return !error_ && input_used_ < input_count_ ? 1 : 0;
}

bool DecodingInputStream::IsOk() {
    // Reaching the end of the file is no failure.
    if (!file_ || error_) return false;
    const int error = file_->GetLastError();
    return error == kFileErrorNone || error == kFileErrorEndOfFile;
}

const char16_t* DecodingInputStream::GetData(int& size) {
    size = 0;
    if (error_ || !decoder_) return nullptr;
    if (input_used_ >= input_count_) ReadBlock();
    int read = 0;
    // Sizes are in bytes: 4096 are offered, which keeps the buffer's last unit free for the zero.
    // Input that the decoder does not read stays in the block for the next call.
    const int written = decoder_->Convert(input_.get() + input_used_, input_count_ - input_used_, output_.get(),
                                          kBlockBytes * 2, read);
    if (written < 0) {
        error_ = true;
        return nullptr;
    }
    input_used_ += read;
    int total = written;
    // input_used_ has to be advanced before this test, because MoreData compares it with
    // input_count_.
    if (!MoreData()) {
        // The end of the text: a call with a null source lets the decoder
        // finish a character it keeps.
        int unused = 0;
        const int flushed = decoder_->Convert(nullptr, 0, reinterpret_cast<std::uint8_t*>(output_.get()) + total,
                                              kBlockBytes * 2 - total, unused);
        if (flushed > 0) total += flushed;
    }
    const char16_t* piece = output_.get();
    size = total;
    // The check is spent on the first piece that holds text, so empty pieces do not use it up and
    // a later U+FEFF stays in the text.
    if (strip_mark_ && size > 0) {
        strip_mark_ = false;
        if (piece[0] == kMarkCharacter) {
            ++piece;
            size -= 2;
        }
    }
    // The index counts from the start of the buffer: 10 decoded bytes with a mark leave size 8 and
    // piece one unit on, so the zero goes to 4 + 1 = 5.
    output_[size / 2 + (piece - output_.get())] = 0;
    return piece;
}

}  // namespace velka
