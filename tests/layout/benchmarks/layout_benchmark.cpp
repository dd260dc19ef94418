// Lays a 500 KB text document (500 paragraphs of 1000 characters) out and
// prints the time of a whole layout at 240 and at 480 pixels and of a
// relayout that keeps every unchanged paragraph. Run by hand:
//   layout_benchmark

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "doctree/names/element_types.h"
#include "document_fixture.h"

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

}  // namespace
}  // namespace velka
