// The authentication of loads as a window sees it: challenges from the
// scripted server for what real servers do not send (MD5-sess with
// auth-int, stale nonces, nextnonce, a wrong rspauth, mixed challenges,
// proxy challenges, hostile headers) and Digest from lighttpd; the window
// is asked and answers through the platform's authentication port.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "core/messages/message_ids.h"
#include "md5_hex.h"
#include "netbase/encoding/base64.h"
#include "network/auth/authentication_manager.h"
#include "network/auth/digest_port.h"
#include "page_load_fixture.h"
#include "platform/windows/core_window.h"
#include "security/setup/http_digest_makers.h"
#include "url/hosts/host_record.h"
#include "url/loading/load_options.h"
#include "url/loading/loading_information.h"
#include "url/loading/url_load_state.h"
#include "url/names/url_type.h"
#include "url/records/url_record.h"

namespace {

using namespace velka;

using velka::test::Md5Hex;

// The secure layer's makers with random bytes of 7 only, so that the client
// nonce (and so every Digest value) is known beforehand.
class FixedNonceMakers : public DigestAuthMakers {
public:
    // The wrapped makers still load the library and do the hashing, so only the randomness is
    // taken away and the digests on the wire are real ones.
    explicit FixedNonceMakers(DigestAuthMakers* real) : real_(real) {}
    bool EnsureLibrary() override { return real_->EnsureLibrary(); }
    AuthDigest* CreateMd5() override { return real_->CreateMd5(); }
    bool GetRandomBytes(unsigned char* buffer, std::size_t count) override {
        // Each request for random bytes gets the same bytes and succeeds, so a client nonce chosen
        // anew in these tests has the same text as the one before it.
        std::memset(buffer, 7, count);
        return true;
    }
    static std::string ClientNonce() {
        // Repeats what the client is expected to do with its random bytes: 32 bytes of 7 become 44
        // Base64 characters (ten groups of three bytes, then two bytes and one padding sign),
        // which fit in the 64 of the buffer with their terminator. A client nonce of another
        // length would break the values the tests compute from this one.
        unsigned char bytes[32];
        std::memset(bytes, 7, sizeof bytes);
        char text[64];
        EncodeBase64(bytes, sizeof bytes, text);
        return text;
    }

private:
    // Not owned; it must stay valid as long as this wrapper is installed.
    DigestAuthMakers* real_;
};

// The challenges are put in as whole header lines, so each must end in \r\n; without it the next
// header would run into the challenge. The length is counted from the body (13 for the default
// one), which tells the client where the answer ends on the connection.
std::string Answer401(const std::string& challenges, const std::string& body = "<p>denied</p>") {
    return "HTTP/1.1 401 Unauthorized\r\n" + challenges + "Content-Type: text/html\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// As in Answer401, an extra header line must bring its own \r\n.
std::string Answer200(const std::string& body, const std::string& extra = "") {
    return "HTTP/1.1 200 OK\r\n" + extra + "Content-Type: text/html\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// A JSON string literal of the text.
std::string Json(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        // Only the backslash is written here; the quote or backslash itself follows through the
        // last branch below. CR and LF are the only control characters turned into escapes, so a
        // text with others, such as a tab, would not give valid JSON.
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out + "\"";
}

// A table entry: the answers of a path in order.
std::string Path(const std::string& path, const std::vector<std::string>& answers) {
    std::string entry = Json(path) + ": [";
    // Each answer becomes an object with a single part, so two answers A and B of /x give "/x":
    // [{"parts": ["A"]}, {"parts": ["B"]}]. The tests rely on the order: the first entry answers
    // the first request for the path, the second the repeated one.
    for (std::size_t i = 0; i < answers.size(); ++i)
        entry += (i ? ", " : "") + std::string("{\"parts\": [") + Json(answers[i]) + "]}";
    return entry + "]";
}

// Runs loads against a scripted server. A test first calls Serve with entries made by Path, then
// starts a load and waits for its question, answers it with Supply or Cancel, and waits for the
// end. RequestsFor and Header then show what really went over the wire, which is where most of the
// checks are made.
class AuthenticationTest : public PageLoadTest {
protected:
    void SetUp() override {
        PageLoadTest::SetUp();
        RegisterHttpDigestMakers();
        // The wrapper takes the makers the global holds at this moment, so the registration has to
        // come first. From here to TearDown the global points into this fixture.
        fixed_ = std::make_unique<FixedNonceMakers>(GlobalDigestAuthMakers);
        GlobalDigestAuthMakers = fixed_.get();
    }
    void TearDown() override {
        // The global is cleared while the wrapper still exists; fixed_ is destroyed only with the
        // fixture, after TearDown, so no pointer to a dead wrapper is left for the next test.
        GlobalDigestAuthMakers = nullptr;
        UnregisterHttpDigestMakers();
        PageLoadTest::TearDown();
    }
    // Joins the entries into one JSON object and starts the server with it. The port is known only
    // once the server runs, so base_, and with it every URL of a test, can be made only after this
    // call.
    void Serve(const std::vector<std::string>& entries) {
        std::string table = "{";
        for (std::size_t i = 0; i < entries.size(); ++i) table += (i ? ", " : "") + entries[i];
        ASSERT_TRUE(server_.Start(table + "}"));
        base_ = "http://127.0.0.1:" + std::to_string(server_.Port());
    }
    // Starts the load and waits until the window was asked count times
    // (0: until the load ended).
    bool StartAndWaitAsked(const UrlHandle& url, AskingWindow& window, std::size_t count = 1) {
        // Messages of an earlier load are dropped, but the questions are not: count is compared
        // with all that the window was asked so far. The tests therefore take a new window for
        // each load.
        window.heard.clear();
        // A load that returns 0 is reported at once instead of waiting out the time limit for a
        // question.
        if (url.Record()->Load(window.Dispatcher(), UrlHandle(), LoadOptions()) == 0) return false;
        return PumpUntil([&] { return window.questions.size() >= count; }, 10000);
    }
    // Answers one question, named by the pointer the window kept in its questions. The credentials
    // have to be given before the question is finished.
    static void Supply(void* request, const char16_t* user, const char16_t* password) {
        GlobalAuthenticationPort->SupplyCredentials(user, password, request);
        GlobalAuthenticationPort->FinishAuthentication(request);
    }
    // The counterpart of Supply: a cancelled question is finished as well.
    static void Cancel(void* request) {
        GlobalAuthenticationPort->CancelAuthentication(request);
        GlobalAuthenticationPort->FinishAuthentication(request);
    }
    // The request heads the server received for the path, in order.
    std::vector<std::string> RequestsFor(const std::string& path) const {
        // The space before the path and the version after it make the match exact: /one finds
        // neither /one.png nor /a/one. A query belongs to the path here and has to be given with
        // it.
        std::vector<std::string> found;
        for (const ScriptedServer::Request& request : server_.Requests())
            if (request.raw.find(" " + path + " HTTP/1.1\r\n") != std::string::npos) found.push_back(request.raw);
        return found;
    }
    static std::string Header(const std::string& raw, const std::string& name) {
        // The line break in front ties the name to the start of a line, so Authorization is not
        // found inside Proxy-Authorization. The match is case-sensitive, and a missing header
        // gives an empty string.
        const std::size_t at = raw.find("\r\n" + name + ": ");
        if (at == std::string::npos) return {};
        // The 4 skips the \r\n before the name and the colon and space after it; for
        // Authorization, with 13 letters, the value starts 17 characters after the match.
        const std::size_t start = at + name.size() + 4;
        return raw.substr(start, raw.find("\r\n", start) - start);
    }
    static int Status(const UrlHandle& url) { return url.Record()->LoadState()->Info()->response_code; }

    // Owns the wrapper that the global makers point at during a test.
    std::unique_ptr<FixedNonceMakers> fixed_;
    ScriptedServer server_;
    std::string base_;
};

TEST_F(AuthenticationTest, Md5SessWithAuthIntIsAnsweredAndItsRspauthChecked) {
    const std::string challenge =
        "WWW-Authenticate: Digest realm=\"sess\", nonce=\"n1\", qop=\"auth-int\", algorithm=MD5-sess, "
        "opaque=\"op\"\r\n";
    const std::string cnonce = FixedNonceMakers::ClientNonce();
    // With MD5-sess the hash of user, realm and password is hashed again with the server nonce and
    // the client nonce. The script has to hold its rspauth before the client has sent anything,
    // which works only because the client nonce is fixed.
    const std::string h_a1 = Md5Hex(Md5Hex("alice:sess:pw") + ":n1:" + cnonce);
    const std::string body = "<p>sess</p>";
    // The server's proof is computed like the client's response, except that its second hash
    // starts with a bare colon where the request has the method, and that auth-int puts the hash
    // of the answer's body at its end.
    auto rspauth = [&](const std::string& path) {
        return Md5Hex(h_a1 + ":n1:00000001:" + cnonce + ":auth-int:" + Md5Hex(":" + path + ":" + Md5Hex(body)));
    };
    auto info = [&](const std::string& value) {
        return "Authentication-Info: qop=auth-int, rspauth=\"" + value + "\", cnonce=\"" + cnonce +
               "\", nc=00000001\r\n";
    };
    // Both paths get the same challenge and body. The second rspauth is computed for /elsewhere
    // while the URL is /wrong, so the path is what makes the proof wrong.
    Serve({Path("/sess", {Answer401(challenge), Answer200(body, info(rspauth("/sess")))}),
           Path("/wrong", {Answer401(challenge), Answer200(body, info(rspauth("/elsewhere")))})});
    AskingWindow window;
    UrlHandle url = Url(base_ + "/sess");
    ASSERT_TRUE(StartAndWaitAsked(url, window));
    // The question is identified by the record of the URL being loaded.
    ASSERT_EQ(window.questions[0], url.Record());
    Supply(window.questions[0], u"alice", u"pw");
    ASSERT_TRUE(WaitLoaded(url, window));
    EXPECT_EQ(Status(url), 200);
    EXPECT_EQ(Content(url), body);
    const std::vector<std::string> requests = RequestsFor("/sess");
    ASSERT_EQ(requests.size(), 2u);
    // Here the method stands in front, unlike in the rspauth above.
    const std::string h_a2 = Md5Hex("GET:/sess:" + Md5Hex(""));
    // The whole value is compared, so the order of the items and their quoting are fixed too: qop
    // is quoted, nc is not, and the algorithm is sent as MD5-SESS although the challenge wrote
    // MD5-sess.
    EXPECT_EQ(Header(requests[1], "Authorization"),
              "Digest username=\"alice\", realm=\"sess\", uri=\"/sess\", algorithm=MD5-SESS, nonce=\"n1\", cnonce=\"" +
                  cnonce + "\", opaque=\"op\", qop=\"auth-int\", nc=00000001, response=\"" +
                  Md5Hex(h_a1 + ":n1:00000001:" + cnonce + ":auth-int:" + h_a2) + "\"");

    // An rspauth made for another URL fails the load.
    AskingWindow second;
    UrlHandle wrong = Url(base_ + "/wrong");
    ASSERT_TRUE(StartAndWaitAsked(wrong, second));
    // These credentials are as good as those for /sess, and the scripted server answers 200. The
    // load fails afterwards, when the rspauth of that answer is checked.
    Supply(second.questions[0], u"alice", u"pw");
    ASSERT_TRUE(WaitLoaded(wrong, second));
    EXPECT_EQ(wrong.Record()->GetLoadStatus(), kUrlLoadFailed);
    EXPECT_EQ(second.Last(MSG_URL_LOADING_FAILED), 33047);
}

TEST_F(AuthenticationTest, StaleAndNextNoncesAreTakenWithoutAsking) {
    const std::string first = "WWW-Authenticate: Digest realm=\"r\", nonce=\"n1\", qop=\"auth\"\r\n";
    const std::string stale = "WWW-Authenticate: Digest realm=\"r\", nonce=\"n2\", qop=\"auth\", stale=true\r\n";
    // The script refuses twice: first for want of a credential, then because nonce n1 is stale.
    // The 200 that follows already names the nonce for the next request.
    Serve({Path("/stale", {Answer401(first), Answer401(stale), Answer200("<p>in</p>", "Authentication-Info: nextnonce=\"n9\"\r\n")}),
           Path("/next", {Answer200("<p>next</p>")})});
    AskingWindow window;
    UrlHandle url = Url(base_ + "/stale");
    ASSERT_TRUE(StartAndWaitAsked(url, window));
    Supply(window.questions[0], u"alice", u"pw");
    ASSERT_TRUE(WaitLoaded(url, window));
    EXPECT_EQ(Status(url), 200);
    // stale=true says that only the nonce was too old, so the name and password are used again
    // with n2 and the window is not asked a second time.
    EXPECT_EQ(window.questions.size(), 1u);
    const std::vector<std::string> requests = RequestsFor("/stale");
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_NE(Header(requests[1], "Authorization").find("nonce=\"n1\""), std::string::npos);
    EXPECT_NE(Header(requests[2], "Authorization").find("nonce=\"n2\""), std::string::npos);
    // nc counts the uses of one nonce, so it starts from 1 again with n2.
    EXPECT_NE(Header(requests[2], "Authorization").find("nc=00000001"), std::string::npos);
    // The next page of the server carries the credential from the start,
    // with the next nonce.
    AskingWindow next_window;
    UrlHandle next = Url(base_ + "/next");
    ASSERT_TRUE(LoadAndWait(next, next_window));
    EXPECT_TRUE(next_window.questions.empty());
    // The first request for /next is looked at, since the credential must be there before any
    // challenge. at() throws if the server recorded no request, which fails the test.
    const std::string value = Header(RequestsFor("/next").at(0), "Authorization");
    EXPECT_NE(value.find("nonce=\"n9\""), std::string::npos) << value;
    EXPECT_NE(value.find("nc=00000001"), std::string::npos) << value;
}

TEST_F(AuthenticationTest, AnUnknownAlgorithmGivesWayToTheNextChallenge) {
    // The Digest challenge stands first but names an algorithm that is not supported, so it must
    // be passed over and not end the load.
    Serve({Path("/mixed", {Answer401("WWW-Authenticate: Digest realm=\"x\", nonce=\"n\", algorithm=SHA-256\r\n"
                                     "WWW-Authenticate: Basic realm=\"x\"\r\n"),
                           Answer200("<p>mixed</p>")})});
    AskingWindow window;
    UrlHandle url = Url(base_ + "/mixed");
    ASSERT_TRUE(StartAndWaitAsked(url, window));
    Supply(window.questions[0], u"alice", u"pw");
    ASSERT_TRUE(WaitLoaded(url, window));
    EXPECT_EQ(Content(url), "<p>mixed</p>");
    // Basic sends the name and password, joined by a colon, in Base64; the value therefore depends
    // on both strings given to Supply.
    EXPECT_EQ(Header(RequestsFor("/mixed").at(1), "Authorization"), "Basic YWxpY2U6cHc=");
}

TEST_F(AuthenticationTest, ProxyChallengesAreAnsweredWithProxyAuthorization) {
    // The same scripted server plays the proxy: the status 407 and the Proxy-Authenticate header
    // decide how the client answers. These heads are written out because Answer401 fixes the
    // status line.
    Serve({Path("/gate", {"HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"gate\"\r\n"
                          "Content-Length: 0\r\n\r\n",
                          Answer200("<p>through</p>")}),
           Path("/norealm", {"HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic\r\n"
                             "Content-Length: 0\r\n\r\n"})});
    AskingWindow window;
    UrlHandle url = Url(base_ + "/gate");
    ASSERT_TRUE(StartAndWaitAsked(url, window));
    Supply(window.questions[0], u"alice", u"pw");
    ASSERT_TRUE(WaitLoaded(url, window));
    EXPECT_EQ(Content(url), "<p>through</p>");
    EXPECT_EQ(Header(RequestsFor("/gate").at(1), "Proxy-Authorization"), "Basic YWxpY2U6cHc=");
    // A proxy challenge without a realm cannot be answered.
    AskingWindow other;
    UrlHandle norealm = Url(base_ + "/norealm");
    // No question will come, so the test waits for the end of the load and not for the window to
    // be asked.
    ASSERT_TRUE(LoadAndWait(norealm, other));
    EXPECT_TRUE(other.questions.empty());
    EXPECT_EQ(other.Last(MSG_URL_LOADING_FAILED), 32902);
}

TEST_F(AuthenticationTest, TwoImagesOfOneRealmGoAgainAtTheFirstAnswer) {
    // Both paths send this very challenge from one host, so one answer can serve both.
    const std::string challenge = "WWW-Authenticate: Basic realm=\"pics\"\r\n";
    Serve({Path("/one.png", {Answer401(challenge), Answer200("one")}),
           Path("/two.png", {Answer401(challenge), Answer200("two")})});
    AskingWindow first;
    AskingWindow second;
    UrlHandle one = Url(base_ + "/one.png");
    UrlHandle two = Url(base_ + "/two.png");
    // Both questions must be open before either is answered; otherwise the second image could go
    // out with the credential from the start and nothing would be waiting. The count of 2 below
    // confirms it.
    ASSERT_TRUE(StartAndWaitAsked(one, first));
    ASSERT_TRUE(StartAndWaitAsked(two, second));
    EXPECT_EQ(GlobalAuthenticationManager->WaitCount(), 2);
    // Only the first question gets credentials. The second load must go on by itself, and its
    // repeated request must carry the same value.
    Supply(first.questions[0], u"alice", u"pw");
    ASSERT_TRUE(WaitLoaded(one, first));
    ASSERT_TRUE(WaitLoaded(two, second));
    EXPECT_EQ(Content(two), "two");
    EXPECT_EQ(Header(RequestsFor("/two.png").at(1), "Authorization"), "Basic YWxpY2U6cHc=");
    EXPECT_EQ(GlobalAuthenticationManager->WaitCount(), 0);
    // The question of the second image was answered by the first.
    GlobalAuthenticationPort->FinishAuthentication(second.questions[0]);
}

TEST_F(AuthenticationTest, ACancelledQuestionShowsTheBodyOfTheChallenge) {
    Serve({Path("/closed", {Answer401("WWW-Authenticate: Basic realm=\"c\"\r\n", "<p>members only</p>")}),
           Path("/empty", {"HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"c\"\r\n"
                           "Content-Length: 0\r\n\r\n"})});
    AskingWindow window;
    UrlHandle url = Url(base_ + "/closed");
    ASSERT_TRUE(StartAndWaitAsked(url, window));
    // Cancelling does not abort the load: the 401 answer that was held back for the question is
    // delivered as the page.
    Cancel(window.questions[0]);
    ASSERT_TRUE(WaitLoaded(url, window));
    // The status stays 401, yet the load counts as loaded and not as failed.
    EXPECT_EQ(url.Record()->GetLoadStatus(), kUrlLoaded);
    EXPECT_EQ(Status(url), 401);
    EXPECT_EQ(Content(url), "<p>members only</p>");
    // The question interrupts the load after the header has arrived, but the window must hear of
    // the header only once.
    EXPECT_EQ(window.Count(MSG_URL_HEADER_LOADED), 1);
    // Without a body the load fails.
    AskingWindow other;
    UrlHandle empty = Url(base_ + "/empty");
    ASSERT_TRUE(StartAndWaitAsked(empty, other));
    Cancel(other.questions[0]);
    ASSERT_TRUE(WaitLoaded(empty, other));
    EXPECT_EQ(other.Last(MSG_URL_LOADING_FAILED), 33366);
}

TEST_F(AuthenticationTest, AQuestionNamesItsRealmAndSuggestsAUserName) {
    // Both paths lie in the same folder of the host, so the credential accepted for /named is also
    // sent with the first request for /staff.
    Serve({Path("/named", {Answer401("WWW-Authenticate: Basic realm=\"Members\"\r\n"), Answer200("<p>in</p>")}),
           Path("/staff", {Answer401("WWW-Authenticate: Digest realm=\"Staff\", nonce=\"n\"\r\n")})});
    // The request carried the user name of the URL, which is suggested
    // again, %-decoded as UTF-8.
    AskingWindow window;
    // Written out because the user name stands before the host, where base_ has no place for it.
    // The two bytes %C3%B6 are one character in UTF-8, so the suggested name has five letters.
    UrlHandle named = Url("http://car%C3%B6l@127.0.0.1:" + std::to_string(server_.Port()) + "/named");
    ASSERT_TRUE(StartAndWaitAsked(named, window));
    ASSERT_EQ(window.asked.size(), 1u);
    const AuthRequestInfo& first = window.asked[0];
    EXPECT_EQ(first.kind, AuthRequestInfo::Kind::kServerAgain);
    EXPECT_EQ(first.host_name, "127.0.0.1");
    EXPECT_EQ(first.port, server_.Port());
    EXPECT_EQ(first.realm, "Members");
    EXPECT_EQ(first.user_name, u"car\u00f6l");
    EXPECT_EQ(first.description, "Basic Authentication: Clear text");
    // Basic reports level 0 and the Digest question below level 1, in step with their
    // descriptions.
    EXPECT_EQ(first.protection_level, 0);
    Supply(window.questions[0], u"alice", u"pw");
    ASSERT_TRUE(WaitLoaded(named, window));
    EXPECT_EQ(Status(named), 200);
    // The name given last for the host is suggested for another realm; the
    // request carried the credential kept for its folder, so the server
    // asks again.
    AskingWindow other;
    UrlHandle staff = Url(base_ + "/staff");
    ASSERT_TRUE(StartAndWaitAsked(staff, other));
    ASSERT_EQ(other.asked.size(), 1u);
    const AuthRequestInfo& next = other.asked[0];
    EXPECT_EQ(next.kind, AuthRequestInfo::Kind::kServerAgain);
    EXPECT_EQ(next.realm, "Staff");
    // The name comes from the Supply for /named, so the two loads must stay in this order.
    EXPECT_EQ(next.user_name, u"alice");
    EXPECT_EQ(next.description, "Digest Authentication : Password not passed directly");
    EXPECT_EQ(next.protection_level, 1);
    // The script has no second answer for /staff; cancelling lets the load end without another
    // request.
    Cancel(other.questions[0]);
    ASSERT_TRUE(WaitLoaded(staff, other));
}

TEST_F(AuthenticationTest, ADigestDomainThatDoesNotCoverTheUrlFails) {
    // The challenge limits itself to /a/ and /b/, and /c/page lies under neither.
    Serve({Path("/c/page", {Answer401("WWW-Authenticate: Digest realm=\"d\", nonce=\"n\", domain=\"/a/ /b/\"\r\n")})});
    AskingWindow window;
    UrlHandle url = Url(base_ + "/c/page");
    ASSERT_TRUE(StartAndWaitAsked(url, window));
    Supply(window.questions[0], u"alice", u"pw");
    ASSERT_TRUE(WaitLoaded(url, window));
    EXPECT_EQ(window.Last(MSG_URL_LOADING_FAILED), 32907);
    // The question is asked all the same, but after the answer no second request goes out: the
    // credential is not sent to a URL outside its domain.
    EXPECT_EQ(RequestsFor("/c/page").size(), 1u);
}

TEST_F(AuthenticationTest, HostileChallengesEndInBoundedTime) {
    std::string many;
    // A thousand header lines with two challenges each: an unknown scheme, and a Basic without a
    // realm. At 44 bytes a line this makes 44,000 bytes, none of which can be answered.
    for (int i = 0; i < 1000; ++i) many += "WWW-Authenticate: Newauth realm=\"x\", Basic\r\n";
    std::string one = "WWW-Authenticate: ";
    // Here 1500 challenges of 15 bytes share one line, 22,500 bytes in all; the Digest line after
    // it has a very long nonce and an unsupported algorithm.
    for (int i = 0; i < 1500; ++i) one += "Foo realm=\"x\", ";
    one += "\r\nWWW-Authenticate: Digest realm=\"x\", nonce=\"" + std::string(30000, 'n') +
           "\", algorithm=SHA-512\r\n";
    // A megabyte parameter breaks the limit of a header block.
    const std::string huge = "WWW-Authenticate: Basic realm=\"" + std::string(1 << 20, 'r') + "\"\r\n";
    Serve({Path("/many", {Answer401(many)}), Path("/long", {Answer401(one)}), Path("/huge", {Answer401(huge)})});
    // The first two paths get through the header limit and fail for want of a usable challenge;
    // the third fails by its size and so with another error.
    struct Case {
        const char* path;
        int error;
    } cases[] = {{"/many", 32901}, {"/long", 32901}, {"/huge", 33050}};
    for (const Case& c : cases) {
        AskingWindow window;
        UrlHandle url = Url(base_ + c.path);
        // The time covers the whole load, from its start to its end, and the steady clock is not
        // moved by changes of the system time.
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(LoadAndWait(url, window)) << c.path;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << c.path;
        EXPECT_TRUE(window.questions.empty()) << c.path;
        EXPECT_EQ(window.Last(MSG_URL_LOADING_FAILED), c.error) << c.path;
    }
}

// Here a real server makes the nonces and checks the responses, so the registered makers stay as
// they are and the client nonces are random.
class LighttpdDigestTest : public PageLoadTest {
protected:
    void SetUp() override {
        PageLoadTest::SetUp();
        RegisterHttpDigestMakers();
        // When this fails, GoogleTest skips the body of the test but still runs TearDown.
        ASSERT_TRUE(lighttpd_.Start()) << "lighttpd did not start";
        lighttpd_.AddFile("private/page.html", "<p>digest page</p>\n");
        lighttpd_.AddFile("private/other.html", "<p>other page</p>\n");
        base_ = "http://127.0.0.1:" + std::to_string(lighttpd_.Port());
    }
    void TearDown() override {
        UnregisterHttpDigestMakers();
        PageLoadTest::TearDown();
    }

    LighttpdServer lighttpd_;
    std::string base_;
};

TEST_F(LighttpdDigestTest, APageBehindDigestAsksUntilThePasswordFits) {
    AskingWindow window;
    UrlHandle url = Url(base_ + "/private/page.html");
    ASSERT_EQ(url.Record()->Load(window.Dispatcher(), UrlHandle(), LoadOptions()), 1);
    // The first request carries no credential, so the first question comes from the bare
    // challenge.
    ASSERT_TRUE(PumpUntil([&] { return window.questions.size() == 1; }, 10000));
    GlobalAuthenticationPort->SupplyCredentials(u"alice", u"looking-glass", window.questions[0]);
    GlobalAuthenticationPort->FinishAuthentication(window.questions[0]);
    // A wrong password asks again.
    ASSERT_TRUE(PumpUntil([&] { return window.questions.size() == 2; }, 10000));
    // The second question is a new entry and is answered under its own index; the first one was
    // already finished.
    GlobalAuthenticationPort->SupplyCredentials(u"alice", u"wonderland", window.questions[1]);
    GlobalAuthenticationPort->FinishAuthentication(window.questions[1]);
    ASSERT_TRUE(WaitLoaded(url, window));
    EXPECT_EQ(url.Record()->LoadState()->Info()->response_code, 200);
    EXPECT_EQ(Content(url), "<p>digest page</p>\n");
    // Another page of the realm goes with the credential from the start.
    AskingWindow other;
    UrlHandle second = Url(base_ + "/private/other.html");
    ASSERT_TRUE(LoadAndWait(second, other));
    // The accepted credential must have been kept, and the refused one must not come back in its
    // place.
    EXPECT_TRUE(other.questions.empty());
    EXPECT_EQ(Content(second), "<p>other page</p>\n");
}

}  // namespace
