#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/host/font_face.h"
#include "platform/host/font_file.h"
#include "temporary_folder.h"

namespace {

std::string MappedFiles() {
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str();
}

// A face reads its file as glyphs are needed, and so does a face linked in
// for a character it lacks: no font file is mapped, so the pages around what
// was read do not stay resident.
TEST(FontFile, FacesReadTheirFilesWithoutMappingThem) {
    std::unique_ptr<host::FontFace> face = host::FontFace::Create({-16, host::kWeightNormal, false, u"Liberation Serif"});
    ASSERT_TRUE(face);
    ASSERT_FALSE(face->File().empty());
    const std::u16string letters = u"Quick brown foxes";
    const std::u16string emoji = u"\U0001F600";
    EXPECT_GT(face->TextWidth(letters.c_str(), static_cast<int>(letters.size()), 0), 0);
    EXPECT_GT(face->TextWidth(emoji.c_str(), static_cast<int>(emoji.size()), 0), 0);
    const std::string maps = MappedFiles();
    EXPECT_EQ(maps.find(face->File()), std::string::npos) << maps;
    EXPECT_EQ(maps.find(".ttf"), std::string::npos) << maps;
}

// A missing file, a file that is no font and a face past the file's last
// fail without a face; the file is closed again (the leak check sees the
// stream freed).
TEST(FontFile, WhatIsNoFaceIsRefused) {
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    const std::string folder = MakeTemporaryFolder("velka-font-file");
    ASSERT_FALSE(folder.empty());
    std::ofstream(folder + "/not-a-font.ttf") << "plain text, no tables";
    std::ofstream(folder + "/empty.ttf");
    std::unique_ptr<host::FontFace> face = host::FontFace::Create({-16, host::kWeightNormal, false, u"DejaVu Sans"});
    ASSERT_TRUE(face);
    struct Case {
        std::string file;
        long index;
    };
    for (const Case& c : {Case{folder + "/missing.ttf", 0}, Case{folder + "/not-a-font.ttf", 0},
                          Case{folder + "/empty.ttf", 0}, Case{face->File(), 99}}) {
        FT_Face opened = reinterpret_cast<FT_Face>(1);
        EXPECT_NE(host::OpenFontFile(library, c.file, c.index, &opened), 0) << c.file;
        EXPECT_EQ(opened, nullptr) << c.file;
    }
    FT_Face opened = nullptr;
    EXPECT_NE(host::OpenFontFile(nullptr, face->File(), 0, &opened), 0);
    ASSERT_EQ(host::OpenFontFile(library, face->File(), 0, &opened), 0);
    EXPECT_GT(opened->num_glyphs, 0);
    FT_Done_Face(opened);
    FT_Done_FreeType(library);
    std::filesystem::remove_all(folder);
}

}  // namespace
