#pragma once

#include "core/containers/pointer_vector.h"

namespace velka {

class ListModelListener;
class TypedObject;

// Base of the item lists shown in dialogs (history, viewers, bookmarks):
// items by index, and listeners told of changes.
class ListModel {
public:
    ListModel() = default;
    ListModel(const ListModel&) = delete;
    ListModel& operator=(const ListModel&) = delete;
    virtual ~ListModel() = default;

    virtual int GetItemCount() const = 0;
    // The item at the index, null when out of range.
    virtual TypedObject* GetItem(int index) const = 0;

    // The first item (by index; the count is asked again after each item)
    // whose id equals the id; null when none.
    virtual TypedObject* FindItemById(int id) const;
    // The first item whose id and type code equal the two values.
    virtual TypedObject* FindItemByKindAndId(int id, int type) const;
    // Appends the listener; 0, or -2 when out of memory.
    [[nodiscard]] virtual int AddListener(ListModelListener* listener);
    // -1 when the listener is absent.
    virtual int RemoveListener(ListModelListener* listener);

    // Every listener, in order: changed (value).
    void BroadcastChanged(int value);
    // Every listener is told item removing for each index from first to
    // first + last_offset (none for a negative offset), then items removing.
    void BroadcastItemsRemoving(int parent, int first, int last_offset);
    void BroadcastItemsRemoved(int parent, int first, int last_offset);

private:
    template <typename Call>
    void ForEachListener(Call call);

    PointerVector listeners_{10};
};

}  // namespace velka
