#pragma once

// What the image decoding benchmarks share: the image manager as core
// start-up makes it, decoding one file through it as a page's data
// arrives, the heap counting of this program's malloc and the timing.

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/messages/pumped_message_queue.h"
#include "platform/host/window_system.h"
#include "platform/host_platform_factory.h"

namespace velka::bench {

using Bytes = std::vector<std::uint8_t>;

// The image manager over a headless 32-bit screen, the global dispatcher
// and a queue the benchmark pumps, for the life of the object. A shown
// image is never trimmed; the others go at once, as on a page whose images
// scrolled away.
class ImageManagerSession {
public:
    ImageManagerSession();
    ~ImageManagerSession();
    ImageManagerSession(const ImageManagerSession&) = delete;
    ImageManagerSession& operator=(const ImageManagerSession&) = delete;

    // One file through the image manager (sniffing, size peek, the loader
    // writing the frame bitmap, one decoding step per core message), in
    // 4 KB blocks as a page's data arrives: whether it loaded.
    bool Decode(const Bytes& data);

private:
    host::WindowSystem system_;
    HostPlatformFactory factory_;
    PumpedMessageQueue queue_;
};

// The peak heap memory (KB) that one run of decode adds, counted by this
// program's malloc.
long PeakMemory(const std::function<bool()>& decode);

// Seconds per pass over the files, repeating passes for about `seconds`;
// ends the program when a file fails to decode.
double TimePasses(const std::vector<Bytes>& files, const std::function<bool(const Bytes&)>& decode, double seconds);

}  // namespace velka::bench
