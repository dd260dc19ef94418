/*
 * Fixes the order in which waiting messages are handed out and what they carry. The tests feed
 * posts, keys, invalid areas, timers or input method text into the window system and take the
 * messages out again, through RunLoop when the recorder should see them or through PeekMessage
 * when the message itself is examined. Tests that inject keys or compositions set the focus first,
 * since that input goes to the focus window. Several end by asking IsIdle, which shows that
 * nothing stayed behind in the queue.
 */
#include "host_fixture.h"

#include "platform/host/clock.h"
#include "platform/host/keyboard.h"

namespace {

constexpr unsigned kFirst = host::kWmUser + 1;
constexpr unsigned kSecond = host::kWmUser + 2;

TEST_F(HostTest, DeliversPostedThenInputThenQuitThenPaintThenTimer) {
    host::WindowHandle window = MakeWindow(host::kWsVisible);
    ASSERT_NE(window, nullptr);
    host::SetFocus(window);
    // Armed first and due at once with its zero period, yet delivered last: the kind of message
    // decides, not the time it was made. Likewise the key is injected before the two posts and
    // comes after them.
    ASSERT_EQ(host::SetTimer(window, 7, 0), 7u);
    system_->InjectKey('A', true);
    ASSERT_TRUE(host::PostMessage(window, kFirst, 1, 2));
    ASSERT_TRUE(host::PostMessage(window, kSecond, 3, 4));
    host::PostQuitMessage(5);

    // Drops what creating and focusing the window has already recorded, so that the list below can
    // be exact.
    received_.clear();
    EXPECT_EQ(RunLoop(), 5);
    // The key-down was translated; its character comes right after it.
    EXPECT_EQ(Ids(), (std::vector<unsigned>{kFirst, kSecond, host::kWmKeyDown, host::kWmChar}));
    EXPECT_EQ(received_[0].wparam, 1u);
    EXPECT_EQ(received_[0].lparam, 2);
    // The key code is that of 'A', but without shift the character is a small letter.
    EXPECT_EQ(received_[3].wparam, static_cast<host::WParam>(u'a'));

    // Paint and timer were held back behind everything else.
    host::Message message;
    // The quit message ended RunLoop, not the queue: peeking goes on with what was held back.
    ASSERT_TRUE(host::PeekMessage(message, nullptr, 0, 0, true));
    EXPECT_EQ(message.id, host::kWmPaint);
    host::DispatchMessage(message);  // the default handling validates
    ASSERT_TRUE(host::PeekMessage(message, nullptr, 0, 0, true));
    EXPECT_EQ(message.id, host::kWmTimer);
    EXPECT_EQ(message.wparam, 7u);
    // A timer with period zero can be due again right away, so either nothing is left or just
    // another tick.
    EXPECT_TRUE(system_->IsIdle() || host::PeekMessage(message, nullptr, host::kWmTimer, host::kWmTimer, false));
}

TEST_F(HostTest, PeekFiltersByWindowAndRangeAndCanLeaveTheMessage) {
    host::WindowHandle a = MakeWindow();
    host::WindowHandle b = MakeWindow();
    ASSERT_TRUE(host::PostMessage(a, kFirst, 0, 0));
    ASSERT_TRUE(host::PostMessage(b, kSecond, 0, 0));
    host::Message message;
    // Finds the message for `b` although the one for `a` was posted earlier, and leaves it in the
    // queue, where the filter by id below finds it again.
    EXPECT_TRUE(host::PeekMessage(message, b, 0, 0, false));
    EXPECT_EQ(message.id, kSecond);
    EXPECT_FALSE(host::PeekMessage(message, nullptr, host::kWmKeyDown, host::kWmKeyDown, false));
    EXPECT_TRUE(host::PeekMessage(message, nullptr, kSecond, kSecond, true));
    EXPECT_EQ(message.window, b);
    // A range of 0 to 0 means no filter. The message passed over so far is still there.
    ASSERT_TRUE(host::PeekMessage(message, nullptr, 0, 0, true));
    EXPECT_EQ(message.id, kFirst);
    EXPECT_TRUE(system_->IsIdle());
}

TEST_F(HostTest, PaintRequestsCoalesceIntoOneMessage) {
    host::WindowHandle window = MakeWindow();
    system_->ShowWindow(window, true);
    host::Message message;
    // Takes the paint caused by showing the window and begins it, so that the areas below start
    // from a clean window.
    ASSERT_TRUE(host::PeekMessage(message, nullptr, 0, 0, true));
    host::Region update;
    system_->BeginPaint(window, update);
    host::Rect first{1, 1, 3, 3};
    host::Rect second{5, 6, 8, 9};
    system_->InvalidateRect(window, &first);
    system_->InvalidateRect(window, &second);
    // An area that is already invalid adds nothing. The rectangles cover 2 * 2 = 4 and 3 * 3 = 9
    // pixels, 13 together, while one box around both would cover 7 * 8 = 56.
    system_->InvalidateRect(window, &first);
    ASSERT_TRUE(host::PeekMessage(message, nullptr, 0, 0, true));
    EXPECT_EQ(message.id, host::kWmPaint);
    ASSERT_TRUE(system_->BeginPaint(window, update));
    // One message for the two areas, which stay apart.
    EXPECT_EQ(update.Area(), 4 + 9);
    EXPECT_EQ(update.Bounds().left, 1);
    EXPECT_EQ(update.Bounds().bottom, 9);
    EXPECT_TRUE(system_->IsIdle());
}

TEST_F(HostTest, MessagesForADestroyedWindowAreDropped) {
    host::WindowHandle window = MakeWindow();
    // Still queued when the window goes; IsIdle below shows that it was removed and not merely
    // skipped.
    ASSERT_TRUE(host::PostMessage(window, kFirst, 0, 0));
    ASSERT_TRUE(host::DestroyWindow(window));
    EXPECT_FALSE(host::IsWindow(window));
    EXPECT_FALSE(host::PostMessage(window, kFirst, 0, 0));
    EXPECT_TRUE(system_->IsIdle());
    // Handles are never reused.
    EXPECT_NE(MakeWindow(), window);
}

TEST_F(HostTest, AutoRepeatedKeyDownsCarryThePreviousStateBit) {
    host::WindowHandle window = MakeWindow();
    host::SetFocus(window);
    system_->InjectKey(0x28, true);
    // A second key-down without a release between is what a held key produces.
    system_->InjectKey(0x28, true);
    system_->InjectKey(0x28, false);
    host::Message message;
    // The messages are peeked but not translated, so no characters mix in and three injections
    // give three entries.
    std::vector<host::LParam> flags;
    while (host::PeekMessage(message, nullptr, 0, 0, true)) flags.push_back(message.lparam);
    ASSERT_EQ(flags.size(), 3u);
    // Bit 30 tells that the key was already down before the message, bit 31 that it is being
    // released.
    EXPECT_EQ(flags[0] & (1L << 30), 0);
    EXPECT_NE(flags[1] & (1L << 30), 0);
    EXPECT_NE(flags[2] & (1L << 31), 0);
    EXPECT_FALSE(host::IsKeyDown(0x28));
}

TEST_F(HostTest, KeysMapToCharactersWithModifiers) {
    EXPECT_EQ(host::KeyToCharacter('Q', false, false), u'q');
    EXPECT_EQ(host::KeyToCharacter('Q', true, false), u'Q');
    // Control with a letter gives the letter's place in the alphabet, so C gives 3.
    EXPECT_EQ(host::KeyToCharacter('C', false, true), 3);
    EXPECT_EQ(host::KeyToCharacter('1', true, false), u'!');
    EXPECT_EQ(host::KeyToCharacter(0x25, false, false), 0);  // left arrow gives none
    // Takes no modifiers and answers the capital letter, unlike KeyToCharacter without shift.
    EXPECT_EQ(host::MapVirtualKeyToChar('K'), u'K');
    EXPECT_EQ(host::MapVirtualKeyToChar(0xBC), u',');
}

}  // namespace

