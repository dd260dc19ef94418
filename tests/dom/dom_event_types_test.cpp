// The event type table's name lookups and the key codes scripts read from
// key events.

#include <gtest/gtest.h>

#include "dom/events/dom_event.h"
#include "dom/events/event_types.h"

namespace velka {
namespace {

// Runs rows of input and expected output through two functions: LookupEventType, which turns a
// name into a type number under one of two matching modes, and DomMapKeyCode, which turns a key
// value into the code a script reads. Both tests are a table and a loop over it. The rows don't
// depend on one another, and a failed one lets the rest run.
TEST(DomEventTypesTest, NamesFindTheirRowsByTheLookupsRules) {
    struct Case {
        const char16_t* name;
        EventNameMode mode;
        int type;
    };
    const Case cases[] = {
        {u"click", EventNameMode::kExact, 7},
        {u"Click", EventNameMode::kExact, kEventTypeNone},
        // Exact mode knows only the types with a handler property.
        {u"DOMActivate", EventNameMode::kExact, kEventTypeNone},
        {u"focus", EventNameMode::kExact, 24},
        {u"CLICK", EventNameMode::kName, 7},
        {u"domfocusout", EventNameMode::kName, 28},
        {u"my-event", EventNameMode::kName, kEventTypeNone},
        {u"clic", EventNameMode::kName, kEventTypeNone},
        {u"clickk", EventNameMode::kName, kEventTypeNone},
        {u"", EventNameMode::kName, kEventTypeNone},
        {u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", EventNameMode::kName, kEventTypeNone},
    };
    for (const Case& c : cases) EXPECT_EQ(LookupEventType(c.name, c.mode), c.type) << c.type;
    // The && demands both flags of type 7, the || under EXPECT_FALSE demands that type 24 has
    // neither.
    EXPECT_TRUE(EventTypeBubbles(7) && EventTypeCancelable(7));
    EXPECT_FALSE(EventTypeBubbles(24) || EventTypeCancelable(24));
    EXPECT_FALSE(EventTypeHasHandler(29));
}

TEST(DomEventTypesTest, KeyCodesFollowTheEventTypeAndTheKey) {
    struct Case {
        uint32_t key;
        int type;
        // With this set the key comes back unmapped: 'a' on key down stays 97 instead of 65, and
        // 0xE100 comes back whole instead of 0.
        bool by_script;
        // One pair of rows differs by this flag alone: 0xE01F on key press gives 13 without it and
        // 0 with it.
        bool which;
        uint32_t code;
    };
    const Case cases[] = {
        {'a', kDomEventKeyDown, false, false, 65},
        {'a', kDomEventKeyPress, false, false, 97},
        {'a', kDomEventKeyUp, false, true, 65},
        {'a', kDomEventKeyDown, true, false, 97},
        {'5', kDomEventKeyDown, false, false, 53},
        {0xE001, kDomEventKeyDown, false, false, 112},
        {0xE00C, kDomEventKeyDown, false, false, 123},
        {0xE011, kDomEventKeyDown, false, false, 38},
        {0xE01F, kDomEventKeyDown, false, false, 13},
        {0xE01F, kDomEventKeyPress, false, false, 13},
        {0xE01F, kDomEventKeyPress, false, true, 0},
        {0xE01A, kDomEventKeyDown, false, false, 0},
        {0xE100, kDomEventKeyDown, false, false, 0},
        {0xE100, kDomEventKeyDown, true, false, 0xE100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DomMapKeyCode(c.key, c.type, c.by_script, c.which), c.code) << c.key << " " << c.type;
}

}  // namespace
}  // namespace velka
