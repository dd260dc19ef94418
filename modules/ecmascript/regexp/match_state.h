#pragma once

#include <cstdint>

namespace velka {

struct PatternNode;

// Matcher frame kinds; the node kinds fill the numbers in between.
enum MatchFrameKind : int {
    kFrameBottom = 0,
    kFrameAlternation = 2,
    kFrameLookaheadPositive = 19,
    kFrameLookaheadNegative = 20,
    kFrameLazyIteration = 24,
    kFrameGreedyIteration = 25,
    kFrameRestore = 26,
    // A greedy quantifier over one character that took a run of them: it
    // gives them back one at a time, down to its minimum.
    kFrameGreedyRun = 27,
};

enum ContinuationKind : int {
    kContinueAccept = 0,
    kContinueNode = 1,
    kContinueIteration = 2,
    kContinueGroupEnd = 3,
};

// What to do when the current node has matched. `restore` points at the
// continuation saved in a frame below, which stays on the stack for as long
// as this continuation can run.
// Frames copy it whole, so it is kept to 32 bytes.
struct Continuation {
    int kind = kContinueAccept;
    int start = 0;      // iteration: its start position; group end: the group's start
    int mandatory = 0;  // iteration: mandatory iterations left
    int allowed = 0;    // iteration: iterations still allowed
    PatternNode* node = nullptr;  // go on with this node, or the quantifier, or the group
    const Continuation* restore = nullptr;
};

// One captured group in an immutable list, newest first; lists share tails.
// A record with start -1 sets the groups from `group` to `end` to
// undefined at once (a quantifier's iteration resets all its groups).
struct CaptureRecord {
    int group;  // 1-based
    int start;  // -1: undefined
    int end;    // inclusive: an empty capture has end = start - 1; undefined: the last group
    bool marked;
    CaptureRecord* next;

    // Whether the record gives the group its value (or sets it undefined).
    [[nodiscard]] bool Covers(int number) const {
        return start < 0 ? number >= group && number <= end : number == group;
    }
};

// A choice point.
struct MatchFrame {
    int kind;
    int position;
    int lowest;  // greedy run: the shortest end it may give back to
    PatternNode* node;
    CaptureRecord* captures;
    Continuation continuation;
};

// Bounds of one search, so that a pattern that backtracks without end can
// neither hang the engine's thread nor take all memory. Steps are match
// attempts, backtracks and loop iterations (about 2 seconds' worth here).
struct MatchLimits {
    int64_t max_steps = int64_t{1} << 25;
    int64_t max_frames = int64_t{1} << 20;
};

// Thrown when a search passes its limits: the script sees the engine's
// "implementation limit" error.
inline constexpr int kStatusMatchTooComplex = -4003;

// The state of one search: the text, the current match attempt, the stack
// of choice points in chunks and the capture records with their collector.
// The first chunk and the first record block are part of the state, so
// that most searches allocate nothing.
struct MatchState {
    static constexpr int kFramesPerChunk = 50;
    static constexpr int kRecordsPerBlock = 32;

    struct FrameChunk {
        FrameChunk* next;  // older chunk of the stack, or next spare chunk
        MatchFrame frames[kFramesPerChunk];
    };
    struct RecordBlock {
        RecordBlock* previous;
        CaptureRecord records[kRecordsPerBlock];
    };

    MatchState(const char16_t* text, int length, bool multiline, bool ignore_case,
               const MatchLimits& limits);
    ~MatchState();
    MatchState(const MatchState&) = delete;
    MatchState& operator=(const MatchState&) = delete;

    // Pushes a frame that saves the current position, captures, node and
    // continuation.
    MatchFrame* Push(int kind) {
        if (++frame_count > limits.max_frames) ThrowTooComplex();
        if (top == kFramesPerChunk - 1) {
            NextChunk();
        } else {
            ++top;
        }
        MatchFrame* frame = &chunk->frames[top];
        frame->kind = kind;
        frame->position = position;
        frame->node = node;
        frame->captures = captures;
        frame->continuation = continuation;
        return frame;
    }
    void Pop() {
        --frame_count;
        if (top > 0) {
            --top;
        } else {
            PreviousChunk();
        }
    }
    // Drops every frame above the bottom one at once: a match found with no
    // lookahead waiting leaves nothing for the frames below to do.
    void PopToBottom();
    MatchFrame* Top() const { return &chunk->frames[top]; }

    // A new list: the record in front of `tail`.
    CaptureRecord* Prepend(int group, int start, int end, CaptureRecord* tail);
    // `tail` with the groups first + 1 to first + count set to undefined
    // (one record for them all).
    CaptureRecord* ResetGroups(int first, int count, CaptureRecord* tail) {
        return count == 0 ? tail : Prepend(first + 1, -1, first + count, tail);
    }

    const char16_t* text;
    int length;
    bool multiline;
    bool ignore_case;
    MatchLimits limits;
    int64_t steps = 0;
    int64_t frame_count = 0;
    // Lookahead frames on the stack.
    int lookaheads = 0;

    // The newest block is handed out from its front, `records_used` of it
    // so far; records freed by a collection go to the free list.
    RecordBlock* record_blocks = nullptr;
    int records_used = 0;
    CaptureRecord* free_records = nullptr;
    int countdown = 0;  // blocks still to add before the next collection

    int position = 0;
    CaptureRecord* captures = nullptr;
    Continuation continuation;
    PatternNode* node = nullptr;
    int result_position = -1;
    CaptureRecord* result_captures = nullptr;
    CaptureRecord* under_construction = nullptr;

    int top = -1;  // slot of the top frame in the current chunk
    FrameChunk* chunk = nullptr;
    FrameChunk* spare_chunks = nullptr;

private:
    // Throws kStatusMatchTooComplex (the frames passed their limit).
    [[noreturn]] static void ThrowTooComplex();
    // Makes a further chunk (a spare one, else a new one) the current one,
    // its first slot the top.
    void NextChunk();
    // Returns the emptied current chunk to the spares; the top is the
    // last slot of the chunk below.
    void PreviousChunk();
    CaptureRecord* NewRecord();
    void AddRecordBlock();
    void CollectRecords();

    // Raw room like an allocated chunk's: its frames are written as pushed.
    alignas(FrameChunk) unsigned char own_chunk_[sizeof(FrameChunk)];
    RecordBlock own_block_;
};

}  // namespace velka
