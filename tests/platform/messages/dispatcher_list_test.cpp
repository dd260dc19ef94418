/*
 * Checks the list through which one event reaches several windows' message dispatchers. Entries
 * carry flags, and the tests cover how adding, finding and removing treat them, then the two ways
 * of sending. Broadcast posts a message to the entries that a filter lets through, so it is heard
 * only after the global queue has been dispatched, whereas NotifyWindows calls the owning windows
 * at once and its effect can be read straight away.
 */
#include "core/messages/message_dispatcher.h"
#include "core/messages/message_dispatcher_list.h"
#include "messages/test_window.h"
#include "platform/platform_message_queue.h"
#include "platform_fixture.h"

namespace {

using velka::MessageDispatcherList;

constexpr unsigned kLoaded = 0x8001;

// One window's dispatcher with a subscriber that counts what arrives.
struct Window : velka::MessageTarget {
    Window() {
        // EXPECT rather than ASSERT, because a fatal assertion returns from the function and can't
        // be used in a constructor.
        EXPECT_EQ(dispatcher.Subscribe(this, kLoaded, 0), 0);
    }
    // The body runs before the members are destroyed, so the dispatcher is still alive when this
    // subscriber leaves it.
    ~Window() override { dispatcher.UnsubscribeAll(this); }
    int OnMessage(unsigned, std::uintptr_t, std::intptr_t) override {
        ++heard;
        return 0;
    }
    velka::MessageDispatcher dispatcher;
    int heard = 0;
};

class DispatcherListTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        CreateMainWindow();
        Drain();
    }
};

TEST_F(DispatcherListTest, AddingADispatcherAgainKeepsOneEntryWithTheLatestFlags) {
    Window a;
    Window b;
    MessageDispatcherList list;
    // After the dispatcher come the three flags that Contains compares, then "add always" and "at
    // the front".
    ASSERT_EQ(list.Add(&a.dispatcher, 1, 0, 0, 0, 0), 0);
    ASSERT_EQ(list.Add(&a.dispatcher, 0, 1, 1, 0, 0), 0);
    EXPECT_EQ(list.Entries().Count(), 1);
    EXPECT_EQ(list.Contains(&a.dispatcher, 0, 1, 1), 1);
    EXPECT_EQ(list.Contains(&a.dispatcher, 1, 0, 0), 0);
    ASSERT_EQ(list.Add(&b.dispatcher, 0, 0, 0, 0, 1), 0);  // at the front
    EXPECT_EQ(list.FirstHandler(), &b.dispatcher);
    ASSERT_EQ(list.Add(&b.dispatcher, 0, 0, 0, 1, 0), 0);  // add always: a second entry
    EXPECT_EQ(list.Entries().Count(), 3);
    // A null dispatcher is accepted with 0 but gets no entry, even with "add always" set.
    ASSERT_EQ(list.Add(nullptr, 0, 0, 0, 1, 0), 0);
    EXPECT_EQ(list.Entries().Count(), 3);
    list.SetFlagB(7);
    EXPECT_EQ(list.Contains(&a.dispatcher, 0, 7, 1), 1);
    // Two entries name this dispatcher and the count drops from 3 to 2, so one call removes a
    // single entry.
    list.Remove(&b.dispatcher);
    EXPECT_EQ(list.Entries().Count(), 2);
    list.Clear();
    EXPECT_EQ(list.FirstHandler(), nullptr);
}

// Filters 0 and 3 let all four through. Filter 4 wants the third flag clear; 5 wants that and the
// first flag set, 6 that and the first flag clear.
TEST_F(DispatcherListTest, BroadcastFiltersEntriesByTheirFlags) {
    Window inline_plain;
    Window inline_c;
    Window page_plain;
    Window page_c;
    MessageDispatcherList list;
    ASSERT_EQ(list.Add(&inline_plain.dispatcher, 1, 0, 0, 0, 0), 0);
    ASSERT_EQ(list.Add(&inline_c.dispatcher, 1, 0, 1, 0, 0), 0);
    ASSERT_EQ(list.Add(&page_plain.dispatcher, 0, 0, 0, 0, 0), 0);
    ASSERT_EQ(list.Add(&page_c.dispatcher, 0, 0, 1, 0, 0), 0);
    struct Case {
        int filter;
        int heard[4];
    } cases[] = {
        {0, {1, 1, 1, 1}}, {5, {1, 0, 0, 0}}, {6, {0, 0, 1, 0}}, {3, {1, 1, 1, 1}}, {4, {1, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        // The windows are shared by all rows, so their counters start again from 0 for each
        // filter.
        for (Window* w : {&inline_plain, &inline_c, &page_plain, &page_c}) w->heard = 0;
        EXPECT_EQ(list.Broadcast(kLoaded, 0, 0, c.filter, 0), 1);
        velka::GlobalMessageQueue->DispatchAll();
        int heard[4] = {inline_plain.heard, inline_c.heard, page_plain.heard, page_c.heard};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(heard[i], c.heard[i]) << "filter " << c.filter << " entry " << i;
    }
}

// Types 1, 9, 14, 17 and 26 become the loading state themselves. Type 18 sets the security level,
// 0x703 giving 3. Type 19 sets state 11 and the byte count, 20 only the state, 21 only the bytes.
// The other types change nothing, which leaves the values of a new window: 0, 10 and 0.
TEST_F(DispatcherListTest, NotifyWindowsCallsTheOwnerWindowByTypeAndPassesOverTheGlobalDispatcher) {
    struct Case {
        int type;
        std::int32_t value;
        int loading_state;
        int security_level;
        std::int64_t loaded_bytes;
    } cases[] = {
        {1, 0, 1, 10, 0},     {9, 0, 9, 10, 0},     {14, 0, 14, 10, 0},   {17, 0, 17, 10, 0},
        {26, 0, 26, 10, 0},   {18, 0x703, 0, 3, 0}, {19, 500, 11, 10, 500}, {20, 500, 11, 10, 0},
        {21, 500, 0, 10, 500}, {10, 5, 0, 10, 0},   {13, 5, 0, 10, 0},    {22, 5, 0, 10, 0},
        {25, 5, 0, 10, 0},    {27, 5, 0, 10, 0},    {0, 5, 0, 10, 0},
    };
    for (const Case& c : cases) {
        velka::test::TestWindow window;
        MessageDispatcherList list;
        // Placed ahead of the window's entry, to show that passing over it doesn't end the walk
        // through the list.
        ASSERT_EQ(list.Add(velka::GlobalDispatcher, 0, 0, 0, 0, 0), 0);
        ASSERT_EQ(list.Add(window.GetMessageDispatcher(), 1, 0, 0, 0, 0), 0);
        list.NotifyWindows(c.type, c.value, nullptr);
        EXPECT_EQ(window.LoadingState(), c.loading_state) << "type " << c.type;
        EXPECT_EQ(window.SecurityLevel(), c.security_level) << "type " << c.type;
        EXPECT_EQ(window.LoadedBytes(), c.loaded_bytes) << "type " << c.type;
    }
}

}  // namespace
