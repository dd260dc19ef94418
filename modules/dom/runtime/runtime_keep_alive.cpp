/*
 * Deletes the owning runtime with the keeper, clearing its back pointer first.
 */
#include "dom/runtime/runtime_keep_alive.h"

#include "dom/runtime/script_global_context.h"

namespace velka {

RuntimeKeepAlive::~RuntimeKeepAlive() {
    if (!owner_) return;
    owner_->keep_alive = nullptr;
    delete owner_;
}

}  // namespace velka
