// Stored credentials: the Basic header value, aliases, the path trees and
// how a host record files and finds its elements.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "url/auth/auth_credential.h"
#include "url/auth/auth_path_tree.h"
#include "url/auth/basic_auth_credential.h"
#include "url/cookies/cookie_path.h"
#include "url/hosts/host_record.h"
#include "url/names/url_type.h"

namespace velka {
namespace {

// Gives the header value or, when the credential refuses, the word "status" and the code, so that
// one string column in a table can hold both outcomes.
std::string BasicValue(const char* user, const char* password) {
    BasicAuthCredential credential(80, kAuthBasic, kUrlTypeHttp);
    EXPECT_EQ(credential.Set("realm", user, password), 0);
    ByteString value;
    const int status = credential.GetAuthorizationFor(value, AuthorizationInput());
    return status == 0 ? value.Text() : "status " + std::to_string(status);
}

// The unique_ptr takes over the record, so each host goes away with its test.
std::unique_ptr<HostRecord> MakeHost(const char* name) {
    HostRecord* host = nullptr;
    EXPECT_EQ(HostRecord::Create(name, host), 0);
    return std::unique_ptr<HostRecord>(host);
}

// The caller gets a raw pointer and files it with AddAuthElement; the tests do not delete it
// themselves afterwards.
BasicAuthCredential* Basic(std::uint16_t port, int url_type, const char* realm, const char* user) {
    auto* credential = new BasicAuthCredential(port, kAuthBasic, url_type);
    EXPECT_EQ(credential->Set(realm, user, "pw"), 0);
    return credential;
}

// The value is "Basic " and the Base64 form of user name, colon and password. For "alice" with an
// empty or null password the input is the 6 bytes "alice:", which gives the 8 characters YWxpY2U6
// without padding.
TEST(AuthCredentialTest, BasicValuesFromUserNameAndPassword) {
    const std::string too_long(1600, 'p');
    struct Case {
        const char* user;
        const char* password;
        std::string value;
    } cases[] = {
        {"Aladdin", "open sesame", "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ=="},
        // An empty password still sends the user name and the colon.
        {"alice", "", "Basic YWxpY2U6"},
        {"alice", nullptr, "Basic YWxpY2U6"},
        // No user name, or a pair too long for the header: nothing to send.
        {"", "secret", "status -2"},
        {"u", too_long.c_str(), "status -2"},
    };
    for (const Case& c : cases) EXPECT_EQ(BasicValue(c.user, c.password), c.value) << c.user;
    // The longest pair that still fits (Base64 of 1532 bytes is 2044
    // characters).
    const std::string password(1530, 'p');
    // One byte of user name, the colon and 1530 of password make 1532 bytes. That is 511 groups of
    // three, the last one padded, so 511 * 4 = 2044 characters follow the 6 of "Basic ".
    EXPECT_EQ(BasicValue("u", password.c_str()).size(), 6u + 2044u);
}

TEST(AuthCredentialTest, ElementsHaveRisingIdsAndAliasesForwardToTheirTarget) {
    BasicAuthCredential first(80, kAuthBasic, kUrlTypeHttp);
    BasicAuthCredential second(80, kAuthBasic, kUrlTypeHttp);
    EXPECT_GT(second.Id(), first.Id());
    ASSERT_EQ(first.Set("Docs", "ann", "pw"), 0);
    // The constructor registers the alias with its target, which is why the explicit AddAlias
    // below is refused. Being declared later, the alias is also destroyed before the credential it
    // points to.
    AuthCredentialAlias alias(&first);
    EXPECT_EQ(alias.GetTargetId(), first.Id());
    EXPECT_STREQ(alias.GetRealm(), "Docs");
    EXPECT_EQ(alias.GetType(), kAuthBasic);
    ByteString value;
    ASSERT_EQ(alias.GetAuthorizationFor(value, AuthorizationInput()), 0);
    // The alias answers with its target's own value: "ann:pw" is 6 bytes and so 8 characters of
    // Base64.
    EXPECT_STREQ(value.Text(), "Basic YW5uOnB3");
    // Registered once only.
    EXPECT_EQ(first.AddAlias(&alias), -1);
    EXPECT_EQ(first.AddAlias(nullptr), -1);
    // An alias without a target stays usable: it reports an unknown URL type and the id 0.
    AuthCredentialAlias orphan(nullptr);
    EXPECT_EQ(orphan.GetUrlType(), kAuthUnknownUrlType);
    EXPECT_EQ(orphan.GetTargetId(), 0u);
    EXPECT_EQ(orphan.GetAuthorizationFor(value, AuthorizationInput()), 0);
    // The string still held the value from the first alias, so this shows that the orphan empties
    // it while reporting success.
    EXPECT_TRUE(value.IsEmpty());
}

TEST(AuthCredentialTest, ADeletedCredentialTakesItsAliasesOutOfTheirHosts) {
    auto server = MakeHost("server.example");
    auto other = MakeHost("other.example");
    BasicAuthCredential* credential = Basic(80, kUrlTypeHttp, "x", "ann");
    ASSERT_EQ(server->AddAuthElement(credential, "/a/page"), 0);
    // One alias goes to another host and one to the credential's own host, so the removal is
    // exercised across records as well as within one.
    ASSERT_EQ(other->AddAuthElement(new AuthCredentialAlias(credential), "/b/page"), 0);
    ASSERT_EQ(server->AddAuthElement(new AuthCredentialAlias(credential), "/c/page"), 0);
    EXPECT_NE(other->FindAuthElement("x", 80, nullptr, kUrlTypeHttp, kAuthBasic), nullptr);
    // A new credential of the realm replaces the old one with its aliases.
    BasicAuthCredential* replacement = Basic(80, kUrlTypeHttp, "x", "bob");
    // Realm, port and types equal those of the first credential, so the host drops that one. The
    // old pointer must not be used after this call.
    ASSERT_EQ(server->AddAuthElement(replacement, "/a/page"), 0);
    EXPECT_EQ(other->FindAuthElement("x", 80, nullptr, kUrlTypeHttp, kAuthBasic), nullptr);
    EXPECT_EQ(server->FindAuthElement("x", 80, nullptr, kUrlTypeHttp, kAuthBasic), replacement);
}

TEST(AuthPathTreeTest, FindsTheDeepestNodeAndMakesMissingOnes) {
    std::unique_ptr<CookiePath> root(CookiePath::Create(""));
    // With true as the last argument the missing nodes are made on the way, here both "a" and "b".
    CookiePath* b = AuthPathTree::FindPath(root.get(), "a/b", true);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Name(), "b");
    // Without creation the search stops at the deepest node that exists: "c" is missing, so its
    // parent "b" is the answer. A null path gives the root.
    EXPECT_EQ(AuthPathTree::FindPath(root.get(), "a/b/c", false), b);
    EXPECT_EQ(AuthPathTree::FindPath(root.get(), nullptr, false), root.get());
    CookiePath* c = AuthPathTree::FindPath(root.get(), "a/b/c", true);
    EXPECT_EQ(c->ParentPath(), b);
    // Case makes different nodes, kept in byte order.
    CookiePath* upper = AuthPathTree::FindPath(root.get(), "Docs", true);
    CookiePath* lower = AuthPathTree::FindPath(root.get(), "docs", true);
    EXPECT_NE(upper, lower);
    std::string order;
    for (CookiePath* child = root->FirstChildPath(); child; child = child->NextSiblingPath())
        order += child->Name() + ",";
    // Byte order puts capitals first: D is 0x44, a is 0x61 and d is 0x64. The "a" comes from the
    // first call of this test.
    EXPECT_EQ(order, "Docs,a,docs,");
    AuthRealmEntry* entry = AuthPathTree::AddCredential(b, 80, "x", kAuthDigest, kUrlTypeHttp, true);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(AuthPathTree::FindCredential(b, 80, kAuthDigest, kUrlTypeHttp), entry);
    // Type 0 matches an entry of whichever type, while a named type, like the port, has to agree.
    EXPECT_EQ(AuthPathTree::FindCredential(b, 80, 0, kUrlTypeHttp), entry);
    EXPECT_EQ(AuthPathTree::FindCredential(b, 80, kAuthBasic, kUrlTypeHttp), nullptr);
    EXPECT_EQ(AuthPathTree::FindCredential(b, 81, kAuthDigest, kUrlTypeHttp), nullptr);
    // The realm "y" differs from the stored "x", yet the existing entry comes back, because port,
    // type and URL type already match.
    EXPECT_EQ(AuthPathTree::AddCredential(b, 80, "y", kAuthDigest, kUrlTypeHttp, false), entry);
}

TEST(HostAuthTest, TheRealmOfADirectoryComesFromThePathTree) {
    auto host = MakeHost("server.example");
    BasicAuthCredential* docs = Basic(80, kUrlTypeHttp, "docs", "ann");
    BasicAuthCredential* admin = Basic(80, kUrlTypeHttp, "admin", "root");
    // Only the directory counts for filing, and the query is cut off first. Otherwise the slash in
    // "?x=/y" would make "index.html?x=" look like a directory, and /docs/other.html would not
    // find this element.
    ASSERT_EQ(host->AddAuthElement(docs, "/docs/index.html?x=/y"), 0);
    ASSERT_EQ(host->AddAuthElement(admin, "/docs/admin/page;v=1"), 0);
    struct Case {
        const char* path;
        int url_type;
        std::uint16_t port;
        AuthElement* found;
    } cases[] = {
        {"/docs/other.html", kUrlTypeHttp, 80, docs},
        {"/docs/deeper/still/page", kUrlTypeHttp, 80, docs},
        {"/docs/admin/x", kUrlTypeHttp, 80, admin},
        {"/docs/admin", kUrlTypeHttp, 80, docs},
        {"/elsewhere", kUrlTypeHttp, 80, nullptr},
        {"/docs/other.html", kUrlTypeHttps, 80, nullptr},
        {"/docs/other.html", kUrlTypeHttp, 8080, nullptr},
        {"/Docs/other.html", kUrlTypeHttp, 80, nullptr},
    };
    // Rows with a path expect the nearest directory above the page. "/docs/admin" has no closing
    // slash, so "admin" is a page in /docs there and belongs to docs. The last three rows differ
    // from a match only in URL type, port or letter case.
    for (const Case& c : cases) {
        EXPECT_EQ(host->FindAuthElement(nullptr, c.port, c.path, c.url_type, kAuthNone), c.found) << c.path;
        EXPECT_EQ(host->FindAuthElement(nullptr, c.port, c.path, c.url_type, kAuthBasic), c.found) << c.path;
    }
    EXPECT_EQ(host->FindAuthElement(nullptr, 80, "/docs/x", kUrlTypeHttp, kAuthDigest), nullptr);
    // A given realm is looked up by name, so the path "/" does not stand in the way of an element
    // filed below /docs/admin.
    EXPECT_EQ(host->FindAuthElement("admin", 80, "/", kUrlTypeHttp, kAuthBasic), admin);
}

TEST(HostAuthTest, ProxyElementsAnswerForAnyRealmAndReplaceTheirLikes) {
    auto proxy = MakeHost("proxy.example");
    auto* first = new BasicAuthCredential(3128, kAuthProxyBasic, kUrlTypeHttp);
    ASSERT_EQ(first->Set("gate", "ann", "pw"), 0);
    ASSERT_EQ(proxy->AddAuthElement(first, nullptr), 0);
    // The proxy bit alone is enough to find an element of a concrete proxy type, whereas kAuthNone
    // below does not find proxy elements.
    EXPECT_EQ(proxy->FindAuthElement(nullptr, 3128, nullptr, kUrlTypeHttp, kAuthProxyBit), first);
    EXPECT_EQ(proxy->FindAuthElement(nullptr, 3128, nullptr, kUrlTypeHttp, kAuthProxyBasic), first);
    EXPECT_EQ(proxy->FindAuthElement("gate", 3128, nullptr, kUrlTypeHttp, kAuthProxyBasic), first);
    EXPECT_EQ(proxy->FindAuthElement("other", 3128, nullptr, kUrlTypeHttp, kAuthProxyBasic), nullptr);
    EXPECT_EQ(proxy->FindAuthElement(nullptr, 3128, nullptr, kUrlTypeHttp, kAuthNone), nullptr);
    auto* second = new BasicAuthCredential(3128, kAuthProxyBasic, kUrlTypeHttp);
    ASSERT_EQ(second->Set("gate", "bob", "pw"), 0);
    // Same realm, port and type as the first element, so it takes that one's place; the first
    // pointer is not used again.
    ASSERT_EQ(proxy->AddAuthElement(second, nullptr), 0);
    EXPECT_EQ(proxy->FindAuthElement(nullptr, 3128, nullptr, kUrlTypeHttp, kAuthProxyBit), second);
    // Filing an alias of a listed element adds nothing; filing an element
    // again leaves it in place.
    ASSERT_EQ(proxy->AddAuthElement(new AuthCredentialAlias(second), nullptr), 0);
    ASSERT_EQ(proxy->AddAuthElement(second, "/x"), 0);
    // The lookup gives the element itself, not the alias, and filing it again with a path has not
    // moved it out of the proxy's answers.
    EXPECT_EQ(proxy->FindAuthElement(nullptr, 3128, nullptr, kUrlTypeHttp, kAuthProxyBit), second);
}

}  // namespace
}  // namespace velka
