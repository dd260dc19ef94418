#pragma once

#include "ecmascript/builtins/array/array_library.h"
#include "ecmascript/builtins/boolean/boolean_library.h"
#include "ecmascript/builtins/object/object_library.h"
#include "ecmascript/builtins/regexp/regexp_library.h"
#include "ecmascript/builtins/string/string_library.h"
#include "ecmascript/builtins/string/string_regexp_methods.h"
#include "../runtime/test_realm.h"

namespace velka {

// Programs run against a realm with the Object, Boolean, Array, String and
// RegExp libraries; the result is the completion value as text, or the
// status and the reported messages.
class LibraryTest : public RealmTest {
protected:
    void SetUp() override {
        RealmTest::SetUp();
        InstallObjectLibrary(global);
        InstallBooleanLibrary(global);
        InstallArrayLibrary(global);
        InstallStringLibrary(global);
        InstallRegExpLibrary(global);
        InstallStringRegExpMethods(global);
    }
};

}  // namespace velka
