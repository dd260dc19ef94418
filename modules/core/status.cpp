/*
 * Holds the throw that the inline ThrowIfFailed reaches on failure.
 */
#include "core/status.h"

namespace velka {

void ThrowStatus(int status) {
    throw status;
}

}  // namespace velka
