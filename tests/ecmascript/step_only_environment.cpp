#include "step_only_environment.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "ecmascript/interpreter/step_only_mode.h"

namespace velka {

namespace {

// Sets the interpreter's mode before the first test runs.
class StepOnlyEnvironment : public ::testing::Environment {
public:
    void SetUp() override { SetInterpreterStepOnly(StepOnlyRequested()); }
};

[[maybe_unused]] const ::testing::Environment* const kStepOnlyEnvironment =
    ::testing::AddGlobalTestEnvironment(new StepOnlyEnvironment);

}  // namespace

bool StepOnlyRequested() {
    return std::getenv("VELKA_STEP_ONLY") != nullptr;
}

}  // namespace velka
