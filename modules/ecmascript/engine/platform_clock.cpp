/*
 * Readings keep the low 32 bits and wrap after about 49.7 days; compare them by unsigned
 * subtraction.
 */
#include "ecmascript/engine/platform_clock.h"

#include <chrono>

namespace velka {

uint32_t GetTickMilliseconds() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace velka
