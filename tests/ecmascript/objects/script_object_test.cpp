/*
 * Exercises the property storage of script objects: named and indexed properties, attributes,
 * lookup along the prototype, deletion, enumeration and the change from a single table to a split
 * one. The tests build objects with NewObject, change them by key or by position, and read them
 * back by the other route where they can, so that an entry reachable one way but stale the other
 * shows up. Names are expected in insertion order and indices in ascending order, in both table
 * layouts. Gets and puts take the object itself again as an argument, next to the key and value.
 */
#include "ecmascript/objects/script_object.h"

#include <string>
#include <vector>

#include "ecmascript/objects/property_attributes.h"
#include "ecmascript/values/name_table.h"
#include "ecmascript/values/predefined_names.h"
#include "engine_fixture.h"

namespace velka {
namespace {

class ScriptObjectTest : public EngineTest {
protected:
    static InternedName* Name(const std::string& text) { return InternAsciiName(text.c_str()); }
    static ScriptValue Number(double n) { return ScriptValue::Number(n); }

    // Asks for positions 0, 1, 2 and so on until GetNameAt answers false, so the result shows the
    // enumeration order as well as the names. Outputs that are not wanted are passed as null.
    static std::vector<std::string> NamesOf(ScriptObject* object) {
        std::vector<std::string> names;
        InternedName* name = nullptr;
        for (uint32_t n = 0; object->GetNameAt(n, &name, nullptr, nullptr); ++n) {
            // The text is copied by pointer and length, so the strings stay valid when the object
            // changes later.
            names.emplace_back(name->Chars(), name->Chars() + name->length);
        }
        return names;
    }

    static std::vector<uint32_t> IndicesOf(ScriptObject* object) {
        std::vector<uint32_t> indices;
        uint32_t index = 0;
        for (uint32_t n = 0; object->GetIndexAt(n, &index, nullptr, nullptr); ++n) indices.push_back(index);
        return indices;
    }