namespace {

TEST_F(HostTest, InputMethodCompositionReachesTheFocusWindowAsCompositionMessages) {
    host::WindowHandle window = MakeWindow();
    host::SetFocus(window);
    host::Message message;
    // Empties the queue of what creating and focusing the window left, so that `seen` holds
    // composition messages only.
    while (host::PeekMessage(message, nullptr, 0, 0, true)) {
    }
    std::vector<std::pair<unsigned, host::LParam>> seen;
    std::vector<std::u16string> texts;
    // The message carries only flags; the text has to be fetched from the system. The result flag
    // in lparam decides whether the finished or the unfinished text is asked for.
    auto drain = [&] {
        while (host::PeekMessage(message, nullptr, 0, 0, true)) {
            EXPECT_EQ(message.window, window);
            seen.push_back({message.id, message.lparam});
            if (message.id == host::kWmImeComposition)
                texts.push_back(system_->GetCompositionString(message.lparam & host::kGcsResultStr ? host::kGcsResultStr
                                                                                                  : host::kGcsCompStr));
        }
    };
    system_->InjectComposition(u"ka", 2);
    drain();
    EXPECT_TRUE(system_->IsComposing());
    // The cursor stands behind both letters, and there is one attribute for each of them.
    EXPECT_EQ(system_->GetCompositionCursor(), 2);
    EXPECT_EQ(system_->GetCompositionAttributes().size(), 2u);
    system_->InjectCompositionResult(u"\u304B");
    drain();
    EXPECT_FALSE(system_->IsComposing());
    // An unfinished text announces its string, cursor and attributes together, a finished one only
    // the result string.
    unsigned compose = host::kGcsCompStr | host::kGcsCursorPos | host::kGcsCompAttr;
    EXPECT_EQ(seen, (std::vector<std::pair<unsigned, host::LParam>>{{host::kWmImeStartComposition, 0},
                                                                    {host::kWmImeComposition, compose},
                                                                    {host::kWmImeComposition, host::kGcsResultStr},
                                                                    {host::kWmImeEndComposition, 0}}));
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"ka", u"\u304B"}));

    // A composition given up ends with an empty text; finished text outside
    // a composition is typed characters.
    seen.clear();
    system_->InjectComposition(u"x", 1);
    system_->InjectComposition(u"", 0);
    system_->InjectCompositionResult(u"ab");
    drain();
    // Start, the text "x", the empty text and the end make four messages; "ab" then adds one
    // character message per letter, at positions 4 and 5.
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(texts.back(), u"");
    EXPECT_EQ(seen[3].first, host::kWmImeEndComposition);
    EXPECT_EQ(seen[4].first, host::kWmChar);
    EXPECT_EQ(seen[5].first, host::kWmChar);
}

}  // namespace
