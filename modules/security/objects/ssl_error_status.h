#pragma once

#include "core/heap_object.h"
#include "security/objects/ssl_error_codes.h"

namespace velka {

class SslAlert;

// Base of every object of the secure layer. A failure is raised on the object
// as an error pair that climbs through the chain of parents (a list's
// elements, a message's body, a handle's algorithm...) up to the connection,
// which so sees the failure of any part it owns in one place. Callers test
// IsRaised right after operations that may fail.
class SslErrorStatus : public HeapObject {
public:
    SslErrorStatus() = default;
    SslErrorStatus(const SslErrorStatus&) = delete;
    SslErrorStatus& operator=(const SslErrorStatus&) = delete;
    virtual ~SslErrorStatus() = default;

    // Run on every raise that reaches this object; answering true claims the
    // error, which then climbs no further.
    virtual bool OnError(const SslErrorPair& /*pair*/) { return false; }
    // True when the class is not 0; the pair is copied out when asked for.
    virtual bool GetError(SslErrorPair* out) const;
    // Back to no error; composite objects clear their parts as well.
    virtual void ClearError();

    // Stores the pair through the filters without raising it.
    void SetPair(int error_class, int code) { pair_ = FilterSslErrorPair(error_class, code); }
    void Raise(int error_class, int code);
    // Raises, and stores the pair in the alert as well (null: no alert).
    void RaiseWithAlert(int error_class, int code, SslAlert* alert);
    void RaiseFromAlert(const SslAlert& alert);
    // Raises the other object's pair here when the other has raised one.
    void RaiseFrom(const SslErrorStatus& other);
    // A program status that failed inside the secure layer: (511, 336) for
    // out of memory, (511, 80) for anything else.
    void RaiseFromStatus(int status);
    // Errors climb to the parent (not owned; null: none). An error already
    // raised here climbs to the new parent at once.
    void SetParent(SslErrorStatus* parent);

    [[nodiscard]] bool IsRaised() const { return raised_; }
    [[nodiscard]] const SslErrorPair& Pair() const { return pair_; }

private:
    // Stores the pair, sets the raised flag and lets it climb.
    void Propagate(const SslErrorPair& pair);

    SslErrorPair pair_;
    SslErrorStatus* parent_ = nullptr;
    bool raised_ = false;
};

}  // namespace velka
