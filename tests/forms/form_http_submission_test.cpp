// Forms submitted to a real HTTP server (tests/network/scripted_http_server.py
// on a free port of 127.0.0.1, recording each request): the bytes of GET
// queries, URL-encoded POST bodies and multipart bodies with real files,
// and the fields of WML GO tasks.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/element_event.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/wml_names.h"
#include "doctree/namespaces/namespace_type.h"
#include "doctree/wml/wml_context.h"
#include "documents/holder/document_holder.h"
#include "form_page_fixture.h"
#include "forms/fields/select_list_field.h"
#include "http_servers.h"
#include "platform/host/message_box.h"
#include "security/keygen/key_generation.h"
#include "security/setup/ssl_library.h"
#include "security/store/password_protection.h"
#include "security/store/security_store.h"

namespace velka::testing {
namespace {

class FormHttpSubmissionTest : public FormHttpPageTest {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can take a listening
    // server for granted.
    void SetUp() override {
        FormHttpPageTest::SetUp();
        // The table is JSON that maps each path to its list of answers; both paths give the same
        // one, as the tests look at requests and not at replies.
        const std::string table =
            std::string("{\"/get\": [") + kThanksAnswer + "], \"/post\": [" + kThanksAnswer + "]}";
        ASSERT_TRUE(server_.Start(table)) << "the scripted server did not start";
    }

