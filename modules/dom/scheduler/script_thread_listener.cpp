/*
 * Default reactions that do nothing and report success, for subclasses to override.
 */
#include "dom/scheduler/script_thread_listener.h"

namespace velka {

int ScriptThreadListener::OnSignal(ScriptThread*, int) {
    return 0;
}

int ScriptThreadListener::Perform(ScriptThread*) {
    return 0;
}

}  // namespace velka
