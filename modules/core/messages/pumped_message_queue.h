#pragma once

#include <cstdint>
#include <deque>

#include "core/messages/message_queue_port.h"

namespace velka {

// A core queue that the program empties itself, for programs that run
// without the platform's main loop (tools, tests): posted messages wait
// until Pump delivers them to their dispatchers in order.
class PumpedMessageQueue final : public MessageQueuePort {
public:
    [[nodiscard]] int PostMessage(unsigned message, void* dispatcher, std::uintptr_t first,
                                  std::intptr_t second) override;
    // Delivers messages, also those posted meanwhile, until none is left or
    // `most` were delivered; answers how many.
    int Pump(int most = 1 << 30);
    std::size_t Waiting() const { return posted_.size(); }

private:
    struct Posted {
        unsigned message;
        void* dispatcher;
        std::uintptr_t first;
        std::intptr_t second;
    };
    std::deque<Posted> posted_;
};

}  // namespace velka
