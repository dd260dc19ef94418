/*
 * Fires events at parsed or hand-built elements and compares the default actions they lead to.
 * Fire fills an ElementEvent and calls HandleEvent on the target; the walk up the tree then calls
 * back into RecordingDocument, which writes each request down as a line of text. Events dispatched
 * from there run nested on the same document, so the order of the lines shows which action caused
 * which. Taken returns the lines and empties the list, which keeps one check's steps out of the
 * next. Form objects, the input router and the WML holder are replaced by local fakes that record
 * in their own fields.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "doctree/element/element_default_actions.h"
#include "doctree/element/element_event.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/names/wml_names.h"
#include "doctree/services/document_actions.h"
#include "doctree/services/wml_holder_port.h"
#include "doctree/text/attribute_text.h"
#include "doctree/text/character_classes.h"
#include "doctree/wml/wml_context.h"
#include "fake_form_object.h"
#include "parsed_tree_fixture.h"
#include "platform/input/action_names.h"
#include "platform/input/focus_target.h"
#include "platform/input/input_router.h"
#include "platform/input/key_codes.h"
#include "platform/input/user_action.h"
#include "token_dump.h"
#include "tree_dump.h"
#include "url/records/url_handle.h"
#include "url/records/url_manager.h"
#include "url/names/url_name.h"
#include "url/records/url_record.h"

namespace velka {
namespace {

// Gives the full URL with its fragment, or "(none)" for an empty handle, which has to be caught
// before Record() is used.
std::string UrlText(const UrlHandle& url) {
    if (url.IsEmpty()) return "(none)";
    const char16_t* text = url.Record()->Name().GetUniName(kUrlNameFull, url.GetFragmentName());
    return Narrow(text, TerminatedLength(text));
}

// A null text becomes "-", which keeps a missing target or title apart from an empty one.
std::string Optional(const char16_t* text) { return text ? Narrow(text, TerminatedLength(text)) : "-"; }

// A document that writes down what the default actions ask of it; events
// it is asked to dispatch run their default actions at once.
class RecordingDocument : public DocumentActions {
public:
    int FollowLink(const UrlHandle& url, const char16_t* target, int event_type, bool first, bool second,
                   const char16_t* title) override {
        steps.push_back("follow " + std::to_string(event_type) + " " + UrlText(url) + " target " + Optional(target) +
                        " title " + Optional(title) + (first ? " first" : "") + (second ? " second" : ""));
        return follow_status;
    }
    bool MayNavigate() override { return may_navigate; }
    void DropActivePointer() override { steps.push_back("drop pointer"); }
    int GetSubmissionUrl(MarkupElement* form, MarkupElement* submitter, int, const int numbers[4],
                         UrlHandle& out) override {
        // Only the first of the four numbers is written down. Fire sets it to 12, so "at 12" means
        // the event's own numbers came through and "at 0" that they did not.
        steps.push_back("submission " + Optional(form->GetAttrText(kAttrName, 0, false, nullptr)) + " by " +
                        (submitter ? Optional(submitter->GetAttrText(kAttrName, 0, false, nullptr)) : "-") + " at " +
                        std::to_string(numbers[0]));
        // A fixed URL, so that the follow step after a submission can be recognised.
        GlobalUrlManager->GetUrl(u"http://a.org/submitted", out);
        return 0;
    }
    void ResetForm(int form_number) override { steps.push_back("reset " + std::to_string(form_number)); }
    // The step is written before the event is handled, so whatever the nested event causes comes
    // after it in the list. Modifiers and key are not passed on to the new event.
    int DispatchEvent(MarkupElement* element, int event_type, MarkupElement* related, const int numbers[4]) override {
        const char16_t* name = element->GetAttrText(kAttrName, 0, false, nullptr);
        // Elements without a NAME are written by tag name, as in "dispatch 24 to LABEL".
        steps.push_back("dispatch " + std::to_string(event_type) + " to " + Optional(name ? name : element->GetTagName()));
        ElementEvent event;
        event.type = event_type;
        event.document = this;
        event.target = element;
        event.related = related;
        for (int i = 0; i < 4; ++i) event.numbers[i] = numbers[i];
        // Any failure becomes -2 and any other answer 0, so the caller cannot see whether the
        // nested event was handled or merely passed through.
        return element->HandleEvent(event) < 0 ? -2 : 0;
    }
    WmlContext* GetWmlContext() override { return context; }
    // The context pointer alone decides this: setting or clearing it switches the document between
    // WML and plain markup.
    bool IsWmlDocument() override { return context != nullptr; }
    void GoBack() override { steps.push_back("back"); }
    void ReportError(int status) override { steps.push_back("error " + std::to_string(status)); }
    bool HasEventHandler(MarkupElement*, int, int) override { return false; }
    int GetNodeObject(MarkupElement*) override { return -1; }

    std::vector<std::string> steps;
    int follow_status = 0;
    bool may_navigate = true;
    WmlContext* context = nullptr;
};

// The focused target of the input router: takes every key it is offered.
class KeyRecorder : public FocusTarget {
public:
    // Returning 1 claims the key, and that answer comes back as the result of HandleEvent; other
    // actions are refused with 0.
    int OnUserAction(UserAction* action) override {
        if (action->Number() != kActionKeyPress) return 0;
        keys.push_back(static_cast<unsigned>(action->data()));
        return 1;
    }
    std::vector<unsigned> keys;
};

class ElementDefaultActionsTest : public ParsedTreeFixture {
protected:
    // Returns what HandleEvent returns: in these tests 1 when an action was taken, 0 when the walk
    // ended without one, and a negative status on failure.
    int Fire(MarkupElement* target, int type, int modifiers = 0, unsigned key = 0, bool prevented = false) {
        ElementEvent event;
        event.type = type;
        event.document = &document_;
        event.target = target;
        event.modifiers = modifiers;
        event.key = key;
        event.default_prevented = prevented;
        // A recognisable number that can be followed into the submission step.
        event.numbers[0] = 12;
        return target->HandleEvent(event);
    }
    // Swapping with an empty vector both returns the steps and clears them for the next check.
    std::vector<std::string> Taken() {
        std::vector<std::string> steps;
        steps.swap(document_.steps);
        return steps;
    }

    RecordingDocument document_;
};

using Steps = std::vector<std::string>;


TEST_F(ElementDefaultActionsTest, LinksAndAreas) {
    Parse(u"<base target=main><a href='http://a.org/x' title=T><img src=i.png></a>"
          u"<a href='http://a.org/y' target=side>y</a><map><area href='http://a.org/z'></map>");
    MarkupElement* image = Find(kTagImg);
    EXPECT_EQ(Fire(image, kEventClick, ElementEvent::kSecondModifier), 1);
    // The A has no TARGET of its own, so BASE's "main" is used; its TITLE is not passed on a
    // click.
    EXPECT_EQ(Taken(), Steps{"follow 7 http://a.org/x target main title - second"}) << "the click goes up to the A";
    EXPECT_EQ(Fire(image, kEventMouseOver), 1);
    EXPECT_EQ(Taken(), Steps{"follow 10 http://a.org/x target - title T"}) << "a mouseover only shows the URL";
    // The link's own TARGET wins over the one of BASE.
    EXPECT_EQ(Fire(Find(kTagA, 1), kEventClick), 1);
    EXPECT_EQ(Taken(), Steps{"follow 7 http://a.org/y target side title -"});
    EXPECT_EQ(Fire(Find(kTagArea), kEventClick), 1);
    EXPECT_EQ(Taken(), Steps{"follow 7 http://a.org/z target main title -"});
    EXPECT_EQ(Fire(image, kEventMouseUp), 0) << "other events walk up to the root";

    // The refusal comes before FollowLink, so no step is written and the event counts as not
    // handled.
    document_.may_navigate = false;
    EXPECT_EQ(Fire(image, kEventClick), 0);
    EXPECT_EQ(Taken(), Steps{}) << "the pending-navigation guard refuses";
    document_.may_navigate = true;
    // The failing status is both reported to the document and returned. It stays set for the rest
    // of the test, where no further link is followed.
    document_.follow_status = -2;
    EXPECT_EQ(Fire(image, kEventClick), -2);
    EXPECT_EQ(Taken(), (Steps{"follow 7 http://a.org/x target main title -", "error -2"}));

    // A prevented mousedown still does one thing: it drops the active pointer.
    EXPECT_EQ(Fire(image, kEventMouseDown, 0, 0, true), 0);
    EXPECT_EQ(Taken(), Steps{"drop pointer"});
    EXPECT_EQ(Fire(image, kEventClick, 0, 0, true), 0);
    EXPECT_EQ(Taken(), Steps{}) << "a prevented click has no default action";

    // The walk runs in document order, forward for true and backward for false, and counts an AREA
    // with HREF as a link. At either end it gives nullptr and does not wrap around.
    EXPECT_EQ(Find(kTagA)->NextLinkInSubtree(true, root_), Find(kTagA, 1));
    EXPECT_EQ(Find(kTagA, 1)->NextLinkInSubtree(true, root_), Find(kTagArea));
    EXPECT_EQ(Find(kTagArea)->NextLinkInSubtree(false, root_), Find(kTagA, 1));
    EXPECT_EQ(Find(kTagArea)->NextLinkInSubtree(true, root_), nullptr);
    EXPECT_EQ(Find(kTagA)->NextLinkInSubtree(false, root_), nullptr);
}

// From an area's MAP the walk goes on at the related element, the image
// that uses the map, where the image's link reacts.
TEST_F(ElementDefaultActionsTest, AnAreaEventGoesOnAtTheImageThatUsesItsMap) {
    Parse(u"<map name=m><area shape=rect coords='0,0,9,9'></map>"
          u"<a href='http://a.org/i'><img usemap='#m' src=m.png></a>");
    ElementEvent event;
    event.type = kEventMouseOver;
    event.document = &document_;
    event.target = Find(kTagArea);
    event.related = Find(kTagImg);
    // The area has no HREF, so the URL in the step can only come from the A around the image.
    EXPECT_EQ(Find(kTagArea)->HandleEvent(event), 1);
    EXPECT_EQ(Taken(), Steps{"follow 10 http://a.org/i target - title -"});
}

// An event on an area whose related element lies inside the area's own
// map (another area, an image in the map, the map itself) ends its walk at
// the root without taking the related element's action. Each walk runs in
// a child process under an alarm, so that a walk that never ends fails the
// test instead of hanging it.
TEST_F(ElementDefaultActionsTest, AnAreaEventWithARelatedElementInItsOwnMapEnds) {
    Parse(u"<map name=m><area shape=rect coords='0,0,9,9'><area href='http://a.org/other'>"
          u"<img usemap='#m' src=m.png></map>");
    MarkupElement* area = Find(kTagArea);
    struct Case {
        const char* name;
        MarkupElement* related;
    };
    // The first related element has a link of its own, so taking its action by mistake would leave
    // a follow step and a non-zero answer.
    const Case cases[] = {{"another area", Find(kTagArea, 1)}, {"an image in the map", Find(kTagImg)},
                          {"the map", Find(kTagMap)}};
    constexpr unsigned kBoundSeconds = 10;
    for (const Case& c : cases) {
        for (int type : {kEventMouseOver, kEventClick}) {
            // The child works on its own copy of document_, whose steps the parent cannot see, so
            // the child checks them itself and reports through its exit code. If the alarm fires,
            // the signal ends the child, and that does not match an exit with code 0.
            EXPECT_EXIT(
                {
                    alarm(kBoundSeconds);
                    ElementEvent event;
                    event.type = type;
                    event.document = &document_;
                    event.target = area;
                    event.related = c.related;
                    const int answer = area->HandleEvent(event);
                    std::_Exit(answer == 0 && document_.steps.empty() ? 0 : 1);
                },
                ::testing::ExitedWithCode(0), "")
                << c.name << ", event " << type;
        }
    }
}

TEST_F(ElementDefaultActionsTest, FormsSubmitAndReset) {
    // The inputs count across both forms: 0 is q, 1 the disabled go, 2 the image pic, 3 the reset
    // button and 4 the field t of form g.
    Parse(u"<form name=f><input name=q><input type=submit name=go disabled><input type=image name=pic>"
          u"<input type=reset name=r></form><form name=g><input name=t></form>");
    MarkupElement* field = Find(kTagInput);
    // The number is read from the form, so the reset step can be checked without assuming how
    // forms are numbered.
    const int number = Find(kTagForm)->GetFormNumber();

    EXPECT_EQ(Fire(field, kEventKeyPress, 0, kKeyEnter), 1);
    // The submission stands at 0 although the key event carried 12: the submit event gets numbers
    // of its own.
    EXPECT_EQ(Taken(), (Steps{"dispatch 22 to f", "submission f by - at 0", "follow 22 http://a.org/submitted target - title -"}))
        << "Enter without a default button submits the form";
    EXPECT_EQ(Fire(field, kEventKeyPress, ElementEvent::kFirstModifier, kKeyEnter), 0);
    EXPECT_EQ(Taken(), Steps{}) << "Enter with the first modifier does not submit";

    auto* object = new FakeFormObject;
    // Enter asks the field's form object which button to click; with none given, the form is
    // submitted directly, as above.
    object->default_submit = Find(kTagInput, 2);
    ASSERT_EQ(field->SetFormFieldObject(object), 0);
    // The steps are not taken here, so the exact list after the plain Enter also proves that this
    // combination left none.
    EXPECT_EQ(Fire(field, kEventKeyPress, ElementEvent::kSecondModifier, kKeyEnter), 0)
        << "a key combination reaches the field but it submits only without modifiers";
    EXPECT_EQ(Fire(field, kEventKeyPress, 0, kKeyEnter), 1);
    EXPECT_EQ(Taken(), (Steps{"dispatch 7 to pic", "dispatch 22 to f", "submission f by pic at 0",
                              "follow 22 http://a.org/submitted target - title -"}))
        << "Enter clicks the default submit button";

    EXPECT_EQ(Fire(Find(kTagInput, 1), kEventClick), 0);
    EXPECT_EQ(Taken(), Steps{}) << "a disabled submit button does nothing";
    EXPECT_EQ(Fire(Find(kTagInput, 2), kEventClick), 1);
    // A direct click carries its 12 through to the submission, unlike the click that Enter
    // dispatched.
    EXPECT_EQ(Taken(), (Steps{"dispatch 22 to f", "submission f by pic at 12",
                              "follow 22 http://a.org/submitted target - title -"}));
    EXPECT_EQ(Fire(Find(kTagInput, 3), kEventClick), 1);
    EXPECT_EQ(Taken(), (Steps{"dispatch 23 to f", "reset " + std::to_string(number)}));

    // The function also works when called directly, on a field without a form object; the second
    // form receives the submit event.
    EXPECT_EQ(SubmitFromTextField(Find(kTagInput, 4), &document_), 1);
    EXPECT_EQ(Taken().front(), "dispatch 22 to g");
    // An element from Make has no parent, hence no FORM to submit.
    MarkupElement* loose = Make(kTagInput);
    EXPECT_EQ(SubmitFromTextField(loose, &document_), 0) << "no form";
}

TEST_F(ElementDefaultActionsTest, LabelsFocusAndToggleTheirControls) {
    Parse(u"<form><label for=c>Check</label><input type=checkbox id=c name=box></form>"
          u"<label>Name <input name=n></label>");
    auto* box = new FakeFormObject;
    box->checked_kind = true;
    ASSERT_EQ(Find(kTagInput)->SetFormFieldObject(box), 0);
    auto* name = new FakeFormObject;
    ASSERT_EQ(Find(kTagInput, 1)->SetFormFieldObject(name), 0);

    // The check box is not inside this LABEL, so it can only be found through FOR and its id.
    EXPECT_EQ(Fire(Find(kTagLabel), kEventClick), 1);
    EXPECT_EQ(Taken(), (Steps{"dispatch 24 to LABEL", "dispatch 25 to LABEL"}));
    EXPECT_EQ(box->focused, 1);
    EXPECT_TRUE(box->checked) << "the check box named by FOR toggles";

    EXPECT_EQ(Fire(Find(kTagInput, 1), kEventClick), 1) << "a click on the control goes up to its label";
    EXPECT_EQ(name->focused, 1) << "the first control inside the label";
    // Drops the steps of the last click; what matters from here on is in the form objects' fields.
    Taken();
    ASSERT_EQ(Find(kTagInput)->GetFormFieldObject(), box);
    box->checked_kind = true;
    // The walk goes from the check box up through the FORM and meets no LABEL, so the box keeps
    // its state.
    EXPECT_EQ(Fire(Find(kTagInput), kEventClick), 0) << "outside its label a control does nothing more";
    EXPECT_TRUE(box->checked);
    EXPECT_EQ(name->clicked, 0) << "only check boxes and radio buttons toggle";
}

TEST_F(ElementDefaultActionsTest, KeysGoToTheInputRouter) {
    InputRouter router;
    KeyRecorder recorder;
    InputRouter* previous = GlobalInputRouter;
    // The global pointer leads to a local router only for this test. The checks in between are
    // EXPECTs, so a failed one still reaches the line that restores it.
    GlobalInputRouter = &router;
    router.SetKeyboardFocus(&recorder, 0);
    Parse(u"<p>text</p>");
    MarkupElement* paragraph = Find(kTagP);
    EXPECT_EQ(Fire(paragraph, kEventKeyPress, 0, 'a'), 1);
    EXPECT_EQ(Fire(paragraph, kEventKeyPress, 0, 'b', true), 0) << "a prevented character stays";
    EXPECT_EQ(Fire(paragraph, kEventKeyPress, 0, 0xE005, true), 1) << "a prevented special key still goes";
    // The prevented 'b' is missing, while the prevented 0xE005 is there.
    EXPECT_EQ(recorder.keys, (std::vector<unsigned>{'a', 0xE005}));
    // The recorder is destroyed before the router, which was given it as focus, so it is released
    // first.
    router.OnContextReleased(&recorder, kFocusReasonRelease);
    GlobalInputRouter = previous;
}

// A holder with one history entry before the deck.
class TaskHolder : public WmlHolderPort {
public:
    MessageDispatcher* WindowDispatcher() override { return nullptr; }
    int FrameId() override { return 1; }
    void GetCurrentUrl(UrlHandle& out) override { out = current; }
    DocumentTree* GetCurrentTree() override { return nullptr; }
    void GetPreviousUrl(UrlHandle& out) override { out = previous; }
    // Keeps the URL as text, with " picked" added when the second argument is true, so that one
    // comparison covers both.
    void SetPendingUrl(const UrlHandle& url, bool extra) override { pending = UrlText(url) + (extra ? " picked" : ""); }
    void TrimHistory() override {}
    void ShowAccessDenied() override {}
    WmlContext* GetWmlContext() override { return nullptr; }
    int CreateWmlContext() override { return -2; }

    UrlHandle current;
    UrlHandle previous;
    std::string pending;
};

TEST_F(ElementDefaultActionsTest, WmlTasksAndSelections) {
    TaskHolder holder;
    GlobalUrlManager->GetUrl(u"http://deck.org/d.wml", holder.current);
    GlobalUrlManager->GetUrl(u"http://deck.org/before.wml", holder.previous);
    WmlContext context(&holder);
    document_.context = &context;

    MarkupElement* card = Make(kWmlCard, {}, kNsWml);
    MarkupElement* go_task = Make(kWmlDo, {}, kNsWml);
    go_task->AppendTo(card);
    MarkupElement* go = Make(kWmlGo, {}, kNsWml);
    go->AppendTo(go_task);
    // The second argument is the length of the text: 8 for "next.wml", and 7 for "#picked" further
    // down.
    char16_t* href = MakeAttributeText(u"next.wml", 8, false, ReferenceMode::kLenient, false);
    ASSERT_EQ(go->SetAttr(kAttrHref, kValueText, reinterpret_cast<std::intptr_t>(href), true, kNsHtml, false), 0);
    MarkupElement* back_task = Make(kWmlAnchor, {}, kNsWml);
    back_task->AppendTo(card);
    Make(kWmlPrev, {}, kNsWml)->AppendTo(back_task);

    // The event is fired at the DO, and its URL comes from the GO inside it.
    EXPECT_EQ(Fire(go_task, kEventMouseOver), 1);
    EXPECT_EQ(Taken(), Steps{"follow 10 http://deck.org/next.wml target - title -"});
    EXPECT_FALSE(context.Flags() & WmlContext::kGoFlag) << "only a click takes the task";
    EXPECT_EQ(Fire(go_task, kEventClick), 1);
    EXPECT_EQ(Taken(), Steps{"follow 7 http://deck.org/next.wml target - title -"});
    EXPECT_TRUE(context.Flags() & WmlContext::kGoFlag);
    EXPECT_EQ(Fire(back_task, kEventClick), 1);
    EXPECT_EQ(Taken(), Steps{"back"}) << "PREV goes back without following";
    EXPECT_TRUE(context.Flags() & WmlContext::kPrevFlag);
    // A PREV has no HREF; its address is the holder's previous URL.
    EXPECT_STREQ(Optional(back_task->GetWmlHrefText(&context)).c_str(), "http://deck.org/before.wml");

    // An OPTION with an onpick task runs it when the selection changes.
    MarkupElement* select = Make(kTagSelect, {{u"name", u"s"}});
    MarkupElement* first = Make(kTagOption);
    first->AppendTo(select);
    MarkupElement* second = Make(kTagOption);
    second->AppendTo(select);
    MarkupElement* pick = Make(kWmlOnevent, {}, kNsWml);
    pick->AppendTo(second);
    MarkupElement* pick_go = Make(kWmlGo, {}, kNsWml);
    pick_go->AppendTo(pick);
    char16_t* pick_href = MakeAttributeText(u"#picked", 7, false, ReferenceMode::kLenient, false);
    ASSERT_EQ(pick_go->SetAttr(kAttrHref, kValueText, reinterpret_cast<std::intptr_t>(pick_href), true, kNsHtml, false), 0);
    // The ONEVENT is bound to the context first, because BindTask needs the bound element to tie
    // it to its OPTION.
    WmlBoundElement* bound = context.BindElement(pick);
    ASSERT_NE(bound, nullptr);
    ASSERT_EQ(context.BindTask(bound, second), 0);
    // Index 1 is the selected one, so the change event runs the task of the second OPTION.
    auto* list = new FakeFormObject(u"", {1});
    ASSERT_EQ(select->SetFormFieldObject(list), 0);
    EXPECT_EQ(Fire(select, kEventChange), 1);
    // The fragment is resolved against the current deck and handed to the holder as a pending URL,
    // not followed through the document.
    EXPECT_EQ(holder.pending, "http://deck.org/d.wml#picked picked");
    EXPECT_EQ(ProcessWmlSelectChange(nullptr, first, &document_), 1) << "an OPTION without a task";
    // This also leaves document_, which outlives the local context, without a pointer to it.
    document_.context = nullptr;
    EXPECT_EQ(ProcessWmlSelectChange(select, nullptr, &document_), 0) << "no WML context";
}

}  // namespace
}  // namespace velka
