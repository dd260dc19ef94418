#include "encodings/unicode/byte_order_decoder.h"

namespace velka {

ByteOrderDecoder::~ByteOrderDecoder() {
    delete inner_;
}

int ByteOrderDecoder::Convert(const void* source, int source_size, void* destination, int destination_size,
                              int& read) {
    read = 0;
    const auto* in = static_cast<const std::uint8_t*>(source);
    int skipped = 0;
    if (!inner_) {
        bool need_more = false;
        inner_ = Choose(in, source_size, destination_size, skipped, need_more);
        if (!inner_) return need_more ? 0 : -1;
    }
    int written = inner_->Convert(in + skipped, source_size - skipped, destination, destination_size, read);
    read += skipped;
    invalid_count_ = inner_->invalid_count();
    return written;
}

}  // namespace velka
