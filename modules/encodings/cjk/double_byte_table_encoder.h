#pragma once

#include "encodings/cjk/table_encoder.h"
#include "encodings/tables/reverse_tables.h"

namespace velka {

// Big5, GBK or EUC-KR through the charset's reverse tables. Surrogates are
// not joined: each gives "?".
class DoubleByteTableEncoder final : public TableEncoder {
public:
    enum class Kind { kBig5, kGbk, kEucKr };

    explicit DoubleByteTableEncoder(Kind kind);

    const char* TargetCharset() const override;
    int LongestCharBytes() const override { return 2; }

protected:
    int EncodeUnit(char16_t unit, char16_t, std::uint8_t* bytes) const override {
        return PutCode(tables_.Lookup(unit), bytes);
    }

private:
    Kind kind_;
    ReverseTables tables_;
};

}  // namespace velka
