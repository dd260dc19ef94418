// XML documents through the parser driver and expat: XHTML, WML and feeds
// become the element tree the HTML tree builder makes of the same content,
// entities come from the system's own declarations, and hostile documents
// end with an error report instead of a crash, a hang or a file read.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/files/folder_table.h"
#include "doctree/document/parser_driver.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/namespaces/namespace_type.h"
#include "element_fixture.h"
#include "fake_document.h"
#include "platform/host/file_system.h"
#include "tree_dump.h"
#include "url/records/content_type.h"
#include "url/records/url_handle.h"
#include "url/records/url_record.h"

namespace velka {
namespace {

class XmlFrontEndTest : public ElementFixture {
protected:
    void TearDown() override {
        ParserDriver::Release(driver_);
        url_ = UrlHandle();
        // Style-sheet instructions asked the document to load their sheets.
        document_.loads.clear();
        if (folders_made_) {
            DestroyFolderTable();
            host::SetDeviceRoot("");
        }
        ElementFixture::TearDown();
    }

    // The styles folder holds the program's entity declarations.
    void ProvideEntityDeclarations() {
        CreateFolderTable();
        folders_made_ = true;
        host::SetDeviceRoot(VELKA_SOURCE_DIR "/modules/doctree/xml");
        GetFolder(kFolderStyles)->SetPath(u"\\");
    }

    // Parses the document of that content type in slices of the size (0:
    // whole) and answers the dump of its tree.
    std::string Parse(const std::u16string& source, int content_type, std::size_t slice = 0) {
        ParserDriver::Release(driver_);
        EXPECT_EQ(ParserDriver::Create(&document_, driver_), 0);
        url_manager_->GetUrl(u"http://example.com/doc.xml", url_);
        url_.Record()->SetContentType(content_type);
        std::u16string pending;
        std::size_t offset = 0;
        for (int guard = 0; guard < 1000000; ++guard) {
            const std::size_t take = slice ? std::min(slice, source.size() - offset) : source.size() - offset;
            pending += source.substr(offset, take);
            offset += take;
            const bool more = offset < source.size();
            bool wanted = false;
            const int left = driver_->ProcessData(url_, pending.data(), static_cast<int>(pending.size()),
                                                  wanted, more, false);
            EXPECT_GE(left, 0);
            pending.erase(0, pending.size() - static_cast<std::size_t>(left));
            if (!more) break;
        }
        EXPECT_TRUE(driver_->IsFinished());
        EXPECT_EQ(url_.Record()->UsedCount(), 0);
        return DumpTree(driver_->GetRootElement());
    }
    MarkupElement* Find(int type) const { return driver_->FindElementOfType(type); }

