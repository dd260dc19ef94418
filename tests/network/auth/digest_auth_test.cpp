// Digest credentials and the checks of Authentication-Info: the example of
// RFC 2617 section 3.5, qop choices, nonce counts, stale and next nonces,
// MD5-sess and auth-int, computed apart with libcrypto's MD5.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "md5_hex.h"
#include "netbase/headers/header_parameter_list.h"
#include "network/auth/digest_auth_credential.h"
#include "network/auth/digest_check.h"
#include "security/setup/http_digest_makers.h"
#include "url/upload/upload_string_element.h"

namespace velka {
namespace {

using test::Md5Hex;

// The items of an Authorization value.
std::map<std::string, std::string> Items(const std::string& value) {
    // Takes a value apart with the parser that also reads challenges. The first item is skipped
    // because it is the scheme word Digest; an item without a value is stored as empty text, and
    // if a name came twice the last one would win.
    HeaderParameterList list;
    EXPECT_EQ(list.Parse(value.c_str(), 0x49), 0);
    std::map<std::string, std::string> items;
    for (HeaderParameter* item = list.First() ? list.First()->Next() : nullptr; item; item = item->Next())
        items[item->Name()] = item->Value() ? item->Value() : "";
    return items;
}

// Works on credentials without a server or a load. Credential makes one from the text of a
// challenge, Value has it write an Authorization value, and check_ takes down what was sent so
// that an Authentication-Info can be verified against it.
class DigestAuthTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterHttpDigestMakers(); }
    void TearDown() override { UnregisterHttpDigestMakers(); }

    // A credential of Mufasa with the challenge's parameters.
    std::unique_ptr<DigestAuthCredential> Credential(const std::string& challenge, int type = kAuthDigest) {
        auto credential = std::make_unique<DigestAuthCredential>(type, 0, 80);
        HeaderParameterList parsed;
        EXPECT_EQ(parsed.Parse(challenge.c_str(), 0x49), 0);
        init_status_ = credential->Init(parsed, "testrealm@host.com", "Mufasa", "Circle Of Life");
        return credential;
    }
    std::string Value(DigestAuthCredential& credential, int method = 0, const char* uri = "/dir/index.html",
                      const char* body = nullptr) {
        AuthorizationInput input;
        // The methods are numbers: the expected hashes show 0 as GET, 1 as POST and 4 as PUT.
        input.method = method;
        input.request_uri = uri;
        input.body_text = body;
        // The call fills check_ with what it used, which a later Verify needs. A second call in
        // the same test uses the same object.
        input.server_use = &check_;
        ByteString value;
        EXPECT_EQ(credential.GetAuthorizationFor(value, input), 0);
        return value.Text() ? value.Text() : "";
    }
    static HeaderParameterList* Parsed(const std::string& text) {
        // The caller owns the list; the tests put it into a unique_ptr.
        auto* list = new HeaderParameterList();
        EXPECT_EQ(list->Parse(text.c_str(), 0x9), 0);
        return list;
    }

    int init_status_ = 0;
    DigestCheck check_;
};

const char kRfcChallenge[] =
    "Digest realm=\"testrealm@host.com\", qop=\"auth,auth-int\", "
    "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", opaque=\"5ccc069c403ebaf9f0171e9517f40e41\"";
const char kHA1[] = "939e7578ed9e3c518a452acee763bce9";

TEST_F(DigestAuthTest, TheExampleOfRfc2617YieldsItsResponse) {
    auto md5 = std::unique_ptr<AuthDigest>(GlobalDigestAuthMakers->CreateMd5());
    ASSERT_NE(md5, nullptr);
    char h_a1[AuthDigest::kHexRoom];
    char h_a2[AuthDigest::kHexRoom];
    char response[AuthDigest::kHexRoom];
    // The pieces are hashed with colons between them. One MD5 object serves all three digests, so
    // each call has to start afresh.
    DigestOfPieces(*md5, {"Mufasa", "testrealm@host.com", "Circle Of Life"}, h_a1);
    DigestOfPieces(*md5, {"GET", "/dir/index.html"}, h_a2);
    // The order is fixed by the RFC: H(A1), nonce, count, client nonce, qop, H(A2).
    DigestOfPieces(*md5, {h_a1, "dcd98b7102dd2f0e8b11d0f600bfb0c093", "00000001", "0a4f113b", "auth", h_a2},
                   response);
    EXPECT_STREQ(h_a1, kHA1);
    EXPECT_STREQ(response, "6629fae49393a05397450978507c4ef1");
    // The credential made from the example's challenge gives the same
    // H(A1).
    auto credential = Credential(kRfcChallenge);
    ASSERT_EQ(init_status_, 0);
    EXPECT_STREQ(credential->HA1(), kHA1);
}

