// The one-shot print mark of a shown page: the first taker finds it clear,
// later takers find it set, and showing or hiding the page clears it.

#include "documents/document/top_level_document.h"
#include "viewed_page_fixture.h"

namespace velka::testing {
namespace {

class PrintMarkTest : public ViewedPageTest {};

TEST_F(PrintMarkTest, OnlyTheFirstTakerFindsTheMarkClear) {
    TopLevelDocument* document = Show("<p>Printed once</p>", 0);
    ASSERT_NE(document, nullptr);
    EXPECT_FALSE(document->HasPrintMark());
    EXPECT_FALSE(document->TakePrintMark());
    EXPECT_TRUE(document->HasPrintMark());
    EXPECT_TRUE(document->TakePrintMark());
    EXPECT_TRUE(document->HasPrintMark());

    // Hidden and shown again: the mark is clear for the next taker.
    ASSERT_GE(document->SetShown(0), 0);
    EXPECT_FALSE(document->HasPrintMark());
    EXPECT_FALSE(document->TakePrintMark());
    ASSERT_GE(document->SetShown(1), 0);
    EXPECT_FALSE(document->HasPrintMark());
}

}  // namespace
}  // namespace velka::testing
