#include "dom/scheduler/interrupt_link.h"

#include <new>

#include "dom/scheduler/script_scheduler.h"
#include "dom/scheduler/script_thread.h"

namespace velka {

// Listens to the foreign thread: when it ends first, the interrupting
// thread has no one to come back to and is cancelled.
class InterruptLink::ForeignFace : public ScriptThreadListener {
public:
    explicit ForeignFace(InterruptLink* link) : link_(link) {}
    ~ForeignFace() override {
        if (link_) link_->face_ = nullptr;
    }

    int OnSignal(ScriptThread*, int status) override {
        if (!link_ || status < kSignalCancelled) return 0;
        InterruptLink* link = link_;
        link_ = nullptr;
        link->face_ = nullptr;
        link->foreign_ = nullptr;
        ScriptThread* interrupting = link->interrupting_;
        interrupting->SetOriginThread(nullptr);
        ScriptScheduler* scheduler = interrupting->GetScheduler();
        return scheduler ? scheduler->CancelThread(interrupting) : 0;
    }

    void Forget() { link_ = nullptr; }

private:
    InterruptLink* link_;
};

InterruptLink* InterruptLink::Create(ScriptThread* interrupting, ScriptThread* foreign) {
    auto* link = new (std::nothrow) InterruptLink(interrupting, foreign);
    if (!link) return nullptr;
    link->face_ = new (std::nothrow) ForeignFace(link);
    if (!link->face_) {
        delete link;
        return nullptr;
    }
    interrupting->AddListener(link);
    foreign->AddListener(link->face_);
    foreign->Block(kBlockInterrupting);
    return link;
}

InterruptLink::~InterruptLink() {
    if (face_) face_->Forget();
}

int InterruptLink::OnSignal(ScriptThread*, int status) {
    if (status < kSignalCancelled || !foreign_) return 0;
    ScriptThread* foreign = foreign_;
    foreign_ = nullptr;
    if (face_) {
        face_->Forget();
        // The face belongs to the foreign thread, which goes on without it.
        delete face_;
        face_ = nullptr;
    }
    foreign->Unblock(kBlockInterrupting);
    return 0;
}

}  // namespace velka
