#include "platform/bookmarks/program_icons.h"

#include "platform/host/image_list.h"

namespace velka {

namespace {

// A folder with an arrow pointing up and to the left: back to the level
// above.
constexpr const char* kUp[host::kSmallIconSize] = {
    "................", "................", ".kkkkk..........", "kyyyyyk.........",
    "kyyyyyykkkkkkkk.", "kyyyyybyyyyyyyk.", "kyyyybbbyyyyyyk.", "kyyybbbbbyyyyyk.",
    "kyyyyybyyyyyyyk.", "kyyyyybyyyyyyyk.", "kyyyyybbbbbyyyk.", "kyyyyyyyyyyyyyk.",
    "kooooooooooooook", ".kkkkkkkkkkkkkk.", "................", "................",
};

// A page with a red ribbon.
constexpr const char* kBookmark[host::kSmallIconSize] = {
    "................", "..kkkkkkkkkk....", "..kwwwwrrwwk....", "..kwwwwrrwwk....",
    "..kwwwwrrwwk....", "..kwwwwrrwwk....", "..kwwwr..rwk....", "..kwwwwwwwwk....",
    "..kwbbbbbwwk....", "..kwwwwwwwwk....", "..kwbbbbbbwk....", "..kwwwwwwwwk....",
    "..kwbbbbwwwk....", "..kwwwwwwwwk....", "..kkkkkkkkkk....", "................",
};

}  // namespace

std::unique_ptr<host::Icon> LoadProgramIcon(int id) {
    switch (id) {
        case kFolderIcon: return host::IconFromPicture(host::kFolderPicture);
        case kUpIcon: return host::IconFromPicture(kUp);
        case kBookmarkIcon: return host::IconFromPicture(kBookmark);
        default: return nullptr;
    }
}

}  // namespace velka
