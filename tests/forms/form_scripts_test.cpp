// Form pages whose scripts change the controls after they were laid out:
// a SELECT's list follows the options a script adds and removes (keeping
// what was selected), a script's value of a control that shows no typed
// text is what the form sends, and a control whose type or list mode
// changes gets a widget of the new kind with its value. Each change is
// checked in the bytes a real submission sends to the scripted HTTP
// server. And what a user does to the widgets reaches the page's handlers.

#include <sys/resource.h>

#include <chrono>
#include <functional>
#include <string>

#include "doctree/element/markup_element.h"
#include "doctree/values/attr_keywords.h"
#include "form_page_fixture.h"
#include "forms/fields/select_list_field.h"
#include "forms/list/list_widget.h"
#include "platform/input/action_names.h"
#include "platform/input/user_action.h"

namespace velka::testing {
namespace {

// The processor time this process has spent, its threads together.
std::chrono::milliseconds ProcessorTime() {
    rusage usage{};
    (void)getrusage(RUSAGE_SELF, &usage);
    const auto time = [](const timeval& value) {
        return std::chrono::seconds(value.tv_sec) + std::chrono::microseconds(value.tv_usec);
    };
    return std::chrono::duration_cast<std::chrono::milliseconds>(time(usage.ru_utime) + time(usage.ru_stime));
}

class FormScriptsTest : public FormScriptsPageTest {
protected:
    void SetUp() override {
        FormScriptsPageTest::SetUp();
        const std::string table = std::string("{\"/get\": [") + kThanksAnswer + "]}";
        ASSERT_TRUE(server_.Start(table)) << "the scripted server did not start";
    }

