#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/document/tab_order.h"
#include "tests/doctree/driver_fixture.h"

namespace velka {
namespace {

// The tab order of a parsed page, every element taken as shown.
class TabOrderTest : public DriverFixture {
protected:
    void Parse(const std::u16string& html) {
        Feed(html, false);
        order_ = std::make_unique<TabOrder>(Tree(), [](const MarkupElement*) { return true; });
    }
    static std::string Id(const MarkupElement* element) {
        if (!element) return "(none)";
        int length = 0;
        const char16_t* id = element->GetId(length);
        return id ? std::string(id, id + length) : "(no id)";
    }
    // The ids of count steps from the given stop (null: from the start).
    std::vector<std::string> Steps(MarkupElement* from, int count, bool forward) {
        std::vector<std::string> ids;
        for (int i = 0; i < count; ++i) {
            from = order_->Next(driver_->GetRootElement(), from, forward);
            ids.push_back(Id(from));
        }
        return ids;
    }
    MarkupElement* ById(const char16_t* id) { return driver_->FindElementById(id); }

    std::unique_ptr<TabOrder> order_;
};

constexpr char16_t kControls[] =
    u"<body><a href='a' id='a0'>no index</a><input id='t3' tabindex='3'><input id='n1'>"
    u"<a href='x' tabindex='1' id='a1'>one</a><input id='dis' tabindex='2' disabled>"
    u"<select id='s2' tabindex='2'></select><input type='hidden' id='h'><textarea id='n2'></textarea>"
    u"<map name='m'><area id='ar' href='y'></map></body>";

TEST_F(TabOrderTest, PositiveIndexesFirstThenTheRestInDocumentOrderThenAroundAgain) {
    Parse(kControls);
    EXPECT_EQ(Steps(nullptr, 6, true), (std::vector<std::string>{"a1", "s2", "t3", "n1", "n2", "a1"}));
    // From a stop without an index the next one without an index follows,
    // though stops with an index lie between.
    EXPECT_EQ(Steps(ById(u"n1"), 1, true), (std::vector<std::string>{"n2"}));
    // Backward the order runs reversed.
    EXPECT_EQ(Steps(ById(u"a1"), 5, false), (std::vector<std::string>{"n2", "n1", "t3", "s2", "a1"}));
}

TEST_F(TabOrderTest, StopsAreLinksWithAnIndexAndShownEnabledControls) {
    Parse(kControls);
    struct Case {
        const char16_t* id;
        bool stop;
    } cases[] = {{u"a0", false}, {u"a1", true}, {u"t3", true}, {u"dis", false},
                 {u"s2", true},  {u"h", false},  {u"n2", true}, {u"ar", false}};
    for (const Case& c : cases) EXPECT_EQ(order_->IsStop(ById(c.id)), c.stop) << Id(ById(c.id));
    // Only what is shown, but an image button even when it is not.
    order_ = std::make_unique<TabOrder>(Tree(), [](const MarkupElement*) { return false; });
    EXPECT_FALSE(order_->IsStop(ById(u"a1")));
    EXPECT_FALSE(order_->IsStop(ById(u"t3")));
}

// The walk under a root (the current card of a deck) never leaves it,
// either way.
TEST_F(TabOrderTest, TheOrderUnderARootStaysInsideIt) {
    Parse(u"<body><input id='before'><div id='card'><input id='c2' tabindex='2'><input id='c0'>"
          u"<input id='c1' tabindex='1'></div><input id='after' tabindex='1'></body>");
    MarkupElement* card = ById(u"card");
    std::vector<std::string> ids;
    for (MarkupElement* at = nullptr; ids.size() < 4;) ids.push_back(Id(at = order_->Next(card, at, true)));
    EXPECT_EQ(ids, (std::vector<std::string>{"c1", "c2", "c0", "c1"}));
    ids.clear();
    for (MarkupElement* at = ById(u"c1"); ids.size() < 3;) ids.push_back(Id(at = order_->Next(card, at, false)));
    EXPECT_EQ(ids, (std::vector<std::string>{"c0", "c2", "c1"}));
}

TEST_F(TabOrderTest, APageWithoutStopsHasNoOrder) {
    Parse(u"<body><p id='p'>text</p><a href='x'>link</a></body>");
    EXPECT_EQ(order_->Next(driver_->GetRootElement(), nullptr, true), nullptr);
    EXPECT_EQ(order_->Next(driver_->GetRootElement(), nullptr, false), nullptr);
    EXPECT_EQ(order_->Next(nullptr, nullptr, true), nullptr);
}

}  // namespace
}  // namespace velka
