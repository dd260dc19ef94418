#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dom/scheduler/script_thread.h"

namespace velka {

class DocumentScripting;
class DomEvent;
class DomObject;

// The dispatch of one event: walks the propagation path (capturing phase
// from the top, the target, bubbling phase upwards), visiting only the
// nodes whose listeners hear the event, then performs the default action.
// Each node's listener calls are queued as threads of their own ahead of
// this one, which goes on with the next node once they have run.
class DomEventThread : public ScriptThread {
public:
    DomEventThread() : ScriptThread(nullptr) {}
    // Unprotects the event and the nodes of the path.
    ~DomEventThread() override;

    // Protects the event and makes this its dispatching thread; 0 or -2.
    [[nodiscard]] int BindEvent(DomEvent* event, DocumentScripting* environment);

    [[nodiscard]] int Execute(int32_t* budget) override;
    [[nodiscard]] ScriptThreadType GetType() const override { return ScriptThreadType::kEvent; }
    // The event type, and the button of a click or mouse press or release,
    // or the key code of a key event.
    [[nodiscard]] ThreadOriginInfo GetInfo() const override;
    [[nodiscard]] std::u16string GetName() const override;
    // A cancelled dispatch still performs the default action, unless its
    // scheduler is closing.
    [[nodiscard]] int SignalListeners(int status) override;

    DomEvent* Event() const { return event_; }
    DocumentScripting* Environment() const { return environment_; }

private:
    // 0 or -2.
    [[nodiscard]] int ComputePath();
    // The node the next step visits and its phase; null when the walk is
    // over.
    DomObject* NextTarget(int& phase);
    [[nodiscard]] int AddEntry(DomObject* node);
    [[nodiscard]] int FinishDispatch();

    DomEvent* event_ = nullptr;
    DocumentScripting* environment_ = nullptr;
    // Element entries lowest first, then the container entry.
    std::vector<DomObject*> entries_;
    std::size_t element_count_ = 0;
    int32_t position_ = 0;
    bool path_computed_ = false;
    bool done_ = false;
};

}  // namespace velka
