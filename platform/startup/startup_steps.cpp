/*
 * Keeps the registered steps in one list and runs those of a given stage, forward to start and
 * backward to shut down.
 */
#include "platform/startup/startup_steps.h"

#include <vector>

namespace velka {

namespace {

// Made on first use, so registering works even during static initialisation.
std::vector<StartupStep>& Steps() {
    static std::vector<StartupStep> steps;
    return steps;
}

}  // namespace

void RegisterStartupStep(const StartupStep& step) {
    Steps().push_back(step);
}

void ClearStartupSteps() {
    Steps().clear();
}

void RunStartSteps(StartupStage stage) {
    // A step that throws ends the loop, so the later ones do not start.
    for (const StartupStep& step : Steps())
        if (step.stage == stage && step.start) step.start();
}

void RunShutDownSteps(StartupStage stage) {
    const std::vector<StartupStep>& steps = Steps();
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        if (it->stage == stage && it->shut_down) it->shut_down();
}

}  // namespace velka
