#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/clib/file_times.h"

namespace velka::clib {

// The C runtime's file status record. uni_stat fills the mode, the size and
// the three times and zeroes the rest.
struct FileStatus {
    std::uint32_t device;
    std::uint32_t inode;
    std::uint16_t mode;
    std::int16_t link_count;
    std::int16_t user;
    std::int16_t group;
    std::uint32_t raw_device;
    std::int32_t size;
    TimeSeconds last_access;
    TimeSeconds last_write;
    TimeSeconds creation;
};

inline constexpr std::uint16_t kStatusModeDirectory = 0x4000;
inline constexpr std::uint16_t kStatusModeRead = 0x100;
inline constexpr std::uint16_t kStatusModeWrite = 0x80;

// Existence and access tests: modes 0 and 4 answer 0 when the path names
// something, modes 2 and 6 also answer -1 for a read-only file; any other
// mode is not served (debug message, -1). errno tells why a test failed.
int access(const char* path, int mode);
int uni_access(const char16_t* path, int mode);

// 0 when the path names a file or folder (the last part may hold wildcards:
// the first entry found answers), else -1; fills the record when given.
int stat(const char* path, FileStatus* out);
int uni_stat(const char16_t* path, FileStatus* out);

// Deletes a file, removes or creates a folder: 0, or -1 with errno set
// (EEXIST when the folder to create exists).
int uni_remove(const char16_t* path);
int uni_rmdir(const char16_t* path);
int uni_mkdir(const char16_t* path);

// Moves a file to a new path that must not exist yet (EEXIST otherwise), as
// the system's move call does; the folder entry is forced to storage.
int uni_rename(const char16_t* old_path, const char16_t* new_path);

// Gives an existing file a second name that must not exist yet (EEXIST
// otherwise); both names then reach the same data. The folder entry is
// forced to storage.
int uni_link(const char16_t* existing_path, const char16_t* new_path);

// Moves a file onto a path in one step: an existing file of that path is
// replaced, and at every moment the path names either the old or the new
// file. The folder entry is forced to storage.
int uni_replace(const char16_t* old_path, const char16_t* new_path);

// Creates an empty file that must not exist yet, as one step (the system's
// exclusive create): 0, else -1 with errno set (EEXIST when a file of that
// name, compared as device names compare, is there).
int uni_create_new(const char16_t* path);

// Opens a stream on a device path with a UTF-16 mode text such as "rb" or
// "w+bc": "t" (text) changes nothing on this host and "c" (commit) is served
// by CommitStream. A folder is not opened. Null on failure, errno set.
std::FILE* uni_fopen(const char16_t* path, const char16_t* mode);

// Puts the stream at its start.
void rewind(std::FILE* stream);

// Flushes the stream and forces its data to storage; 0 or -1.
int CommitStream(std::FILE* stream);

}  // namespace velka::clib
