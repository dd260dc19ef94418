/*
 * Frees the whole action chain that a shortcut owns.
 */
#include "platform/input/shortcut.h"

#include "platform/input/user_action.h"

namespace velka {

Shortcut::~Shortcut() {
    DeleteUserAction(chain_);
}

}  // namespace velka
