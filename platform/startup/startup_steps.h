#pragma once

namespace velka {

// Where in the start-up order the steps of the modules above the platform
// run. The platform's stages call them at these places; their shut-down
// steps run in the reverse order, each stage's at its place in the core's
// shut-down.
enum class StartupStage {
    // Settings stage, after the system information: the style table.
    kSettings,
    // Core start-up, before the screen information: the URL filter.
    kCoreUrlFilter,
    // Core start-up, after the core message sink: the document tree's and
    // the style module's globals.
    kCoreDocumentModules,
    // Core start-up, after the global dispatcher and the input router: the
    // image manager.
    kCoreImageManager,
    // Core start-up, after the character tables: the window manager (with
    // the browser-windows port of the main window) and the layout module.
    kCoreWindowManager,
    // Core start-up, after the window manager: the URL manager.
    kCoreUrlManager,
    // Core start-up, after the delayed-message queue: periodic work.
    kCorePeriodic,
    // Core start-up, after the default styles: the font cache.
    kCoreFontCache,
    kCount,
};

// A step of a module: start throws a negative status when it fails (the
// start then ends as for any failed stage); shut_down never fails and may
// run without start having run.
struct StartupStep {
    StartupStage stage;
    void (*start)() = nullptr;
    void (*shut_down)() = nullptr;
};

// The program's composition registers the steps of the modules above the
// platform once, before the start routine runs; steps of one stage start in
// the order given.
void RegisterStartupStep(const StartupStep& step);
// Forgets every registered step.
void ClearStartupSteps();

void RunStartSteps(StartupStage stage);
void RunShutDownSteps(StartupStage stage);

}  // namespace velka
