/*
 * Checks how values cross between the host and the script engine: conversion in both directions,
 * number text written into a caller's buffer, and property access by name and by index. What the
 * host functions write is read back through them or directly on the ScriptObject, so a wrong
 * answer and wrong storage can be told apart. Plain objects are set against host-backed ones from
 * EsCreateHostObject, because attributes and indexes are treated differently on the two.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ecmascript/embedding/host_interface.h"
#include "ecmascript/embedding/property_interface.h"
#include "ecmascript/engine/value_interface.h"
#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/objects/property_attributes.h"
#include "ecmascript/objects/script_object.h"
#include "ecmascript/values/name_table.h"
#include "engine_fixture.h"

namespace velka {
namespace {

class ValueInterfaceTest : public EngineTest {};

TEST_F(ValueInterfaceTest, HostValuesBecomeScriptValuesAndBack) {
    ScriptObject* object = NewObject(nullptr, ClassId::kObject);
    const HostValue values[] = {HostValue::Undefined(), HostValue::Null(),     HostValue::Boolean(true),
                                HostValue::Boolean(false), HostValue::Number(-0.5), HostValue::String(u"text"),
                                HostValue::Object(object)};
    // Entry i is the tag expected for values[i], so the two arrays must keep the same order and
    // length.
    const ValueTag tags[] = {ValueTag::kUndefined, ValueTag::kNull,   ValueTag::kBoolean, ValueTag::kBoolean,
                             ValueTag::kNumber,    ValueTag::kString, ValueTag::kObject};
    for (size_t i = 0; i < std::size(values); ++i) {
        ScriptValue script;
        EsHostToScriptValue(values[i], &script);
        EXPECT_EQ(script.tag, tags[i]) << i;
        HostValue back;
        EsScriptToHostValue(script, &back);
        EXPECT_EQ(back.type, values[i].type) << i;
        // A string gets a new address on the way through, so its text is compared. For the other
        // kinds the raw payload bits must come back unchanged, which covers the double and the
        // object pointer exactly.
        if (back.type == kHostString) {
            EXPECT_EQ(std::u16string(back.payload.string), u"text");
            EXPECT_NE(back.payload.string, values[i].payload.string);  // the engine's own copy
        } else {
            EXPECT_EQ(back.payload.bits, values[i].payload.bits) << i;
        }
    }
}

// The host word 42 must be stored as 1, not copied, so that two true script values have equal
// payloads.
TEST_F(ValueInterfaceTest, AnyNonzeroHostWordIsTrue) {
    HostValue value = HostValue::Boolean(false);
    value.payload.boolean = 42;
    ScriptValue script;
    EsHostToScriptValue(value, &script);
    EXPECT_TRUE(script.AsBoolean());
    EXPECT_EQ(script.payload, 1u);
}

// Neither conversion reports an unknown kind, so the outputs are filled beforehand with 3 and 7 to
// show that nothing was written.
TEST_F(ValueInterfaceTest, UnknownKindsLeaveTheOutputAlone) {
    HostValue strange;
    strange.type = 9;
    ScriptValue script = ScriptValue::Number(3);
    EsHostToScriptValue(strange, &script);
    EXPECT_EQ(script.AsNumber(), 3);

    HostValue host = HostValue::Number(7);
    EsScriptToHostValue(ScriptValue::Internal(nullptr), &host);
    EXPECT_EQ(host.type, kHostNumber);
    EXPECT_EQ(host.payload.number, 7);
}

TEST_F(ValueInterfaceTest, StringOfASubstringIsTerminatedAtItsEnd) {
    StringValue* whole = NewAsciiString("abcdef");
    HostValue host;
    // Start 1 and length 3 give "bcd". The host reads up to a terminator, so handing out the
    // characters of the whole string would read as "bcdef".
    EsScriptToHostValue(ScriptValue::String(Substring(whole, 1, 3)), &host);
    EXPECT_EQ(std::u16string(host.payload.string), u"bcd");
}

TEST_F(ValueInterfaceTest, NumberTextIsCutToTheBuffer) {
    char16_t buffer[8];
    // The size counts the terminator: with 4, three characters of the number fit, and the cut
    // still answers 0.
    EXPECT_EQ(EsNumberToString(123456.5, buffer, 4), 0);
    EXPECT_EQ(std::u16string(buffer), u"123");
    // Negative zero loses its sign in text.
    EXPECT_EQ(EsNumberToString(-0.0, buffer, 8), 0);
    EXPECT_EQ(std::u16string(buffer), u"0");
    EXPECT_EQ(EsNumberToString(std::nan(""), buffer, 8), 0);
    EXPECT_EQ(std::u16string(buffer), u"NaN");
    EXPECT_EQ(EsPassThrough(ScriptValue::Number(2)).AsNumber(), 2);
}

TEST_F(ValueInterfaceTest, PutPropertyKeepsAttributesOnlyOnHostBackedObjects) {
    ScriptObject* plain = NewObject(nullptr, ClassId::kObject);
    ScriptObject* hosted = EsCreateHostObject(nullptr, nullptr, nullptr, false);
    ASSERT_NE(hosted, nullptr);
    InternedName* name = InternAsciiName("hidden");
    // The same put with the same attribute goes to both objects; the plain one stores the value
    // but drops DontEnum.
    ASSERT_EQ(EsPutProperty(plain, u"hidden", HostValue::Number(1), kAttributeDontEnum), 0);
    ASSERT_EQ(EsPutProperty(hosted, u"hidden", HostValue::Number(1), kAttributeDontEnum), 0);
    EXPECT_EQ(plain->GetNameAttributes(name) & kAttributeMask, 0u);
    EXPECT_EQ(hosted->GetNameAttributes(name) & kAttributeMask, kAttributeDontEnum);

    HostValue value;
    EXPECT_EQ(EsGetProperty(plain, u"hidden", &value), kPropertyFound);
    EXPECT_EQ(value.payload.number, 1);
    EXPECT_EQ(EsGetProperty(plain, u"absent", &value), kPropertyAbsent);
    // A null output asks just whether the property exists.
    EXPECT_EQ(EsGetProperty(plain, u"hidden", nullptr), kPropertyFound);
}

TEST_F(ValueInterfaceTest, GetPropertyFollowsPrototypes) {
    ScriptObject* prototype = NewObject(nullptr, ClassId::kObject);
    ScriptObject* object = NewObject(prototype, ClassId::kObject);
    ASSERT_EQ(EsPutProperty(prototype, u"inherited", HostValue::String(u"yes"), 0), 0);
    HostValue value;
    ASSERT_EQ(EsGetProperty(object, u"inherited", &value), kPropertyFound);
    EXPECT_EQ(std::u16string(value.payload.string), u"yes");
}

TEST_F(ValueInterfaceTest, IndexesAreHiddenNamesOfHostBackedObjectsOnly) {
    ScriptObject* plain = NewObject(nullptr, ClassId::kObject);
    // A plain object answers kStored although nothing is kept: it gains no name, and the read that
    // follows finds the property absent.
    EXPECT_EQ(EsPutIndex(plain, 5, HostValue::Number(1)), IndexPutAnswer::kStored);
    EXPECT_EQ(plain->CountNames(), 0u);
    HostValue value;
    EXPECT_EQ(EsGetIndex(plain, 5, &value), kPropertyAbsent);

    ScriptObject* hosted = EsCreateHostObject(nullptr, nullptr, "Keeper", false);
    ScriptObject* prototype = EsCreateHostObject(nullptr, nullptr, nullptr, false);
    EsSetObjectPrototype(hosted, prototype);
    // The prototype holds index 5 while the object does not, so a lookup that followed prototypes,
    // as EsGetProperty does, would wrongly find 1 here.
    ASSERT_EQ(EsPutIndex(prototype, 5, HostValue::Number(1)), IndexPutAnswer::kStored);
    EXPECT_EQ(EsGetIndex(hosted, 5, &value), kPropertyAbsent);  // own properties only
    ASSERT_EQ(EsPutIndex(hosted, 5, HostValue::Number(2)), IndexPutAnswer::kStored);
    ASSERT_EQ(EsGetIndex(hosted, 5, &value), kPropertyFound);
    EXPECT_EQ(value.payload.number, 2);
    // The value was found, yet the index table is empty: the host's index is kept among the names.
    EXPECT_EQ(hosted->CountIndexes(), 0u);
}

}  // namespace
}  // namespace velka
