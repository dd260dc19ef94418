// navigation_benchmark [MOVES]
//
// Shows a page of 10,000 links in a 240 x 320 window and times, through the
// window's arrow-key handling: a DOWN move (the mean of MOVES moves, 200 by
// default), the first move after the page was laid out again (which walks
// the page for its candidates once more), and one full repaint of the view
// for comparison. The aim: a move takes no longer than a repaint. Reports
// the times and the ratios. Build it in a release build folder.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "documents/document/top_level_document.h"
#include "documents/holder/document_holder.h"
#include "documents/navigation/navigation_rects.h"
#include "render/device/drawing_device.h"
#include "viewed_page_fixture.h"

namespace velka::testing {
namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

int MovesAsked() {
    const char* text = std::getenv("NAVIGATION_BENCHMARK_MOVES");
    const int moves = text ? std::atoi(text) : 200;
    return std::max(moves, 1);
}

class NavigationBenchmark : public ViewedPageTest {};

TEST_F(NavigationBenchmark, MovesAgainstARepaint) {
    std::string page;
    for (int i = 0; i < 10000; ++i)
        page += "<p>Item " + std::to_string(i) + ": <a href=l" + std::to_string(i) + ".html>link " + std::to_string(i) +
                "</a> and some words after it.</p>";
    Write("links.html", page);
    TopLevelDocument* document = ShowFile("links.html", 0);
    ASSERT_NE(document, nullptr);
    DrawingDevice* device = window_->GetDrawingDevice();

    // The first move collects the candidates.
    Clock::time_point start = Clock::now();
    ASSERT_EQ(window_->MoveHighlightByKey(kNavigateDown), 1);
    const double first = Milliseconds(Clock::now() - start);

    const int moves = MovesAsked();
    start = Clock::now();
    for (int i = 0; i < moves; ++i) ASSERT_EQ(window_->MoveHighlightByKey(kNavigateDown), 1);
    const double move = Milliseconds(Clock::now() - start) / moves;

    ASSERT_EQ(window_->Relayout(), 0);
    ASSERT_TRUE(RunUntilPagesDone());
    start = Clock::now();
    ASSERT_EQ(window_->MoveHighlightByKey(kNavigateDown), 1);
    const double after_layout = Milliseconds(Clock::now() - start);

    constexpr int kRepaints = 20;
    start = Clock::now();
    for (int i = 0; i < kRepaints; ++i)
        ASSERT_GE(window_->Holder()->PaintDocument(device, 0, 0, device->GetVisibleWidth() - 1,
                                                   device->GetVisibleHeight() - 1),
                  0);
    const double repaint = Milliseconds(Clock::now() - start) / kRepaints;

    std::printf("page of 10,000 links at 240 x 320\n");
    std::printf("first move (collects):      %8.3f ms\n", first);
    std::printf("DOWN move (mean of %d):    %8.3f ms\n", moves, move);
    std::printf("first move after relayout:  %8.3f ms\n", after_layout);
    std::printf("full repaint of the view:   %8.3f ms\n", repaint);
    std::printf("move / repaint:             %8.3f\n", move / repaint);
    std::printf("move after relayout / repaint: %5.3f\n", after_layout / repaint);
}

}  // namespace
}  // namespace velka::testing
