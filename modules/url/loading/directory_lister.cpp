/*
 * Steps a system directory search through one folder and keeps folder and current name in one path
 * buffer, of which only the part after name_position_ is replaced. Construct must succeed before
 * Start can open the search; at_end_ then tells the other methods whether there is a current
 * entry.
 */
#include "url/loading/directory_lister.h"

#include <new>

#include "core/status.h"

namespace velka {

namespace {

constexpr char16_t kEveryEntry[] = u"*.*";

}  // namespace

DirectoryLister::~DirectoryLister() {
    Close();
}

int DirectoryLister::Construct(const char16_t* folder, const char16_t* pattern, std::uint32_t flags) {
    flags_ = flags;
    try {
        pattern_ = pattern ? pattern : u"";
        path_ = folder ? folder : u"";
        if (path_.empty() || (path_.back() != u'\\' && path_.back() != u'/')) path_.push_back(u'\\');
        name_position_ = path_.size();
        path_ += pattern_;
    } catch (const std::bad_alloc&) {
        pattern_.clear();
        path_.clear();
        return kStatusOutOfMemory;
    }
    constructed_ = true;
    return kStatusOk;
}

void DirectoryLister::PutName(const std::u16string& name) {
    // Cuts the old name off first; the folder with its separator stays in front.
    path_.resize(name_position_);
    path_ += name;
}

int DirectoryLister::Start() {
    if (!constructed_) return 0;
    if (!started_) {
        started_ = true;
        try {
            PutName(pattern_.empty() ? std::u16string(kEveryEntry) : pattern_);
            at_end_ = !search_.Start(path_.c_str());
            if (!at_end_) PutName(search_.Current().name);
        } catch (const std::bad_alloc&) {
            // Without room for the name the walk ends, so that the path never names another entry
            // than Current.
            at_end_ = true;
        }
    }
    return at_end_ ? 0 : 1;
}

int DirectoryLister::Next() {
    if (at_end_) return 0;
    at_end_ = !search_.Next();
    if (!at_end_) {
        try {
            PutName(search_.Current().name);
        } catch (const std::bad_alloc&) {
            at_end_ = true;
        }
    }
    return at_end_ ? 0 : 1;
}

void DirectoryLister::Close() {
    if (!started_) return;
    // A fresh search object replaces the old one. constructed_ stays set, so a later Start
    // searches again with the same pattern.
    search_ = clib::DirectorySearch();
    started_ = false;
    at_end_ = true;
}

const char16_t* DirectoryLister::GetName() const {
    return path_.c_str() + name_position_;
}

const char16_t* DirectoryLister::GetPath() const {
    return path_.c_str();
}

const clib::FoundFile* DirectoryLister::Current() const {
    return at_end_ ? nullptr : &search_.Current();
}

}  // namespace velka
