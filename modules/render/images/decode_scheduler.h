#pragma once

#include <cstdint>

#include "core/messages/message_target.h"

namespace velka {

class ImageManager;

// Drives the image manager's decode queue through the global dispatcher:
// each MSG_DECODE_NEXT_IMAGE decodes one step of the first queued image, so
// decoding takes turns with the rest of the work of the main thread.
class DecodeScheduler final : public MessageTarget {
public:
    // Subscribed to MSG_DECODE_NEXT_IMAGE on the global dispatcher, or null
    // when the subscription cannot be made.
    static DecodeScheduler* Create();
    ~DecodeScheduler() override;
    DecodeScheduler(const DecodeScheduler&) = delete;
    DecodeScheduler& operator=(const DecodeScheduler&) = delete;

    void SetManager(ImageManager* manager) { manager_ = manager; }
    // Posts MSG_DECODE_NEXT_IMAGE; false when it could not be posted.
    bool Request();
    [[nodiscard]] int OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) override;

private:
    DecodeScheduler() = default;

    ImageManager* manager_ = nullptr;
};

}  // namespace velka
