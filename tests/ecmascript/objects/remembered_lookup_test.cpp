#include <string>

#include "ecmascript/objects/class_ids.h"
#include "ecmascript/objects/script_object.h"
#include "ecmascript/values/name_table.h"
#include "engine_fixture.h"

namespace velka {
namespace {

InternedName* NameOf(const char* text) {
    return InternAsciiName(text);
}

double Read(ScriptObject* object, const char* name) {
    ScriptValue value;
    EXPECT_EQ(object->GetName(NameOf(name), &value, object), GetAnswer::kFound) << name;
    return value.AsNumber();
}

using RememberedLookupTest = EngineTest;

// Lookups remember where a name was found. When the table changes to its
// split layout, names read before the change are found where they now are:
// the segments the change leaves behind keep no name a lookup could find.
TEST_F(RememberedLookupTest, NamesReadBeforeTheTableSplitsAreFoundWhereTheyMoved) {
    ScriptObject* object = NewObject(nullptr, ClassId::kObject);
    // Seven indices and five names fill the linear chain; four of the names
    // sit in its third segment.
    for (uint32_t i = 0; i < 7; ++i) object->PutIndex(i, ScriptValue::Number(i), object, 0);
    const char* names[] = {"a", "b", "c", "d", "e", "f"};
    for (int n = 0; n < 5; ++n) object->PutName(NameOf(names[n]), ScriptValue::Number(100 + n), object, 0);
    for (int n = 0; n < 5; ++n) EXPECT_EQ(Read(object, names[n]), 100 + n);

    // A sixth name needs a fourth segment: the table splits, keeping the
    // indices in the first two segments and moving the names.
    object->PutName(NameOf("f"), ScriptValue::Number(105), object, 0);
    for (int n = 0; n < 6; ++n) {
        EXPECT_EQ(Read(object, names[n]), 100 + n);
        object->PutName(NameOf(names[n]), ScriptValue::Number(200 + n), object, 0);
    }
    // Enumeration walks the table itself: every write reached it.
    for (uint32_t n = 0; n < 6; ++n) {
        InternedName* name = nullptr;
        ScriptValue value;
        ASSERT_TRUE(object->GetNameAt(n, &name, nullptr, &value));
        EXPECT_EQ(name, NameOf(names[n]));
        EXPECT_EQ(value.AsNumber(), 200 + n);
        EXPECT_EQ(Read(object, names[n]), 200 + n);
    }
    for (uint32_t i = 0; i < 7; ++i) {
        ScriptValue value;
        ASSERT_EQ(object->GetIndex(i, &value, object), GetAnswer::kFound);
        EXPECT_EQ(value.AsNumber(), i);
    }

    // A name removed after the split stays absent.
    EXPECT_EQ(object->DeleteName(NameOf("c")), 1);
    ScriptValue value;
    EXPECT_EQ(object->GetName(NameOf("c"), &value, object), GetAnswer::kAbsent);
    EXPECT_EQ(Read(object, "d"), 203);
}

// A small table answers at once for most names it never held. With far
// more names about than filter bits, every name it holds is still found,
// after deletes and re-adds too, and no other is.
TEST_F(RememberedLookupTest, ASmallTableFindsExactlyTheNamesItHolds) {
    constexpr int kNames = 200;
    InternedName* names[kNames];
    for (int n = 0; n < kNames; ++n) names[n] = NameOf(("name" + std::to_string(n)).c_str());
    ScriptObject* object = NewObject(nullptr, ClassId::kObject);
    auto held = [](int n) { return n % 17 == 3; };
    for (int n = 0; n < kNames; ++n) {
        if (held(n)) object->PutName(names[n], ScriptValue::Number(n), object, 0);
    }
    ASSERT_FALSE(object->properties.IsSplit());
    for (int round = 0; round < 2; ++round) {
        for (int n = 0; n < kNames; ++n) {
            ScriptValue value;
            GetAnswer answer = object->GetName(names[n], &value, object);
            EXPECT_EQ(answer, held(n) ? GetAnswer::kFound : GetAnswer::kAbsent) << n;
            if (held(n)) {
                EXPECT_EQ(value.AsNumber(), n);
            }
        }
        // The first held name goes and comes back at the end of the order.
        EXPECT_EQ(object->DeleteName(names[3]), 1);
        ScriptValue value;
        EXPECT_EQ(object->GetName(names[3], &value, object), GetAnswer::kAbsent);
        object->PutName(names[3], ScriptValue::Number(3), object, 0);
    }
}

}  // namespace
}  // namespace velka