TEST_F(DigestAuthTest, AValueCarriesEveryPieceAndTheRightResponse) {
    // auth-int wins when both are offered.
    auto credential = Credential(kRfcChallenge);
    const std::string value = Value(*credential, 4, "/upload", "the body");
    // Compares the start of the value only, up to the client nonce, which is random here; rfind
    // with position 0 looks nowhere else.
    ASSERT_EQ(value.rfind("Digest username=\"Mufasa\", realm=\"testrealm@host.com\", uri=\"/upload\", "
                          "algorithm=MD5, nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", cnonce=\"", 0), 0u)
        << value;
    auto items = Items(value);
    EXPECT_EQ(items["qop"], "auth-int");
    EXPECT_EQ(items["nc"], "00000001");
    EXPECT_EQ(items["opaque"], "5ccc069c403ebaf9f0171e9517f40e41");
    // 32 random bytes in Base64 give 44 characters.
    EXPECT_EQ(items["cnonce"].size(), 44u);
    // auth-int adds the hash of the body to method and path, so H(A2) can be right only if the
    // body given to Value was hashed.
    const std::string h_a2 = Md5Hex("PUT:/upload:" + Md5Hex("the body"));
    EXPECT_EQ(items["response"], Md5Hex(std::string(kHA1) + ":dcd98b7102dd2f0e8b11d0f600bfb0c093:00000001:" +
                                        items["cnonce"] + ":auth-int:" + h_a2));
    // The next value of the nonce counts on.
    EXPECT_EQ(Items(Value(*credential))["nc"], "00000002");
}

TEST_F(DigestAuthTest, AuthIntHashesAnUploadBodyAsItIsSentAndRewindsIt) {
    // A body of several blocks, with header lines of its own that go into
    // the request's header block and are not hashed.
    std::string body(200000, '\0');
    // The letters repeat every 26 bytes, which fits no block size that is a power of two, so a
    // block left out or hashed twice changes the digest.
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 26);
    UploadStringElement upload;
    // The element only borrows the text, so body must outlive it.
    upload.SetData(body.data(), static_cast<std::uint32_t>(body.size()), UploadDataMode::kBorrow, "text/plain",
                   nullptr, TransferEncodingCode::kNone);
    ASSERT_EQ(upload.PrepareUpload(UploadMode::kHttp), 0);
    auto credential = Credential(kRfcChallenge);
    AuthorizationInput input;
    input.method = 1;
    input.request_uri = "/form";
    input.body_upload = &upload;
    ByteString value;
    ASSERT_EQ(credential->GetAuthorizationFor(value, input), 0);
    auto items = Items(value.Text());
    EXPECT_EQ(items["qop"], "auth-int");
    const std::string h_a2 = Md5Hex("POST:/form:" + Md5Hex(body));
    EXPECT_EQ(items["response"], Md5Hex(std::string(kHA1) + ":dcd98b7102dd2f0e8b11d0f600bfb0c093:00000001:" +
                                        items["cnonce"] + ":auth-int:" + h_a2));
    // Rewound: the element writes its header lines and whole body again.
    std::string again(upload.GetHeadersLength() + body.size() + 1, '\0');
    // The room is one byte larger than headers and body together, so that an extra byte written by
    // the element would show in the comparison below.
    bool done = false;
    std::size_t at = 0;
    while (!done) at += upload.WriteSome(again.data() + at, static_cast<std::uint32_t>(again.size() - at), done);
    EXPECT_EQ(again.substr(upload.GetHeadersLength(), at - upload.GetHeadersLength()), body);
}

TEST_F(DigestAuthTest, WithoutQopTheValueHasNoClientNonceNorCount) {
    auto credential = Credential("Digest realm=\"r\", nonce=\"n1\"");
    const std::string value = Value(*credential);
    // Nothing random is left in such a value, so it can be compared as a whole. The response then
    // hashes only H(A1), nonce and H(A2).
    EXPECT_EQ(value, "Digest username=\"Mufasa\", realm=\"testrealm@host.com\", uri=\"/dir/index.html\", "
                     "algorithm=MD5, nonce=\"n1\", response=\"" +
                         Md5Hex(std::string(kHA1) + ":n1:" + Md5Hex("GET:/dir/index.html")) + "\"");
}

