#include "platform/startup/module_startup.h"
#include "platform/startup/start_routine.h"

// The library's single export. Everything else in the library is hidden.
extern "C" __attribute__((visibility("default"))) int _StartVelka() {
    velka::RegisterModuleStartup();
    return velka::RunStartRoutine();
}
