/*
 * Drives the property storage of ScriptObject through growth, deletion, enumeration, garbage
 * collection and failed allocation. Each test applies the same changes to an object and to a plain
 * model, then has ExpectMatches compare the two. Twelve properties still fit the single chain, and
 * a thirteenth makes the table split, so several tests choose their counts around that border.
 * Lookups and enumeration are both checked, because they can reach a property by different routes.
 */
#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/objects/script_object.h"
#include "ecmascript/values/name_table.h"
#include "engine_fixture.h"

namespace velka {
namespace {

// The object's properties compared with a model: names in insertion order,
// indices ascending, every value where it belongs.
class PropertyTableGrowthTest : public EngineTest {
protected:
    // The vector keeps names in the order they were first added, and the map sorts indices by
    // itself, so walking either gives the order that enumeration must show.
    struct Model {
        std::vector<std::pair<InternedName*, double>> names;
        std::map<uint32_t, double> indices;
    };

    // Equal text yields the same pointer, which is why the tests can compare names by address and
    // call this again for a key they used before.
    static InternedName* NameOf(int i) { return InternAsciiName(("key" + std::to_string(i)).c_str()); }

    // A failed ASSERT leaves only this function, not the test that called it. Callers that must
    // stop at the first mismatch wrap the call in ASSERT_NO_FATAL_FAILURE.
    static void ExpectMatches(ScriptObject* object, const Model& model) {
        ASSERT_EQ(object->CountNames(), model.names.size());
        ASSERT_EQ(object->CountIndexes(), model.indices.size());
        InternedName* name = nullptr;
        ScriptValue value;
        for (uint32_t n = 0; n < model.names.size(); ++n) {
            ASSERT_TRUE(object->GetNameAt(n, &name, nullptr, &value)) << n;
            ASSERT_EQ(name, model.names[n].first) << n;
            ASSERT_EQ(value.AsNumber(), model.names[n].second) << n;
            // Looks the enumerated name up again by key: a lookup that lands on a stale copy would
            // give another value than the enumeration did.
            ASSERT_EQ(object->GetName(name, &value, object), GetAnswer::kFound);
            ASSERT_EQ(value.AsNumber(), model.names[n].second);
        }
        // One position past the last name must be refused, as loops over GetNameAt end on that
        // answer.
        EXPECT_FALSE(object->GetNameAt(static_cast<uint32_t>(model.names.size()), &name, nullptr, &value));
        uint32_t n = 0;
        for (const auto& [key, number] : model.indices) {
            uint32_t index = 0;
            ASSERT_TRUE(object->GetIndexAt(n, &index, nullptr, &value)) << n;
            ASSERT_EQ(index, key);
            ASSERT_EQ(value.AsNumber(), number);
            // IndexPosition has to be the inverse of GetIndexAt: the key found at position n
            // reports n.
            ASSERT_EQ(object->IndexPosition(key), n);
            ASSERT_EQ(object->GetIndex(key, &value, object), GetAnswer::kFound);
            ASSERT_EQ(value.AsNumber(), number);
            ++n;
        }
    }
};

TEST_F(PropertyTableGrowthTest, GrowsToThousandsOfNamesAndIndices) {
    ScriptObject* object = NewObject(nullptr, ClassId::kObject);
    Model model;
    for (int i = 0; i < 4096; ++i) {
        object->PutName(NameOf(i), ScriptValue::Number(i), object, 0);
        model.names.emplace_back(NameOf(i), i);
        // Indices arrive out of order so that inserts land everywhere.
        uint32_t index = static_cast<uint32_t>((i * 7919) % 4096);
        // As 7919 is odd, its multiples modulo 4096 reach each index from 0 to 4095 exactly once,
        // starting 0, 3823, 3550. No put overwrites an earlier one, and both counts end at 4096.
        object->PutIndex(index, ScriptValue::Number(-i), object, 0);
        model.indices[index] = -i;
        if (i % 509 == 0) ExpectMatches(object, model);
    }
    ExpectMatches(object, model);
    ScriptValue value;
    EXPECT_EQ(object->GetName(InternAsciiName("key4096"), &value, object), GetAnswer::kAbsent);
    EXPECT_EQ(object->GetIndex(4096, &value, object), GetAnswer::kAbsent);
}

// Names read (and so remembered where they were) just before the table
// changes its layout are found where they moved: writes after the change
// reach the property that enumeration shows. Both ways of splitting are
// tried: names kept in the old chain, and names moved out of it.
TEST_F(PropertyTableGrowthTest, NamesReadBeforeALayoutChangeAreFoundWhereTheyMoved) {
    // The first round has seven indices and five names, the second three indices and nine names.
    // Both stop at twelve properties, the most that the single chain is expected to hold.
    for (int indices : {7, 3}) {
        ScriptObject* object = NewObject(nullptr, ClassId::kObject);
        Model model;
        for (int i = 0; i < indices; ++i) {
            object->PutIndex(static_cast<uint32_t>(i), ScriptValue::Number(i), object, 0);
            model.indices[static_cast<uint32_t>(i)] = i;
        }
        ScriptValue value;
        for (int i = 0; indices + i < 12; ++i) {
            object->PutName(NameOf(i), ScriptValue::Number(i), object, 0);
            model.names.emplace_back(NameOf(i), i);
            // Reading each name here is what makes the lookup remember its place before the layout
            // changes.
            ASSERT_EQ(object->GetName(NameOf(i), &value, object), GetAnswer::kFound);
        }
        ASSERT_FALSE(object->properties.IsSplit());
        // The thirteenth property forces the split that the assertions on either side pin down.
        object->PutName(NameOf(99), ScriptValue::Number(99), object, 0);
        model.names.emplace_back(NameOf(99), 99);
        ASSERT_TRUE(object->properties.IsSplit());
        for (auto& [name, number] : model.names) {
            // The new values differ from all the old ones, as 0 becomes 1000 and 99 becomes 1099,
            // so a write that went to an abandoned place shows up as an old value in the
            // enumeration.
            number += 1000;
            object->PutName(name, ScriptValue::Number(number), object, 0);
        }
        ASSERT_NO_FATAL_FAILURE(ExpectMatches(object, model)) << indices;
    }
}

TEST_F(PropertyTableGrowthTest, RandomPutsAndDeletesMatchTheModel) {
    // The fixed seed repeats the same sequence on each run, so a failing step can be reproduced.
    std::mt19937 random(12);
    for (int round = 0; round < 6; ++round) {
        ScriptObject* object = NewObject(nullptr, ClassId::kObject);
        Model model;
        // Twenty keys make overwrites and deletes of present keys frequent and keep the table at
        // 40 properties or fewer; 300 keys let it grow much larger.
        const int key_space = round < 3 ? 20 : 300;
        for (int step = 0; step < 3000; ++step) {
            int key = static_cast<int>(random() % key_space);
            double number = step;
            // Two of the five outcomes put a name and one deletes a name, so names tend to
            // accumulate.
            switch (random() % 5) {
                case 0:
                case 1: {
                    object->PutName(NameOf(key), ScriptValue::Number(number), object, 0);
                    auto found = std::find_if(model.names.begin(), model.names.end(),
                                              [&](const auto& entry) { return entry.first == NameOf(key); });
                    // Overwriting keeps a name's place in the order, while a name that was deleted
                    // and put again goes to the end.
                    if (found != model.names.end()) {
                        found->second = number;
                    } else {
                        model.names.emplace_back(NameOf(key), number);
                    }
                    break;
                }
                case 2:
                    object->PutIndex(static_cast<uint32_t>(key), ScriptValue::Number(number), object, 0);
                    model.indices[static_cast<uint32_t>(key)] = number;
                    break;
                case 3: {
                    // The random key may not be present; deleting an absent property is expected
                    // to answer 1 as well.
                    EXPECT_EQ(object->DeleteName(NameOf(key)), 1);
                    std::erase_if(model.names, [&](const auto& entry) { return entry.first == NameOf(key); });
                    break;
                }
                case 4:
                    EXPECT_EQ(object->DeleteIndex(static_cast<uint32_t>(key)), 1);
                    model.indices.erase(static_cast<uint32_t>(key));
                    break;
            }
            if (step % 97 == 0) {
                ASSERT_NO_FATAL_FAILURE(ExpectMatches(object, model)) << step;
            }
        }
        ASSERT_NO_FATAL_FAILURE(ExpectMatches(object, model));
    }
}

TEST_F(PropertyTableGrowthTest, DeletingWhileEnumeratingVisitsEveryPropertyOnce) {
    // The enumerator stays on a position whose property it deleted, since
    // the next one moves into it; in both layouts.
    for (int count : {10, 500}) {
        ScriptObject* object = NewObject(nullptr, ClassId::kObject);
        Model model;
        for (int i = 0; i < count; ++i) {
            object->PutName(NameOf(i), ScriptValue::Number(i), object, 0);
            object->PutIndex(static_cast<uint32_t>(i), ScriptValue::Number(i), object, 0);
            // The model receives only what the loops below leave behind: of ten names, 0, 3, 6 and
            // 9 go and six stay; of ten indices, the five odd ones stay.
            if (i % 3 != 0) model.names.emplace_back(NameOf(i), i);
            if (i % 2 != 0) model.indices[static_cast<uint32_t>(i)] = i;
        }
        int visited = 0;
        InternedName* name = nullptr;
        ScriptValue value;
        // There is no step in the loop header: n moves on only when the property was kept.
        // Advancing after a delete would skip the property that moved into position n, and visited
        // would fall short of count.
        for (uint32_t n = 0; object->GetNameAt(n, &name, nullptr, &value);) {
            ++visited;
            if (static_cast<int>(value.AsNumber()) % 3 == 0) {
                object->DeleteName(name);
            } else {
                ++n;
            }
        }
        EXPECT_EQ(visited, count);
        visited = 0;
        uint32_t index = 0;
        for (uint32_t n = 0; object->GetIndexAt(n, &index, nullptr, &value);) {
            ++visited;
            if (index % 2 == 0) {
                // Removes by position rather than by key, so the position must be the one
                // GetIndexAt has just answered for.
                object->RemoveIndexAt(n);
            } else {
                ++n;
            }
        }
        EXPECT_EQ(visited, count);
        ASSERT_NO_FATAL_FAILURE(ExpectMatches(object, model)) << count;
    }
}

TEST_F(PropertyTableGrowthTest, ALargeTableSurvivesCollectionsWhileItGrowsAndShrinks) {
    // The name index is a leaf cell that only the table keeps: collections
    // between adds and deletes must leave it and the chain it points into.
    ScriptObject* object = NewObject(nullptr, ClassId::kObject);
    // The object is used across all the collections below, so it stays protected until the last
    // comparison is done.
    GcProtect(object);
    Model model;
    for (int i = 0; i < 3000; ++i) {
        object->PutName(NameOf(i), ScriptValue::Number(i), object, 0);
        model.names.emplace_back(NameOf(i), i);
        // Collects at 0, 700, 1400, 2100 and 2800 names, so the table is caught at several sizes
        // while it grows.
        if (i % 700 == 0) GcCollect(GcReason::kThresholdPassed);
    }
    // Deletes every seventh name from 2999 down to 3, which is 429 names, and leaves 2571 spread
    // over the whole order.
    for (int i = 2999; i >= 0; i -= 7) {
        EXPECT_EQ(object->DeleteName(NameOf(i)), 1);
        std::erase_if(model.names, [&](const auto& entry) { return entry.first == NameOf(i); });
    }
    GcCollect(GcReason::kThresholdPassed);
    ASSERT_NO_FATAL_FAILURE(ExpectMatches(object, model));
    GcUnprotect(object);
}

// An index appended to a table of one chain goes above every index, even
// when names added after the highest one fill the segments behind it; an
// index at or below the highest is refused and changes nothing.
TEST_F(PropertyTableGrowthTest, AnAppendedIndexGoesAboveTheHighestWhereverNamesFollowIt) {
    struct Case {
        int names_before;
        std::vector<uint32_t> indices;
        int names_after;
        uint32_t appended;
        // Whether AppendIndex should accept the index. With indices 4 and 9 present, 7 and 9 are
        // refused and 10 is taken.
        bool taken;
    };
    const Case cases[] = {
        {0, {}, 0, 0, true},
        {1, {0, 1, 2}, 0, 3, true},
        {1, {0, 1, 2}, 0, 2, false},
        {0, {4, 9}, 6, 7, false},
        {0, {4, 9}, 6, 9, false},
        {0, {4, 9}, 6, 10, true},
        {2, {1}, 5, 0, false},
        {2, {1}, 5, 2, true},
        {3, {5, 6, 7}, 1, 6, false},
        {3, {5, 6, 7}, 1, 8, true},
        // The last entry is an index: only it is compared.
        {1, {0, 1, 2, 3, 4, 5}, 0, 6, true},
        {1, {0, 1, 2, 3, 4, 5}, 0, 5, false},
        {1, {0, 1, 2, 3, 4, 5}, 0, 3, false},
        {3, {5, 6, 7}, 0, 7, false},
        {3, {5, 6, 7}, 0, 8, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.names_before << " names, " << c.indices.size() << " indices, "
                                          << c.names_after << " names, append " << c.appended);
        ScriptObject* object = NewObject(nullptr, ClassId::kObject);
        Model model;
        int name = 0;
        // The counter lives outside the lambda, so the names added after the indices continue the
        // numbering and never overwrite those added before.
        const auto add_names = [&](int count) {
            for (int i = 0; i < count; ++i, ++name) {
                object->PutName(NameOf(name), ScriptValue::Number(name), object, 0);
                model.names.emplace_back(NameOf(name), name);
            }
        };
        add_names(c.names_before);
        for (uint32_t index : c.indices) {
            object->PutIndex(index, ScriptValue::Number(index), object, 0);
            model.indices[index] = index;
        }
        add_names(c.names_after);
        // The cases stay below thirteen properties on purpose, as AppendIndex is tested here on a
        // table of one chain.
        ASSERT_FALSE(object->properties.IsSplit());
        EXPECT_EQ(object->properties.AppendIndex(c.appended, 0, ScriptValue::Number(-1)), c.taken);
        // A refused index leaves the model alone, so the comparison also proves that the refusal
        // changed neither a value nor the count.
        if (c.taken) model.indices[c.appended] = -1;
        ASSERT_NO_FATAL_FAILURE(ExpectMatches(object, model));
    }
}

TEST_F(PropertyTableGrowthTest, RunningOutOfMemoryLeavesTheTableAsItWas) {
    ScriptObject* object = NewObject(nullptr, ClassId::kObject);
    Model model;
    // Twelve names fill the chain, so that the next one cannot be added without new memory.
    for (int i = 0; i < 12; ++i) {
        object->PutName(NameOf(i), ScriptValue::Number(i), object, 0);
        model.names.emplace_back(NameOf(i), i);
    }
    // Interned before the hook is set, so that the put itself is what meets the failing
    // allocation.
    InternedName* thirteenth = NameOf(12);
    // No chunk can be added: fill the heap's free blocks first.
    SetAllocationFailureHook([](size_t) { return true; });
    // Goes from large to small, so that the smaller cells use up what the larger ones could not
    // fit into.
    for (size_t size : {200, 40, 16}) {
        try {
            // The loop ends only when AllocateCell throws an int, which here means that no free
            // block for this size is left.
            for (;;) AllocateCell(size, CellType::kLeaf);
        } catch (int) {
        }
    }
    EXPECT_THROW(object->PutName(thirteenth, ScriptValue::Number(12), object, 0), int);
    // The hook stays in force until it is cleared. EXPECT_THROW does not leave the test when it
    // fails, so this line is reached in that case too.
    SetAllocationFailureHook(nullptr);
    EXPECT_FALSE(object->properties.IsSplit());
    ASSERT_NO_FATAL_FAILURE(ExpectMatches(object, model));
}

}  // namespace
}  // namespace velka
