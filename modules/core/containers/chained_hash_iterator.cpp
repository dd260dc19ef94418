/*
 * Walks the node array by index instead of following bucket chains; First and Next both end in
 * SeekFrom, which skips unused nodes.
 */
#include "core/containers/chained_hash_iterator.h"

#include "core/containers/chained_hash_backend.h"
#include "core/status.h"

namespace velka {

int ChainedHashIterator::First() {
    return SeekFrom(0);
}

int ChainedHashIterator::Next() {
    return index_ < 0 ? kStatusFailed : SeekFrom(index_ + 1);
}

int ChainedHashIterator::SeekFrom(std::int64_t index) {
    // The 64-bit index holds every 32-bit node number as well as the -1 that makes Next keep
    // failing past the end.
    for (; index < backend_->NodeCount(); ++index) {
        const HashNode& node = backend_->NodeAt(static_cast<std::uint32_t>(index));
        if (!node.used) continue;
        index_ = index;
        key_ = node.key;
        data_ = node.data;
        return kStatusOk;
    }
    index_ = -1;
    key_ = nullptr;
    data_ = nullptr;
    return kStatusFailed;
}

}  // namespace velka
