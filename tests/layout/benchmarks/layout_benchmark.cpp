// Lays a 500 KB text document (500 paragraphs of 1000 characters) out and
// prints the time of a whole layout at 240 and at 480 pixels and of a
// relayout that keeps every unchanged paragraph; then lays out N floats of
// varied heights among text for N = 500, 1000 and 2000 and prints the time
// per doubling (the goal: at most 2.5 times, no search of every float for
// every line); then lays out a bordered table of 2,000 rows and 10 columns
// until it settles and lays it out again at a new width (the goal: the
// relayout within 2 times the first layout). Run by hand:
//   layout_benchmark

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "doctree/names/element_types.h"
#include "document_fixture.h"
#include "factory_layout_fixture.h"

namespace velka {
namespace {

constexpr int kParagraphs = 500;
constexpr int kParagraphLength = 1000;

double Milliseconds(const std::chrono::steady_clock::time_point& since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

using LayoutBenchmark = DocumentLayoutTest;

TEST_F(LayoutBenchmark, FiveHundredKilobytesOfText) {
    const std::u16string words[] = {u"layout ", u"of ", u"a ", u"small ", u"screen ", u"browser ", u"lines "};
    MarkupElement* root = Element(kTagDiv, nullptr, u"display:block;font-family:monospace;font-size:16px");
    for (int p = 0; p < kParagraphs; ++p) {
        std::u16string text;
        for (int w = p; static_cast<int>(text.size()) < kParagraphLength; ++w) text += words[w % 7];
        text.resize(kParagraphLength);
        Text(Element(kTagP, root, u"display:block;font-family:monospace;font-size:16px;margin:8px 0"), text);
    }
    for (int round = 0; round < 3; ++round) {
        for (int width : {240, 480}) {
            auto start = std::chrono::steady_clock::now();
            std::string dump = Layout(root, width);
            double whole = Milliseconds(start);
            start = std::chrono::steady_clock::now();
            std::string again = Relayout(root);
            double kept = Milliseconds(start);
            std::printf("width %d: layout %.1f ms, relayout keeping the paragraphs %.1f ms (%zu blocks and lines)\n", width,
                        whole, kept, static_cast<std::size_t>(std::count(dump.begin(), dump.end(), '\n')));
            EXPECT_EQ(again, dump);
        }
    }
}

using FloatBenchmark = FactoryLayoutTest;

TEST_F(FloatBenchmark, FloatsOfVariedHeightsAmongText) {
    double last = 0;
    for (int floats : {500, 1000, 2000}) {
        MarkupElement* root = Element(kTagDiv, nullptr, std::u16string(kRoot) + u";overflow:hidden");
        for (int i = 0; i < floats; ++i) {
            std::string height = std::to_string(10 + (i * 37) % 60);
            std::u16string style = u"display:block;width:40px;height:" + std::u16string(height.begin(), height.end()) +
                                   (i % 2 ? u"px;float:right" : u"px;float:left");
            Element(kTagDiv, root, style);
            Text(root, u"words beside the floats of the page, ");
        }
        auto start = std::chrono::steady_clock::now();
        std::string dump = LayoutAt(root, 480);
        double took = Milliseconds(start);
        std::printf("%d floats: layout %.1f ms%s\n", floats, took,
                    last > 0 ? (", " + std::to_string(took / last).substr(0, 4) + " times the half").c_str() : "");
        EXPECT_EQ(dump.substr(0, 4), "DIV ");
        last = took;
    }
}

using TableBenchmark = FactoryLayoutTest;

TEST_F(TableBenchmark, TwoThousandRowsAtANewWidth) {
    constexpr int kRows = 2000;
    constexpr int kColumns = 10;
    MarkupElement* root = Root();
    MarkupElement* table = Element(kTagTable, root, u"display:table;border:1px solid black");
    MarkupElement* body = Element(kTagTbody, table, u"display:table-row-group");
    for (int r = 0; r < kRows; ++r) {
        MarkupElement* row = Element(kTagTr, body, u"display:table-row");
        for (int c = 0; c < kColumns; ++c) {
            MarkupElement* cell = Element(kTagTd, row, u"display:table-cell;border:1px solid gray");
            std::string text = "cell " + std::to_string(r) + "." + std::to_string(c);
            Text(cell, std::u16string(text.begin(), text.end()));
        }
    }
    // Laid out until no table asks for another pass.
    auto settle = [&](int width) {
        int passes = 1;
        std::string dump = LayoutAt(root, width);
        while (passes < 8 && (root->Flags() & MarkupElement::kReflowDirtyFlag)) {
            dump = Relayout(root);
            ++passes;
        }
        return passes;
    };
    auto start = std::chrono::steady_clock::now();
    int first_passes = settle(480);
    double first = Milliseconds(start);
    start = std::chrono::steady_clock::now();
    int again_passes = settle(240);
    double again = Milliseconds(start);
    std::printf("2000-row table: first layout %.1f ms (%d passes), at a new width %.1f ms (%d passes), %.2f times\n",
                first, first_passes, again, again_passes, again / first);
    EXPECT_LE(again, 2 * first);
}

}  // namespace
}  // namespace velka
