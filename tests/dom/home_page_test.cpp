/*
 * Writes a preference file into a device root, reads it with a real PreferenceStore and checks the
 * URL that GetHomePageUrl hands back: from the store passed in, from GlobalPreferenceStore when
 * null is passed, and empty when there is neither.
 */
#include "dom/home_page.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/files/disk_file.h"
#include "core/files/folder_table.h"
#include "core/prefs/preference_store.h"
#include "tests/clib/device_root_fixture.h"

namespace velka {
namespace {

// The home page is the "Home URL" preference as the store read it.
class HomePageTest : public DeviceRootTest {
protected:
    void SetUp() override {
        DeviceRootTest::SetUp();
        CreateFolderTable();
    }
    void TearDown() override {
        // The global may still point at the store that store_ owns, so it is cleared before that
        // store is destroyed.
        GlobalPreferenceStore = nullptr;
        store_.reset();
        DestroyFolderTable();
        DeviceRootTest::TearDown();
    }
    // Each call destroys the store of the call before, so a reference from an earlier call is no
    // longer valid.
    PreferenceStore& Open(const std::string& content) {
        MakeFile("velka.ini", content);
        DiskFile file;
        file.SetPath(u"velka.ini");
        store_ = std::make_unique<PreferenceStore>();
        store_->OpenFile(file);
        store_->ReadAll(u"", u"");
        return *store_;
    }
    std::unique_ptr<PreferenceStore> store_;
};

TEST_F(HomePageTest, ReadsTheHomeUrlPreference) {
    std::u16string url = u"unchanged";
    GetHomePageUrl(nullptr, url);
    EXPECT_EQ(url, u"") << "no preference store";

    PreferenceStore& store = Open("[User Prefs]\nHome URL=  http://example.org/start  \n");
    GetHomePageUrl(&store, url);
    EXPECT_EQ(url, u"http://example.org/start");
    GlobalPreferenceStore = &store;
    url.clear();
    GetHomePageUrl(nullptr, url);
    EXPECT_EQ(url, u"http://example.org/start") << "the global store";

    Open("[User Prefs]\nHome URL=\n");
    GetHomePageUrl(store_.get(), url);
    EXPECT_EQ(url, u"");
}

}  // namespace
}  // namespace velka
