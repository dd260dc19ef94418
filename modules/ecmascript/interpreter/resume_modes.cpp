/*
 * Completes the instruction a frame stopped at, chosen by resume mode, opcode and frame status.
 * Conversion cases pop the converted value and write it over the operand it replaces, leaving ip_
 * alone; finished calls swap their operands for the result and move ip_ past the instruction.
 * Combinations that no case handles change nothing and answer Next.
 */
#include "ecmascript/interpreter/interpreter.h"

namespace velka {

// What resuming in a mode does to the instruction at the index.
StepAnswer Interpreter::HandleResumeMode(ResumeMode mode) {
    uint32_t word = Word();
    Opcode opcode = InstructionOpcode(word);
    // The conversion cases skip their pop when this holds, so the stack stays as it is.
    bool failed = frame_->status < kFrameReturned;
    // Tested ahead of the switch, whose kCall and kApply cases act on other modes only.
    if (mode == ResumeMode::kCallArguments && (opcode == Opcode::kCall || opcode == Opcode::kApply)) {
        context_->PopThis();
        return StepAnswer::Leave(frame_->status);
    }
    switch (opcode) {
        case Opcode::kCallFinally:
        case Opcode::kCallFinallyBack:
            // A return inside the finally block returns from the function:
            // the value it handed down is this frame's result as well.
            if (mode == ResumeMode::kFrameDone && frame_->status == kFrameReturned) {
                return StepAnswer::Leave(kFrameReturned);
            }
            ip_ = current_ + 1;
            return StepAnswer::Next();
        case Opcode::kTry:
            // The operand counts from the next instruction: at index 20, an operand of 10
            // continues at 31. Replacing the status keeps the throw from staying on the frame.
            if (mode == ResumeMode::kFrameDone && frame_->status == kFrameThrew) {
                frame_->status = kFrameDoneValue;
                ip_ = current_ + 1 + InstructionU24(word);
            }
            return StepAnswer::Next();
        case Opcode::kPutVarDyn:
            if (mode == ResumeMode::kFrameDone && !failed) {
                ScriptValue converted = Pop();
                // After the pop, the operand to replace is third from the top.
                frame_->Below(2) = converted;
            }
            return StepAnswer::Next();
        case Opcode::kEq:
        case Opcode::kNe:
            // The conversion of the value on top, or of the one below it.
            if (!failed && (mode == ResumeMode::kFrameDone || mode == ResumeMode::kCallDone)) {
                ScriptValue converted = Pop();
                frame_->Below(mode == ResumeMode::kFrameDone ? 0 : 1) = converted;
            }
            return StepAnswer::Next();
        case Opcode::kPutVar:
        case Opcode::kPutElement:
        case Opcode::kPutProperty:
        case Opcode::kPutIndex:
        case Opcode::kToString:
        case Opcode::kToNumber:
        case Opcode::kToPrimitive:
        case Opcode::kToPropertyKey:
            if (mode == ResumeMode::kFrameDone && !failed) {
                ScriptValue converted = Pop();
                frame_->Below(0) = converted;
            }
            return StepAnswer::Next();
        case Opcode::kNewObject:
        case Opcode::kNewArray:
            if (mode == ResumeMode::kCallDone) {
                context_->PopThis();
                return StepAnswer::Leave(frame_->status);
            }
            return StepAnswer::Next();
        case Opcode::kCall:
            if (mode == ResumeMode::kCallDone) {
                ScriptValue result = Pop();
                // The result lay above the operands, so it comes off first: with an instruction
                // operand of 3, five slots go and the result takes their place.
                frame_->Drop(InstructionIndex16(word) + 2);
                Push(result);
                ip_ = current_ + 1;
            }
            return StepAnswer::Next();
        case Opcode::kApply:
            // A finished frame leads on to BuildApply; a finished call replaces three slots, a
            // fixed number unlike kCall's.
            if (mode == ResumeMode::kFrameDone) return BuildApply();
            if (mode == ResumeMode::kCallDone) {
                ScriptValue result = Pop();
                frame_->Drop(3);
                Push(result);
                ip_ = current_ + 1;
            }
            return StepAnswer::Next();
        default:
            return StepAnswer::Next();
    }
}

}  // namespace velka
