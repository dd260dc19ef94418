#pragma once

#include <cstddef>

#include "ecmascript/gc/gc_heap.h"

namespace velka {

// Makes the bytes at start a free block and puts it on the free list of its
// size (a small list below 128 bytes, else the large list of its class).
void PutFreeBlock(void* start, size_t bytes);
// The large list that holds free blocks of this many bytes (128 or more).
int LargeListOf(size_t bytes);
void PutFreeBlockOnList(void* start, size_t bytes, FreeBlock*& list);

}  // namespace velka
