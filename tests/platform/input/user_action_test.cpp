/*
 * Checks how action text becomes a chain of UserAction objects and how such chains are copied,
 * compared and walked, and then how ActionInfo shapes labels and descriptions for display. Most
 * cases go through Parse and, where the structure matters, through Summary, which flattens a chain
 * into numbers and joiners that can be compared as one string.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>

#include "platform/input/action_info.h"
#include "platform/input/parse_user_actions.h"
#include "platform/input/user_action.h"
#include "uni_text_strings.h"

namespace {

using velka::UserAction;

// The 7 is the default data, chosen so that a test can tell it from a plain 0. An empty text
// parses without error and gives a null chain.
std::unique_ptr<UserAction> Parse(const char16_t* text) {
    UserAction* chain = nullptr;
    EXPECT_EQ(velka::ParseUserActions(text, chain, 7), 0);
    return std::unique_ptr<UserAction>(chain);
}

// "number/joiner" of every action of a chain.
std::string Summary(const UserAction* chain) {
    std::string out;
    for (const UserAction* action = chain; action; action = action->Next())
        out += std::to_string(action->Number()) + "/" + std::to_string(action->Joiner()) + " ";
    return out;
}

// An action carries the joiner that follows it, and the last one repeats the joiner before it. So
// "Back | Forward & Reload" gives 1, 2, 2, and a single action has 0.
TEST(ParseUserActions, NamesAndJoinersGiveChains) {
    struct Case {
        const char16_t* text;
        const char* summary;
    } cases[] = {
        {u"Reload", "85/0 "},
        {u"reload", "85/0 "},
        {u"  RELOAD  ", "85/0 "},
        {u"Enter fullscreen > Leave fullscreen", "98/3 99/3 "},
        {u"Go to start | Page up", "46/1 50/1 "},
        {u"Stop & Back", "86/2 19/2 "},
        {u"Stop + Back", "86/4 19/4 "},
        {u"Back | Forward & Reload", "19/1 20/2 85/2 "},
        {u"", ""},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(Summary(Parse(cases[i].text).get()), cases[i].summary) << "case " << i;
}

TEST(ParseUserActions, FieldsAfterTheName) {
    auto zoom = Parse(u"Zoom to, 150");
    EXPECT_EQ(zoom->Number(), velka::kActionZoomTo);
    EXPECT_EQ(zoom->data(), 150);

    // After the name come the first text, the second text, the label and the third text. The
    // label's written \n becomes a carriage return, and a label given as text leaves the label id
    // at 0.
    auto open = Parse(u"Open url, \"http://a.example/x|y\", \"second\", \"Label\\nline\", third");
    EXPECT_EQ(Summary(open.get()), "100/0 ");  // the "|" in quotes stays in the text
    EXPECT_EQ(CharactersOf(open->Text1()), u"http://a.example/x|y");
    EXPECT_EQ(CharactersOf(open->Text2()), u"second");
    EXPECT_EQ(CharactersOf(open->Label()), u"Label\rline");
    EXPECT_EQ(open->LabelId(), 0);
    EXPECT_EQ(CharactersOf(open->Text3()), u"third");

    // A leading number is taken as data and uses up no text field, so the quoted part is still the
    // first text.
    auto with_data_then_text = Parse(u"Insert, 3, \"abc\"");
    EXPECT_EQ(with_data_then_text->data(), 3);
    EXPECT_EQ(CharactersOf(with_data_then_text->Text1()), u"abc");

    // Data -2 is the parser's default data.
    EXPECT_EQ(Parse(u"Scroll, -2")->data(), 7);
}

TEST(ParseUserActions, AnUnknownNameIsAnExternalActionWithThePiece) {
    auto chain = Parse(u"Reload | launch calc, 5");
    ASSERT_EQ(Summary(chain.get()), "85/1 93/1 ");
    // The unknown piece is kept whole, with its comma and number; the 5 is not split off, so the
    // data is 0 and not the parser's default 7.
    EXPECT_EQ(CharactersOf(chain->Next()->Text1()), u"launch calc, 5");
    EXPECT_EQ(chain->Next()->data(), 0);
}

TEST(UserActions, CopiesAndComparisons) {
    auto chain = Parse(u"Open url, \"Home\" | Back");
    chain->SetState(velka::kActionDisabled);
    std::unique_ptr<UserAction> copy(velka::CopyUserActionChain(chain.get()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(Summary(copy.get()), "100/1 19/1 ");
    EXPECT_EQ(copy->GetState(), velka::kActionDisabled);
    EXPECT_TRUE(velka::UserActionChainsEqual(chain.get(), copy.get()));
    // Names and texts compare without regard to case. The state does not count either: the first
    // action of the original chain was disabled, the fresh one was not.
    EXPECT_TRUE(velka::UserActionChainsEqual(chain.get(), Parse(u"open URL, \"HOME\" | back").get()));
    EXPECT_FALSE(velka::UserActionChainsEqual(chain.get(), Parse(u"Open url, \"Home\"").get()));
    // The same actions with another joiner are a different chain.
    EXPECT_FALSE(velka::UserActionChainsEqual(chain.get(), Parse(u"Open url, \"Home\" & Back").get()));

    auto toggles = Parse(u"Stop & Reload > Back");
    // kJoinNone takes the next action whatever joins it. kJoinToggle passes over Reload, which
    // follows "&", and stops at Back, which follows ">". Without a "|" in the chain, kJoinOr finds
    // nothing.
    EXPECT_EQ(toggles->NextAfterJoiner(velka::kJoinNone)->Number(), velka::kActionReload);
    EXPECT_EQ(toggles->NextAfterJoiner(velka::kJoinToggle)->Number(), velka::kActionBack);
    EXPECT_EQ(toggles->NextAfterJoiner(velka::kJoinOr), nullptr);

    UserAction state(velka::kActionBack);
    state.SetSelected(true);
    state.SetEnabled(false);
    // Selected and disabled are separate bits, so setting one keeps the other.
    EXPECT_EQ(state.GetState(), velka::kActionSelected | velka::kActionDisabled);
}

TEST(ActionInfo, LabelsKeepOneShortLine) {
    velka::ActionInfo info;
    ASSERT_EQ(info.SetLabel(u"First line\r\nsecond"), 0);
    EXPECT_EQ(CharactersOf(info.GetLabel()), u"First line...");
    std::u16string long_label(120, u'x');
    ASSERT_EQ(info.SetLabel(long_label.c_str()), 0);
    // The limit of 100 applies to the kept characters; the three dots come on top, making 103.
    EXPECT_EQ(CharactersOf(info.GetLabel()), std::u16string(100, u'x') + u"...");
    info.SetSingleLine(false);
    ASSERT_EQ(info.SetLabel(u"a\nb"), 0);
    EXPECT_EQ(CharactersOf(info.GetLabel()), u"a\nb");
}

TEST(ActionInfo, LongDescriptionsBreakAfterPunctuation) {
    velka::ActionInfo info;
    ASSERT_EQ(info.AppendDescription(u"Title", u"Short"), 0);
    ASSERT_EQ(info.AppendDescription(u"", u""), 0);  // nothing for an empty text
    std::u16string address = u"http://" + std::u16string(100, u'a') + u"/rest";
    ASSERT_EQ(info.AppendDescription(u"Address", address.c_str()), 0);
    // The long address breaks after the slash that ends the run of 100 letters, not inside the
    // run, and the rest goes on indented by two tabs. The empty pair added before it leaves no
    // blank line.
    EXPECT_EQ(CharactersOf(info.GetDescription()),
              u"Title: Short\nAddress: http://" + std::u16string(100, u'a') + u"/\n\t\trest");
    EXPECT_TRUE(info.HasDescription());
    info.Clear();
    EXPECT_FALSE(info.HasDescription());
}

}  // namespace
