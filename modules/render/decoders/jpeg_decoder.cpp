#include "render/decoders/jpeg_decoder.h"

#include <algorithm>
#include <bit>
#include <new>

#include <jerror.h>

#include "core/status.h"
#include "render/images/image_memory.h"

namespace velka {

// The library writes rows as blue, green, red and alpha bytes, which read
// as the pixels 0xAARRGGBB only on a little-endian machine.
static_assert(std::endian::native == std::endian::little);

JpegDecoder::JpegDecoder(ImageDecoderListener* listener) : listener_(listener) {
    jpeg_std_error(&error_.base);
    error_.base.error_exit = ErrorExit;
    error_.base.output_message = OutputMessage;
    error_.base.emit_message = EmitMessage;
    error_.base.reset_error_mgr = ResetErrorManager;
    source_.base.init_source = InitSource;
    source_.base.fill_input_buffer = FillInputBuffer;
    source_.base.skip_input_data = SkipInputData;
    source_.base.resync_to_restart = jpeg_resync_to_restart;
    source_.base.term_source = TermSource;
    source_.decoder = this;
}

JpegDecoder::~JpegDecoder() {
    Destroy();
}

void JpegDecoder::ErrorExit(j_common_ptr info) {
    auto* error = reinterpret_cast<ErrorManager*>(info->err);
    error->status = error->base.msg_code == JERR_OUT_OF_MEMORY ? kStatusOutOfMemory : kStatusFailed;
    std::longjmp(error->jump, 1);
}

// Nothing the library says is shown or logged.
void JpegDecoder::OutputMessage(j_common_ptr info) {
    (void)info;
}

void JpegDecoder::EmitMessage(j_common_ptr info, int level) {
    (void)info;
    (void)level;
}

void JpegDecoder::ResetErrorManager(j_common_ptr info) {
    info->err->num_warnings = 0;
    info->err->msg_code = 0;
}

void JpegDecoder::InitSource(j_decompress_ptr info) {
    (void)info;
}

void JpegDecoder::TermSource(j_decompress_ptr info) {
    (void)info;
}

// The chunk is used up: the library suspends while more data follows;
// after the last data the file is cut short, an error.
boolean JpegDecoder::FillInputBuffer(j_decompress_ptr info) {
    auto* source = reinterpret_cast<SourceManager*>(info->src);
    if (source->decoder->more_follows_) return FALSE;
    ERREXIT(info, JERR_INPUT_EMPTY);
    return TRUE;
}

void JpegDecoder::SkipInputData(j_decompress_ptr info, long count) {
    if (count <= 0) return;
    auto* source = reinterpret_cast<SourceManager*>(info->src);
    auto bytes = static_cast<std::size_t>(count);
    if (bytes <= source->base.bytes_in_buffer) {
        source->base.next_input_byte += bytes;
        source->base.bytes_in_buffer -= bytes;
        return;
    }
    source->decoder->skip_ += bytes - source->base.bytes_in_buffer;
    source->base.next_input_byte += source->base.bytes_in_buffer;
    source->base.bytes_in_buffer = 0;
}

// The library's calls run inside the lambda, whose frame holds nothing
// that the long jump could leave undestroyed.
template <typename Calls>
int JpegDecoder::Guarded(Calls calls) {
    if (setjmp(error_.jump)) return error_.status;
    calls();
    return kStatusOk;
}

int JpegDecoder::Decode(const std::uint8_t* data, int length, int more_follows) {
    if (status_ < 0) return status_;
    if (done_) return kStatusOk;
    if (!created_) {
        skip_ = 0;
        if (int status = Create(); status < 0) return Fail(status);
    }
    more_follows_ = more_follows != 0;
    const int whole = length;
    if (more_follows_ && skip_ >= static_cast<std::size_t>(length)) {
        skip_ -= static_cast<std::size_t>(length);
        return kStatusOk;
    }
    const int skipped = static_cast<int>(std::min(skip_, static_cast<std::size_t>(length)));
    skip_ -= static_cast<std::size_t>(skipped);
    source_.base.next_input_byte = data + skipped;
    source_.base.bytes_in_buffer = static_cast<std::size_t>(length - skipped);

    if (!header_read_) {
        int answer = ReadHeader();
        if (answer < 0) return Fail(answer);
        // The header is read again from the first byte once more data is
        // behind it.
        if (answer == 0) {
            Destroy();
            return whole;
        }
    }
    if (!started_) {
        int answer = Start();
        if (answer < 0) return Fail(answer);
        if (answer == 0) return static_cast<int>(source_.base.bytes_in_buffer);
    }
    bool done = false;
    if (buffered_) {
        int answer = ConsumeScans();
        if (answer < 0) return Fail(answer);
        done = answer == 1;
        // The picture is drawn once per call, from the newest scan.
        if (answer = DeliverRows(); answer < 0) return Fail(answer);
    } else {
        int answer = DeliverRows();
        if (answer < 0) return Fail(answer);
        done = answer == 1;
    }
    if (!done) {
        if (more_follows_) return static_cast<int>(source_.base.bytes_in_buffer);
        return Fail(kStatusFailed);
    }
    done_ = true;
    if (listener_) listener_->OnDone();
    // What follows the last row (the end marker) may be missing: it is not
    // needed.
    static_cast<void>(Guarded([this] { jpeg_finish_decompress(&info_); }));
    Destroy();
    return kStatusOk;
}

int JpegDecoder::Create() {
    info_.err = &error_.base;
    VELKA_RETURN_IF_FAILED(Guarded([this] { jpeg_create_decompress(&info_); }));
    info_.src = &source_.base;
    created_ = true;
    return kStatusOk;
}

void JpegDecoder::Destroy() {
    if (created_) jpeg_destroy_decompress(&info_);
    created_ = false;
    header_read_ = false;
    started_ = false;
    output_active_ = false;
    new_output_pass_ = true;
}

int JpegDecoder::Fail(int status) {
    Destroy();
    status_ = status;
    return status;
}

int JpegDecoder::ReadHeader() {
    int result = JPEG_SUSPENDED;
    VELKA_RETURN_IF_FAILED(Guarded([this, &result] { result = jpeg_read_header(&info_, TRUE); }));
    if (result == JPEG_SUSPENDED) return 0;
    header_read_ = true;
    width_ = static_cast<int>(info_.image_width);
    height_ = static_cast<int>(info_.image_height);
    buffered_ = jpeg_has_multiple_scans(&info_) != 0;
    // The frame bitmap, the row and, for a file of several scans, the
    // library's coefficients of the whole picture: a size no memory holds
    // fails before the library or the listener allocates it.
    const std::int64_t pixels = static_cast<std::int64_t>(width_) * height_;
    std::int64_t bytes = pixels * 4 + static_cast<std::int64_t>(width_) * 4;
    if (buffered_) bytes += pixels * info_.num_components * 2;
    if (!IsAffordableImageMemory(bytes)) return kStatusOutOfMemory;
    pixels_.reset(new (std::nothrow) std::uint32_t[static_cast<std::size_t>(width_)]);
    if (!pixels_) return kStatusOutOfMemory;
    if (listener_) {
        static_cast<void>(listener_->OnSize(width_, height_));
        ImageFrameInfo frame;
        frame.width = width_;
        frame.height = height_;
        frame.unordered_rows = buffered_ ? 1 : 0;
        frame.bits_per_pixel = info_.num_components >= 3 ? 24 : 8;
        listener_->OnFrameStart(frame);
    }
    return 1;
}

int JpegDecoder::Start() {
    // CMYK is asked for as RGB, which the library may refuse; every other
    // colour space comes out as the listener's pixels.
    const bool four_colours = info_.jpeg_color_space == JCS_CMYK || info_.jpeg_color_space == JCS_YCCK;
    info_.out_color_space = four_colours ? JCS_RGB : JCS_EXT_BGRA;
    info_.buffered_image = buffered_ ? TRUE : FALSE;
    boolean started = FALSE;
    VELKA_RETURN_IF_FAILED(Guarded([this, &started] { started = jpeg_start_decompress(&info_); }));
    if (!started) return 0;
    started_ = true;
    return 1;
}

int JpegDecoder::ConsumeScans() {
    int result = JPEG_SUSPENDED;
    do {
        VELKA_RETURN_IF_FAILED(Guarded([this, &result] { result = jpeg_consume_input(&info_); }));
        if (result == JPEG_SUSPENDED) return 0;
        if (result == JPEG_SCAN_COMPLETED) complete_scan_ = info_.input_scan_number;
        // A new scan begins where the one before ended.
        if (result == JPEG_REACHED_SOS) complete_scan_ = info_.input_scan_number - 1;
    } while (result != JPEG_REACHED_EOI);
    complete_scan_ = info_.input_scan_number;
    // A pass still showing an older scan makes way for the last one.
    if (output_active_ && info_.output_scan_number < info_.input_scan_number) {
        VELKA_RETURN_IF_FAILED(Guarded([this] { jpeg_finish_output(&info_); }));
        output_active_ = false;
        new_output_pass_ = true;
    }
    return 1;
}

// A new pass shows the newest complete scan, whose rows never wait for
// input, and only when it is newer than the one shown; until the first
// scan is complete it shows that scan as far as it came.
int JpegDecoder::DeliverRows() {
    if (buffered_ && new_output_pass_) {
        const int scan = complete_scan_ > 0 ? complete_scan_ : info_.input_scan_number;
        if (scan <= shown_scan_) return 0;
        boolean started = FALSE;
        VELKA_RETURN_IF_FAILED(Guarded([this, &started, scan] { started = jpeg_start_output(&info_, scan); }));
        if (!started) return 0;
        output_active_ = true;
        new_output_pass_ = false;
        shown_scan_ = scan;
    }
    while (info_.output_scanline < info_.output_height) {
        const int row = static_cast<int>(info_.output_scanline);
        JSAMPROW line = reinterpret_cast<JSAMPROW>(pixels_.get());
        JDIMENSION count = 0;
        VELKA_RETURN_IF_FAILED(Guarded([this, &line, &count] { count = jpeg_read_scanlines(&info_, &line, 1); }));
        if (count < 1) return 0;
        if (listener_) listener_->OnLineReady(pixels_.get(), row, 1);
    }
    if (buffered_) {
        boolean finished = FALSE;
        VELKA_RETURN_IF_FAILED(Guarded([this, &finished] { finished = jpeg_finish_output(&info_); }));
        if (!finished) return 0;
        output_active_ = false;
        new_output_pass_ = true;
    }
    return 1;
}

}  // namespace velka
