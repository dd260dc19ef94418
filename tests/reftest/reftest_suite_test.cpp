// The suite runs real pages through the browser: a small suite of its own
// in a temporary folder, with an expected-failure list beside it.

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "reftest_list.h"
#include "reftest_suite.h"
#include "temporary_folder.h"

namespace {

namespace fs = std::filesystem;
using velka::reftest::ReadExpectedFailures;
using velka::reftest::Reftest;
using velka::reftest::RunReftestSuite;
using velka::reftest::ShardOf;
using velka::reftest::SuiteOptions;

std::string Page(const std::string& head, const std::string& body) {
    return "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
           "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n"
           "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t</title>" +
           head + "</head><body>" + body + "</body></html>\n";
}

std::string MatchLink(const std::string& reference) {
    return "<link rel=\"match\" href=\"" + reference + "\"/>";
}

class ReftestSuiteTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = MakeTemporaryFolder("reftest-suite");
        ASSERT_FALSE(folder_.empty());
        Write("units/inch-001.xht",
              Page(MatchLink("inch-001-ref.xht"),
                   "<div style=\"width: 1in; height: 0.5in; background: green\"></div>"));
        Write("units/inch-001-ref.xht",
              Page("", "<div style=\"width: 96px; height: 48px; background: green\"></div>"));
        Write("colors/red-001.xht", Page(MatchLink("../reference/green.xht"),
                                         "<div style=\"width: 96px; height: 48px; background: red\"></div>"));
        Write("colors/either-001.xht", Page(MatchLink("../reference/blue.xht") + MatchLink("../reference/green.xht"),
                                            "<div style=\"width: 96px; height: 48px; background: green\"></div>"));
        Write("reference/green.xht", Page("", "<div style=\"width: 96px; height: 48px; background: green\"></div>"));
        Write("reference/blue.xht", Page("", "<div style=\"width: 96px; height: 48px; background: blue\"></div>"));
        // A pair that shows nothing: only a reference meant to be blank lets
        // it pass.
        Write("blank/hidden-001.xht",
              Page(MatchLink("blank-ref.xht"), "<p style=\"visibility: hidden\">Hidden text.</p>"));
        Write("blank/blank-ref.xht", Page("", ""));
        Write("blank/nothing-001.xht", Page(MatchLink("empty-div-ref.xht"), "<p style=\"display: none\">x</p>"));
        Write("blank/empty-div-ref.xht", Page("", "<div></div>"));
        Write("missing/gone-001.xht", Page(MatchLink("gone-ref.xht"), "<p>x</p>"));
        // Not a reftest: its link is inside a comment.
        Write("other/commented-001.xht", Page("<!-- " + MatchLink("../reference/green.xht") + " -->", "<p>x</p>"));
        options_.folder = folder_;
        options_.expected_list = folder_ + "/expected.txt";
    }
    void TearDown() override {
        std::error_code error;
        fs::remove_all(folder_, error);
    }

    void Write(const std::string& name, const std::string& text) {
        fs::create_directories(fs::path(folder_ + "/" + name).parent_path());
        std::ofstream(folder_ + "/" + name) << text;
    }
    void WriteList(const std::string& text) { std::ofstream(options_.expected_list) << text; }

    std::string folder_;
    SuiteOptions options_;
};

TEST_F(ReftestSuiteTest, TheSuiteIsTheFilesWithAMatchLinkInNameOrder) {
    std::vector<std::string> names;
    for (const Reftest& test : velka::reftest::FindReftests(folder_)) names.push_back(test.name);
    EXPECT_EQ(names, (std::vector<std::string>{"blank/hidden-001.xht", "blank/nothing-001.xht",
                                               "colors/either-001.xht", "colors/red-001.xht",
                                               "missing/gone-001.xht", "units/inch-001.xht"}));
}

TEST_F(ReftestSuiteTest, ShardsSplitTheSuiteIntoRunsOfNeighbours) {
    const std::vector<Reftest> tests = velka::reftest::FindReftests(folder_);
    std::vector<std::string> joined;
    for (int shard = 1; shard <= 4; ++shard) {
        std::vector<Reftest> part = ShardOf(tests, shard, 4);
        EXPECT_LE(part.size(), 2u);
        for (const Reftest& test : part) joined.push_back(test.name);
    }
    ASSERT_EQ(joined.size(), tests.size());
    for (std::size_t i = 0; i < tests.size(); ++i) EXPECT_EQ(joined[i], tests[i].name);
    EXPECT_TRUE(ShardOf(tests, 5, 4).empty());
}

