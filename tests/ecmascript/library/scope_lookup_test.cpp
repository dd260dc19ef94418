#include <gtest/gtest.h>

#include <iterator>

#include "ecmascript/objects/property_attributes.h"
#include "ecmascript/values/name_table.h"
#include "library_test_realm.h"

namespace velka {

namespace {

// Names of the global object read from functions: where a name was found
// before is checked again, and what changed in between shows.
constexpr ProgramCase kGlobalNames[] = {
    // Found on a prototype first, then shadowed by an own property.
    {u"function f() { return typeof valueOf } var a = f(); this.valueOf = 5; a + f()", u"functionnumber"},
    // Deleted, then added again.
    {u"this.h = 1; function f() { try { return h } catch (e) { return e.name } }"
     u"var a = f(); delete h; var b = f(); h = 3; a + ':' + b + ':' + f()",
     u"1:ReferenceError:3"},
    // Written through the found slot, and read back from a nested function.
    {u"var n = 0; function inc() { n = n + 1 } function get() { return (function () { return n })() }"
     u"inc(); inc(); get()",
     u"2"},
    // An object scope in between is asked first.
    {u"var v = 'global'; function f(o) { with (o) { return (function () { return v })() } }"
     u"f({}) + f({v: 'with'}) + f({})",
     u"globalwithglobal"},
    // Written from a function after the slot was found, deleted, and
    // written again: the second write adds a new property.
    {u"this.w = 1; function set(v) { w = v } function get() { return w }"
     u"set(2); var a = get(); delete w; set(5); a + ':' + get() + ':' + (delete w) + ':' + typeof w",
     u"2:5:true:undefined"},
    // A global declared inside eval is found by functions compiled before.
    {u"function f() { try { return e1 } catch (x) { return x.name } }"
     u"var a = f(); eval('var e1 = 9'); a + f()",
     u"ReferenceError9"},
    // Functions called without a base get their own global object as this.
    {u"var g = this; function f() { return this === g } var h = function () { return f() };"
     u"f() + ':' + h() + ':' + (function () { return this.g === g })()",
     u"true:true:true"},
    // Many properties added at once move the global's table to its other
    // layout; names found before are found again.
    {u"var m = 7; function f() { return m } var a = f();"
     u"for (var i = 0; i < 40; i++) this['extra' + i] = i; a + f() + extra39",
     u"53"},
};

TEST_F(LibraryTest, GlobalNamesReadFromFunctions) {
    ExpectTable(kGlobalNames, std::size(kGlobalNames));
}

// A ReadOnly property of the global object keeps its value when a function
// assigns to it, also once reads have found its slot.
TEST_F(LibraryTest, ReadOnlyGlobalKeepsItsValue) {
    global_->PutName(InternAsciiName("fixed"), ScriptValue::Number(4), global_, kAttributeReadOnly);
    ASSERT_EQ(RunSource(u"function get() { return fixed } function set() { fixed = 8; return fixed }"
                        u"var a = get(); var s = ''; for (var i = 0; i < 3; i++) s += set(); a + s + get()"),
              RunStatus::kValue);
    EXPECT_EQ(CompletionText(), u"44444");
}

}  // namespace

}  // namespace velka
