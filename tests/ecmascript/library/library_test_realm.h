#pragma once

#include "ecmascript/global/standard_library.h"
#include "../runtime/test_realm.h"

namespace velka {

// Programs run against a realm with the Object, Boolean, Array, String and
// RegExp libraries; the result is the completion value as text, or the
// status and the reported messages.
class LibraryTest : public RealmTest {
protected:
    void SetUp() override {
        RealmTest::SetUp();
        InstallObjectLibraries(global_);
    }
};

}  // namespace velka
