// What a form submission sends: the URL-encoding, the successful controls
// of a form in order (an image's click point last), the action's query and
// fragment, the submission charset, ISINDEX queries and POST bodies.

#include <memory>
#include <string>

#include "doctree/document/parser_driver.h"
#include "doctree/element/markup_element.h"
#include "doctree/services/form_field_object.h"
#include "form_page_fixture.h"
#include "forms/submission/form_submission.h"
#include "url/names/url_name.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"

namespace velka::testing {
namespace {

// AppendUrlEncoded works on bytes, not characters: the two UTF-8 bytes of "café"'s last letter
// become two escapes, %C3 and %A9. Letters, digits, "-", "." and "_" pass unchanged, while "*" and
// "~" are escaped.
TEST(UrlEncodingTest, SpacesBecomePlusAndOtherBytesEscape) {
    struct Case {
        // std::string rather than a C string, so that the case with a NUL byte keeps its length:
        // the two bytes "\0=" must give %00%3D, and a C string would end before the first.
        std::string text;
        std::string encoded;
    } cases[] = {{"a b&c", "a+b%26c"},       {"x*y~", "x%2Ay%7E"},   {"Az09-._", "Az09-._"},
                 {"caf\xC3\xA9", "caf%C3%A9"}, {std::string("\0=", 2), "%00%3D"}, {"", ""}};
    for (const Case& c : cases) {
        // The encoder writes into a string it is handed, so a fresh one per case keeps an earlier
        // result out of the comparison.
        std::string out;
        AppendUrlEncoded(out, c.text);
        EXPECT_EQ(out, c.encoded) << c.text;
    }
}

// White space at either end is dropped, not turned into a plus, so text of nothing but spaces,
// tabs and line ends gives an empty query.
TEST(IsindexQueryTest, WhiteSpaceRunsBecomeOnePlus) {
    EXPECT_EQ(IsindexQuery("  two  words "), "two+words");
    EXPECT_EQ(IsindexQuery("one"), "one");
    EXPECT_EQ(IsindexQuery(" \t\n "), "");
    // The "&" stays as it is here, where AppendUrlEncoded would write %26.
    EXPECT_EQ(IsindexQuery("a&b c"), "a&b+c");
}

// UTF-8 wins wherever it stands in the accept list, even third. Without it the first name listed
// is taken, as iso-8859-2 is from "iso-8859-2 koi8-r", so a space separates names as well as a
// comma. A list that yields nothing falls back to the document's charset. With no list, a
// windows-1252 document gives way to the server's koi8-r but a utf-8 document does not, and with
// nothing given at all the result is iso-8859-1.
TEST(SubmitCharsetTest, AcceptCharsetDocumentAndServer) {
    struct Case {
        const char16_t* accept;
        const char* document;
        const char* server;
        std::string chosen;
    } cases[] = {
        {u"iso-8859-1, utf-8", "iso-8859-1", nullptr, "utf-8"},
        {u"iso-8859-1, windows-1252, UTF-8", "iso-8859-1", nullptr, "utf-8"},
        {u"iso-8859-2 koi8-r", "utf-8", nullptr, "iso-8859-2"},
        {nullptr, "windows-1252", "koi8-r", "koi8-r"},
        {nullptr, "utf-8", "koi8-r", "utf-8"},
        {u"no-such-charset", "iso-8859-2", nullptr, "iso-8859-2"},
        {u"", nullptr, nullptr, "iso-8859-1"},
    };
    // The pointers may be null, and streaming a null char pointer is not allowed, so the failure
    // message prints "-" instead.
    for (const Case& c : cases)
        EXPECT_EQ(ChooseSubmitCharset(c.accept, c.document, c.server), c.chosen)
            << (c.document ? c.document : "-") << " " << (c.server ? c.server : "-");
}

// The document's charset against which a submission's charset is told
// apart (and then named in its content type).
TEST(SubmitCharsetTest, TheDocumentsCharsetIsTheServersForTheDefaults) {
    // The answer is a canonical lower-case name: the server's "UTF8" and the document's "UTF-8"
    // both count as "utf-8". A server name that is not known leaves the document's own charset, as
    // iso-8859-1 with "no-such" shows.
    struct Case {
        const char* document;
        const char* server;
        std::string counted;
    } cases[] = {
        {nullptr, nullptr, "iso-8859-1"},     {nullptr, "utf-8", "utf-8"},
        {"windows-1252", "UTF8", "utf-8"},     {"utf-8", "koi8-r", "utf-8"},
        {"iso-8859-1", "no-such", "iso-8859-1"}, {"UTF-8", nullptr, "utf-8"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DocumentSubmitCharset(c.document, c.server), c.counted)
            << (c.document ? c.document : "-") << " " << (c.server ? c.server : "-");
}

class FormSubmissionTest : public FormPageTest {
protected:
    // The URL that submitting the form with the submitter (an ID or null)
    // loads, resolved against the base URL, as text with its fragment.
    std::string Submit(const char16_t* form, const char16_t* submitter, const std::string& base,
                       std::string* data = nullptr, int x = 0, int y = 0) {
        // The one URL is passed to Build twice, so a test sees the same result whichever of the
        // two an action is resolved against.
        UrlHandle base_url;
        GlobalUrlManager->GetUrl(WidenedString(base).c_str(), base_url);
        // The click point matters for an image submitter; the other submissions leave it at 0, 0.
        FormSubmission submission(ById(form), submitter ? ById(submitter) : nullptr, x, y);
        UrlHandle out;
        EXPECT_EQ(submission.Build(document_->GetDocumentTree(), base_url, base_url, out), 0);
        if (data) *data = submission.Data();
        // An empty handle has no record to ask for a name. The marker makes the caller's
        // comparison fail with readable text instead.
        if (out.IsEmpty()) return "<none>";
        std::string text = Narrow(out.Record()->GetUniName(false, kUrlNameRaw));
        // The handle holds the fragment apart from its record's name, and the pointer is null when
        // there is none, so it is put back here after a "#".
        if (const char* fragment = out.GetFragmentName()) text += std::string("#") + fragment;
        return text;
    }
};

TEST_F(FormSubmissionTest, SuccessfulControlsInDocumentOrderWithTheImageLast) {
    // The markup is escaped for a data URL, where a bare "#" such as the one in the action would
    // start a fragment and cut the page short.
    document_ = Show(EscapeForDataUrl(
                         "<form id=f action='page?old=1#top'>"
                         "<input type=image name=img src=x.png id=img>"
                         "<input name=q value='a b&c'><input type=hidden name=h value='x*y~'>"
                         "<input type=checkbox name=c value=1 checked><input type=checkbox name=c value=2>"
                         "<input type=checkbox name=c checked><input type=checkbox checked value=nameless>"
                         "<input type=radio name=r value=a><input type=radio name=r value=b checked>"
                         "<select name=s multiple><option value=v0 selected>zero<option selected disabled>one"
                         "<option selected>  two  words </select>"
                         "<textarea name=t>\nline</textarea><input name=off value=x disabled>"
                         "<input type=submit name=go value=Go id=go><input type=submit name=other value=No>"
                         "<input type=reset name=rs><button name=b value=bv id=b>B</button></form>"),
                     0);
    ASSERT_NE(document_, nullptr);
    // A checked box without a value sends "on", hence c=on after c=1. Options send their value or
    // else their text with white space collapsed, so "  two  words " becomes two+words. The line
    // break right after the textarea tag is not part of its value. Left out are the unchecked
    // boxes, the nameless box, the disabled option and input, and the reset button.
    const std::string pairs = "q=a+b%26c&h=x%2Ay%7E&c=1&c=on&r=b&s=v0&s=two+words&t=line";
    // The image is the first control of the form, yet its two coordinate pairs follow the others.
    // The new query replaces the action's old=1, and the action's fragment ends up behind it.
    EXPECT_EQ(Submit(u"f", u"img", "http://example.test/dir/doc?x=1", nullptr, 10, 20),
              "http://example.test/dir/page?" + pairs + "&img.x=10&img.y=20#top");
    // Of the submit buttons just the one that was used sends its pair, so "other" is absent here.
    EXPECT_EQ(Submit(u"f", u"go", "http://example.test/dir/doc"), "http://example.test/dir/page?" + pairs + "&go=Go#top");
    // A button element sends its value attribute, bv, and not the B it shows.
    EXPECT_EQ(Submit(u"f", u"b", "http://example.test/dir/doc"), "http://example.test/dir/page?" + pairs + "&b=bv#top");
    EXPECT_EQ(Submit(u"f", nullptr, "http://example.test/dir/doc"), "http://example.test/dir/page?" + pairs + "#top");
}

TEST_F(FormSubmissionTest, TheActionsQueryIsReplacedAndAnEmptyActionIsTheDocument) {
    document_ = Show("<form id=plain action=find><input name=q value=1></form>"
                     "<form id=empty><input name=q value=2></form>"
                     "<form id=post method=post action=find?keep=1><input name=q value=3></form>"
                     "<isindex id=index>",
                     0);
    ASSERT_NE(document_, nullptr);
    EXPECT_EQ(Submit(u"plain", nullptr, "http://example.test/a/b"), "http://example.test/a/find?q=1");
    // The empty action resolves to the base itself, whose own old=1 then gives way to the form's
    // pairs.
    EXPECT_EQ(Submit(u"empty", nullptr, "http://example.test/a/b?old=1"), "http://example.test/a/b?q=2");
    std::string data;
    // With POST the pairs travel in the body, so the action keeps its query.
    EXPECT_EQ(Submit(u"post", nullptr, "http://example.test/a/b", &data), "http://example.test/a/find?keep=1");
    EXPECT_EQ(data, "q=3");
    MarkupElement* index = ById(u"index");
    ASSERT_NE(index, nullptr);
    // The text field of an ISINDEX is a control of its own that shares the element's form number;
    // it is found from there because it has no ID in the page.
    MarkupElement* field = index->NextFormControl(index->GetFormNumber(), false, false);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(field->GetFormFieldObject(), nullptr);
    ASSERT_EQ(field->GetFormFieldObject()->SetValueText(u"  two  words "), 0);
    // An ISINDEX sends the bare text with no name or "=", and it replaces the base's query as a
    // form's pairs do.
    EXPECT_EQ(Submit(u"index", nullptr, "http://example.test/search?old"), "http://example.test/search?two+words");
}

TEST_F(FormSubmissionTest, NamesAndValuesAreEncodedInTheSubmissionCharset) {
    // The page's charset decides for the first form, which has no accept-charset; the second
    // form's list overrides it.
    document_ = Show(EscapeForDataUrl("<meta charset=iso-8859-1>"
                                      "<form id=latin action=x><input name=n value='caf&eacute;'></form>"
                                      "<form id=utf accept-charset='iso-8859-1, utf-8' action=x>"
                                      "<input name='n&eacute;' value='caf&eacute;'></form>"),
                     0);
    ASSERT_NE(document_, nullptr);
    // In iso-8859-1 the accented letter is the single byte E9, so one escape.
    EXPECT_EQ(Submit(u"latin", nullptr, "http://example.test/"), "http://example.test/x?n=caf%E9");
    // In UTF-8 the same letter is two bytes, and the control's name is converted just like its
    // value.
    EXPECT_EQ(Submit(u"utf", nullptr, "http://example.test/"), "http://example.test/x?n%C3%A9=caf%C3%A9");
}

}  // namespace
}  // namespace velka::testing
