/*
 * Follows the random source through one run: drawing bytes, filling the handshake's random fields,
 * and writing the seed file at shut-down. The fixture maps the device's data and cache folders
 * into a temporary folder, so the files can be inspected through the host's file system. The cache
 * scan and the joining of folder and file names are tested separately.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/files/folder.h"
#include "core/files/folder_table.h"
#include "platform/host/file_system.h"
#include "security/objects/ssl_byte_vector.h"
#include "security/objects/ssl_fixed_records.h"
#include "security/random/random_seed.h"

namespace {

using namespace velka;

// A device root in a temporary folder with the data folder "\data\" and its
// cache folder.
class RandomSeedTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so pattern holds the real folder name
        // afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "velka-random-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        std::filesystem::create_directories(root_ / "data" / "cache4");
        host::SetDeviceRoot(root_.string());
        CreateFolderTable();
        GetFolder(kFolderData)->SetPath(u"\\data\\");
        GetFolder(kFolderCache)->SetPath(u"\\data\\cache4\\");
    }

    void TearDown() override {
        DestroyFolderTable();
        host::SetDeviceRoot("");
        std::filesystem::remove_all(root_);
    }

    std::filesystem::path root_;
};

// The seed is loaded once per run, so one test follows a first run from the
// first draw to shut-down.
TEST_F(RandomSeedTest, AFirstRunWritesTheSeedFileAtShutDown) {
    const auto seed = root_ / "data" / "vkrand.dat";
    ASSERT_FALSE(std::filesystem::exists(seed));
    unsigned char bytes[64] = {};
    EXPECT_EQ(GetRandomBytes(bytes, sizeof bytes), 1);
    SslRandom random;
    // The clock is read on both sides of the call, so the test still holds when a second passes in
    // between.
    const auto before = static_cast<std::uint32_t>(std::time(nullptr));
    FillHelloRandom(random);
    const auto after = static_cast<std::uint32_t>(std::time(nullptr));
    const unsigned char* r = random.Bytes();
    // The first four bytes are the time in seconds, high byte first: 0x65 0x00 0x00 0x01 reads as
    // 0x65000001.
    const std::uint32_t stamped = (std::uint32_t{r[0]} << 24) | (r[1] << 16) | (r[2] << 8) | r[3];
    EXPECT_GE(stamped, before);
    EXPECT_LE(stamped, after);
    // The first two bytes carry the protocol version, 3.1, and have to survive the filling of the
    // rest.
    unsigned char secret[48] = {3, 1};
    FillPremasterRandom(secret);
    EXPECT_EQ(secret[0], 3);
    EXPECT_EQ(secret[1], 1);
    SslVector16 vector;
    FillRandomVector(vector, 20);
    EXPECT_EQ(vector.Length(), 20u);
    EXPECT_EQ(SaveRandomSeed(), 0);
    ASSERT_TRUE(std::filesystem::exists(seed));
    EXPECT_EQ(std::filesystem::file_size(seed), 1024u);
    // A later load of the same run adds nothing and answers at once.
    EXPECT_EQ(LoadRandomSeed(), 0);
}

TEST_F(RandomSeedTest, TheCacheFolderIsScannedWhateverItHolds) {
    EXPECT_EQ(ScanCacheForEntropy(), 0);
    // Forty files of 100 to 490 bytes, then a subfolder among them, which must not make the scan
    // fail.
    for (int i = 0; i < 40; ++i) {
        std::ofstream(root_ / "data" / "cache4" / ("file" + std::to_string(i) + ".tmp"))
            << std::string(static_cast<std::size_t>(100 + i * 10), 'x');
    }
    std::filesystem::create_directories(root_ / "data" / "cache4" / "sub");
    EXPECT_EQ(ScanCacheForEntropy(), 0);
    GetFolder(kFolderCache)->Clear();
    // Once the folder has no path the scan reports a negative error, unlike an empty folder, which
    // gives 0.
    EXPECT_LT(ScanCacheForEntropy(), 0);
}

TEST(JoinFolderPath, PutsOneBackslashBetween) {
    struct Case {
        const char16_t* folder;
        const char16_t* path;
    };
    const Case cases[] = {
        {nullptr, u"vkrand.dat"}, {u"", u"vkrand.dat"}, {u"\\data", u"\\data\\vkrand.dat"},
        {u"\\data\\", u"\\data\\vkrand.dat"},
    };
    // A missing or empty folder adds no backslash, and a folder that already ends in one gets no
    // second.
    for (const Case& test : cases) {
        UniString path;
        ASSERT_EQ(JoinFolderPath(test.folder, u"vkrand.dat", path), 0);
        EXPECT_EQ(std::u16string(path.Text()), test.path);
    }
}

}  // namespace
