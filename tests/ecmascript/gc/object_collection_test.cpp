/*
 * Checks which objects a collection frees and which it keeps. The tests build graphs of
 * CountedObject, hold them by root_, by protection or by a root provider, collect, and compare
 * GlobalFinalised with the number of objects that should have died. Pointers in local variables
 * are not roots, so an object that nothing else holds is garbage at the next Collect. The later
 * tests cover when a collection runs at all, how the threshold moves, and what finalisers and
 * shutdown do.
 */
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "ecmascript/embedding/engine_collection.h"
#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/gc/mark_stack.h"
#include "ecmascript/gc/root_provider.h"
#include "ecmascript/objects/pointer_array.h"
#include "ecmascript/objects/scope_nodes.h"
#include "ecmascript/objects/script_object.h"
#include "ecmascript/values/name_table.h"
#include "engine_fixture.h"

namespace velka {
namespace {

// Set to zero before each test by SetUp; tests that go through several graphs also reset it for
// each one.
int GlobalFinalised = 0;

// An object that counts its finalisation, so a test can see which objects
// the sweep freed.
class CountedObject : public ScriptObject {
public:
    using ScriptObject::ScriptObject;
    ~CountedObject() override { ++GlobalFinalised; }
};

// Builds the object in a cell of the collected heap, so the sweep runs its destructor and nobody
// may delete it. Classes derived from CountedObject need a larger cell and are therefore allocated
// by their tests.
CountedObject* NewCounted(ScriptObject* prototype = nullptr) {
    void* cell =
        AllocateCell(sizeof(CountedObject), CellType::kObject, static_cast<unsigned>(ClassId::kObject));
    return new (cell) CountedObject(prototype);
}

// A root provider holding one object, as execution contexts do.
class HoldingProvider : public RootProvider {
public:
    // Marking starts from the cell's header, which a null pointer does not have, hence the test.
    void GcTrace() override {
        if (held) GcMark(HeaderOfCell(held));
    }
    ScriptObject* held = nullptr;
};

class ObjectCollectionTest : public EngineTest {
protected:
    // The root is registered with the running engine, so the engine has to start first. GcAddRoot
    // takes the address of root_, which lets tests change what is held by plain assignment.
    void SetUp() override {
        EngineTest::SetUp();
        GlobalFinalised = 0;
        GcAddRoot(&root_);
    }

    static void Collect() { GcCollect(GcReason::kThresholdPassed); }

    static void Link(ScriptObject* from, const char* name, ScriptObject* to) {
        PutNamed(from, name, ScriptValue::Object(to), from, 0);
    }

