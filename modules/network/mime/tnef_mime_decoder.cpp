/*
 * Splits the record stream of a TNEF body into child parts with a state machine that can pause
 * between any two blocks. ProcessBodyData puts the bytes left over from the last call in front of
 * the new block and hands both to Parse, which stops at an incomplete field and answers how much
 * it used; the rest waits in pending_. A title record has to precede the data it names, because
 * StartAttachment builds the child's header block from title_ as it stands then. A body without
 * the signature goes to ProcessLeafData from then on.
 */
#include "network/mime/tnef_mime_decoder.h"

#include <new>

#include "core/memory/memory_manager.h"
#include "core/status.h"
#include "url/viewers/viewer_lookup.h"

namespace velka {

namespace {

// Takes the bytes as little-endian by walking from the last one down: 78 9F 3E 22 gives
// 0x223E9F78. The cast keeps bytes from 0x80 up from being sign-extended. Callers check first that
// size bytes are there.
std::uint32_t ReadNumber(const char* bytes, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

// The file name of a title: cut before "?#;", without folders.
std::string CleanTitle(std::string title) {
    const std::size_t mark = title.find("?#;");
    if (mark != std::string::npos) title.resize(mark);
    std::size_t slash = title.find_last_of('/');
    if (slash != std::string::npos) title.erase(0, slash + 1);
    slash = title.find_last_of('\\');
    if (slash != std::string::npos) title.erase(0, slash + 1);
    // The name goes into a quoted header parameter.
    std::string clean;
    // Zero bytes go too, so "a.txt" stored with its terminator still yields the extension "txt"
    // for the type lookup.
    for (char c : title)
        if (c != '"' && c != '\r' && c != '\n' && c != '\0') clean += c;
    return clean;
}

}  // namespace

void TnefMimeDecoder::StartAttachment() {
    const std::string title = CleanTitle(title_);
    // A title serves one child: if it stayed, a later record without its own title would get this
    // name.
    title_.clear();
    const std::size_t dot = title.find_last_of('.');
    std::string type = dot == std::string::npos ? std::string() : ViewerTypeOfExtension(title.c_str() + dot + 1);
    if (type.empty() || type.find('/') == std::string::npos) type = "application/octet-stream";
    std::string header = "Content-Type: " + type + "\r\n";
    if (!title.empty()) header += "Content-Disposition: attachment; filename=\"" + title + "\"\r\n";
    header += "Content-Transfer-Encoding: binary\r\n\r\n";
    StartPlainChild(header.data(), header.size());
    child_active_ = true;
}

std::size_t TnefMimeDecoder::Parse(const char* bytes, std::size_t length) {
    std::size_t position = 0;
    auto need = [&](std::size_t count) { return length - position >= count; };
    while (position < length) {
        switch (step_) {
            case Step::kSignature:
                if (!need(4)) return position;
                if (ReadNumber(bytes + position, 4) != kSignature) {
                    not_tnef_ = true;
                    SetFlags(kDecodeError, true);
                    // This is the first step, so nothing was consumed before; answering 0 lets
                    // ProcessBodyData pass the data on from its very first byte.
                    return 0;
                }
                position += 4;
                step_ = Step::kKey;
                break;
            case Step::kKey:
                if (!need(2)) return position;
                position += 2;
                step_ = Step::kLevel;
                break;
            case Step::kLevel: {
                const auto level = static_cast<unsigned char>(bytes[position]);
                // Level 1 is accepted until the first level 2 record and ends the reading after
                // it. Answering length swallows the rest, so nothing piles up in pending_.
                if (level != 2 && (level != 1 || attachment_level_seen_)) {
                    Fail();
                    step_ = Step::kStopped;
                    return length;
                }
                if (level == 2) attachment_level_seen_ = true;
                ++position;
                step_ = Step::kAttribute;
                break;
            }
            case Step::kAttribute:
                if (!need(4)) return position;
                attribute_ = ReadNumber(bytes + position, 4);
                position += 4;
                title_record_ = attribute_ == kAttachTitle;
                if (attribute_ == kBody || attribute_ == kAttachData) StartAttachment();
                bytes_read_ = 0;
                checksum_ = 0;
                step_ = Step::kLength;
                break;
            case Step::kLength:
                if (!need(4)) return position;
                attribute_length_ = ReadNumber(bytes + position, 4);
                position += 4;
                // A title longer than any file name is read as other data.
                if (title_record_ && attribute_length_ > kMaxTitle) title_record_ = false;
                step_ = Step::kData;
                break;
            case Step::kData: {
                const std::uint32_t left = attribute_length_ - bytes_read_;
                // A title is taken in one piece: with 3 of 12 bytes present, nothing is used and
                // the 3 bytes wait in pending_. The kMaxTitle check in the step before bounds this
                // wait. Other data passes through as it arrives, counted by bytes_read_.
                if (title_record_ && !need(left)) return position;
                const std::size_t take = std::min<std::size_t>(left, length - position);
                // The checksum is the byte sum modulo 65536: 0xFFFF plus 2 wraps to 1. It carries
                // on across blocks until the record ends.
                for (std::size_t i = 0; i < take; ++i)
                    checksum_ = static_cast<std::uint16_t>(checksum_ + static_cast<unsigned char>(bytes[position + i]));
                if (title_record_) title_.assign(bytes + position, take);
                if (child_active_ && take) FeedChild(bytes + position, take);
                position += take;
                bytes_read_ += static_cast<std::uint32_t>(take);
                if (bytes_read_ == attribute_length_) {
                    if (child_active_) {
                        child_active_ = false;
                        FinishCurrentChild();
                    }
                    step_ = Step::kChecksum;
                }
                break;
            }
            case Step::kChecksum:
                if (!need(2)) return position;
                if (ReadNumber(bytes + position, 2) != checksum_) SetFlags(kDecodeError, true);
                position += 2;
                title_record_ = false;
                step_ = Step::kLevel;
                break;
            case Step::kStopped:
                return length;
        }
    }
    return position;
}

void TnefMimeDecoder::ProcessBodyData(const char* bytes, std::size_t length) {
    if (!bytes || !length) {
        // The stream ended inside a structure.
        if (!not_tnef_ && !pending_.empty()) SetFlags(kDecodeError, true);
        pending_.clear();
        if (not_tnef_) ProcessLeafData(nullptr, 0);
        return;
    }
    if (not_tnef_) {
        ProcessLeafData(bytes, length);
        return;
    }
    std::string joined;
    const char* data = bytes;
    std::size_t size = length;
    if (!pending_.empty()) {
        try {
            joined = pending_ + std::string(bytes, length);
        } catch (const std::bad_alloc&) {
            MemoryManager::ReportStatus(kStatusOutOfMemory);
            Fail();
            return;
        }
        pending_.clear();
        // The data now lives in joined, which has to outlast Parse and the refilling of pending_
        // below.
        data = joined.data();
        size = joined.size();
    }
    const std::size_t used = Parse(data, size);
    if (not_tnef_) {
        ProcessLeafData(data, size);
        return;
    }
    pending_.assign(data + used, size - used);
}

void TnefMimeDecoder::OnFinished() {
    // kLevel is the boundary between records, so ending in an earlier or later step means a
    // cut-off stream; for kStopped, Parse has already called Fail.
    if (!not_tnef_ && step_ != Step::kLevel && step_ != Step::kStopped) SetFlags(kDecodeError, true);
    if (child_active_) {
        child_active_ = false;
        FinishCurrentChild();
    }
}

}  // namespace velka
