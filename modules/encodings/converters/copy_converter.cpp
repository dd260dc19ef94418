/*
 * Copies bytes unchanged, as many as both sizes allow; read and the result are the same count, 0
 * for negative sizes.
 */
#include "encodings/converters/copy_converter.h"

#include <algorithm>
#include <cstring>

namespace velka {

int CopyConverter::Convert(const void* source, int source_size, void* destination, int destination_size,
                           int& read) {
    read = std::max(0, std::min(source_size, destination_size));
    if (read > 0) std::memcpy(destination, source, static_cast<std::size_t>(read));
    return read;
}

}  // namespace velka