TEST_F(DigestAuthTest, UnknownAlgorithmsAreRefused) {
    // MD5-sess-x shows that the whole name is compared and not just its beginning.
    for (const char* algorithm : {"SHA-256", "MD5-sess-x", "token"}) {
        auto credential = Credential(std::string("Digest realm=\"r\", nonce=\"n\", algorithm=") + algorithm);
        EXPECT_EQ(init_status_, -1) << algorithm;
        EXPECT_EQ(credential->State(), DigestAuthCredential::kUnusable);
    }
    // The result tells the two algorithms apart, 1 for MD5 and 2 for MD5-sess, and the case of the
    // letters does not matter.
    EXPECT_EQ(IsSupportedDigestAlgorithm("md5"), 1);
    EXPECT_EQ(IsSupportedDigestAlgorithm("Md5-Sess"), 2);
    EXPECT_EQ(IsSupportedDigestAlgorithm(""), 0);
}

TEST_F(DigestAuthTest, StaleAndNextNoncesRenewWhatDependsOnThem) {
    // MD5: a stale challenge keeps H(A1) and counts from 1 again.
    auto md5 = Credential("Digest realm=\"r\", nonce=\"n1\", qop=\"auth\"");
    (void)Value(*md5);
    (void)Value(*md5);
    // Two values were made before, so a count that went on would show 3. This challenge has no qop
    // of its own; the auth expected below is the one kept from the first challenge.
    std::unique_ptr<HeaderParameterList> stale(Parsed("Digest realm=\"r\", nonce=\"n2\", stale=TRUE"));
    ASSERT_EQ(md5->ParseChallenge(*stale), 0);
    EXPECT_STREQ(md5->HA1(), kHA1);
    auto items = Items(Value(*md5));
    EXPECT_EQ(items["nonce"], "n2");
    EXPECT_EQ(items["nc"], "00000001");
    EXPECT_EQ(items["qop"], "auth");
    // MD5-sess: H(A1) follows the nonce and the client nonce.
    auto sess = Credential("Digest realm=\"r\", nonce=\"n1\", qop=\"auth\", algorithm=MD5-sess");
    const std::string first = Value(*sess);
    const std::string first_cnonce = Items(first)["cnonce"];
    // H(A1) is read after the value was made and checked with the client nonce found in it, since
    // that nonce goes into the hash.
    EXPECT_EQ(sess->HA1(), Md5Hex(std::string(kHA1) + ":n1:" + first_cnonce));
    ASSERT_EQ(sess->ParseChallenge(*stale), 0);
    items = Items(Value(*sess));
    // A new server nonce brings a new client nonce, so H(A1) must be computed again from kHA1 and
    // not from the former session value.
    EXPECT_NE(items["cnonce"], first_cnonce);
    EXPECT_EQ(sess->HA1(), Md5Hex(std::string(kHA1) + ":n2:" + items["cnonce"]));
    EXPECT_EQ(items["algorithm"], "MD5-SESS");
    // nextnonce in Authentication-Info.
    std::unique_ptr<HeaderParameterList> info(Parsed("nextnonce=\"n3\""));
    // The new nonce arrives here without a challenge, but has the same effect: the count starts
    // from 1 and H(A1) is renewed.
    ASSERT_EQ(sess->ProcessAuthenticationInfo(*info), 0);
    items = Items(Value(*sess));
    EXPECT_EQ(items["nonce"], "n3");
    EXPECT_EQ(items["nc"], "00000001");
    EXPECT_EQ(sess->HA1(), Md5Hex(std::string(kHA1) + ":n3:" + items["cnonce"]));
}

