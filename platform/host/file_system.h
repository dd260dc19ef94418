#pragma once

#include <string>
#include <string_view>

namespace host {

// Device paths: "\" (or "/") separated, at most kMaxDevicePath characters,
// rooted at the device root folder on the host. A name that does not match
// exactly is looked up again without regard to case, as the device's file
// system would. "." and ".." are resolved by name and never leave the root.
//
// One device folder, "\Host" (any case), shows the host's own file system
// from its root "/", read only: "\Host\home\ann\page.html" is the host
// file "/home/ann/page.html". It hides a folder of that name in the device
// root.
inline constexpr std::size_t kMaxDevicePath = 259;
inline constexpr char16_t kHostFolder[] = u"\\Host";

// Last-error numbers of the file calls.
inline constexpr unsigned kErrorSuccess = 0;
inline constexpr unsigned kErrorFileNotFound = 2;
inline constexpr unsigned kErrorPathNotFound = 3;
inline constexpr unsigned kErrorAccessDenied = 5;
inline constexpr unsigned kErrorFilenameTooLong = 206;
inline constexpr unsigned kErrorAlreadyExists = 183;

// File attributes.
inline constexpr unsigned kInvalidFileAttributes = 0xFFFFFFFFu;
inline constexpr unsigned kFileAttributeReadOnly = 0x01;
inline constexpr unsigned kFileAttributeDirectory = 0x10;
inline constexpr unsigned kFileAttributeNormal = 0x80;

// Special folders.
inline constexpr int kFolderApplicationData = 26;

// The last error of the calling thread.
unsigned GetLastError();
void SetLastError(unsigned error);

// Maps device paths onto a host folder.
class PathMapper {
public:
    explicit PathMapper(std::string root);
    const std::string& Root() const { return root_; }
    // The host path of a device path; false (with the last error set) for a
    // path that is too long.
    bool Map(std::u16string_view device_path, std::string& host_path) const;

private:
    std::string root_;
};

// The device root of the running program: set by the window system from its
// configuration; until then (or after it was set to empty) the current
// user's default root. PrepareDeviceRoot creates it with its standard folders.
void SetDeviceRoot(const std::string& root);
std::string GetDeviceRoot();
bool PrepareDeviceRoot(const std::string& root);
bool MapDevicePath(std::u16string_view device_path, std::string& host_path);
// Whether the path lies in the read-only host folder; nothing below it may be
// created, written, renamed or removed.
bool IsReadOnlyDevicePath(std::u16string_view device_path);

// The device path of a special folder, without a trailing backslash; false
// for a folder the device does not have.
bool GetSpecialFolderPath(int folder, std::u16string& path);
// A device profile may place a special folder elsewhere.
void SetSpecialFolderPath(int folder, const std::u16string& path);

unsigned GetFileAttributes(const char16_t* path);
bool CreateDirectory(const char16_t* path);

}  // namespace host
