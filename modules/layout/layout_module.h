#pragma once

namespace velka {

// The layout module's part of core start-up and shut-down: Init registers
// the module with the style code (box faces, the box factory); Shutdown
// takes the registration back and frees the pooled line-building states.
class LayoutModule {
public:
    static void Init();
    static void Shutdown();
};

}  // namespace velka
