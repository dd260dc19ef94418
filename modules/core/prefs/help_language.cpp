#include "core/prefs/help_language.h"

#include "platform/host/file_system.h"

namespace velka {

namespace {

bool IsDirectory(const UniString& path) {
    unsigned attributes = host::GetFileAttributes(path.Text());
    return attributes != host::kInvalidFileAttributes && (attributes & host::kFileAttributeDirectory);
}

// The last index of c in the text, or -1.
int LastIndexOf(const UniString& text, char16_t c) {
    for (int i = text.Length() - 1; i >= 0; --i)
        if (text.CharAt(i) == c) return i;
    return -1;
}

}  // namespace

int ChooseHelpLanguageFolder(UniString& help_folder, const char16_t* language) {
    if (!language || !*language) return 0;
    if (language[0] == u'e' && language[1] == u'n' && language[2] == 0) return 0;
    UniString candidate;
    candidate.SetOrThrow(help_folder);
    candidate.AppendTextOrThrow(u"\\");
    candidate.AppendTextOrThrow(language);
    if (IsDirectory(candidate)) {
        help_folder.SetOrThrow(candidate);
        return 1;
    }
    int cut = -1;
    for (char16_t separator : {u'-', u'_', u'@'}) {
        cut = LastIndexOf(candidate, separator);
        if (cut >= 0) break;
    }
    // The cut must lie in the language name, not in the help folder's path.
    if (cut <= help_folder.Length()) return 0;
    UniString shorter;
    shorter.SetTextNOrThrow(candidate.Text(), cut);
    if (!IsDirectory(shorter)) return 0;
    help_folder.SetOrThrow(shorter);
    return 1;
}

}  // namespace velka