TEST_F(ReftestSuiteTest, TheRunPassesOnlyWhenItsFailuresAreTheListedOnes) {
    // Inches at 96 dots per inch, an alternative reference and a hidden text
    // against a blank reference pass; a red box, a pair that shows nothing
    // without meaning to and a test without its reference fail.
    const std::string failures =
        "# Tests that fail on purpose.\n"
        "blank/nothing-001.xht other\n"
        "colors/red-001.xht colors\n"
        "missing/gone-001.xht reference missing\n";
    WriteList(failures);
    EXPECT_EQ(RunReftestSuite(options_), 0);

    // A listed test that passes, and an unlisted failure.
    WriteList("colors/red-001.xht colors\nmissing/gone-001.xht reference missing\nunits/inch-001.xht units\n");
    EXPECT_EQ(RunReftestSuite(options_), 1);

    // The list is rewritten from the run: the passing test goes, the new
    // failure comes with a reason.
    setenv("REFTEST_WRITE_EXPECTED", "1", 1);
    EXPECT_EQ(RunReftestSuite(options_), 0);
    unsetenv("REFTEST_WRITE_EXPECTED");
    const velka::reftest::ExpectedFailures rewritten = ReadExpectedFailures(options_.expected_list);
    EXPECT_EQ(rewritten, (velka::reftest::ExpectedFailures{{"blank/nothing-001.xht", "blank"},
                                                           {"colors/red-001.xht", "colors"},
                                                           {"missing/gone-001.xht", "reference missing"}}));
    EXPECT_EQ(RunReftestSuite(options_), 0);
}

TEST_F(ReftestSuiteTest, AListedNameThatIsNoTestFailsTheRun) {
    WriteList("blank/nothing-001.xht other\ncolors/red-001.xht colors\nmissing/gone-001.xht reference missing\n"
              "colors/removed-001.xht colors\n");
    options_.only = {"units/inch-001.xht"};
    // A run of named tests leaves the rest of the list alone.
    EXPECT_EQ(RunReftestSuite(options_), 0);
    options_.only.clear();
    options_.shard = 1;
    options_.shards = 6;
    EXPECT_EQ(RunReftestSuite(options_), 1);
}

// Writes an opaque picture of one colour as an 8-bit RGBA PNG file.
bool WriteOpaquePng(const std::string& path, int width, int height, std::uint8_t red, std::uint8_t green,
                    std::uint8_t blue) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row;
        for (int x = 0; x < width; ++x) row.insert(row.end(), {red, green, blue, 0xFF});
        for (int y = 0; y < height; ++y) png_write_row(png, row.data());
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return written;
}

TEST_F(ReftestSuiteTest, AnImageEqualsABoxOfItsColour) {
    // An opaque blue picture of 96 x 48 against a blue box of that size:
    // the screen marks the pixels an image drew, the pictures compare only
    // their colours.
    fs::create_directories(folder_ + "/images");
    ASSERT_TRUE(WriteOpaquePng(folder_ + "/images/blue.png", 96, 48, 0, 0, 0xFF));
    Write("images/picture-001.xht",
          Page(MatchLink("../reference/blue.xht"), "<div><img src=\"blue.png\" alt=\"\"/></div>"));
    WriteList("");
    options_.only = {"images/picture-001.xht"};
    EXPECT_EQ(RunReftestSuite(options_), 0);
}

TEST_F(ReftestSuiteTest, AScriptErrorBoxIsAnsweredBeforeThePageIsTaken) {
    // Each page's script fails, and the program shows the error in a message
    // box whose modal loop runs while the script waits: the page is taken
    // once the box is answered and gone, never with the box on it or from
    // inside its loop. Many such pages in one run, as a picture taken too
    // early used to spoil one in three.
    constexpr int kPages = 12;
    const std::string script = "<script type=\"text/javascript\">document.getElementById(\"none\").x = 1;</script>";
    for (int page = 1; page <= kPages; ++page) {
        const std::string name = "scripts/error-" + std::to_string(100 + page).substr(1) + ".xht";
        Write(name, Page(MatchLink("../reference/green.xht") + script,
                         "<div style=\"width: 96px; height: 48px; background: green\"></div>"));
        options_.only.push_back(name);
    }
    WriteList("");
    EXPECT_EQ(RunReftestSuite(options_), 0);
}

TEST(ReftestSuite, AMissingSuiteIsSkippedExceptUnderCi) {
    SuiteOptions options;
    options.folder = "/nonexistent/css21";
    options.expected_list = "/nonexistent/list.txt";
    const char* ci = std::getenv("CI");
    const std::string saved = ci ? ci : "";
    setenv("CI", "true", 1);
    EXPECT_EQ(RunReftestSuite(options), 1);
    unsetenv("CI");
    EXPECT_EQ(RunReftestSuite(options), velka::reftest::kReftestsSkipped);
    if (ci) setenv("CI", saved.c_str(), 1);
}

}  // namespace
