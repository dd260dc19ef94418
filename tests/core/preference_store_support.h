#pragma once

#include <memory>
#include <string>

#include "core/files/disk_file.h"
#include "core/files/folder_table.h"
#include "core/prefs/preference_store.h"
#include "file_test_support.h"
#include "platform/host/utf16.h"

namespace velka {

constexpr char kHeader[] =
    "Velka Preferences version 2.0\n"
    "; comment\n"
    "; comment\n";

// The host path of the default data folder below the test's device root.
constexpr char kDataFolder[] = "Storage Card/Application Data/Velka/";

inline std::string Utf8(const char16_t* text) {
    return host::ToUtf8(text ? text : u"");
}

inline std::string Narrow(const UniText& text) {
    return Utf8(text.Text());
}

class PreferenceStoreTest : public DeviceRootTest {
protected:
    void SetUp() override {
        DeviceRootTest::SetUp();
        CreateFolderTable();
    }
    void TearDown() override {
        store_.reset();
        DestroyFolderTable();
        DeviceRootTest::TearDown();
    }

    // A store over "velka.ini" of the device root, holding the given content
    // (no file for null), read whole.
    PreferenceStore& Open(const char* content, const char16_t* program = u"", const char16_t* data = u"") {
        if (content) MakeFile("velka.ini", content);
        DiskFile file;
        file.SetPath(u"velka.ini");
        store_ = std::make_unique<PreferenceStore>();
        store_->OpenFile(file);
        store_->ReadAll(program, data);
        return *store_;
    }

    int Int(IntegerPref pref) const {
        int value = -12345;
        EXPECT_EQ(store_->GetIntegerPref(pref, value), 0);
        return value;
    }

    std::unique_ptr<PreferenceStore> store_;
};

}  // namespace velka
