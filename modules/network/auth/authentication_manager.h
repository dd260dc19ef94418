#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "core/messages/message_target.h"
#include "platform/windows/core_window.h"

namespace velka {

class AuthCredential;
class AuthElement;
class AuthWait;
class UrlRecord;

// "basic" 8, "digest" 16 (case does not matter), else kAuthNone.
int GetAuthScheme(const char* name);

// Answers the 401 and 407 answers of loads: each waiting URL is answered
// from a credential kept on the host record when one fits and was not
// rejected, a stale Digest nonce is renewed without asking, and otherwise
// every window that loads the URL asks the user. The answer comes back
// through the platform's authentication port (the request is the URL
// record); a new credential is kept on the host and handed to the URL's
// load handler, which sends the request again, and every other URL waiting
// for the same realm is sent again with it. Waits are handled one after
// another through MSG_AUTH_PROCESS_WAITING on the global dispatcher.
class AuthenticationManager : public MessageTarget, public AuthenticationPort {
public:
    // Kinds of wait.
    static constexpr int kServer = 0;
    static constexpr int kServerAgain = 1;
    static constexpr int kProxy = 2;
    static constexpr int kProxyAgain = 3;

    // Registers itself as the platform's authentication port and hears its
    // message on the global dispatcher.
    AuthenticationManager();
    ~AuthenticationManager() override;
    AuthenticationManager(const AuthenticationManager&) = delete;
    AuthenticationManager& operator=(const AuthenticationManager&) = delete;

    // The URL's load received a challenge (kept in its loading information):
    // 1 when the wait was queued and processed, 0 otherwise (the load ended
    // when the wait could not be made). retry: the rejected request carried
    // credentials.
    int QueueAuthenticationChallenge(UrlRecord* url, bool retry);
    // Processes the waits not started yet.
    int HandleAuthenticationChallenge();

    // The user's answer for the request (the URL record), or the refusal.
    void SupplyCredentials(const char16_t* user_name, const char16_t* password, void* request) override;
    void CancelAuthentication(void* request) override;
    // Removes the URL's wait; the next is processed later.
    void FinishAuthentication(void* request) override;

    [[nodiscard]] int OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) override;

    // The number of waits, for tests.
    int WaitCount() const;

private:
    enum class Outcome { kFinished, kAsk };
    AuthWait* FindStarted(const void* request) const;
    // Steps of a wait: the proxy's or the server's challenges.
    Outcome ExamineProxy(AuthWait& wait);
    Outcome ExamineServer(AuthWait& wait);
    // Asks every window of the URL until one answers.
    void Ask(UrlRecord* url);
    // Files a new server Digest credential by its domain; false when no URI
    // of the domain covers the URL (the credential is deleted then).
    bool FileDigestByDomain(AuthWait& wait, AuthCredential* credential);
    // Applies kept credentials to the other waits that are asking.
    void AnswerOtherWaits(const AuthWait& answered);
    void RemoveWait(AuthWait* wait);

    ListHead waits_;
};

// The manager while HTTP loading is registered.
inline AuthenticationManager* GlobalAuthenticationManager = nullptr;

}  // namespace velka