TEST_F(DigestAuthTest, AuthenticationInfoIsCheckedItemByItem) {
    auto credential = Credential("Digest realm=\"r\", nonce=\"n1\", qop=\"auth\"");
    // Exactly one value is made, so check_ expects the count 00000001 and this client nonce.
    const auto items = Items(Value(*credential));
    const std::string rspauth = Md5Hex(std::string(kHA1) + ":n1:00000001:" + items.at("cnonce") + ":auth:" +
                                       Md5Hex(":/dir/index.html"));
    // The same digest in capital letters must pass too, as hex digits mean the same in either
    // case.
    std::string upper = rspauth;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Items that are present must agree with what was sent. The changed rspauth drops its first
    // digit and gets a 0 at the end, so its length stays right and only its content is wrong. A
    // header with nextnonce alone holds nothing to compare and passes.
    struct Case {
        std::string header;
        DigestCheck::Result result;
    } cases[] = {
        {"qop=auth, rspauth=\"" + rspauth + "\", cnonce=\"" + items.at("cnonce") + "\", nc=00000001",
         DigestCheck::Result::kVerified},
        {"qop=auth, rspauth=\"" + upper + "\", nc=00000001", DigestCheck::Result::kVerified},
        {"qop=auth, nc=00000002", DigestCheck::Result::kFailed},
        {"qop=auth, rspauth=\"" + rspauth.substr(1) + "0\"", DigestCheck::Result::kFailed},
        {"qop=auth, cnonce=\"other\"", DigestCheck::Result::kFailed},
        {"qop=auth-conf", DigestCheck::Result::kFailed},
        {"nc=00000001", DigestCheck::Result::kFailed},
        {"nc=", DigestCheck::Result::kFailed},
        {"nextnonce=\"n2\"", DigestCheck::Result::kVerified},
    };
    for (const Case& c : cases) {
        std::unique_ptr<HeaderParameterList> header(Parsed(c.header));
        // The same check_ is used for all cases, so verifying must leave it unchanged, also after
        // a failure.
        EXPECT_EQ(check_.Verify(*header, true), c.result) << c.header;
    }
}

TEST_F(DigestAuthTest, AuthIntChecksWaitForTheBody) {
    auto credential = Credential("Digest realm=\"r\", nonce=\"n1\", qop=\"auth-int\"");
    const auto items = Items(Value(*credential));
    // The hash of the body is started after the value was made and before the first piece arrives.
    ASSERT_TRUE(check_.StartBody());
    const std::string body = "<p>the answer</p>";
    const std::string rspauth = Md5Hex(std::string(kHA1) + ":n1:00000001:" + items.at("cnonce") + ":auth-int:" +
                                       Md5Hex(":/dir/index.html:" + Md5Hex(body)));
    std::unique_ptr<HeaderParameterList> header(Parsed("qop=auth-int, rspauth=" + rspauth));
    // With false the body is not yet complete, so the rspauth cannot be decided and the answer is
    // to wait, neither passed nor failed.
    EXPECT_EQ(check_.Verify(*header, false), DigestCheck::Result::kNeedsBody);
    // The body comes in two pieces, 3 bytes and the rest, as it may from a connection; the digest
    // must not depend on where it is cut.
    check_.UpdateBody(body.data(), 3);
    check_.UpdateBody(body.data() + 3, body.size() - 3);
    EXPECT_EQ(check_.Verify(*header, true), DigestCheck::Result::kVerified);
}

TEST_F(DigestAuthTest, AProxyCredentialAnswersATunnelWithHostAndPort) {
    auto credential = Credential("Digest realm=\"r\", nonce=\"n1\"", kAuthProxyDigest);
    AuthorizationInput input;
    // For a tunnel the method and path set here are not used: the proxy sees CONNECT with host and
    // port, so the digest is made over bank.example:443 and /secret does not appear in the uri
    // item.
    input.method = 0;
    input.tunnel = true;
    input.request_uri = "/secret";
    input.origin_host = "bank.example";
    input.origin_port = 443;
    // A proxy credential notes what it sent in proxy_use, where the server credentials of the
    // other tests use server_use.
    input.proxy_use = &check_;
    ByteString value;
    ASSERT_EQ(credential->GetAuthorizationFor(value, input), 0);
    auto items = Items(value.Text());
    EXPECT_EQ(items["uri"], "bank.example:443");
    EXPECT_EQ(items["response"], Md5Hex(std::string(kHA1) + ":n1:" + Md5Hex("CONNECT:bank.example:443")));
    // The check keeps the uri that was really hashed, which a later rspauth of the proxy has to
    // match.
    EXPECT_STREQ(check_.uri.Text(), "bank.example:443");
}

}  // namespace
}  // namespace velka