    FakeDocument document_;
    ParserDriver* driver_ = nullptr;
    UrlHandle url_;
    bool folders_made_ = false;
};

const std::u16string kXhtmlDoctype =
    u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
    u"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">";
const std::u16string kXhtmlBody =
    u"<head><title>A page</title></head><body><h1 id=\"top\">Heading</h1><p class=\"a\">One <b>bold "
    u"<i>and</i></b> "
    u"text.</p><ul><li>first</li><li>second</li></ul><table><tbody><tr><td>cell</td></tr></tbody></table>"
    u"<form action=\"x\"><p><input type=\"text\" name=\"q\"/><br/></p></form><!-- note --></body></html>";

TEST_F(XmlFrontEndTest, DocumentsBecomeTheTreeOfTheHtmlBuilder) {
    // A feed is what the HTML builder makes of its elements, without the
    // HTML and BODY it would imply around them.
    const std::u16string feed =
        u"<rss version=\"2.0\"><channel><title>Feed</title><item><title>One</title>"
        u"<description>First &amp; best</description></item></channel></rss>";
    std::string feed_dump = ParseToDump(feed);
    ASSERT_EQ(feed_dump.rfind("html*\n  body*\n", 0), 0u);
    feed_dump.erase(0, 14);
    for (std::size_t at = 0; at < feed_dump.size(); at = feed_dump.find('\n', at) + 1) feed_dump.erase(at, 4);
    struct Case {
        const char* name;
        std::u16string xml;
        std::string expected;
    } cases[] = {
        {"XHTML 1.0",
         u"\n  <?xml version=\"1.0\" encoding=\"UTF-8\"?>" + kXhtmlDoctype +
             u"<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\">" + kXhtmlBody,
         ParseToDump(u"<html>" + kXhtmlBody)},
        {"XHTML without namespace", u"<html>" + kXhtmlBody, ParseToDump(u"<html>" + kXhtmlBody)},
        {"RSS 2.0", u"<?xml version=\"1.0\"?>" + feed, feed_dump},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t slice : {0u, 1u, 7u, 100u}) {
            SCOPED_TRACE(slice);
            EXPECT_EQ(Parse(c.xml, kContentXml, slice), c.expected);
            EXPECT_FALSE(driver_->HasXmlError());
        }
    }
}

TEST_F(XmlFrontEndTest, ElementsTakeTheirNamespaces) {
    // XHTML elements are HTML elements; unknown ones keep the namespace.
    Parse(u"<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>x</p><widget/></body></html>", kContentXml);
    ASSERT_NE(Find(kTagP), nullptr);
    EXPECT_EQ(Find(kTagP)->NamespaceIndex(), kNsHtml);
    MarkupElement* widget = Find(kElementUnknown);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(NamespaceTypeOf(widget->NamespaceIndex()), kNamespaceHtml);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(widget->GetAttr(kAttrTagName, 3, 0, 0))),
              u"widget");
    EXPECT_TRUE(driver_->GetDocumentTree()->IsXml());

    // A WML deck: its elements in the WML namespace, HTML ones in HTML's.
    EXPECT_EQ(Parse(u"<?xml version=\"1.0\"?><!DOCTYPE wml PUBLIC \"-//WAPFORUM//DTD WML 1.3//EN\" "
                    u"\"http://www.wapforum.org/DTD/wml13.dtd\"><wml><card id=\"one\" title=\"One\"><p>Hello "
                    u"<b>there</b><br/></p></card><card id=\"two\"><p>Two</p></card></wml>",
                    kContentWml),
              "wml\n  card\n    p\n      \"Hello \"\n      b\n        \"there\"\n      br\n  card\n    p\n"
              "      \"Two\"\n");
    MarkupElement* card = driver_->GetDocumentElement()->FirstChildElement();
    EXPECT_EQ(card->NamespaceIndex(), kNsWml);
    EXPECT_EQ(card->FirstChildElement()->NamespaceIndex(), kNsHtml);
    EXPECT_TRUE(driver_->GetDocumentTree()->IsWml());
    EXPECT_TRUE(driver_->GetDocumentTree()->IsMobileProfile());

    // Atom: a namespace of its own, names kept as written.
    EXPECT_EQ(Parse(u"<feed xmlns=\"http://purl.org/atom/ns#\"><title>Feed</title><entry><title>One</title>"
                    u"</entry></feed>",
                    kContentXml),
              "?feed\n  ?title\n    \"Feed\"\n  ?entry\n    ?title\n      \"One\"\n");
    EXPECT_EQ(NamespaceTypeOf(driver_->GetDocumentElement()->NamespaceIndex()), kNamespaceAtom);

    // A prefix declared on the element that carries it.
    Parse(
        u"<html><body><svg:svg xmlns:svg=\"http://www.w3.org/2000/svg\"><svg:rect/></svg:svg></body></html>",
        kContentXml);
    MarkupElement* svg = Find(kElementUnknown);
    ASSERT_NE(svg, nullptr);
    EXPECT_EQ(NamespaceTypeOf(svg->NamespaceIndex()), kNamespaceSvg);
    EXPECT_EQ(NamespaceTypeOf(svg->FirstChildElement()->NamespaceIndex()), kNamespaceSvg);
}

TEST_F(XmlFrontEndTest, CdataCommentsAndStyleSheetInstructions) {
    EXPECT_EQ(Parse(u"<?xml-stylesheet href=\"a.css\" type=\"text/css\"?>"
                    u"<?xml-stylesheet href=\"b.css\" alternate=\"yes\" title=\"B\"?><?other x?>"
                    u"<html><body><p>a<![CDATA[<b>&raw</b>]]>z<!-- said --></p></body></html>",
                    kContentXml),
              "link\nlink\nhtml\n  body\n    p\n      \"a\"\n      \"<b>&raw</b>\"\n      \"z\"\n      <!-- "
              "said -->\n");
    MarkupElement* first = driver_->GetRootElement()->FirstChildElement();
    EXPECT_EQ(std::u16string(first->GetAttrText(kAttrRel, kNsHtml, false, nullptr)), u"stylesheet");
    EXPECT_EQ(std::u16string(first->GetAttrText(kAttrType, kNsHtml, false, nullptr)), u"text/css");
    EXPECT_EQ(std::u16string(first->NextSiblingElement()->GetAttrText(kAttrRel, kNsHtml, false, nullptr)),
              u"alternate stylesheet");
    EXPECT_TRUE(Find(kTagP)->FirstChildElement()->NextSiblingElement()->IsCdata());
}