    // Looks along the prototype too, so it also reads inherited values. A missing name is a
    // non-fatal failure: the name is printed and the test goes on.
    static double NumberOf(ScriptObject* object, const std::string& name) {
        ScriptValue value;
        EXPECT_EQ(object->GetName(Name(name), &value, object), GetAnswer::kFound) << name;
        return value.AsNumber();
    }
};

TEST_F(ScriptObjectTest, PutGetHasAndDeleteByName) {
    ScriptObject* object = NewObject(nullptr, ClassId::kObject);
    EXPECT_EQ(object->PutName(Name("a"), Number(1), object, 0), PutAnswer::kDone);
    object->PutName(Name("b"), ScriptValue::String(NewString(u"text")), object, 0);
    EXPECT_EQ(NumberOf(object, "a"), 1);
    ScriptValue value;
    EXPECT_EQ(object->GetName(Name("b"), &value, object), GetAnswer::kFound);
    EXPECT_EQ(Text(value.AsString()), u"text");
    EXPECT_EQ(object->HasName(Name("a"), object, nullptr), 1);
    EXPECT_EQ(object->HasName(Name("c"), object, nullptr), 0);
    EXPECT_EQ(object->DeleteName(Name("a")), 1);
    EXPECT_EQ(object->HasName(Name("a"), object, nullptr), 0);
    // Deleting a name that was never put answers 1, like a real deletion; 0 is the answer for a
    // refused one, as DontDeleteRefusesTheDelete shows.
    EXPECT_EQ(object->DeleteName(Name("never there")), 1);
    EXPECT_EQ(object->CountNames(), 1u);
}

TEST_F(ScriptObjectTest, AMissingPropertyAlongTheWholeChainIsUndefined) {
    ScriptObject* base = NewObject(nullptr, ClassId::kObject);
    ScriptObject* derived = NewObject(base, ClassId::kObject);
    base->PutName(Name("inherited"), Number(7), base, 0);
    base->PutIndex(3, Number(8), base, 0);
    EXPECT_EQ(NumberOf(derived, "inherited"), 7);
    // Starts at 99 so that the check below proves an absent lookup writes undefined to the output
    // instead of leaving it untouched.
    ScriptValue value = Number(99);
    EXPECT_EQ(derived->GetName(Name("missing"), &value, derived), GetAnswer::kAbsent);
    EXPECT_TRUE(value.IsUndefined());
    EXPECT_EQ(derived->GetIndex(3, &value, derived), GetAnswer::kFound);
    EXPECT_EQ(value.AsNumber(), 8);
    EXPECT_EQ(derived->GetIndex(4, &value, derived), GetAnswer::kAbsent);
    EXPECT_EQ(derived->HasIndex(3, derived, nullptr), 1);
    EXPECT_EQ(derived->HasName(Name("inherited"), derived, nullptr), 1);
    // Put never goes to the prototype.
    derived->PutName(Name("inherited"), Number(1), derived, 0);
    // The base keeps 7 while the derived object now holds its own 1, which hides the inherited
    // one.
    EXPECT_EQ(NumberOf(base, "inherited"), 7);
    EXPECT_EQ(NumberOf(derived, "inherited"), 1);
}

TEST_F(ScriptObjectTest, ReadOnlyKeepsItsValueUnlessTheOverwriteBitIsGiven) {
    ScriptObject* object = NewObject(nullptr, ClassId::kObject);
    object->PutName(Name("fixed"), Number(1), object, kAttributeReadOnly);
    // The put of 2 has no overwrite bit, so the value stays 1 and the attributes stay read-only.
    object->PutName(Name("fixed"), Number(2), object, 0);
    EXPECT_EQ(NumberOf(object, "fixed"), 1);
    EXPECT_EQ(object->GetNameAttributes(Name("fixed")), kAttributeReadOnly | kAttributesPresent);
    // With the overwrite bit both value and attributes are replaced: read-only is gone, DontEnum
    // takes its place, and the overwrite bit itself is not among the attributes read back.
    object->PutName(Name("fixed"), Number(3), object, kAttributeOverwrite | kAttributeDontEnum);
    EXPECT_EQ(NumberOf(object, "fixed"), 3);
    EXPECT_EQ(object->GetNameAttributes(Name("fixed")), kAttributeDontEnum | kAttributesPresent);
    // A plain put on a writable property keeps its attributes.
    object->PutName(Name("fixed"), Number(4), object, kAttributeReadOnly);
    EXPECT_EQ(object->GetNameAttributes(Name("fixed")), kAttributeDontEnum | kAttributesPresent);
    // An absent name reads as 0, while a property without attributes still carries
    // kAttributesPresent, so the two can be told apart.
    EXPECT_EQ(object->GetNameAttributes(Name("absent")), 0u);
    object->PutName(Name("plain"), Number(0), object, 0);
    EXPECT_EQ(object->GetNameAttributes(Name("plain")), kAttributesPresent);
}

TEST_F(ScriptObjectTest, DontDeleteRefusesTheDelete) {
    ScriptObject* object = NewObject(nullptr, ClassId::kObject);
    object->PutName(Name("kept"), Number(1), object, kAttributeDontDelete);
    object->PutIndex(0, Number(2), object, kAttributeDontDelete);
    EXPECT_EQ(object->DeleteName(Name("kept")), 0);
    EXPECT_EQ(object->DeleteIndex(0), 0);
    EXPECT_EQ(NumberOf(object, "kept"), 1);
    EXPECT_EQ(object->CountIndexes(), 1u);
}

TEST_F(ScriptObjectTest, UpdateRewritesValueTagAndAttributes) {
    ScriptObject* object = NewObject(nullptr, ClassId::kObject);
    object->PutName(Name("x"), Number(1), object, kAttributeReadOnly);
    // An update passes over read-only without the overwrite bit and replaces the attributes as a
    // whole. The value changes from a number to a boolean, so its type must be rewritten along
    // with its contents.
    object->UpdateName(Name("x"), ScriptValue::Boolean(true), kAttributeDontEnum);
    ScriptValue value;
    object->GetName(Name("x"), &value, object);
    EXPECT_TRUE(value.IsBoolean());
    EXPECT_EQ(object->GetNameAttributes(Name("x")), kAttributeDontEnum | kAttributesPresent);
    object->PutIndex(5, Number(1), object, 0);
    object->UpdateIndex(5, ScriptValue::Null(), kAttributeReadOnly);
    object->GetIndex(5, &value, object);
    EXPECT_TRUE(value.IsNull());
    EXPECT_EQ(object->GetIndexAttributes(5), kAttributeReadOnly | kAttributesPresent);
    // An update changes existing properties and does not create one.
    object->UpdateName(Name("absent"), Number(1), 0);
    EXPECT_EQ(object->HasName(Name("absent"), object, nullptr), 0);
}

TEST_F(ScriptObjectTest, IndicesEnumerateAscending) {
    ScriptObject* object = NewObject(nullptr, ClassId::kArray);
    for (uint32_t index : {5u, 1u, 3u}) object->PutIndex(index, Number(index), object, 0);
    EXPECT_EQ(IndicesOf(object), (std::vector<uint32_t>{1, 3, 5}));
    // IndexPosition gives the place of an index, or the place where it would go if absent. Among
    // 1, 3, 5 the index 3 is at 1, 4 would go to 2, and 9 to 3, past the last entry.
    EXPECT_EQ(object->IndexPosition(3), 1u);
    EXPECT_EQ(object->IndexPosition(4), 2u);
    EXPECT_EQ(object->IndexPosition(9), 3u);
    // The insertion goes to the position it is told, so the position has to come from
    // IndexPosition to keep the indices ascending.
    object->InsertIndexAt(object->IndexPosition(4), 4, 0, Number(4));
    EXPECT_EQ(IndicesOf(object), (std::vector<uint32_t>{1, 3, 4, 5}));
    // The argument is a position, not an index: position 0 holds index 1, which goes.
    object->RemoveIndexAt(0);
    EXPECT_EQ(IndicesOf(object), (std::vector<uint32_t>{3, 4, 5}));
    uint32_t renumbered = 2;
    ScriptValue replaced = Number(-1);
    // Renumbers the first entry from 3 to 2 and replaces its value in place. 2 is still below the
    // next index, 4, so the order holds.
    object->SetIndexAt(0, &renumbered, nullptr, &replaced);
    uint32_t index = 0;
    ScriptValue value;
    ASSERT_TRUE(object->GetIndexAt(0, &index, nullptr, &value));
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(value.AsNumber(), -1);
}

TEST_F(ScriptObjectTest, DeletingTheSecondOfFiveNamesKeepsTheOrder) {
    ScriptObject* object = NewObject(nullptr, ClassId::kObject);
    for (const char* name : {"one", "two", "three", "four", "five"}) {
        object->PutName(Name(name), Number(0), object, 0);
    }
    object->DeleteName(Name("two"));
    // The later names close the gap. Filling it with the last entry would put "five" second.
    EXPECT_EQ(NamesOf(object), (std::vector<std::string>{"one", "three", "four", "five"}));
}

TEST_F(ScriptObjectTest, TheThirteenthPropertyConvertsTheTableAndKeepsInsertionOrder) {
    ScriptObject* object = NewObject(nullptr, ClassId::kObject);
    std::vector<std::string> expected;
    for (int i = 0; i < 12; ++i) {
        // Names run from p12 down to p1, so insertion order differs from sorted order and a table
        // that sorted its names would fail.
        expected.push_back("p" + std::to_string(12 - i));
        object->PutName(Name(expected.back()), Number(i), object, 0);
    }
    // Twelve properties still fit the single table; the next put is the one that splits it.
    EXPECT_FALSE(object->properties.IsSplit());
    expected.push_back("last");
    object->PutName(Name("last"), Number(12), object, 0);
    EXPECT_TRUE(object->properties.IsSplit());
    EXPECT_EQ(NamesOf(object), expected);
    for (int i = 0; i < 13; ++i) EXPECT_EQ(NumberOf(object, expected[i]), i);
}

TEST_F(ScriptObjectTest, ConversionSplitsMixedNamesAndIndices) {
    // Both orders of majority: more names than indices, and the reverse.
    for (int names : {8, 4}) {
        ScriptObject* object = NewObject(nullptr, ClassId::kObject);
        std::vector<std::string> expected_names;
        std::vector<uint32_t> expected_indices;
        for (int i = 0; i < 13; ++i) {
            // The first 8 (or 4) puts are names and the rest indices, so 13 properties in all
            // force the conversion.
            if (i % 13 < names) {
                expected_names.push_back("n" + std::to_string(i));
                object->PutName(Name(expected_names.back()), Number(i), object, 0);
            } else {
                uint32_t index = 100 - static_cast<uint32_t>(i);
                // Indices fall as i grows, for example 92, 91, 90 from i = 8, so each new one
                // belongs at the front of the ascending list.
                expected_indices.insert(expected_indices.begin(), index);
                object->PutIndex(index, Number(i), object, 0);
            }
        }
        ASSERT_TRUE(object->properties.IsSplit()) << names;
        EXPECT_EQ(NamesOf(object), expected_names);
        EXPECT_EQ(IndicesOf(object), expected_indices);
        ScriptValue value;
        for (uint32_t index : expected_indices) {
            EXPECT_EQ(object->GetIndex(index, &value, object), GetAnswer::kFound);
            // Index 100 - i was given the value i, so index 92 must hold 8.
            EXPECT_EQ(value.AsNumber(), 100 - index);
        }
    }
}

// Lookups remember where they found a name; the table moving its entries
// (conversion, deletion) must not leave a lookup at the old place. Names
// come last, so that the conversion leaves a segment with their keys behind.
TEST_F(ScriptObjectTest, NamesAreFoundWhereTheyMovedAfterConversionAndDeletion) {
    for (int names : {8, 4}) {
        ScriptObject* object = NewObject(nullptr, ClassId::kObject);
        std::vector<std::string> expected;
        // Indices and names together make exactly 12, which leaves the table full but not yet
        // split.
        for (int i = 0; i < 12 - names; ++i) object->PutIndex(static_cast<uint32_t>(50 - i), Number(i), object, 0);
        for (int i = 0; i < names; ++i) {
            expected.push_back("m" + std::to_string(i));
            object->PutName(Name(expected.back()), Number(i), object, 0);
        }
        // These reads come before the conversion on purpose: they let the lookups remember places
        // that the next put makes out of date.
        for (int i = 0; i < names; ++i) EXPECT_EQ(NumberOf(object, expected[i]), i);
        object->PutName(Name("last"), Number(99), object, 0);
        ASSERT_TRUE(object->properties.IsSplit()) << names;
        for (int i = 0; i < names; ++i) {
            EXPECT_EQ(NumberOf(object, expected[i]), i) << names;
            object->PutName(Name(expected[i]), Number(i + 100), object, 0);
        }
        ScriptValue value;
        for (int i = 0; i < names; ++i) {
            // Reads by position rather than by name. A put and a get by name could agree on the
            // same stale place, whereas enumeration shows whether the live entry changed.
            ASSERT_TRUE(object->GetNameAt(static_cast<uint32_t>(i), nullptr, nullptr, &value));
            EXPECT_EQ(value.AsNumber(), i + 100) << names;
        }
        // Removing the first name moves the ones after it, so the lookups below must follow them,
        // and the deleted name must not be found at its old place.
        EXPECT_EQ(object->DeleteName(Name(expected[0])), 1);
        EXPECT_EQ(object->GetName(Name(expected[0]), &value, object), GetAnswer::kAbsent);
        for (int i = 1; i < names; ++i) EXPECT_EQ(NumberOf(object, expected[i]), i + 100) << names;
    }
}

TEST_F(ScriptObjectTest, ClassNamesByClassId) {
    EXPECT_STREQ(NewObject(nullptr, ClassId::kObject)->GetClassName(), "Object");
    EXPECT_STREQ(NewObject(nullptr, ClassId::kRegExp)->GetClassName(), "RegExp");
    EXPECT_STREQ(NewObject(nullptr, ClassId::kMath)->GetClassName(), "Math");
    EXPECT_EQ(NewObject(nullptr, ClassId::kNone)->GetClassName(), nullptr);
    EXPECT_EQ(NewObject(nullptr, ClassId::kBoolean)->GetClassId(), 1u);
}

TEST_F(ScriptObjectTest, IntegerNamesAndPrimitiveValues) {
    ScriptObject* object = NewObject(nullptr, ClassId::kNumber);
    // The integer is stored under its decimal text, as a DontEnum name; the index count below
    // stays 0 although 65536 looks like an index.
    PutIndexAsName(object, 65536, Number(5));
    ScriptValue value;
    EXPECT_EQ(GetOwnIndexAsName(object, 65536, &value), GetAnswer::kFound);
    EXPECT_EQ(value.AsNumber(), 5);
    EXPECT_EQ(object->GetNameAttributes(Name("65536")), kAttributeDontEnum | kAttributesPresent);
    // A negative integer is accepted as a name too. The absent answer also replaces the 5 left in
    // value with undefined.
    EXPECT_EQ(GetOwnIndexAsName(object, -17, &value), GetAnswer::kAbsent);
    EXPECT_TRUE(value.IsUndefined());
    EXPECT_EQ(object->CountIndexes(), 0u);

    EXPECT_TRUE(GetPrimitiveValue(object).IsUndefined());
    object->PutName(Predefined(PredefinedName::kPrimitiveValue), Number(2.5), object, kAttributeDontEnum);
    EXPECT_EQ(GetPrimitiveValue(object).AsNumber(), 2.5);
    ScriptObject* plain = NewObject(nullptr, ClassId::kObject);
    // A property named by the digits 65538 must not be mistaken for the primitive value, which is
    // kept under a predefined name.
    PutNamed(plain, "65538", Number(1), plain, 0);
    EXPECT_TRUE(GetPrimitiveValue(plain).IsUndefined());
}

TEST_F(ScriptObjectTest, RemovingIndicesFromABoundInBothLayouts) {
    // With "length" the object holds 9 or 41 properties, on either side of the 12 that the single
    // table takes, so both layouts are covered.
    for (uint32_t count : {8u, 40u}) {
        ScriptObject* object = NewObject(nullptr, ClassId::kArray);
        object->PutName(Name("length"), Number(count), object, 0);
        for (uint32_t i = 0; i < count; ++i) object->PutIndex(i * 2, Number(i), object, 0);
        // The bound need not be a present index: among the even ones, 6 stays and 8 and above go.
        object->properties.RemoveIndicesFrom(7);
        EXPECT_EQ(IndicesOf(object), (std::vector<uint32_t>{0, 2, 4, 6})) << count;
        object->properties.RemoveIndicesFrom(0);
        EXPECT_EQ(object->CountIndexes(), 0u);
        // A put after all indices are gone shows that the emptied part can still grow, and that
        // "length" was left alone.
        object->PutIndex(3, Number(3), object, 0);
        EXPECT_EQ(IndicesOf(object), (std::vector<uint32_t>{3}));
        EXPECT_EQ(NamesOf(object), (std::vector<std::string>{"length"}));
    }
}

}  // namespace
}  // namespace velka
