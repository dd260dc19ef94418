/*
 * Hands out pool ids from one static counter, incremented before it is returned.
 */
#include "core/messages/object_pool.h"

namespace velka {

int NextPoolId() {
    static int last_pool_id = 0;
    return ++last_pool_id;
}

}  // namespace velka
