/*
 * Keeps the storage behind one search: a stack of choice points in linked chunks, and capture
 * records that a mark-and-sweep collection reuses. Push and Pop move within the current chunk and
 * come here only at its edges, where emptied chunks wait as spares. Prepend takes its records from
 * NewRecord, which decides between the free list, the newest block, a further block and a
 * collection.
 */
#include "ecmascript/regexp/match_state.h"

#include "core/allocation.h"
#include "core/status.h"

namespace velka {

namespace {

// Lists share tails, and a marked record has its whole tail marked already, so the walk can stop
// there.
void MarkList(CaptureRecord* record) {
    for (; record && !record->marked; record = record->next) record->marked = true;
}

}  // namespace

MatchState::MatchState(const char16_t* text, int length, bool multiline, bool ignore_case,
                       const MatchLimits& limits)
    : text(text), length(length), multiline(multiline), ignore_case(ignore_case), limits(limits) {
    // The own chunk is the current one from the start, empty.
    chunk = reinterpret_cast<FrameChunk*>(own_chunk_);
    chunk->next = nullptr;
    own_block_.previous = nullptr;
    record_blocks = &own_block_;
    // The bottom frame takes slot 0 of the own chunk, as top starts at -1; PopToBottom returns to
    // it.
    Push(kFrameBottom);
}

MatchState::~MatchState() {
    const auto* own_chunk = reinterpret_cast<const FrameChunk*>(own_chunk_);
    FrameChunk* lists[] = {chunk, spare_chunks};
    for (FrameChunk* list : lists) {
        while (list) {
            FrameChunk* next = list->next;
            // The own chunk is part of the object and was never allocated.
            if (list != own_chunk) Deallocate(list);
            list = next;
        }
    }
    while (record_blocks) {
        RecordBlock* previous = record_blocks->previous;
        if (record_blocks != &own_block_) Deallocate(record_blocks);
        record_blocks = previous;
    }
}

void MatchState::ThrowTooComplex() {
    ThrowStatus(kStatusMatchTooComplex);
}

void MatchState::NextChunk() {
    FrameChunk* next = spare_chunks;
    if (next) {
        spare_chunks = next->next;
    } else {
        next = static_cast<FrameChunk*>(AllocateOrThrow(sizeof(FrameChunk)));
    }
    next->next = chunk;
    chunk = next;
    top = 0;
}

void MatchState::PreviousChunk() {
    FrameChunk* emptied = chunk;
    chunk = emptied->next;
    // Kept for NextChunk, so a stack that moves back and forth over a chunk's edge does not
    // allocate each time.
    emptied->next = spare_chunks;
    spare_chunks = emptied;
    top = kFramesPerChunk - 1;
}

void MatchState::PopToBottom() {
    while (chunk->next) {
        FrameChunk* emptied = chunk;
        chunk = emptied->next;
        emptied->next = spare_chunks;
        spare_chunks = emptied;
    }
    top = 0;
    frame_count = 1;
}

CaptureRecord* MatchState::Prepend(int group, int start, int end, CaptureRecord* tail) {
    // NewRecord may collect, and the tail may be reachable from nowhere else; this makes it a root
    // meanwhile.
    under_construction = tail;
    CaptureRecord* record = NewRecord();
    under_construction = nullptr;
    record->group = group;
    record->start = start;
    record->end = end;
    record->next = tail;
    return record;
}

CaptureRecord* MatchState::NewRecord() {
    CaptureRecord* record = free_records;
    if (record) {
        free_records = record->next;
    } else {
        if (records_used == kRecordsPerBlock) {
            if (countdown != 0) {
                AddRecordBlock();
                --countdown;
            } else {
                CollectRecords();
            }
        }
        // A collection leaves either freed records or a fresh block; after a plain AddRecordBlock
        // the free list is still empty.
        if (free_records) {
            record = free_records;
            free_records = record->next;
        } else {
            record = &record_blocks->records[records_used++];
        }
    }
    // A record from an allocated block holds no defined value yet, and a stray mark would make
    // MarkList stop early.
    record->marked = false;
    return record;
}

void MatchState::AddRecordBlock() {
    auto* block = static_cast<RecordBlock*>(AllocateOrThrow(sizeof(RecordBlock)));
    block->previous = record_blocks;
    record_blocks = block;
    records_used = 0;
}

// Marks every record reachable from the matcher's lists and the frames,
// puts the others on the free list and sizes the next growth so that the
// records come to at least 1.2 times the live ones. It runs when every
// block is handed out whole.
void MatchState::CollectRecords() {
    MarkList(captures);
    MarkList(result_captures);
    MarkList(under_construction);
    // Only the current chunk is filled up to top; the older ones are full.
    int slots = top;
    for (FrameChunk* c = chunk; c; c = c->next, slots = kFramesPerChunk - 1) {
        for (int i = 0; i <= slots; ++i) MarkList(c->frames[i].captures);
    }
    int64_t total = 0;
    int64_t live = 0;
    free_records = nullptr;
    for (RecordBlock* block = record_blocks; block; block = block->previous) {
        for (CaptureRecord& record : block->records) {
            ++total;
            if (record.marked) {
                ++live;
                record.marked = false;
            } else {
                record.next = free_records;
                free_records = &record;
            }
        }
    }
    // Rounded up: 30 live of 32 records want 36, so one block is to be added before the next
    // collection.
    int64_t wanted = (live * 12 + 9) / 10;
    if (total < wanted) countdown = static_cast<int>((wanted - total + kRecordsPerBlock - 1) / kRecordsPerBlock);
    if (!free_records) {
        AddRecordBlock();
        if (countdown > 0) --countdown;
    }
}

}  // namespace velka
