#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "url/hosts/host_record.h"
#include "url_test_support.h"
#include "url/names/url_type.h"

namespace velka {
namespace {

using testing::UrlManagerTest;
using testing::Utf8;

class UrlNameTest : public UrlManagerTest {
protected:
    // A name set straight from a normalised text; it lives until the next
    // call or the end of the test.
    const UrlName& Named(const char* text) {
        name_.emplace();
        EXPECT_EQ(name_->Set(text), 0) << text;
        return *name_;
    }
    // Host records go with the manager, so the name goes first.
    void TearDown() override {
        name_.reset();
        UrlManagerTest::TearDown();
    }
    std::optional<UrlName> name_;
};

TEST_F(UrlNameTest, PrintsUserAndPasswordByMode) {
    const UrlName& name = Named("http://user:secret@h.test:8080/p?q");
    EXPECT_STREQ(name.GetName(kUrlNameFull), "http://user:secret@h.test:8080/p?q");
    EXPECT_STREQ(name.GetName(kUrlNameMaskedPassword), "http://user:*****@h.test:8080/p?q");
    EXPECT_STREQ(name.GetName(kUrlNameWithoutPassword), "http://user@h.test:8080/p?q");
    EXPECT_STREQ(name.GetName(kUrlNameWithoutUser), "http://h.test:8080/p?q");
    EXPECT_STREQ(name.GetName(kUrlNameStoreKey), "http://user:secret@h.test:8080/p?q");
    EXPECT_EQ(Utf8(name.GetUniName(kUrlNameFull)), "http://user:secret@h.test:8080/p?q");
    EXPECT_EQ(Utf8(name.GetUniName(kUrlNameMaskedPassword)), "http://user:*****@h.test:8080/p?q");
    EXPECT_EQ(Utf8(name.GetUniName(kUrlNameUnescaped)), "http://user:*****@h.test:8080/p?q");
    EXPECT_STREQ(name.GetUsername(), "user");
    EXPECT_STREQ(name.GetPassword(), "secret");
    EXPECT_STREQ(name.GetPath(), "/p?q");

    const UrlName& password_only = Named("http://:pw@h.test/");
    EXPECT_STREQ(password_only.GetName(kUrlNameFull), "http://:pw@h.test/");
    EXPECT_EQ(password_only.GetUsername(), nullptr);
    EXPECT_STREQ(password_only.GetPassword(), "pw");
}

TEST_F(UrlNameTest, SchemeAndHostAreStoredInLowerCaseThePathKeepsItsCase) {
    const UrlName& name = Named("HTTP://WWW.Test.Org/Some/Path");
    EXPECT_EQ(name.GetType(), kUrlTypeHttp);
    EXPECT_STREQ(name.GetHostName(), "www.test.org");
    EXPECT_STREQ(name.GetName(kUrlNameFull), "http://www.test.org/Some/Path");
}

TEST_F(UrlNameTest, SchemeAliasesInternalPagesAndPorts) {
    const UrlName& nntp = Named("nntp://news.test/group");
    EXPECT_EQ(nntp.GetStoredType(), kUrlTypeNews);
    EXPECT_EQ(nntp.GetType(), kUrlTypeNntp);
    EXPECT_STREQ(nntp.GetName(kUrlNameFull), "nntp://news.test/group");
    EXPECT_EQ(nntp.GetPort(), 119);

    EXPECT_STREQ(Named("velka:blank").GetName(kUrlNameFull), "about:blank");
    EXPECT_STREQ(Named("about:blank").GetName(kUrlNameFull), "about:blank");
    EXPECT_STREQ(Named("velka:about").GetName(kUrlNameFull), "velka:about");

    EXPECT_EQ(Named("news:group").GetPort(), 2009);
    EXPECT_EQ(Named("http://h.test/").GetPort(), 80);
    EXPECT_EQ(Named("https://h.test/").GetPort(), 443);
    EXPECT_EQ(Named("data:,x").GetPort(), 0);
    const UrlName& explicit_port = Named("http://h.test:80/");
    EXPECT_STREQ(explicit_port.GetName(kUrlNameFull), "http://h.test:80/");
    EXPECT_EQ(explicit_port.GetWrittenPort(), 80);
}

TEST_F(UrlNameTest, MailtoJavascriptAndUnknownSchemesKeepTheirText) {
    const UrlName& mailto = Named("mailto://someone@h.test");
    EXPECT_STREQ(mailto.GetPath(), "someone@h.test");
    EXPECT_EQ(mailto.GetHostRecord(), nullptr);
    EXPECT_STREQ(mailto.GetName(kUrlNameFull), "mailto:someone@h.test");
    EXPECT_STREQ(Named("javascript:alert(1)").GetPath(), "alert(1)");
    const UrlName& unknown = Named("ftp://Files.test/x");
    EXPECT_EQ(unknown.GetType(), kUrlTypeUnknown);
    EXPECT_STREQ(unknown.GetName(kUrlNameFull), "ftp://Files.test/x");
    EXPECT_STREQ(unknown.GetName(kUrlNameStoreKey), "ftp://Files.test/x");
    EXPECT_STREQ(unknown.GetName(kUrlNameFull, "top"), "ftp://Files.test/x#top");
    EXPECT_EQ(Utf8(unknown.GetUniName(kUrlNameFull)), "ftp://Files.test/x");
    // A type without host in its text that must have one prints with "://".
    EXPECT_STREQ(Named("file:/etc/hosts").GetName(kUrlNameFull), "file:///etc/hosts");
}

TEST_F(UrlNameTest, DisplayFormDecodesEscapesDataUrlsStayAsTheyAre) {
    EXPECT_EQ(Utf8(Named("http://h.test/caf%C3%A9/%7Euser?q=%41").GetUniName(kUrlNameFull)),
              "http://h.test/caf\u00e9/~user?q=%41");
    EXPECT_EQ(Utf8(name_->GetUniName(kUrlNameRaw)), "http://h.test/caf%C3%A9/%7Euser?q=%41");
    EXPECT_STREQ(name_->GetName(kUrlNameUnescaped), "http://h.test/caf\xC3\xA9/~user?q=A");
    EXPECT_EQ(Utf8(Named("data:,a%20b").GetUniName(kUrlNameFull)), "data:,a%20b");
    EXPECT_STREQ(name_->GetName(kUrlNameUnescaped), "data:,a%20b");
}

TEST_F(UrlNameTest, FileNamesAndExtensionsComeFromTheLastPathSegment) {
    struct Case {
        const char* url;
        const char* file_name;
        const char* extension;
    } cases[] = {
        {"http://h.test/a/b.tar.gz?x", "b.tar.gz", "gz"},
        {"http://h.test/a.b/c", "c", nullptr},
        {"http://h.test/dir/", nullptr, nullptr},
        {"http://h.test/my%20file.txt;type=a", "my file.txt", "txt"},
        {"http://h.test/x.", "x.", nullptr},
        {"javascript:a.b", nullptr, nullptr},
        {"data:text/plain,x.txt", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const UrlName& name = Named(c.url);
        UniText file_name = name.GetUniFileName();
        UniText extension = name.GetUniFileExtension();
        EXPECT_EQ(Utf8(file_name.Text()), c.file_name ? c.file_name : "(null)") << c.url;
        EXPECT_EQ(Utf8(extension.Text()), c.extension ? c.extension : "(null)") << c.url;
    }
}

TEST_F(UrlNameTest, RepeatedRequestsShareTheBufferUntilAnotherNameIsPrinted) {
    UrlName other;
    ASSERT_EQ(other.Set("http://other.test/"), 0);
    const char* first = Named("http://h.test/").GetName(kUrlNameFull);
    EXPECT_EQ(name_->GetName(kUrlNameFull), first);
    EXPECT_STREQ(other.GetName(kUrlNameFull), "http://other.test/");
    EXPECT_STREQ(name_->GetName(kUrlNameFull), "http://h.test/");
    // A text longer than everything so far still fits.
    std::string long_text = "http://h.test/" + std::string(5000, 'x');
    UrlName long_name;
    ASSERT_EQ(long_name.Set(long_text.c_str()), 0);
    EXPECT_EQ(long_name.GetName(kUrlNameFull), long_text);
}

TEST_F(UrlNameTest, HostsAreSharedRecordsCountedByTheirNames) {
    UrlName first;
    UrlName second;
    ASSERT_EQ(first.Set("http://Shared.test/a"), 0);
    ASSERT_EQ(second.Set("https://shared.TEST:444/b"), 0);
    ASSERT_NE(first.GetHostRecord(), nullptr);
    EXPECT_EQ(first.GetHostRecord(), second.GetHostRecord());
    EXPECT_EQ(first.GetHostRecord()->ReferenceCount(), 2);
    EXPECT_EQ(manager_->Hosts().FindOrCreate("SHARED.test", false), first.GetHostRecord());
}

TEST_F(UrlNameTest, InternationalHostsAreStoredInAsciiAndShownDecoded) {
    UrlHandle url = Get("http://B\xC3\xBC" "cher.Example/p");
    ASSERT_FALSE(url.IsEmpty());
    EXPECT_STREQ(url.Record()->Name().GetHostName(), "xn--bcher-kva.example");
    EXPECT_EQ(Text(url), "http://xn--bcher-kva.example/p");
    EXPECT_EQ(Utf8(url.Record()->Name().GetUniName(kUrlNameFull)), "http://b\xC3\xBC" "cher.example/p");
    EXPECT_EQ(Get("http://xn--bcher-kva.example/p"), url);
    EXPECT_STREQ(url.Record()->Name().GetHostRecord()->GetRaceName(), "bq--abrpyy3imvza.example");
    EXPECT_STREQ(Get("http://plain.example/").Record()->Name().GetHostRecord()->GetRaceName(), "");
    EXPECT_EQ(Get("http://b%C3%BCcher.example/p"), url);
    // A label that does not encode back to itself is shown as it is written.
    UrlHandle odd = Get("http://xn--abc-.example/");
    EXPECT_EQ(Utf8(odd.Record()->Name().GetUniName(kUrlNameFull)), "http://xn--abc-.example/");
    EXPECT_TRUE(Get("http://a\xEE\x80\x80" "b.example/").IsEmpty());
}

}  // namespace
}  // namespace velka

namespace velka {
namespace {

using testing::UrlManagerTest;

TEST_F(UrlManagerTest, HostRecordsCountPointersAndKeepConfirmedUserNames) {
    HostRecord* host = manager_->Hosts().FindOrCreate("Host.TEST", true);
    ASSERT_NE(host, nullptr);
    EXPECT_STREQ(host->GetName(), "host.test");
    EXPECT_EQ(manager_->Hosts().FindOrCreate("host.test", false), host);
    {
        HostRecordPointer first;
        HostRecordPointer second;
        first.Set(host);
        second.Set(host);
        EXPECT_EQ(host->ReferenceCount(), 2);
        first.Reset();
        second.Reset();
    }
    EXPECT_EQ(host->ReferenceCount(), 0);
    EXPECT_EQ(manager_->Hosts().FindOrCreate("host.test", false), host);
    std::uint16_t port = 1;
    EXPECT_EQ(manager_->Hosts().FindOrCreateWithPort("host.test:8080", port, false), host);
    EXPECT_EQ(port, 8080);
    EXPECT_EQ(manager_->Hosts().FindOrCreateWithPort("host.test", port, false), host);
    EXPECT_EQ(port, 0);
    EXPECT_EQ(host->IsUserNameConfirmed("anna"), 0);
    EXPECT_EQ(host->IsUserNameConfirmed(nullptr), 1);
    ASSERT_EQ(host->AddConfirmedUserName("anna"), 0);
    ASSERT_EQ(host->AddConfirmedUserName("anna"), 0);
    ASSERT_EQ(host->AddConfirmedUserName(nullptr), 0);
    EXPECT_EQ(host->IsUserNameConfirmed("anna"), 1);
    EXPECT_EQ(host->IsUserNameConfirmed(""), 1);
    EXPECT_EQ(host->IsWapHost(), 0);
    EXPECT_EQ(manager_->Hosts().FindOrCreate("wap.host.test", true)->IsWapHost(), 1);
}

}  // namespace
}  // namespace velka
