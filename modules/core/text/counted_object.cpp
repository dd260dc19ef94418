/*
 * Swaps the counted reference held in a slot, raising the new count before the old one drops.
 */
#include "core/text/counted_object.h"

namespace velka {

void AssignCountedRef(CountedObject*& slot, CountedObject* object) {
    CountedObject* old = slot;
    if (old == object) return;
    if (object) ++object->use_count_;
    slot = object;
    if (old && --old->use_count_ <= 0) delete old;
}

}  // namespace velka
