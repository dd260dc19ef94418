#pragma once

#include "core/messages/delayed_message_queue.h"
#include "dom/scheduler/script_thread.h"

namespace velka {

// A setTimeout or setInterval: waits in its scheduler until due, runs, and
// with repeat goes back to wait again under the same number.
class TimeoutThread : public ScriptThread {
public:
    TimeoutThread(ExecutionContext* context, uint32_t delay_ms, bool repeat);

    // From now on the thread falls due after its delay.
    void ComputeDue();
    // 0 when due, else the milliseconds until it is.
    [[nodiscard]] uint32_t TimeUntilDue() const;
    [[nodiscard]] bool IsDue() const { return TimeUntilDue() == 0; }
    [[nodiscard]] bool DueBefore(const TimeoutThread& other) const;

    [[nodiscard]] int Execute(int32_t* budget) override;
    [[nodiscard]] ScriptThreadType GetType() const override { return ScriptThreadType::kTimeout; }
    [[nodiscard]] ThreadOriginInfo GetInfo() const override { return origin_; }
    [[nodiscard]] std::u16string GetName() const override;

    void ClearRepeat() { repeat_ = false; }
    int32_t GetNumber() const { return number_; }
    void SetNumber(int32_t number) { number_ = number; }
    void SetOriginInfo(const ThreadOriginInfo& origin) { origin_ = origin; }

private:
    ThreadOriginInfo origin_;
    uint32_t delay_ms_;
    TimeStamp due_;
    bool repeat_;
    int32_t number_ = 0;
};

// The program of one script element.
class InlineScriptThread : public ScriptThread {
public:
    InlineScriptThread(ExecutionContext* context, CompiledProgram* program) : ScriptThread(context) {
        SetProgram(program, true);
    }
    [[nodiscard]] ScriptThreadType GetType() const override { return ScriptThreadType::kInlineScript; }
    [[nodiscard]] std::u16string GetName() const override { return u"Inline script thread"; }
};

}  // namespace velka
