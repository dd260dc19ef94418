#pragma once

#include <cstddef>
#include <cstdint>

namespace velka {

// Every collected block begins with a 32-bit header word followed by four
// bytes that keep the cell 8-aligned; the cell starts 8 bytes into the block.
//
//   bit 0       mark bit of the collector
//   bit 1       survive once: an unmarked cell with it survives the next sweep,
//               which clears the bit (names held by the name table, host
//               objects made with the survive flag)
//   bits 2-5    cell type; bit 3 set on types 12/13 gives 14/15, an object
//               whose host already traced it in the current collection
//   bits 6-9    class id of objects, 0 for every other cell
//   bits 10-11  a tag whose meaning depends on the cell type
//   bits 12-31  size of the whole block in 8-byte units
using HeaderWord = uint32_t;

inline constexpr HeaderWord kHeaderMark = 1u << 0;
inline constexpr HeaderWord kHeaderSurviveOnce = 1u << 1;
inline constexpr HeaderWord kHeaderHostTraced = 1u << 3;
inline constexpr int kHeaderTypeShift = 2;
inline constexpr HeaderWord kHeaderTypeMask = 0xFu << kHeaderTypeShift;
inline constexpr int kHeaderClassShift = 6;
inline constexpr HeaderWord kHeaderClassMask = 0xFu << kHeaderClassShift;
inline constexpr int kHeaderTagShift = 10;
inline constexpr HeaderWord kHeaderTagMask = 3u << kHeaderTagShift;
// Object tags: the built-in eval function, and an object backed by a host object.
inline constexpr HeaderWord kHeaderEvalFunction = 0x400;
inline constexpr HeaderWord kHeaderHostBacked = 0x800;
inline constexpr int kHeaderSizeShift = 12;

inline constexpr size_t kBlockPrefixBytes = 8;

enum class CellType : uint32_t {
    kFree = 0,
    kLeaf = 1,  // interned names and character buffers: no references
    kCodeObject = 2,
    kFunctionTemplate = 3,
    kPointerArray = 4,
    kValueArray = 5,
    kObjectScope = 6,
    kActivationRecord = 7,
    kString = 8,
    kPropertySegment = 9,
    kNativeFunction = 10,
    kObject = 12,
    kGlobalObject = 13,
    kHostTracedObject = 14,
    kHostTracedGlobal = 15,
};

inline HeaderWord* HeaderOfCell(const void* cell) {
    return reinterpret_cast<HeaderWord*>(const_cast<char*>(static_cast<const char*>(cell)) -
                                         kBlockPrefixBytes);
}

inline void* CellOfHeader(HeaderWord* header) {
    return reinterpret_cast<char*>(header) + kBlockPrefixBytes;
}

inline CellType HeaderCellType(HeaderWord header) {
    return static_cast<CellType>((header & kHeaderTypeMask) >> kHeaderTypeShift);
}

inline unsigned HeaderClassId(HeaderWord header) {
    return (header & kHeaderClassMask) >> kHeaderClassShift;
}

inline size_t HeaderBlockBytes(HeaderWord header) {
    return static_cast<size_t>(header >> kHeaderSizeShift) * 8;
}

inline unsigned CellTag(const void* cell) {
    return (*HeaderOfCell(cell) & kHeaderTagMask) >> kHeaderTagShift;
}

inline void SetCellTag(const void* cell, unsigned tag) {
    HeaderWord* header = HeaderOfCell(cell);
    *header = (*header & ~kHeaderTagMask) | ((tag << kHeaderTagShift) & kHeaderTagMask);
}

// Sets up the header of a freshly allocated block: keeps the size, clears
// the mark, survive-once and tag bits, and sets the cell type and class id.
inline void InitCellHeader(HeaderWord* header, CellType type, unsigned class_id) {
    *header = (*header & ~((HeaderWord{1} << kHeaderSizeShift) - 1)) |
              (static_cast<HeaderWord>(type) << kHeaderTypeShift) |
              ((class_id << kHeaderClassShift) & kHeaderClassMask);
}

}  // namespace velka
