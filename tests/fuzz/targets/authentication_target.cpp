// Authentication challenges and answers as servers send them: the input's
// first line is a WWW-Authenticate value, parsed into a credential of its
// scheme (Basic or Digest, with the secure layer's MD5), which answers a
// request of a method chosen by the input; the rest is an
// Authentication-Info value checked against that answer and handed to the
// credential (nextnonce), after which it answers again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "netbase/headers/header_parameter_list.h"
#include "network/auth/authentication_manager.h"
#include "network/auth/digest_auth_credential.h"
#include "network/auth/digest_check.h"
#include "security/setup/http_digest_makers.h"
#include "url/auth/basic_auth_credential.h"

using namespace velka;

namespace {

constexpr int kChallengeFlags = 0x49;
constexpr int kInfoFlags = 0x9;

// A Digest value starts with the user name and ends with a response of 32
// hexadecimal digits, and reads back as a header value does. (Values go in
// as they came, so a quote in a realm may spoil what the items read.)
void CheckDigestValue(const ByteString& value) {
    if (value.IsEmpty()) return;
    const std::string text = value.Text();
    if (text.rfind("Digest username=\"", 0) != 0 || text.size() < 43 || text.back() != '"') std::abort();
    const std::size_t tail = text.size() - 43;
    if (text.compare(tail, 10, "response=\"") != 0) std::abort();
    if (text.find_first_not_of("0123456789abcdef", tail + 10) != text.size() - 1) std::abort();
    HeaderParameterList parsed;
    if (parsed.Parse(value.Text(), kChallengeFlags) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = [] {
        RegisterHttpDigestMakers();
        return true;
    }();
    (void)registered;
    fuzz::FuzzInput input(data, size);
    const int method = static_cast<int>(input.TakeChoice(9));
    const bool final = input.TakeFlag();
    const std::vector<std::uint8_t> bytes = input.TakeRest();
    std::string text(bytes.begin(), bytes.end());
    const std::size_t line_end = text.find('\n');
    const std::string challenge_text = text.substr(0, line_end);
    const std::string info_text = line_end == std::string::npos ? std::string() : text.substr(line_end + 1);

    HeaderParameterList challenge;
    if (challenge.Parse(challenge_text.c_str(), kChallengeFlags) != 0) return 0;
    const int scheme = challenge.First() ? GetAuthScheme(challenge.First()->Name()) : kAuthNone;
    const HeaderParameter* realm = challenge.GetParameter("realm", HeaderParameterList::kWithValue);
    AuthorizationInput request;
    request.method = method;
    request.request_uri = "/fuzz?q=1";
    request.origin_host = "fuzz.example";
    request.origin_port = 8080;
    request.body_text = "a=1&b=2";
    DigestCheck check;
    request.server_use = &check;
    ByteString value;
    if (scheme == kAuthBasic) {
        BasicAuthCredential basic(80, kAuthBasic, 0);
        if (basic.Set(realm ? realm->Value() : nullptr, "user", "secret") == 0)
            (void)basic.GetAuthorizationFor(value, request);
        return 0;
    }
    if (scheme != kAuthDigest) return 0;
    DigestAuthCredential digest(kAuthDigest, 0, 80);
    if (digest.Init(challenge, realm ? realm->Value() : nullptr, "user", "secret") != 0) return 0;
    if (digest.GetAuthorizationFor(value, request) != 0) return 0;
    CheckDigestValue(value);
    if (!check.StartBody()) return 0;
    check.UpdateBody(text.data(), text.size());
    HeaderParameterList info;
    if (info.Parse(info_text.c_str(), kInfoFlags) != 0) return 0;
    const DigestCheck::Result result = check.Verify(info, final);
    if (result == DigestCheck::Result::kNeedsBody && final) std::abort();
    (void)digest.ProcessAuthenticationInfo(info);
    // A stale renewal from the same text, then another answer.
    (void)digest.ParseChallenge(challenge);
    if (digest.GetAuthorizationFor(value, request) == 0) CheckDigestValue(value);
    return 0;
}