    // Binary mode keeps CR LF and zero bytes as given. The stream is a temporary, so the file is
    // written and closed before its URL is returned and a form can read it.
    std::string PutFile(const std::string& name, const std::string& content) {
        std::ofstream(root_ + "/" + name, std::ios::binary) << content;
        return "file://localhost/" + name;
    }
    // Shows a deck of one card whose DO holds the GO task (its attributes
    // and its children as given, "SERVER" standing for the server's
    // address), sets the variable name to "Jo Ann", runs the DO as the user
    // runs it and answers the request the server received.
    std::string RunGo(std::string attributes, const std::string& fields) {
        const std::string base = "http://127.0.0.1:" + std::to_string(server_.Port());
        // Each pass searches from the beginning again; the loop ends because the address put in
        // does not contain the word it replaces.
        for (std::size_t at; (at = attributes.find("SERVER")) != std::string::npos;) attributes.replace(at, 6, base);
        // One test sends several tasks to the same server, so a new request is recognised by the
        // count growing past this number.
        const std::size_t before = server_.Requests().size();
        Write("deck.wml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<wml><card id=\"c\"><do type=\"accept\"><go " + attributes +
                              ">" + fields + "</go></do><p>deck</p></card></wml>\n");
        document_ = ShowFile("deck.wml", 0);
        EXPECT_NE(document_, nullptr);
        WmlContext* context = window_->Holder()->GetWmlContext();
        // This function returns a value, so the ASSERT macros, which return nothing, cannot be
        // used; each EXPECT that guards a pointer is backed by a plain test.
        if (!document_ || !context) return "no deck";
        EXPECT_NE(context->SetVariable(u"name", u"Jo Ann"), nullptr);
        for (TreeNode* node = document_->GetDocumentTree()->GetRootElement(); node; node = node->Next()) {
            auto* element = static_cast<MarkupElement*>(node);
            // The type is compared with kWmlDo only for elements of the WML namespace. The loop
            // stops at the first DO, the single one the deck has.
            if (element->GetNamespaceType() != kNamespaceWml || element->Type() != kWmlDo) continue;
            WmlBoundElement* bound = context->FindBoundElement(element);
            EXPECT_NE(bound, nullptr);
            if (bound) {
                EXPECT_EQ(context->PerformTask(bound, kWmlNoEvent), 0);
            }
            break;
        }
        // The request goes out while the event loop runs, so the loop is driven until the server
        // has recorded it or the time is up.
        EXPECT_TRUE(RunUntil([&] { return server_.Requests().size() > before; }, 15000)) << "no request came";
        const auto requests = server_.Requests();
        return requests.size() > before ? requests.back().raw : std::string();
    }
};

TEST_F(FormHttpSubmissionTest, GetSendsTheTypedValuesAsTheQuery) {
    ASSERT_NE(
        ShowForm("<form action='SERVER/get?old=1'><input id=q name=q value=x>"
                 "<input type=checkbox name=c checked><input type=submit id=go name=go value=Send></form>"),
        nullptr);
    // Replaces the x from the markup, so the query shows that the current value is sent and not
    // the VALUE attribute.
    Set(u"q", u"hello world & more");
    const std::string raw = ClickAndReceive();
    // The form's query takes the place of old=1 in the action. A blank becomes "+" and the
    // ampersand %26, the check box without VALUE sends "on", and the clicked button adds its own
    // pair.
    EXPECT_EQ(raw.substr(0, raw.find("\r\n")), "GET /get?q=hello+world+%26+more&c=on&go=Send HTTP/1.1");
}

TEST_F(FormHttpSubmissionTest, PostSendsAUrlEncodedBody) {
    ASSERT_NE(ShowForm("<form method=post action='SERVER/post'><input id=q name=q>"
                       "<textarea id=t name=t></textarea><input type=submit id=go></form>"),
              nullptr);
    Set(u"q", u"caf\u00e9");
    Set(u"t", u"two\r\nlines");
    const std::string raw = ClickAndReceive();
    EXPECT_EQ(raw.substr(0, raw.find("\r\n")), "POST /post HTTP/1.1");
    EXPECT_NE(RequestHead(raw).find("Content-Type: application/x-www-form-urlencoded\r\n"), std::string::npos)
        << RequestHead(raw);
    // The e with its accent is the single byte %E9 here, whereas the WML deck below sends it as
    // the UTF-8 pair %C3%A9. The submit button has no name and so adds no pair.
    EXPECT_EQ(RequestBody(raw), "q=caf%E9&t=two%0D%0Alines");
}

TEST_F(FormHttpSubmissionTest, MultipartSendsFieldsAndRealFiles) {
    const std::string one = PutFile("one.txt", "first file\r\nwith two lines");
    // The length is given because the content begins with a zero byte, at which a plain C string
    // would end.
    const std::string two = PutFile("two.bin", std::string("\x00\xff\x01", 3));
    ASSERT_NE(ShowForm("<form method=post enctype=multipart/form-data action='SERVER/post'>"
                       "<input id=q name=q value='a b'><input type=file id=f name=f>"
                       "<input type=file id=g name=g><input type=file id=none name=none>"
                       "<input type=submit id=go></form>"),
              nullptr);
    Set(u"f", WidenedString(one).c_str());
    // A file field takes several URLs separated by commas; the two files of g are what calls for
    // the nested multipart/mixed part checked below.
    Set(u"g", WidenedString(one + "," + two).c_str());
    const std::string raw = ClickAndReceive();
    const std::string head = RequestHead(raw);
    const std::string body = RequestBody(raw);
    const std::size_t type = head.find("Content-Type: multipart/form-data; boundary=");
    ASSERT_NE(type, std::string::npos) << head;
    // 44 is the length of the header text searched for above, so the boundary is what lies between
    // it and the end of that line.
    const std::string boundary = head.substr(type + 44, head.find("\r\n", type) - type - 44);
    EXPECT_EQ(body.find("--" + boundary + "\r\n"), 0u);
    EXPECT_NE(body.find("Content-Disposition: form-data; name=\"q\"\r\n\r\na b\r\n"), std::string::npos)
        << body;
    EXPECT_NE(body.find("filename=\"one.txt\""), std::string::npos) << body;
    // The delimiter must follow the content after one CR LF, which shows that nothing was added to
    // the file or cut from it.
    EXPECT_NE(body.find("first file\r\nwith two lines\r\n--"), std::string::npos);
    EXPECT_NE(body.find("Content-Type: multipart/mixed"), std::string::npos);
    EXPECT_NE(body.find(std::string("\x00\xff\x01", 3)), std::string::npos);
    // A file field left empty is still sent, with an empty file name.
    EXPECT_NE(body.find("name=\"none\"; filename=\"\""), std::string::npos) << body;
    // The two hyphens after the boundary mark the end of the whole body.
    EXPECT_NE(body.find("--" + boundary + "--"), std::string::npos);
}

TEST_F(FormHttpSubmissionTest, AFileThatCannotBeReadStopsTheSubmission) {
    // A missing file, and a folder (this test may run as root, whom file
    // permissions do not stop): the user is told which, nothing is sent.
    std::filesystem::create_directory(root_ + "/folder.txt");
    std::vector<std::string> boxes;
    // The answerer stands in for the user: it notes the text and gives the default answer, so no
    // box waits for a click. It holds a reference to boxes, which is why it is removed at the end
    // of the test.
    host::SetMessageBoxAnswerer([&boxes](const host::MessageBoxRequest& request) {
        boxes.push_back(Narrow(request.text.c_str()));
        return host::DefaultMessageBoxAnswer(request.style);
    });
    ASSERT_NE(
        ShowForm(
            "<form method=post enctype=multipart/form-data action='SERVER/post'>"
            "<input id=q name=q value=kept><input type=file id=f name=f><input type=submit id=go></form>"),
        nullptr);
    static constexpr int kNoNumbers[4] = {};
    for (const char16_t* file : {u"file://localhost/missing.txt", u"file://localhost/folder.txt"}) {
        boxes.clear();
        Set(u"f", file);
        // The click itself reports the failure through its status; the message box may come later,
        // so the event loop is run until it has been seen.
        EXPECT_EQ(document_->HandleEvent(kEventClick, ById(u"go"), nullptr, kNoNumbers, 0),
                  kStatusCannotRead);
        EXPECT_TRUE(RunUntil([&boxes] { return !boxes.empty(); })) << Narrow(file);
        EXPECT_TRUE(RunUntilPagesDone());
        ASSERT_EQ(boxes.size(), 1u) << Narrow(file);
        EXPECT_EQ(boxes[0], Narrow(file) + "\r\n\r\nThe file could not be read.");
        // The page and its other values survive the failed submission, so the user can choose
        // another file and try again.
        EXPECT_EQ(ValueOf(u"q"), u"kept");
    }
    host::SetMessageBoxAnswerer(nullptr);
    // Checked once after both files: neither attempt reached the server.
    EXPECT_TRUE(server_.Requests().empty());
}

// A WML GO is sent like a form: its POSTFIELDs, variables substituted, in
// the deck's charset (here UTF-8), as the body of a POST or
// added to the query of its HREF by GET; a GO that posts no field posts
// the query of its HREF.
TEST_F(FormHttpSubmissionTest, AWmlGoSendsItsPostfields) {
    // The third field has a value but no name and is missing from each expected result. The &amp;
    // is XML for a plain ampersand, which is then encoded as %26.
    const char* fields = "<postfield name=\"who\" value=\"$(name)\"/><postfield name=\"q\" value=\"a b&amp;c\"/>"
                         "<postfield value=\"nameless\"/>";
    // With fields to post, the query of HREF stays in the request line, as kept=1 does; without
    // any, only=query moves from the address to the body. In the last case one character comes as
    // a reference and one as UTF-8 bytes, and both are sent as UTF-8.
    struct Case {
        const char* attributes;
        const char* fields;
        const char* line;
        const char* body;
    } cases[] = {
        {"method=\"post\" href=\"SERVER/post?kept=1\"", fields, "POST /post?kept=1 HTTP/1.1", "who=Jo+Ann&q=a+b%26c"},
        {"href=\"SERVER/get?x=1\"", fields, "GET /get?x=1&who=Jo+Ann&q=a+b%26c HTTP/1.1", ""},
        {"method=\"POST\" href=\"SERVER/post?only=query\"", "", "POST /post HTTP/1.1", "only=query"},
        {"method=\"post\" href=\"SERVER/post\"", "<postfield name=\"q\" value=\"caf&#233; \u20ac\"/>",
         "POST /post HTTP/1.1", "q=caf%C3%A9+%E2%82%AC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        const std::string raw = RunGo(c.attributes, c.fields);
        EXPECT_EQ(raw.substr(0, raw.find("\r\n")), c.line);
        EXPECT_EQ(RequestBody(raw), c.body);
        // The GET case has an empty body, so no content type is asked of it.
        if (*c.body) {
            EXPECT_NE(RequestHead(raw).find("Content-Type: application/x-www-form-urlencoded\r\n"), std::string::npos)
                << RequestHead(raw);
        }
    }
}

// Forms with KEYGEN and the secure layer's key generation: a store in the
// test's device root whose password the test gives.
class KeygenSubmissionTest : public FormHttpSubmissionTest {
protected:
    // The prompt is in place before the store is set up, so a password asked for at that point is
    // answered without a user.
    void SetUp() override {
        FormHttpSubmissionTest::SetUp();
        SetPasswordPrompt([](int, SslByteVector& password) {
            password.Assign("secret1");
            return true;
        });
        ASSERT_TRUE(EnsureSecurityStore());
        RegisterKeyGeneration();
    }
    // Key generation is unregistered before the store is released, and the base class, set up
    // first, is taken down last.
    void TearDown() override {
        UnregisterKeyGeneration();
        SetPasswordPrompt(nullptr);
        ReleaseSecurityStore();
        ShutdownSslLibrary();
        FormHttpSubmissionTest::TearDown();
    }

    // Runs a shell command: its output, "FAILED" and the output when it
    // did not succeed.
    static std::string Run(const std::string& command) {
        std::string output;
        // The parentheses make the redirection cover the whole pipeline, so messages on the error
        // stream are captured as well. The status pclose gives is that of the pipeline's last
        // command.
        FILE* pipe = popen(("(" + command + ") 2>&1").c_str(), "r");
        if (!pipe) return "FAILED";
        char chunk[4096];
        while (std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, n);
        return pclose(pipe) == 0 ? output : "FAILED: " + output;
    }
};

// The value of the pair of the name in URL-encoded data, decoded.
std::string PairValue(const std::string& data, const std::string& name) {
    const std::size_t start = data.find(name + "=");
    if (start == std::string::npos) return {};
    std::string value;
    for (std::size_t i = start + name.size() + 1; i < data.size() && data[i] != '&'; ++i) {
        // Skips the two hex digits here and the percent sign through the loop. A "+" sent as %2B
        // stays a plus, while a bare "+" becomes a blank; the base64 text of a key request depends
        // on that difference.
        if (data[i] == '%' && i + 2 < data.size()) {
            value += static_cast<char>(std::stoi(data.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            value += data[i] == '+' ? ' ' : data[i];
        }
    }
    return value;
}

TEST_F(KeygenSubmissionTest, TheControlOffersTheKeySizesAndSendsAVerifiedRequest) {
    ASSERT_NE(ShowForm("<form method=post action='SERVER/post'><input name=user value=jane>"
                       "<keygen id=k name=key challenge='the challenge'><input type=submit id=go></form>"),
              nullptr);
    // The KEYGEN control is a select list, so a key size is chosen by the index of its option.
    auto* keygen = dynamic_cast<SelectListField*>(ById(u"k")->GetFormFieldObject());
    ASSERT_NE(keygen, nullptr);
    // 512 to 3072 bits in steps of 256, 1024 chosen; the test takes 512.
    EXPECT_EQ(keygen->GetOptionCount(), 11);
    // Index 2 is 512 + 2 * 256 = 1024 bits, and the last index, 10, is 3072. Index 0, taken next,
    // is 512.
    EXPECT_EQ(ValueOf(u"k"), u"2");
    EXPECT_EQ(keygen->SelectOnly(0), 0);

    const std::string body = RequestBody(ClickAndReceive());
    EXPECT_EQ(PairValue(body, "user"), "jane");
    std::string request = PairValue(body, "key");
    ASSERT_FALSE(request.empty()) << body;
    // The base64 text may be broken into lines, but the file for openssl needs it on the one line
    // that starts with SPKAC=.
    std::erase(request, '\n');
    std::ofstream(root_ + "/request.spkac") << "SPKAC=" << request << "\n";
    const std::string file = root_ + "/request.spkac";
    // The signature is checked with the public key inside the request, so success shows that the
    // matching private key signed it and that the page's challenge was included.
    const std::string verified = Run("openssl spkac -verify -in " + file);
    EXPECT_NE(verified.find("Signature OK"), std::string::npos) << verified;
    EXPECT_NE(verified.find("Challenge String: the challenge"), std::string::npos) << verified;
    EXPECT_NE(Run("openssl spkac -noout -pubkey -in " + file + " | openssl rsa -pubin -text -noout")
                  .find("(512 bit)"),
              std::string::npos);
    // The store keeps the private key of the request's public key.
    const std::string identifier = Run("openssl spkac -noout -pubkey -in " + file +
                                       " | openssl rsa -pubin -RSAPublicKey_out -outform DER 2>/dev/null"
                                       " | openssl sha1 -binary");
    // A SHA-1 digest has 20 bytes. The check comes before the copy, which reads exactly 20, and it
    // also catches an error message returned in place of a digest.
    ASSERT_EQ(identifier.size(), 20u) << identifier;
    SslVector16 key_id;
    key_id.Assign(reinterpret_cast<const unsigned char*>(identifier.data()), 20);
    // The store looks up keys by the SHA-1 of the DER-encoded RSA public key, so the digest
    // computed by openssl must lead to the key generated for this form.
    EXPECT_NE(GlobalSecurityStore()->FindPersonalByKeyId(key_id), nullptr);
}

}  // namespace
}  // namespace velka::testing
