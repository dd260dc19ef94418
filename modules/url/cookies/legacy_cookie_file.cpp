// The cookie file of earlier versions ("cookies.dat"), read once when the
// current file is missing: big-endian numbers, short strings and marker
// bytes. The end of the file ends every open level; what was read stays.

#include <strings.h>

#include <memory>
#include <new>

#include "core/files/disk_file.h"
#include "core/files/file_kind.h"
#include "core/status.h"
#include "url/cookies/cookie.h"
#include "url/cookies/cookie_clock.h"
#include "url/cookies/cookie_domain.h"
#include "url/cookies/cookie_file_format.h"
#include "url/cookies/cookie_path.h"
#include "url/cookies/cookie_store.h"

namespace velka {

namespace {

// The newest version this reader knows, and the first that stores the
// RFC 2965 fields and keeps top-level labels that begin with a digit.
constexpr std::uint16_t kNewestLegacyVersion = 8192;
constexpr std::uint16_t kExtendedLegacyVersion = 1001;
constexpr std::int16_t kLongestShortString = 32766;

// Reads the nested levels by recursion, adding to the tree as it goes. Once a read fails, ended_
// stays set and further reads give zero or empty values, so callers test it only before they keep
// something. The file and the count are held by reference and must outlive the reader.
class LegacyCookieReader {
public:
    LegacyCookieReader(DiskFile& file, std::uint16_t version, std::uint32_t& count, std::uint32_t now)
        : file_(file), version_(version), count_(count), now_(now) {}

    // Each entry is marker 1, a label, the domain's path level and then its child domains; another
    // marker ends the level. The depth limit bounds the recursion when a file is damaged.
    void ReadDomainLevel(CookieDomain& node, int depth) {
        int marker;
        while (ReadByte(marker) && marker == 1) {
            std::string label = ShortString();
            if (ended_ || depth >= kCookieFileMaxDepth) return;
            bool top_level = !node.ParentDomain();
            if (top_level && label == "/localdomain/") label = "local";
            CookieDomain* child = node.FindOrCreateChild(label);
            // Path levels count towards the same depth limit as domain levels: the paths of a
            // domain at depth 0 start at depth 1.
            ReadPathLevel(child->Paths(), depth + 1);
            bool has_dot = label.find('.') != std::string::npos;
            if (top_level && !has_dot && strcasecmp(label.c_str(), "localdomain") != 0)
                child->Paths().Clear(false);
            child->EvictDownTo(CookieStore::kMaxCookiesPerDomain, now_);
            ReadDomainLevel(*child, depth + 1);
            if (top_level && version_ < kExtendedLegacyVersion && !has_dot && label[0] >= '0' && label[0] <= '9')
                delete child;
        }
    }

private:
    bool ReadByte(int& out) {
        unsigned char byte = 0;
        if (ended_ || !file_.Read(&byte, 1)) {
            ended_ = true;
            return false;
        }
        out = byte;
        return true;
    }
    std::uint32_t Read32() {
        std::uint32_t value = 0;
        if (!ended_ && !file_.ReadUInt32BE(value)) ended_ = true;
        return value;
    }
    std::uint16_t Read16() {
        std::uint16_t value = 0;
        if (!ended_ && !file_.ReadUInt16BE(value)) ended_ = true;
        return value;
    }
    std::string ShortString() {
        auto length = static_cast<std::int16_t>(Read16());
        // The length is signed: 0xFFFF reads as -1 and gives an empty string, as 0 does, with no
        // text bytes consumed.
        if (ended_ || length <= 0 || length > kLongestShortString) return {};
        std::string text(static_cast<std::size_t>(length), '\0');
        if (!file_.Read(text.data(), length)) ended_ = true;
        return text;
    }

    void ReadPathLevel(CookiePath& node, int depth) {
        int marker;
        while (ReadByte(marker)) {
            if (marker == 1) {
                ReadCookie(node);
            } else if (marker == 2) {
                std::string segment = ShortString();
                if (ended_ || depth >= kCookieFileMaxDepth) return;
                ReadPathLevel(*node.FindOrCreateChild(segment), depth + 1);
            } else {
                // The marker that ends the level is consumed, so the caller goes on with the byte
                // behind it.
                return;
            }
        }
    }
    void ReadCookie(CookiePath& node) {
        // Owned here until it is complete, so a cookie that is not kept is deleted on return.
        std::unique_ptr<Cookie> cookie(new Cookie(count_));
        CookieFields& fields = cookie->Fields();
        int flag = 0;
        fields.name = ShortString();
        fields.value = ShortString();
        fields.expiry = Read32();
        if (ReadByte(flag)) cookie->Set(Cookie::kSecure, flag != 0);
        fields.last_used = Read32();
        // The order of these reads is the layout of the file. The flag byte and the two strings
        // whose results are not used must still be read, or the next marker would be taken from
        // the wrong place.
        if (version_ > kExtendedLegacyVersion) {
            fields.version = Read16();
            if (ReadByte(flag)) cookie->Set(Cookie::kHostOnly, flag != 0);
            ReadByte(flag);
            fields.comment = ShortString();
            fields.comment_url = ShortString();
            ShortString();
            ShortString();
        }
        // A cookie cut off by the end of the file is not kept.
        if (!ended_) cookie.release()->AppendTo(&node.Cookies());
    }
    DiskFile& file_;
    std::uint16_t version_;
    std::uint32_t& count_;
    std::uint32_t now_;
    bool ended_ = false;
};

}  // namespace

bool CookieStore::ReadLegacyFile(const std::u16string& folder) {
    DiskFile file;
    file.SetPath((folder + kLegacyCookieFileName).c_str());
    // A file that cannot be opened, or is too short for a version number, counts as nothing to
    // import and not as an unknown version.
    if (file.Open(kFileKindData, kFileModeRead, 0, 0) < 0) return true;
    std::uint16_t version = 0;
    if (!file.ReadUInt16BE(version)) return true;
    // Tested before anything is added, so the tree is unchanged when false is returned: 8192 is
    // still read, 8193 is not.
    if (version > kNewestLegacyVersion) return false;
    LegacyCookieReader(file, version, count_, CookieNow()).ReadDomainLevel(*root_, 0);
    return true;
}

}  // namespace velka
