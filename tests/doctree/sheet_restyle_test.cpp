// A sheet switched off or on restyles the elements its rules reach, and
// only those: the tree asks the real style side whether the sheet may match
// each element.

#include <string>

#include "core/memory/memory_manager.h"
#include "doctree/element/hint_entry_cache.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "driver_fixture.h"
#include "style/cascade/style_module.h"
#include "style/services/css_style_services.h"
#include "tree_dump.h"

namespace velka {
namespace {

class SheetRestyleTest : public DriverFixture {
protected:
    void SetUp() override {
        ASSERT_EQ(MemoryManager::Create(memory_), 0);
        GlobalMemoryManager = memory_;
        DriverFixture::SetUp();
        ASSERT_EQ(HintEntryCache::Create(GlobalHintEntryCache), 0);
        ASSERT_EQ(StyleModule::Init(), 0);
        RegisterStyleServices();
    }
    void TearDown() override {
        DriverFixture::TearDown();
        UnregisterStyleServices();
        StyleModule::Shutdown();
        HintEntryCache::Destroy(GlobalHintEntryCache);
        GlobalMemoryManager = nullptr;
        delete memory_;
    }

    // Parses the page, in a document of its own, with the rules in its
    // STYLE; the marks parsing left are cleared, as a layout pass clears
    // them.
    void Page(const std::u16string& rules) {
        ParserDriver::Release(driver_);
        ASSERT_EQ(ParserDriver::Create(&document_, driver_), 0);
        pending_.clear();
        Feed(u"<html><head><style>" + rules +
                 u"</style></head><body>"
                 u"<div id=a class='note big'><p id=b>x<span id=c class=note>y</span></p></div>"
                 u"<p id=d lang=en-GB>z</p>"
                 u"<ul id=e><li id=f class=item>1<li id=g>2</ul>"
                 u"<a id=h href=x.html>link</a><em id=i title=t>e</em></body></html>",
             false);
        ClearMarks();
    }
    void ClearMarks() {
        for (TreeNode* node = driver_->GetRootElement(); node; node = node->Next()) {
            auto* element = static_cast<MarkupElement*>(node);
            element->SetFlags(element->Flags() & ~kMarks);
        }
        document_.reflows = 0;
    }
    // The IDs of the page's elements marked for rebuilding, in document
    // order (the STYLE, whose own attribute changed, is left aside).
    std::string Restyled() const {
        std::string out;
        for (TreeNode* node = driver_->GetRootElement(); node; node = node->Next()) {
            auto* element = static_cast<MarkupElement*>(node);
            if (!(element->Flags() & MarkupElement::kRebuildFlag)) continue;
            int length = 0;
            if (const char16_t* id = element->GetId(length)) out += std::string(id, id + length);
        }
        return out;
    }
    MarkupElement* Style() const { return driver_->FindElementOfType(kTagStyle); }

    MemoryManager* memory_ = nullptr;
};

TEST_F(SheetRestyleTest, ASheetSwitchedOffRestylesTheElementsItReaches) {
    const struct {
        const char16_t* rules;
        const char* restyled;
    } cases[] = {
        // A class: the outer element only, its descendants come with it.
        {u".note { color: red }", "a"},
        {u"span.note { color: red }", "c"},
        {u".big.note { color: red }", "a"},
        // An ID, in the document's case rules.
        {u"#d { color: red }", "d"},
        {u"#D { color: red }", "d"},
        // Attributes: present, dash-separated, by value.
        {u"[title] { color: red }", "i"},
        {u"[lang|=en] { color: red }", "d"},
        {u"em[title=t] { color: red }", "i"},
        {u"em[title=u] { color: red }", ""},
        // Types and combinators.
        {u"p { color: red }", "bd"},
        {u"div p { color: red }", "b"},
        {u"ul > .item { color: red }", "f"},
        {u"li + li { color: red }", "g"},
        // A dynamic state may come: the link is restyled now.
        {u"a:hover { color: red }", "h"},
        // Nothing on the screen.
        {u"@media print { p { color: red } }", ""},
        {u"table { color: red }", ""},
    };
    for (const auto& c : cases) {
        const std::string name(c.rules, c.rules + std::char_traits<char16_t>::length(c.rules));
        Page(c.rules);
        ASSERT_NE(Style(), nullptr) << name;
        ASSERT_EQ(Style()->DomSetBooleanAttribute(Tree(), kAttrDisabled, true), 0) << name;
        EXPECT_EQ(Restyled(), c.restyled) << name << ": switched off";
        EXPECT_EQ(document_.reflows, *c.restyled ? 1 : 0) << name << ": a reflow only when something changes";

        // Switched on again: the same elements.
        ClearMarks();
        ASSERT_EQ(Style()->DomSetBooleanAttribute(Tree(), kAttrDisabled, false), 0) << name;
        EXPECT_EQ(Restyled(), c.restyled) << name << ": switched on";
    }

    // A document already rebuilt from its root only lays out again.
    Page(u"p { color: red }");
    MarkupElement* root = driver_->GetRootElement();
    root->SetFlags(root->Flags() | MarkupElement::kRebuildFlag);
    ASSERT_EQ(Style()->DomSetBooleanAttribute(Tree(), kAttrDisabled, true), 0);
    EXPECT_EQ(Restyled(), "");
    EXPECT_EQ(document_.reflows, 1);
}

}  // namespace
}  // namespace velka