    // Clicks the element (by default "act"), whose handler reports in its
    // TITLE: waits 30 s for the report, or, given `working`, for as long as
    // that answers true.
    void Act(const std::string& report = "done", const char16_t* id = u"act",
             const std::function<bool()>& working = nullptr) {
        Click(id);
        const auto reported = [this, id] { return TitleOf(id) != "-"; };
        if (working)
            (void)RunUntil([&] { return reported() || !working(); }, kStalledRunMs);
        else
            (void)RunUntil(reported, 30000);
        EXPECT_TRUE(reported()) << "the handler did not run";
        EXPECT_EQ(TitleOf(id), report);
    }
    int OptionCount(const char16_t* id) {
        auto* field = dynamic_cast<SelectListField*>(ById(id)->GetFormFieldObject());
        return field ? field->GetOptionCount() : -1;
    }
    // The request line of the submission the button "go" sends.
    std::string Submitted(const std::function<bool()>& working = nullptr) {
        const std::string raw = ClickAndReceive(working);
        return raw.substr(0, raw.find("\r\n"));
    }
};

TEST_F(FormScriptsTest, ASelectsListFollowsTheOptionsAScriptAddsAndRemoves) {
    ASSERT_NE(
        ShowForm("<form action='SERVER/get'>"
                 "<select id=one name=one><option value=a>A<option value=b selected>B</select>"
                 "<select id=many name=many multiple><option value=x selected>X"
                 "<optgroup id=g label=G><option value=y>Y</optgroup></select>"
                 "<input type=submit id=go></form>"
                 "<button id=act onclick=\""
                 "var one = document.getElementById('one');"
                 // A new option appended, then chosen by the script.
                 "one.add(new Option('C', 'c')); one.selectedIndex = 2;"
                 // An option in front of the chosen one, one taken away.
                 "one.insertBefore(new Option('Z', 'z'), one.firstChild); one.remove(1);"
                 "var many = document.getElementById('many');"
                 // A new first option selected beside X, which keeps its
                 // selection at its new index.
                 "var w = new Option('W', 'w'); many.insertBefore(w, many.firstChild); w.selected = true;"
                 // A group of its own with an option, and an option made
                 // selected (SELECTED) added to the group there was,
                 // whose old option goes.
                 "var h = document.createElement('optgroup'); h.label = 'H';"
                 "var v = document.createElement('option'); v.value = 'v'; v.text = 'V'; h.appendChild(v);"
                 "many.appendChild(h); v.selected = true;"
                 "var g = document.getElementById('g'); var u = new Option('U', 'u', true, true);"
                 "g.appendChild(u); g.removeChild(g.firstChild);"
                 "this.title = 'done'; return false\">act</button>"),
        nullptr);
    ASSERT_EQ(OptionCount(u"one"), 2);
    Act();
    // Z, B, C with C chosen; W, X, U, V all selected.
    EXPECT_EQ(OptionCount(u"one"), 3);
    EXPECT_EQ(ValueOf(u"one"), u"2");
    EXPECT_EQ(OptionCount(u"many"), 4);
    EXPECT_EQ(ValueOf(u"many"), u"0,1,2,3");
    EXPECT_EQ(Submitted(), "GET /get?one=c&many=w&many=x&many=u&many=v HTTP/1.1");
}

// The value of a hidden field is its VALUE, as a check box's and a radio
// button's value when checked, and a submit button's label: a script's
// value changes the attribute, and the form sends it.
TEST_F(FormScriptsTest, AScriptsValueOfAControlWithoutTypedTextIsSent) {
    ASSERT_NE(ShowForm("<form name=f action='SERVER/get'><input type=hidden name=h value=old>"
                       "<input type=checkbox name=c value=old checked><input type=radio name=r value=old checked>"
                       "<input type=text name=t value=old><input type=submit id=go name=go value=Old></form>"
                       "<button id=act onclick=\""
                       "var f = document.f; f.h.value = 'new h'; f.c.value = 'new c'; f.r.value = 'new r';"
                       "f.t.value = 'new t'; f.go.value = 'Send';"
                       "this.title = [f.h.getAttribute('value'), f.c.value, f.go.getAttribute('value')].join('|');"
                       "return false\">act</button>"),
              nullptr);
    Act("new h|new c|Send");
    EXPECT_EQ(ValueOf(u"go"), u"Send");
    EXPECT_EQ(Submitted(), "GET /get?h=new+h&c=new+c&r=new+r&t=new+t&go=Send HTTP/1.1");
}

// A control whose type or list mode a script changes gets a widget of the
// new kind at the next layout, with the value the old one had.
TEST_F(FormScriptsTest, AControlChangedByAScriptGetsItsNewWidgetWithItsValue) {
    ASSERT_NE(ShowForm("<form name=f action='SERVER/get'><input name=t id=t value=markup>"
                       "<select name=s id=s><option>a<option selected>b<option>c</select>"
                       "<input type=submit id=go></form>"
                       "<button id=act onclick=\"document.f.t.type = 'password'; document.f.s.multiple = true;"
                       "this.title = 'done'; return false\">act</button>"
                       "<button id=more onclick=\"document.f.s.options[2].selected = true;"
                       "this.title = 'done'; return false\">more</button>"),
              nullptr);
    Set(u"t", u"typed");
    ASSERT_EQ(ValueOf(u"s"), u"1");
    Act();
    EXPECT_TRUE(RunUntilPagesDone());
    FieldCore* text = FieldCoreOf(ById(u"t")->GetFormFieldObject());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Type(), kInputPassword);
    EXPECT_EQ(ValueOf(u"t"), u"typed");
    auto* list = dynamic_cast<SelectListField*>(ById(u"s")->GetFormFieldObject());
    ASSERT_NE(list, nullptr);
    EXPECT_NE(list->List(), nullptr) << "a list box";
    EXPECT_EQ(ValueOf(u"s"), u"1");
    Act("done", u"more");
    EXPECT_EQ(ValueOf(u"s"), u"1,2");
    EXPECT_EQ(Submitted(), "GET /get?t=typed&s=b&s=c HTTP/1.1");
}

// Controls that a script moves elsewhere in the page keep their values
// through their new boxes.
TEST_F(FormScriptsTest, ControlsMovedByAScriptKeepTheirValues) {
    ASSERT_NE(ShowForm("<div><form name=f action='SERVER/get'><input name=t id=t><input type=checkbox name=c id=c>"
                       "<select name=s id=s><option>a<option>b</select><textarea name=a id=a></textarea>"
                       "<input type=submit id=go></form></div><div id=elsewhere></div>"
                       "<button id=act onclick=\"document.getElementById('elsewhere').appendChild(document.f);"
                       "this.title = 'done'; return false\">act</button>"),
              nullptr);
    Set(u"t", u"typed");
    Set(u"c", u"true");
    Set(u"s", u"1");
    Set(u"a", u"notes");
    FormFieldObject* before = ById(u"t")->GetFormFieldObject();
    Act();
    EXPECT_TRUE(RunUntilPagesDone());
    EXPECT_NE(ById(u"t")->GetFormFieldObject(), before) << "a new box with a new form object";
    EXPECT_EQ(ValueOf(u"t"), u"typed");
    EXPECT_TRUE(Checked(u"c"));
    EXPECT_EQ(ValueOf(u"s"), u"1");
    EXPECT_EQ(ValueOf(u"a"), u"notes");
    EXPECT_EQ(Submitted(), "GET /get?t=typed&c=on&s=b&a=notes HTTP/1.1");
}

// A script that fills a laid-out SELECT with many options one by one has
// the list built once, when it is used next: bounded work. The bound is on
// processor time, which a loaded machine does not stretch the way it
// stretches the clock.
TEST_F(FormScriptsTest, TenThousandOptionsAddedOneByOne) {
    constexpr auto kWorkBound = std::chrono::seconds(60);
    ASSERT_NE(ShowForm("<form action='SERVER/get'><select id=s name=s><option>first</select>"
                       "<input type=submit id=go></form>"
                       "<button id=act onclick=\"var s = document.getElementById('s');"
                       "for (var i = 1; i <= 10000; i++) s.add(new Option('option ' + i, 'v' + i));"
                       "s.selectedIndex = 10000; this.title = 'done'; return false\">act</button>"),
              nullptr);
    const auto start = ProcessorTime();
    const auto within_bound = [&start, kWorkBound] { return ProcessorTime() - start < kWorkBound; };
    Act("done", u"act", within_bound);
    EXPECT_EQ(OptionCount(u"s"), 10001);
    EXPECT_EQ(ValueOf(u"s"), u"10000");
    EXPECT_EQ(Submitted(within_bound), "GET /get?s=v10000 HTTP/1.1");
    EXPECT_LT(ProcessorTime() - start, kWorkBound);
}

// What a user does to the widgets reaches the page's handlers: a check box
// pressed gives click then change, a choice typed into a list box gives
// change.
TEST_F(FormScriptsTest, AUsersClicksAndChangesReachThePagesHandlers) {
    ASSERT_NE(ShowForm("<form name=f><input type=checkbox id=box onclick=\"note('click-box')\""
                       " onchange=\"note('change-box')\">"
                       "<select id=s size=3 onchange=\"note('change-s-' + this.selectedIndex)\">"
                       "<option>apple<option>banana<option>cherry</select><input id=log></form>"
                       "<script>function note(text) { document.f.elements[2].value += text + '.'; }</script>"),
              nullptr);
    ById(u"box")->GetFormFieldObject()->Click();
    auto* list = dynamic_cast<SelectListField*>(ById(u"s")->GetFormFieldObject());
    ASSERT_TRUE(list && list->List());
    UserAction typed(kActionKeyPress, u'c');
    EXPECT_NE(list->List()->OnUserAction(&typed), 0);
    const std::u16string expected = u"click-box.change-box.change-s-2.";
    EXPECT_TRUE(RunUntil([&] { return ValueOf(u"log") == expected; })) << Narrow(ValueOf(u"log").c_str());
}

}  // namespace
}  // namespace velka::testing
