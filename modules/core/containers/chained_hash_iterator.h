#pragma once

#include <cstdint>

#include "core/containers/hash_iterator.h"

namespace velka {

class ChainedHashBackend;

// Visits the used nodes of a ChainedHashBackend in node-array order. The
// backend must not change while the iterator is used.
class ChainedHashIterator final : public HashIterator {
public:
    explicit ChainedHashIterator(const ChainedHashBackend* backend) : backend_(backend) {}

    [[nodiscard]] int First() override;
    [[nodiscard]] int Next() override;
    const void* GetKey() const override { return key_; }
    void* GetData() const override { return data_; }

private:
    // Moves to the first used node from index on.
    [[nodiscard]] int SeekFrom(std::int64_t index);

    const ChainedHashBackend* backend_;
    const void* key_ = nullptr;
    void* data_ = nullptr;
    std::int64_t index_ = -1;
};

}  // namespace velka
