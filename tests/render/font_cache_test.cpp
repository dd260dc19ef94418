/*
 * Checks the cache that hands out fonts by description and zoom and counts their users. On a miss
 * the cache has the font manager behind the style table make the font; the manager here records
 * each height it is asked for, so a list that has not grown means a hit. At most eight fonts stay
 * cached, and the one looked up longest ago makes room for a new one. If it is still in use it is
 * parked until its last user releases it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/graphics/font.h"
#include "platform/graphics/font_manager.h"
#include "platform/host/window_system.h"
#include "render/fonts/font_cache.h"
#include "render/fonts/style_table_port.h"

namespace velka {
namespace {

// A style table over a font manager of one face, counting the fonts made.
class OneFaceTable : public StyleTablePort {
public:
    class CountingManager : public FontManager {
    public:
        explicit CountingManager(std::vector<host::FontFamily> families) : FontManager(families) {}
        // The height is recorded before the font is made, so a failed attempt would count as well.
        Font* CreateFont(const char16_t* face_name, int height, int weight, bool italic) override {
            heights.push_back(height);
            return FontManager::CreateFont(face_name, height, weight, italic);
        }
        std::vector<int> heights;
    };

    OneFaceTable() : manager({{u"DejaVu Sans", host::kVariablePitch | host::kFamilySwiss}}) {}
    FontManager* GetFontManager() override { return &manager; }
    const char16_t* GetFontName(int number) override { return number == 0 ? u"DejaVu Sans" : nullptr; }
    const FontDescription* GetDefaultFontDescription() override { return &kDefaultFontDescription; }
    int MeasureFontRun(const char16_t*, int length, int& font_number) override {
        font_number = -1;
        return length;
    }

    CountingManager manager;
};

class FontCacheTest : public ::testing::Test {
protected:
    void SetUp() override { SetStyleTablePort(&table_); }
    // The port is global and would otherwise point to the destroyed table_ once the test is over.
    void TearDown() override { SetStyleTablePort(nullptr); }

    // Descriptions that differ only in size are enough to get separate cache entries.
    static FontDescription Sized(int size) {
        FontDescription description = kDefaultFontDescription;
        description.size = size;
        return description;
    }

    // Declared first, so that it exists before the table's font manager is built and outlives it.
    host::WindowSystem system_{host::DeviceConfig{}};
    OneFaceTable table_;
};

TEST_F(FontCacheTest, OneFontPerDescriptionAndZoom) {
    FontCache cache;
    FontDescription description = Sized(12);
    Font* normal = cache.GetFont(description, 100);
    ASSERT_TRUE(normal);
    Font* zoomed = cache.GetFont(description, 150);
    ASSERT_TRUE(zoomed);
    EXPECT_NE(normal, zoomed);
    // 12 * 150 / 100 is 18: the zoom goes into the height the manager is asked for.
    EXPECT_EQ(table_.manager.heights, (std::vector<int>{12, 18}));

    FontDescription changed = description;
    changed.changed = 0;
    EXPECT_EQ(cache.GetFont(changed, 100), normal) << "the changed flag does not tell descriptions apart";
    FontDescription underlined = description;
    underlined.underline = 1;
    EXPECT_NE(cache.GetFont(underlined, 100), normal) << "underline does, though the font is made alike";
    EXPECT_EQ(cache.CachedCount(), 3);
    // normal was handed out twice, the second time for the changed description, so it is released
    // twice.
    for (Font* font : {normal, zoomed, normal}) cache.ReleaseFont(font);
}

TEST_F(FontCacheTest, KeepsEightAndParksWhatIsStillInUse) {
    FontCache cache;
    // Sizes 10 to 17 fill the eight places, and after the releases only 11 is still in use.
    Font* first = cache.GetFont(Sized(10), 100);
    ASSERT_TRUE(first);
    Font* held = nullptr;
    for (int size = 11; size <= 17; ++size) {
        Font* font = cache.GetFont(Sized(size), 100);
        ASSERT_TRUE(font);
        if (size == 11) held = font;
        else cache.ReleaseFont(font);
    }
    cache.ReleaseFont(first);
    cache.ReleaseFont(first);  // twice: the count stays at 0
    EXPECT_EQ(cache.CachedCount(), 8);

    // The ninth pushes out the least recently used, the first, unused: gone.
    Font* ninth = cache.GetFont(Sized(18), 100);
    ASSERT_TRUE(ninth);
    EXPECT_EQ(cache.CachedCount(), 8);
    EXPECT_EQ(cache.ParkedCount(), 0);
    // The tenth pushes out the held one: parked until its user gives it back.
    Font* tenth = cache.GetFont(Sized(19), 100);
    ASSERT_TRUE(tenth);
    EXPECT_EQ(cache.ParkedCount(), 1);
    EXPECT_EQ(held->GetInitStatus(), 0) << "a parked font stays usable";
    cache.ReleaseFont(held);
    EXPECT_EQ(cache.ParkedCount(), 0);

    // A hit refreshes the entry: looking the second-oldest up again makes
    // the next miss push out another.
    std::size_t made = table_.manager.heights.size();
    Font* again = cache.GetFont(Sized(12), 100);
    EXPECT_EQ(table_.manager.heights.size(), made);
    cache.ReleaseFont(again);
    // The cache now holds sizes 12 to 19 with 12 just refreshed, so making 20 pushes out 13.
    Font* eleventh = cache.GetFont(Sized(20), 100);
    EXPECT_EQ(cache.GetFont(Sized(12), 100), again) << "the refreshed entry is still cached";
    cache.ReleaseFont(again);
    for (Font* font : {ninth, tenth, eleventh}) cache.ReleaseFont(font);
}

TEST_F(FontCacheTest, ClearParksFontsInUseUntilReleased) {
    FontCache cache;
    Font* used = cache.GetFont(Sized(12), 100);
    Font* unused = cache.GetFont(Sized(13), 100);
    ASSERT_TRUE(used && unused);
    cache.ReleaseFont(unused);
    cache.Clear();
    EXPECT_EQ(cache.CachedCount(), 0);
    EXPECT_EQ(cache.ParkedCount(), 1);
    cache.ReleaseFont(unused);  // no longer known: ignored
    cache.ReleaseFont(used);
    EXPECT_EQ(cache.ParkedCount(), 0);
}

TEST_F(FontCacheTest, NoFontWithoutAStyleTable) {
    SetStyleTablePort(nullptr);
    FontCache cache;
    // A failed lookup answers null and leaves no empty entry behind.
    EXPECT_EQ(cache.GetFont(Sized(12), 100), nullptr);
    EXPECT_EQ(cache.CachedCount(), 0);
}

}  // namespace
}  // namespace velka
