#pragma once

#include <memory>
#include <string>

#include "core/files/disk_file.h"
#include "core/files/folder_table.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "failing_allocations.h"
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

    // Binds and reads "velka.ini" with the first allocation failing, then
    // the second, and so on until the reading succeeds: every failure must
    // end the reading with -2 (and, under the sanitizer, leak nothing).
    static void ExpectReadingFailsOnlyForWantOfMemory() {
        for (int fail_at = 0;; ++fail_at) {
            auto store = std::make_unique<PreferenceStore>();
            DiskFile file;
            file.SetPath(u"velka.ini");
            int status = 0;
            {
                testing::FailingAllocations failing(fail_at);
                try {
                    store->OpenFile(file);
                    store->ReadAll(u"", u"");
                } catch (int thrown) {
                    status = thrown;
                }
            }
            if (status == 0) break;
            EXPECT_EQ(status, kStatusOutOfMemory) << "allocation " << fail_at;
            ASSERT_LT(fail_at, 5000);
        }
    }

    std::unique_ptr<PreferenceStore> store_;
};

}  // namespace velka