TEST_F(XmlFrontEndTest, EntitiesComeFromTheProgramsDeclarations) {
    const std::u16string body = u"<html><body><p>caf&eacute;&nbsp;&shy;&mdash;</p></body></html>";
    // Without the declarations only the two common references are kept.
    EXPECT_EQ(Parse(kXhtmlDoctype + body, kContentXml), "html\n  body\n    p\n      \"caf\\u00a0\\u00ad\"\n");
    ProvideEntityDeclarations();
    EXPECT_EQ(Parse(kXhtmlDoctype + body, kContentXml),
              "html\n  body\n    p\n      \"caf\\u00e9\\u00a0\\u00ad\\u2014\"\n");
    // A DOCTYPE without an XHTML public identifier reads nothing.
    EXPECT_EQ(Parse(u"<!DOCTYPE html SYSTEM \"other.dtd\">" + body, kContentXml),
              "html\n  body\n    p\n      \"caf\\u00a0\\u00ad\"\n");
}

TEST_F(XmlFrontEndTest, MalformedXmlEndsWithItsReport) {
    // The text read before the error stays; the report follows it with the
    // slice, the failing character marked.
    EXPECT_EQ(Parse(u"<html><body><p>one</b></p></body></html>", kContentXml),
              "html\n  body\n    p\n      \"one\"\nhtml*\n  hr\n  h2\n    \": ( 1, 20) \"\n  pre\n"
              "    \"<html><body><p>one</\"\n    span\n      \"b\"\n    \"></p></body></html>\"\n");
    EXPECT_TRUE(driver_->HasXmlError());
    // In slices: the report shows the failing slice, later ones are
    // ignored.
    EXPECT_EQ(Parse(u"<html><body><p>one</b></p><p>two</p></body></html>", kContentXml, 5),
              "html\n  body\n    p\n      \"one\"\nhtml*\n  hr\n  h2\n    \": ( 1, 20) \"\n  pre\n"
              "    span\n      \"b\"\n    \"></p\"\n");
}

// Documents built to hurt: each ends, quickly, as a finished document with
// its error report, and reads no file.
TEST_F(XmlFrontEndTest, HostileDocumentsAreRefusedCleanly) {
    const std::filesystem::path secret = std::filesystem::temp_directory_path() / "velka_xml_secret.txt";
    std::ofstream(secret) << "TOP-SECRET-CONTENT";
    const std::u16string secret_url = u"file://" + std::u16string(secret.u16string());
    // The entity-expansion bomb: levels of entities, each ten of the one
    // before, around "lol".
    auto laughs = [](int levels) {
        std::u16string source = u"<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol0 \"lol\">";
        for (int i = 1; i <= levels; ++i) {
            source += u"<!ENTITY lol" + std::u16string(1, static_cast<char16_t>(u'0' + i)) + u" \"";
            for (int k = 0; k < 10; ++k)
                source += u"&lol" + std::u16string(1, static_cast<char16_t>(u'0' + i - 1)) + u";";
            source += u"\">";
        }
        return source + u"]><lolz>&lol" + std::u16string(1, static_cast<char16_t>(u'0' + levels)) +
               u";</lolz>";
    };
    std::u16string deep;
    for (int i = 0; i < 100000; ++i) deep += u"<a>";
    for (int i = 0; i < 100000; ++i) deep += u"</a>";

    struct Case {
        const char* name;
        std::u16string source;
        bool error;
    } cases[] = {
        {"eight levels of ten entities", laughs(8), true},
        {"nine levels of ten entities", laughs(9), true},
        {"external general entity", u"<!DOCTYPE x [<!ENTITY s SYSTEM \"" + secret_url + u"\">]><x>&s;</x>",
         false},
        {"external parameter entity",
         u"<!DOCTYPE x [<!ENTITY % p SYSTEM \"" + secret_url + u"\"> %p;]><x>text</x>", false},
        {"external DTD on the network", u"<!DOCTYPE x SYSTEM \"http://127.0.0.1:9/evil.dtd\"><x>&s;</x>",
         false},
        {"100000 deep", deep, true},
        {"lone surrogate", u"<x>a\xD800z</x>", false},
        {"undeclared entity", u"<x>&nothing;</x>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = std::chrono::steady_clock::now();
        const std::string dump = Parse(c.source, kContentXml, 4096);
        SCOPED_TRACE(dump.substr(0, 300));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        // Nothing an expansion made reaches the page.
        EXPECT_EQ(dump.find("lollol"), std::string::npos);
        EXPECT_EQ(driver_->HasXmlError(), c.error);
        EXPECT_EQ(dump.find("TOP-SECRET"), std::string::npos);
        EXPECT_EQ(driver_->GetDocumentTree()->ErrorState(), 0);
        if (c.error) {
            EXPECT_NE(dump.find("h2"), std::string::npos);
        }
    }
    std::filesystem::remove(secret);
}

}  // namespace
}  // namespace velka
