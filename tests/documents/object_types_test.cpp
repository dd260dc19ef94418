// How embedded objects are shown: the viewers table decides from the
// server's MIME type or the URL's extension (DecideEmbedAction), and an
// OBJECT is shown as a frame, an image, plug-in content or itself by its
// type text and its data's load (ResolveObjectType, which the style side
// asks through its registered resolver).

#include <string>

#include "core/prefs/preference_store.h"
#include "doctree/document/parser_driver.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "documents/document/embed_action.h"
#include "documents/document/object_types.h"
#include "style/stack/object_content.h"
#include "url/viewers/viewer.h"
#include "url/viewers/viewer_list.h"
#include "viewed_page_fixture.h"

namespace velka::testing {
namespace {

class ObjectTypesTest : public ViewedPageTest {
protected:
    void TearDown() override {
        ASSERT_EQ(GlobalPreferenceStore->WriteIntegerPref(kPrefTrustServerTypes, 1), 0);
        ViewedPageTest::TearDown();
    }
    static UrlHandle Url(const char* text) {
        UrlHandle url;
        GlobalUrlManager->GetUrlFrom8Bit(text, url);
        EXPECT_FALSE(url.IsEmpty()) << text;
        return url;
    }
};

TEST_F(ObjectTypesTest, TheServerTypeOrTheExtensionNamesTheViewer) {
    struct Case {
        const char* url;
        const char16_t* server_type;
        bool trusted;
        bool ignore_trust;
        int action;
        const char16_t* mime_type;
    };
    const Case cases[] = {
        // A specific server type decides, trusted or not.
        {"http://h.test/a.png", u"image/gif", false, false, Viewer::kActionShown, u"image/gif"},
        // text/plain decides only when the user trusts the server's types.
        {"http://h.test/a.png", u"text/plain", true, false, Viewer::kActionShown, u"text/plain"},
        {"http://h.test/a.png", u"TEXT/PLAIN", false, false, Viewer::kActionShown, u"image/png"},
        {"http://h.test/a.png", u"text/plain", true, true, Viewer::kActionShown, u"image/png"},
        // No server type: the extension, looked up by its first three letters.
        {"http://h.test/photo.jpeg?size=2", u"", true, false, Viewer::kActionShown, u"image/jpeg"},
        // Neither a specific type nor an extension: nothing decides.
        {"http://h.test/blob", u"application/octet-stream", false, false, ViewerList::kNoAction,
         u"application/octet-stream"},
        {"http://h.test/dir.v2/blob", u"", true, false, ViewerList::kNoAction, u""},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(GlobalPreferenceStore->WriteIntegerPref(kPrefTrustServerTypes, c.trusted ? 1 : 0), 0);
        std::u16string mime_type = c.server_type;
        const char16_t* handler = u"unset";
        int action = -1;
        const std::string label = std::string(c.url) + " " + Narrow(c.server_type);
        ASSERT_EQ(DecideEmbedAction(Url(c.url), handler, mime_type, false, action, c.ignore_trust), 0) << label;
        EXPECT_EQ(action, c.action) << label;
        EXPECT_EQ(mime_type, c.mime_type) << label;
        EXPECT_EQ(handler, nullptr) << label << ": a shown type has no handler";
    }
}

TEST_F(ObjectTypesTest, AnObjectIsShownByItsTypeAndData) {
    // Laid out without the decision, the page loads none of the data.
    UnregisterObjectTypes();
    TopLevelDocument* document = Show(
        "<object id=image data='http://o.test/x' type='image/png'></object>"
        "<object id=page data='http://o.test/x' type='text/html'></object>"
        "<object id=text data='http://o.test/notes.txt' codetype='text/plain'></object>"
        "<object id=param data='http://o.test/y'><param name=type value='image/gif'></object>"
        "<object id=unknown data='http://o.test/z' type='application/x-never-heard-of'></object>"
        "<object id=no_data type='image/png'></object>"
        "<object id=untyped data='http://o.test/w'></object>",
        0);
    ASSERT_NE(document, nullptr);
    struct Case {
        const char16_t* id;
        int answer;
        int shown_type;
    };
    const Case cases[] = {
        {u"image", 3, kTagImg},         {u"page", 3, kTagIframe},    {u"text", 3, kTagIframe},
        {u"param", 3, kTagImg},         {u"unknown", 3, kTagObject}, {u"no_data", 3, kTagObject},
        // Without a type, data not loaded yet leaves it open.
        {u"untyped", 2, kTagObject},
    };
    for (const Case& c : cases) {
        MarkupElement* object = document->GetParserDriver()->FindElementById(c.id);
        ASSERT_NE(object, nullptr) << Narrow(c.id);
        const auto* data =
            reinterpret_cast<const UrlHandle*>(object->GetAttr(kAttrData, kValueUrl, 0, object->NamespaceIndex()));
        int shown_type = -1;
        EXPECT_EQ(ResolveObjectType(object, data, shown_type, false), c.answer) << Narrow(c.id);
        EXPECT_EQ(shown_type, c.shown_type) << Narrow(c.id);
    }
    // The style side asks the documents' decision.
    RegisterObjectTypes();
    ASSERT_NE(GetObjectTypeResolver(), nullptr);
    int shown_type = -1;
    MarkupElement* image = document->GetParserDriver()->FindElementById(u"image");
    const auto* data = reinterpret_cast<const UrlHandle*>(image->GetAttr(kAttrData, kValueUrl, 0, image->NamespaceIndex()));
    EXPECT_EQ(GetObjectTypeResolver()->ResolveObjectType(image, data, shown_type, true), 3);
    EXPECT_EQ(shown_type, kTagImg);
    UnregisterObjectTypes();
    EXPECT_EQ(GetObjectTypeResolver(), nullptr);
}

}  // namespace
}  // namespace velka::testing
