#pragma once

#include "platform/host/device_context.h"

namespace velka {

// The one memory context on which all text is measured, and the font last
// selected there (null: the stock system font). Main thread only.
host::DeviceContext& SharedMeasuringContext();

}  // namespace velka
