#pragma once

namespace velka {

// Registers the start-up and shut-down steps of the modules above the
// platform (style, document tree, URL, rendering, layout, the window
// manager) with the platform's start-up stages. The program calls it once
// before the start routine; calling it again replaces the steps.
void RegisterModuleStartup();

}  // namespace velka
