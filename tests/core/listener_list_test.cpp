/*
 * Checks two ways of telling listeners about events: a listener list that broadcasts a code, and a
 * list model that reports changes to its items. Recorders and model listeners append short marks
 * to strings, so one string comparison proves who was called, with what and in which order. The
 * strings are held by reference and must outlive the objects that write to them.
 */
#include "core/containers/listener_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/containers/list_model.h"
#include "core/containers/list_model_listener.h"
#include "core/containers/typed_object.h"

namespace velka {
namespace {

struct Log {
    std::string calls;
};

class Recorder : public ListenerLink {
public:
    Recorder(char name, Log& log) : name_(name), log_(log) {}
    void Notify(int code) override {
        log_.calls += name_;
        log_.calls += std::to_string(code);
        // The callback runs after the entry is logged, so a listener that leaves while being
        // notified logs its code first and the 'x' second.
        if (on_notify) on_notify(this);
    }
    void Detach() override {
        ListenerLink::Detach();
        log_.calls += 'x';
    }
    std::function<void(Recorder*)> on_notify;

private:
    char name_;
    Log& log_;
};

TEST(ListenerList, BroadcastKeepsOrderAndLetsListenersLeave) {
    Log log;
    ListenerList list;
    Recorder a('a', log), b('b', log), c('c', log), late('n', log);
    list.Add(&a);
    list.Add(&b);
    list.Add(&c);
    list.Add(nullptr);
    // b leaves from inside its own notification and brings in a new listener, so the list changes
    // twice while the broadcast is still walking it.
    b.on_notify = [&](Recorder* self) {
        self->Detach();
        late.AttachTo(&list);  // joins during the broadcast
    };
    // Gives a5, then b5 followed by the x of its Detach, then c5. There is no n5, because a
    // listener that joins during a broadcast is first called by the next one.
    list.Broadcast(5);
    EXPECT_EQ(log.calls, "a5b5xc5");
    EXPECT_EQ(b.Head(), nullptr);
    // a was put back before late joined; c after it.
    EXPECT_EQ(list.First(), &a);
    EXPECT_EQ(a.Next(), &late);
    EXPECT_EQ(late.Next(), &c);
    b.on_notify = nullptr;
    log.calls.clear();
    list.Broadcast(1);
    EXPECT_EQ(log.calls, "a1n1c1");
    a.Detach();
    late.Detach();
    c.Detach();
}

TEST(ListenerList, AThrownStatusPutsEveryListenerBack) {
    Log log;
    ListenerList list;
    Recorder a('a', log), b('b', log), c('c', log);
    list.Add(&a);
    list.Add(&b);
    list.Add(&c);
    b.on_notify = [](Recorder*) { throw -2; };
    EXPECT_THROW(list.Broadcast(3), int);
    EXPECT_EQ(list.Count(), 3);
    // a went back when notified; b and c, still waiting, follow it.
    EXPECT_EQ(list.First(), &a);
    EXPECT_EQ(a.Next(), &b);
    EXPECT_EQ(list.Last(), &c);
    // Drops the throwing callback so that no later notification of b can throw.
    b.on_notify = nullptr;
}

TEST(ListenerList, DestructionNotifiesAndDetachesEveryListener) {
    Log log;
    Recorder a('a', log), b('b', log);
    {
        ListenerList list;
        a.AttachTo(&list);
        b.AttachTo(&list);
        // The log below has no 'x' ahead of b0, so moving a to the end does not go through
        // Recorder's Detach.
        a.AttachTo(&list);  // leaves and joins again at the end
    }
    // The dying list sends code 0 to one listener and detaches it before turning to the next: b0,
    // x, then a0, x.
    EXPECT_EQ(log.calls, "b0xa0x");
    EXPECT_EQ(a.Head(), nullptr);
    {
        ListenerList list;
        Recorder* gone = new Recorder('g', log);
        list.Add(gone);
        delete gone;  // a listener leaves its list when destroyed
        EXPECT_TRUE(list.IsEmpty());
    }
}

class Item : public TypedObject {
public:
    Item(int type, int id) : type_(type), id_(id) {}
    int GetType() const override { return type_; }
    int GetId() const override { return id_; }

private:
    int type_;
    int id_;
};

class Items : public ListModel {
public:
    // Two items share id 20 but differ in type, so a search by id alone must return the first,
    // while adding the kind picks the last.
    Item items[3] = {{1, 10}, {2, 20}, {1, 20}};
    int GetItemCount() const override { return 3; }
    TypedObject* GetItem(int index) const override {
        return index >= 0 && index < 3 ? const_cast<Item*>(&items[index]) : nullptr;
    }
};

class ModelLog : public ListModelListener {
public:
    explicit ModelLog(std::string& log) : log_(log) {}
    void OnListChanged(ListModel*, int value) override { log_ += "c" + std::to_string(value); }
    void OnItemRemoving(ListModel*, int index) override { log_ += "r" + std::to_string(index); }
    void OnItemsRemoving(ListModel*, int parent, int first, int last) override {
        log_ += "R" + std::to_string(parent) + std::to_string(first) + std::to_string(last);
    }
    void OnItemsRemoved(ListModel*, int parent, int first, int last) override {
        log_ += "D" + std::to_string(parent) + std::to_string(first) + std::to_string(last);
    }

private:
    std::string& log_;
};

TEST(ListModel, FindsItemsAndTellsListeners) {
    Items model;
    EXPECT_EQ(model.FindItemById(20), &model.items[1]);
    EXPECT_EQ(model.FindItemByKindAndId(20, 1), &model.items[2]);
    EXPECT_EQ(model.FindItemById(30), nullptr);
    std::string first_log;
    std::string second_log;
    ModelLog first(first_log);
    ModelLog second(second_log);
    ASSERT_EQ(model.AddListener(&first), 0);
    ASSERT_EQ(model.AddListener(&second), 0);
    // The 2 counts on from 4: single calls come for 4, 5 and 6, then one range call passes on -1,
    // 4 and 2 unchanged, logged without separators as R-142.
    model.BroadcastItemsRemoving(-1, 4, 2);
    EXPECT_EQ(first_log, "r4r5r6R-142");
    EXPECT_EQ(second_log, first_log);
    EXPECT_EQ(model.RemoveListener(&second), 0);
    EXPECT_EQ(model.RemoveListener(&second), -1);
    model.BroadcastChanged(7);
    // Once items are removed there is just the range call, D-140, with no call for each item.
    model.BroadcastItemsRemoved(-1, 4, 0);
    EXPECT_EQ(first_log, "r4r5r6R-142c7D-140");
    EXPECT_EQ(second_log, "r4r5r6R-142");
}

}  // namespace
}  // namespace velka
