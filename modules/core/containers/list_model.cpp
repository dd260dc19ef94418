/*
 * Searches linearly over the items a subclass supplies and passes change events to the registered
 * listeners in the order they were added. Listeners sit in a PointerVector as untyped pointers;
 * they are stored from a ListModelListener*, so the cast back in ForEachListener must name exactly
 * that type.
 */
#include "core/containers/list_model.h"

#include "core/containers/list_model_listener.h"
#include "core/containers/typed_object.h"

namespace velka {

template <typename Call>
void ListModel::ForEachListener(Call call) {
    // The count is read on each pass, so a listener appended during a call is reached in the same
    // round.
    for (std::uint32_t i = 0; i < listeners_.Count(); ++i) {
        call(static_cast<ListModelListener*>(listeners_.Get(i)));
    }
}

TypedObject* ListModel::FindItemById(int id) const {
    for (int i = 0; i < GetItemCount(); ++i) {
        TypedObject* item = GetItem(i);
        if (item && item->GetId() == id) return item;
    }
    return nullptr;
}

TypedObject* ListModel::FindItemByKindAndId(int id, int type) const {
    for (int i = 0; i < GetItemCount(); ++i) {
        TypedObject* item = GetItem(i);
        if (item && item->GetId() == id && item->GetType() == type) return item;
    }
    return nullptr;
}

int ListModel::AddListener(ListModelListener* listener) {
    return listeners_.Add(listener);
}

int ListModel::RemoveListener(ListModelListener* listener) {
    return listeners_.RemoveItem(listener);
}

void ListModel::BroadcastChanged(int value) {
    ForEachListener([&](ListModelListener* listener) { listener->OnListChanged(this, value); });
}

void ListModel::BroadcastItemsRemoving(int parent, int first, int last_offset) {
    // With first 3 and last_offset 2, the indices 3, 4 and 5 each go to all listeners before the
    // range call. A negative offset skips this loop, yet the range call below is still made.
    for (int index = first; last_offset >= 0 && index <= first + last_offset; ++index) {
        ForEachListener([&](ListModelListener* listener) { listener->OnItemRemoving(this, index); });
    }
    ForEachListener([&](ListModelListener* listener) {
        listener->OnItemsRemoving(this, parent, first, last_offset);
    });
}

void ListModel::BroadcastItemsRemoved(int parent, int first, int last_offset) {
    ForEachListener([&](ListModelListener* listener) {
        listener->OnItemsRemoved(this, parent, first, last_offset);
    });
}

}  // namespace velka
