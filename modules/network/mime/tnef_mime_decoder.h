#pragma once

#include <cstdint>
#include <string>

#include "network/mime/mime_decoder.h"

namespace velka {

// The decoder of an application/ms-tnef part: it reads the Transport
// Neutral Encapsulation Format stream of its body and turns the message
// body and every attached file into a child part with a header block of
// its own, so that the files get part URLs and are listed as attachments.
// A record may be split between received blocks anywhere. A body without
// the signature is kept as one opaque part; a bad level ends the reading; a
// bad checksum only marks the decoding error. Memory stays bounded: only a
// title is held whole, and only up to kMaxTitle bytes.
class TnefMimeDecoder : public MimeDecoder {
public:
    static constexpr std::uint32_t kSignature = 0x223E9F78;
    static constexpr std::uint32_t kAttachTitle = 0x00018010;
    static constexpr std::uint32_t kBody = 0x0002800C;
    static constexpr std::uint32_t kAttachData = 0x0006800F;
    static constexpr std::uint32_t kMaxTitle = 4096;

    using MimeDecoder::MimeDecoder;

protected:
    void ProcessBodyData(const char* bytes, std::size_t length) override;
    void OnFinished() override;
    bool IsTnefDecoder(MimeContentClass content_class) const override {
        return content_class == MimeContentClass::kTnef;
    }

private:
    enum class Step : std::uint8_t { kSignature, kKey, kLevel, kAttribute, kLength, kData, kChecksum, kStopped };

    // Reads what the bytes hold; answers the bytes used.
    std::size_t Parse(const char* bytes, std::size_t length);
    void StartAttachment();

    Step step_ = Step::kSignature;
    bool not_tnef_ = false;
    bool attachment_level_seen_ = false;
    bool child_active_ = false;
    bool title_record_ = false;
    std::uint32_t attribute_ = 0;
    std::uint32_t attribute_length_ = 0;
    std::uint32_t bytes_read_ = 0;
    std::uint16_t checksum_ = 0;
    std::string title_;
};

}  // namespace velka
