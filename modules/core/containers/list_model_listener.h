#pragma once

namespace velka {

class ListModel;

// Told of changes of a ListModel. The listener is not owned by the model.
class ListModelListener {
public:
    virtual void OnListChanged(ListModel* model, int value) = 0;
    // Before the item at the index is removed.
    virtual void OnItemRemoving(ListModel* model, int index) = 0;
    // Before and after the items first to first + last_offset of parent are
    // removed.
    virtual void OnItemsRemoving(ListModel* model, int parent, int first, int last_offset) = 0;
    virtual void OnItemsRemoved(ListModel* model, int parent, int first, int last_offset) = 0;

protected:
    ~ListModelListener() = default;
};

}  // namespace velka
