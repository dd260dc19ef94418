/*
 * Builds one context on first use and returns that same one afterwards.
 */
#include "platform/graphics/shared_measuring_context.h"

namespace velka {

host::DeviceContext& SharedMeasuringContext() {
    static host::DeviceContext context;
    return context;
}

}  // namespace velka
