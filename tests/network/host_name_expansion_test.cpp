// Dotless host names: the candidate orders of the prefix and suffix lists,
// and loads of such names through the URL layer with the candidates found
// through a table of names given to the platform's resolver (no name
// server runs here).
#include <gtest/gtest.h>
#include <netdb.h>

#include <set>
#include <string>
#include <vector>

#include "core/messages/message_ids.h"
#include "network/http/host_name_expansion_load_handler.h"
#include "page_load_fixture.h"
#include "platform/network/host_lookup.h"
#include "url/hosts/host_record.h"
#include "url/loading/loading_information.h"
#include "url/loading/url_load_state.h"
#include "url/names/url_name.h"
#include "url/names/url_type.h"
#include "url/records/url_record.h"

namespace {

using namespace velka;

TEST(HostNameCandidatesTest, PrefixesAndSuffixesInTheirOrder) {
    using List = std::vector<std::string>;
    struct Case {
        const char* name;
        std::u16string prefixes;
        std::u16string suffixes;
        bool bare_first;
        List candidates;
    } cases[] = {
        {"intra", u"www", u"com", true, {"intra", "www.intra.com"}},
        {"intra", u"www", u"com", false, {"www.intra.com", "intra"}},
        {"intra", u"www;web", u"com, net", true,
         {"intra", "www.intra.com", "www.intra.net", "web.intra.com", "web.intra.net"}},
        {"intra", u"", u"com", true, {"intra", "intra.com"}},
        {"intra", u"www", u"", true, {"intra", "www.intra"}},
        {"intra", u"", u"", true, {"intra"}},
        // A separator at the end of the suffixes is an empty suffix; at the
        // end of the prefixes it adds nothing.
        {"intra", u"www", u"com;", true, {"intra", "www.intra.com", "www.intra"}},
        {"intra", u"www;", u"com", true, {"intra", "www.intra.com"}},
        {"intra", u"www;;web", u"com", true, {"intra", "www.intra.com", "intra.com", "web.intra.com"}},
        {"Intra", u"WWW", u"Com\tOrg", true, {"intra", "www.intra.com", "www.intra.org"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildHostNameCandidates(c.name, c.prefixes, c.suffixes, c.bare_first), c.candidates)
            << std::string(c.prefixes.begin(), c.prefixes.end()) << " / "
            << std::string(c.suffixes.begin(), c.suffixes.end());
}

// The names the resolver knows, all on this machine.
std::set<std::string> known_names;

int LookUpKnownNames(const char* name, const char* service, const addrinfo* hints, addrinfo** results) {
    if (!known_names.count(name)) return EAI_NONAME;
    return getaddrinfo("127.0.0.1", service, hints, results);
}

class HostNameExpansionTest : public PageLoadTest {
protected:
    void SetUp() override {
        PageLoadTest::SetUp();
        SetAddressLookupFunction(&LookUpKnownNames);
        ASSERT_TRUE(nginx_.Start()) << "nginx did not start";
        nginx_.AddFile("page.html", "<p>expanded</p>\n");
    }
    void TearDown() override {
        SetAddressLookupFunction(nullptr);
        known_names.clear();
        PageLoadTest::TearDown();
    }
    std::string UrlOn(const char* host) const {
        return std::string("http://") + host + ":" + std::to_string(nginx_.Port()) + "/page.html";
    }

    NginxServer nginx_;
};

TEST_F(HostNameExpansionTest, TheFirstCandidateThatExistsGetsAnInternalRedirection) {
    known_names = {"www.intra.com"};
    PageWindow window;
    UrlHandle url = Url(UrlOn("intra"));
    ASSERT_TRUE(LoadAndWait(url, window));
    const LoadingInformation* info = url.Record()->LoadState()->Info();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->response_code, 301);
    EXPECT_STREQ(info->reason.Text(), "Internal Host Redirection");
    // The written page links the new place.
    EXPECT_NE(Content(url).find("Redirected to <A href=\"" + UrlOn("www.intra.com") + "\">"), std::string::npos)
        << Content(url);
    UrlRecord* target = url.Record()->GetFinalRecord(true);
    ASSERT_NE(target, url.Record());
    EXPECT_STREQ(target->Name().GetHostName(), "www.intra.com");
    EXPECT_EQ(Content(UrlHandle(target, nullptr)), "<p>expanded</p>\n");
    EXPECT_EQ(window.Count(MSG_URL_MOVED), 1);
}

TEST_F(HostNameExpansionTest, ABareNameThatExistsLoadsAsItIs) {
    known_names = {"intra", "www.intra.com"};
    PageWindow window;
    UrlHandle url = Url(UrlOn("intra"));
    ASSERT_TRUE(LoadAndWait(url, window));
    EXPECT_EQ(url.Record()->GetFinalRecord(true), url.Record());
    EXPECT_EQ(url.Record()->LoadState()->Info()->response_code, 200);
    EXPECT_EQ(Content(url), "<p>expanded</p>\n");
}

TEST_F(HostNameExpansionTest, NoCandidateAtAllFails) {
    PageWindow window;
    UrlHandle url = Url(UrlOn("nowhere"));
    ASSERT_TRUE(LoadAndWait(url, window));
    EXPECT_EQ(url.Record()->GetLoadStatus(), kUrlLoadFailed);
    EXPECT_EQ(window.Last(MSG_URL_LOADING_FAILED), HostNameExpansionLoadHandler::kErrorNoCandidate);
}

}  // namespace