    ScriptObject* root_ = nullptr;
};

// The objects refer to each other by property, a is also the prototype of b, and a holds itself at
// index 0. None is reachable from a root, so all these references together must not save them.
TEST_F(ObjectCollectionTest, UnreachableCyclesAreFreed) {
    CountedObject* a = NewCounted();
    CountedObject* b = NewCounted(a);
    Link(a, "other", b);
    Link(b, "other", a);
    a->PutIndex(0, ScriptValue::Object(a), a, 0);
    Collect();
    EXPECT_EQ(GlobalFinalised, 2);
}

TEST_F(ObjectCollectionTest, EverythingReachableFromARootSurvivesRepeatedCollections) {
    // Reachable through a prototype, named and indexed values in both table
    // layouts, a string value, scope nodes and a pointer array.
    CountedObject* top = NewCounted(NewCounted());
    // Held from here on, so that the rest of the graph can be hung on an object that is already
    // reachable.
    root_ = top;
    CountedObject* big = NewCounted();
    Link(top, "big", big);
    for (int i = 0; i < 200; ++i) {
        big->PutIndex(static_cast<uint32_t>(i), ScriptValue::Object(NewCounted()), big, 0);
        PutNamed(big, ("n" + std::to_string(i)).c_str(), ScriptValue::String(NewString(u"value")), big, 0);
    }
    ValueArrayNode* values = NewValueArrayNode(2);
    values->values[0] = ScriptValue::Object(NewCounted());
    values->values[1] = ScriptValue::String(NewString(u"in a scope"));
    ObjectScopeNode* scope = LinkObjectNode(values, NewCounted(), kScopeFlagVariableObject);
    PointerArray* array = NewPointerArray(2);
    array->Items()[array->count++] = scope;
    // The array is stored as an internal value, and the chain from there is array, scope node,
    // value node and the scope's object. Each link has to be traced for the last objects to
    // survive.
    top->PutName(InternAsciiName("scope"), ScriptValue::Internal(array), top, 0);
    // Three for top, its prototype and big, 200 for the indexed values, and two for the object in
    // the value node and the one in the scope.
    int created = 3 + 200 + 2;

    for (int round = 0; round < 5; ++round) {
        // Fresh garbage in each round makes the sweep free cells among the survivors, and the
        // count of 2500 shows that it took nothing else.
        for (int i = 0; i < 500; ++i) NewCounted();  // garbage
        Collect();
    }
    EXPECT_EQ(GlobalFinalised, 5 * 500);
    EXPECT_EQ(ObjectNodeFlag(scope), kScopeFlagVariableObject);
    EXPECT_EQ(Text(values->values[1].AsString()), u"in a scope");
    ScriptValue value;
    ASSERT_EQ(big->GetName(InternAsciiName("n199"), &value, big), GetAnswer::kFound);
    EXPECT_EQ(Text(value.AsString()), u"value");

    // The same graph must die once the root is gone, which shows that it lived by that root alone:
    // 2500 + 205 objects.
    root_ = nullptr;
    Collect();
    EXPECT_EQ(GlobalFinalised, 5 * 500 + created);
}

// Protections are counted: after two calls of GcProtect, one GcUnprotect still leaves the object
// and its child alive.
TEST_F(ObjectCollectionTest, ProtectedObjectsLiveUntilEveryProtectionIsRemoved) {
    CountedObject* object = NewCounted();
    Link(object, "child", NewCounted());
    GcProtect(object);
    GcProtect(object);
    Collect();
    GcUnprotect(object);
    Collect();
    EXPECT_EQ(GlobalFinalised, 0);
    GcUnprotect(object);
    Collect();
    EXPECT_EQ(GlobalFinalised, 2);
}

TEST_F(ObjectCollectionTest, RootProvidersTraceWhatTheyHold) {
    {
        // A provider takes part in marking from its construction to its destruction, with no call
        // to register it here.
        HoldingProvider first;
        HoldingProvider second;
        first.held = NewCounted();
        second.held = NewCounted();
        Link(second.held, "child", NewCounted());
        Collect();
        EXPECT_EQ(GlobalFinalised, 0);
        second.held = nullptr;
        Collect();
        // The second provider's object and its child are gone, while the object of the first is
        // still held.
        EXPECT_EQ(GlobalFinalised, 2);
    }
    // Both providers took themselves off the list when the block ended, so the first one's object
    // is now free to go.
    EXPECT_EQ(EngineState().heap.root_providers, nullptr);
    Collect();
    EXPECT_EQ(GlobalFinalised, 3);
}

// A host that traces an engine object from inside marking, as host objects
// do for the engine objects they hold.
class HostTracingObject : public CountedObject {
public:
    using CountedObject::CountedObject;
    void GcTrace() override {
        CountedObject::GcTrace();
        // The first call marks the object and answers 0; the second finds it marked and answers 1.
        // Null answers 1 as well, so held needs no test here.
        mark_answer = EsMarkObject(held, true);
        mark_again = EsMarkObject(held, true);
    }
    ScriptObject* held = nullptr;
    int mark_answer = -1;
    int mark_again = -1;
};

TEST_F(ObjectCollectionTest, HostTracingMarksThroughEsMarkObject) {
    // NewCounted would allocate a cell of the size of CountedObject, too small for the members
    // added here.
    void* cell =
        AllocateCell(sizeof(HostTracingObject), CellType::kObject, static_cast<unsigned>(ClassId::kObject));
    auto* host = new (cell) HostTracingObject(nullptr);
    *HeaderOfCell(host) |= kHeaderHostBacked;
    root_ = host;
    CountedObject* held = NewCounted();
    *HeaderOfCell(held) |= kHeaderHostBacked;
    Link(held, "child", NewCounted());
    // A plain C++ member, not a property, so held and its child survive through the EsMarkObject
    // call alone.
    host->held = held;
    Collect();
    EXPECT_EQ(host->mark_answer, 0);
    EXPECT_EQ(host->mark_again, 1);
    EXPECT_EQ(EsMarkObject(nullptr, true), 1);
    EXPECT_EQ(GlobalFinalised, 0);
    // The host-traced type is undone by the sweep.
    EXPECT_EQ(HeaderCellType(*HeaderOfCell(held)), CellType::kObject);
    host->held = nullptr;
    Collect();
    EXPECT_EQ(GlobalFinalised, 2);
}

TEST_F(ObjectCollectionTest, SurviveOnceFlagBuysExactlyOneCollection) {
    CountedObject* flagged = NewCounted();
    *HeaderOfCell(flagged) |= kHeaderSurviveOnce;
    // Nothing refers to the object, so the flag is what carries it through this collection, and
    // the next one frees it.
    Collect();
    EXPECT_EQ(GlobalFinalised, 0);
    Collect();
    EXPECT_EQ(GlobalFinalised, 1);
    // Marked while it has the flag: the flag is still used up.
    CountedObject* reachable = NewCounted();
    *HeaderOfCell(reachable) |= kHeaderSurviveOnce;
    // The first collection would have kept the object anyway, by its root. If the flag were left
    // standing, it would save the object again after the root is cleared.
    root_ = reachable;
    Collect();
    root_ = nullptr;
    Collect();
    EXPECT_EQ(GlobalFinalised, 2);
}

TEST_F(ObjectCollectionTest, NamesUsedAsKeysStayInterned) {
    CountedObject* object = NewCounted();
    root_ = object;
    // After this line the object's table alone refers to the name. The lookup at the end interns
    // the same text again and must arrive at the name the table holds.
    object->PutName(InternAsciiName("onlyAKey"), ScriptValue::Number(1), object, 0);
    for (int i = 0; i < 3; ++i) Collect();
    ScriptValue value;
    EXPECT_EQ(object->GetName(InternAsciiName("onlyAKey"), &value, object), GetAnswer::kFound);
}

// Every slot keeps its name and its value alive, whatever its segment
// mixes: names and indices, cell and plain values, free slots left by a
// removal, both table layouts. Entry k holds, by k % 4, an object, a
// string, a number, or an internal array that holds an object.
TEST_F(ObjectCollectionTest, EverySlotKeepsItsNameAndValueAlive) {
    struct Case {
        std::string keys;  // 'n' a name, 'i' an index, in insertion order
        int removed;       // the entry removed after the first collections
    };
    const Case cases[] = {
        {"iiiiiiiiiii", 4},                                 // an array's shape: segments of indices only
        {"nnnn", 0},                                        // one full root segment
        {"nininininini", 6},                                // three segments of both kinds
        {"nnnnnnnniiii", 11},                               // a segment of names, one of indices
        {"innnnnnnnnnn", 3},                                //
        {std::string(20, 'n') + std::string(20, 'i'), 7},  // the split layout
    };
    for (size_t c = 0; c < std::size(cases); ++c) {
        const Case& test_case = cases[c];
        SCOPED_TRACE(test_case.keys);
        // Each case counts from zero, and the previous case has already freed its own objects.
        GlobalFinalised = 0;
        CountedObject* object = NewCounted();
        root_ = object;
        const auto entries = static_cast<int>(test_case.keys.size());
        std::vector<ScriptValue> values;
        // The case number is part of the name, as in "slot2_7", so no case finds names interned by
        // an earlier one.
        auto name_of = [c](int k) { return InternAsciiName(("slot" + std::to_string(c) + "_" + std::to_string(k)).c_str()); };
        int holding_objects = 0;
        for (int k = 0; k < entries; ++k) {
            ScriptValue value = ScriptValue::Number(k);
            if (k % 4 == 0) value = ScriptValue::Object(NewCounted());
            if (k % 4 == 1) value = ScriptValue::String(NewString(u"text"));
            if (k % 4 == 3) {
                PointerArray* array = NewPointerArray(1);
                array->Items()[array->count++] = NewCounted();
                value = ScriptValue::Internal(array);
            }
            // Entries with k % 4 of 0 or 3 each bring one counted object. For "nnnn" these are
            // entries 0 and 3, so 3 objects die in the end, the owner included.
            holding_objects += (k % 4 == 0 || k % 4 == 3) ? 1 : 0;
            // A copy for comparison that the collector does not see, so it keeps nothing alive.
            values.push_back(value);
            if (test_case.keys[static_cast<size_t>(k)] == 'n') {
                object->PutName(name_of(k), value, object, 0);
            } else {
                // The index is the position in the key string, so strings that mix both kinds
                // leave gaps between the indexes.
                object->PutIndex(static_cast<uint32_t>(k), value, object, 0);
            }
        }
        // Comparing tag and payload shows that the slot is unchanged; reading the text and the
        // array's count then shows that the cell behind it was not freed or reused.
        auto expect_all_but = [&](int removed) {
            for (int k = 0; k < entries; ++k) {
                if (k == removed) continue;
                ScriptValue value;
                GetAnswer answer = test_case.keys[static_cast<size_t>(k)] == 'n'
                                       ? object->GetName(name_of(k), &value, object)
                                       : object->GetIndex(static_cast<uint32_t>(k), &value, object);
                ASSERT_EQ(answer, GetAnswer::kFound) << k;
                ASSERT_EQ(value.tag, values[static_cast<size_t>(k)].tag) << k;
                ASSERT_EQ(value.payload, values[static_cast<size_t>(k)].payload) << k;
                if (k % 4 == 1) {
                    ASSERT_EQ(Text(value.AsString()), u"text") << k;
                }
                if (k % 4 == 3) {
                    ASSERT_EQ(static_cast<PointerArray*>(value.AsPointer())->count, 1u) << k;
                }
            }
        };
        for (int round = 0; round < 2; ++round) Collect();
        EXPECT_EQ(GlobalFinalised, 0);
        // No entry has number -1, so this checks all of them.
        expect_all_but(-1);

        const int removed = test_case.removed;
        if (test_case.keys[static_cast<size_t>(removed)] == 'n') {
            ASSERT_EQ(object->DeleteName(name_of(removed)), 1);
        } else {
            ASSERT_EQ(object->DeleteIndex(static_cast<uint32_t>(removed)), 1);
        }
        Collect();
        // A removed object, or a removed array with the object in it, dies at once: entry 4 gives
        // 1. Entry 6 is a number and gives 0.
        EXPECT_EQ(GlobalFinalised, (removed % 4 == 0 || removed % 4 == 3) ? 1 : 0);
        expect_all_but(removed);

        root_ = nullptr;
        Collect();
        // The entry removed earlier is already in the count, so the total is the owner plus all
        // the objects the entries held.
        EXPECT_EQ(GlobalFinalised, 1 + holding_objects);
    }
}

TEST_F(ObjectCollectionTest, ADeepChainIsMarkedThroughTheStackAndAfterOverflow) {
    // The first pass lets the mark stack grow; the second refuses it memory, so marking has to
    // cope with an overflow and still reach every object.
    for (bool starve : {false, true}) {
        GlobalFinalised = 0;
        CountedObject* head = NewCounted();
        root_ = head;
        ScriptObject* at = head;
        for (int i = 0; i < 5000; ++i) {
            CountedObject* next = NewCounted();
            // Each object also refers to the chain's head, so that pushes pile up.
            Link(at, "next", next);
            Link(at, "head", head);
            at = next;
        }
        if (starve) {
            // No memory for a further mark-stack block.
            SetAllocationFailureHook([](size_t size) { return size == sizeof(MarkStackBlock); });
            // Fan out so that the stack overflows: an object with many children.
            CountedObject* fan = NewCounted();
            // Reached from the head, the fan gives the collector 300 children to push at one go.
            Link(head, "fan", fan);
            for (uint32_t i = 0; i < 300; ++i) {
                fan->PutIndex(i, ScriptValue::Object(NewCounted()), fan, 0);
            }
        }
        uint32_t overflows_before = EngineState().heap.statistics.mark_stack_overflows;
        // The second collection checks that the first left the heap fit to be marked again,
        // overflow or not.
        Collect();
        Collect();
        SetAllocationFailureHook(nullptr);
        EXPECT_EQ(GlobalFinalised, 0) << starve;
        if (starve) {
            EXPECT_GT(EngineState().heap.statistics.mark_stack_overflows, overflows_before);
        } else {
            EXPECT_GT(EngineState().heap.mark_stack_deepest, 0);
        }
        root_ = nullptr;
        Collect();
        // The chain is the head and 5000 more; the fan adds itself and its 300 children.
        EXPECT_EQ(GlobalFinalised, starve ? 5001 + 301 : 5001);
    }
}

TEST_F(ObjectCollectionTest, NoCollectionWhileASliceRuns) {
    NewCounted();
    size_t threshold = EngineState().collect_threshold;
    GcInhibit();
    Collect();
    // While inhibited, a collection is skipped whatever the reason given. The unchanged threshold
    // confirms it, since a real collection would set a new one.
    GcCollect(GcReason::kWhenWorthIt);
    EXPECT_EQ(GlobalFinalised, 0);
    EXPECT_EQ(EngineState().collect_threshold, threshold);
    GcAllow();
    Collect();
    EXPECT_EQ(GlobalFinalised, 1);
}

TEST_F(ObjectCollectionTest, HostRequestsWaitForEnoughNewAllocation) {
    // This collection sets the point from which new allocation is measured.
    Collect();
    NewCounted();
    GcCollect(GcReason::kWhenWorthIt);
    EXPECT_EQ(GlobalFinalised, 0);
    // Each text has 41 two-byte characters, so 1000 strings come to over 80,000 bytes, well past
    // the amount needed.
    for (int i = 0; i < 1000; ++i) NewString(u"some garbage to pass thirty-two kilobytes");
    EXPECT_EQ(EsForceCollection(), 0);
    EXPECT_EQ(GlobalFinalised, 1);
}

TEST_F(ObjectCollectionTest, CollectionsFollowTheThreshold) {
    Collect();
    // The threshold follows from the bytes that survived the collection, not from those in use
    // before it.
    EXPECT_EQ(EngineState().collect_threshold, GcNextThreshold(EngineState().heap.bytes_in_use));
    // A marker: it is garbage from the start, so the counter shows whether GcCollectIfDue really
    // collected.
    NewCounted();
    GcCollectIfDue();
    EXPECT_EQ(GlobalFinalised, 0);
    while (EngineState().heap.bytes_in_use <= EngineState().collect_threshold) NewString(u"filler");
    GcCollectIfDue();
    EXPECT_EQ(GlobalFinalised, 1);
}

// The next threshold is one and a half times the bytes in use, but at least 0x10000: 100000 gives
// 150000, while 10000 would give 15000 and is raised to 65536.
TEST_F(ObjectCollectionTest, ThresholdTable) {
    struct Case {
        size_t in_use;
        size_t threshold;
    } cases[] = {{0, 0x10000}, {10000, 0x10000}, {100000, 150000}, {1000000, 1500000}, {100000000, 150000000}};
    for (const Case& c : cases) EXPECT_EQ(GcNextThreshold(c.in_use), c.threshold) << c.in_use;
}

// Releases an object it keeps protected when it dies, as a host object does
// with the engine objects it holds.
class ReleasingObject : public CountedObject {
public:
    using CountedObject::CountedObject;
    // Runs in the middle of a sweep, so GcUnprotect must work while a collection is under way.
    ~ReleasingObject() override {
        if (kept) GcUnprotect(kept);
    }
    ScriptObject* kept = nullptr;
};

TEST_F(ObjectCollectionTest, ObjectsReleasedByFinalisersGoInTheNextCollection) {
    void* cell =
        AllocateCell(sizeof(ReleasingObject), CellType::kObject, static_cast<unsigned>(ClassId::kObject));
    auto* releasing = new (cell) ReleasingObject(nullptr);
    // The collector does not trace this member; the protection alone keeps the object alive.
    releasing->kept = NewCounted();
    GcProtect(releasing->kept);
    Collect();
    // The kept object was still protected when marking took place, so it outlives this sweep even
    // though its protection goes during it.
    EXPECT_EQ(GlobalFinalised, 1);
    Collect();
    EXPECT_EQ(GlobalFinalised, 2);
}

TEST_F(ObjectCollectionTest, StatisticsCountCollectionsInARingOfTen) {
    const GcStatistics& statistics = EngineState().heap.statistics;
    uint32_t before = statistics.collections;
    // Twelve collections go past the ring's ten entries, so the index has to wrap: from a count of
    // 0 it would end at 2, while the total goes on to 12.
    for (int i = 0; i < 12; ++i) Collect();
    EXPECT_EQ(statistics.collections, before + 12);
    EXPECT_EQ(statistics.ring_index, static_cast<int>((before + 12) % 10));
    EXPECT_GE(statistics.largest_name_count, 240u);
    EXPECT_GT(statistics.largest_chunk_bytes, 0u);
}

TEST_F(ObjectCollectionTest, ShutdownFinalisesWhatIsStillHeld) {
    GcProtect(NewCounted());
    root_ = NewCounted();
    EsShutdownEngine();
    // Neither a protection nor a root saves an object from shutdown, and both destructors have run
    // by the time it returns.
    EXPECT_EQ(GlobalFinalised, 2);
    // Started again so that TearDown finds a running engine to shut down, as after the other
    // tests.
    ASSERT_EQ(EsInitEngine(), 0);
}

}  // namespace
}  // namespace velka
