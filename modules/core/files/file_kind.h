#pragma once

namespace velka {

// The kinds a file is opened with: an extension or a name pattern each. The
// text of a kind picks the prefix of temporary files of that kind.
#define VELKA_FILE_KINDS(X)          \
    X(None, u"")                     \
    X(Text, u".txt")                 \
    X(Html, u".html")                \
    X(Gif, u".gif")                  \
    X(Jpeg, u".jpg")                 \
    X(Png, u".png")                  \
    X(Bmp, u".bmp")                  \
    X(Xbm, u".xbm")                  \
    X(Ini, u".ini")                  \
    X(TempFiles, u"tmp*.*")          \
    X(Cookies, u"cookie*.dat")       \
    X(VisitedLinks, u"vlink*.dat")   \
    X(Buttons, u"buttons.ini")       \
    X(Hotlist, u".adr")              \
    X(Xml, u".xml")                  \
    X(Css, u".css")                  \
    X(Mac, u".mac")                  \
    X(Url1, u".url")                 \
    X(Url2, u".url")                 \
    X(Url3, u".url")                 \
    X(Url4, u".url")                 \
    X(Url5, u".url")                 \
    X(Url6, u".url")                 \
    X(Exe, u".exe")                  \
    X(Data, u".dat")                 \
    X(Binary, u".bin")               \
    X(CommitData, u".dat")

enum FileKind : int {
#define VELKA_FILE_KIND_ENUM(name, text) kFileKind##name,
    VELKA_FILE_KINDS(VELKA_FILE_KIND_ENUM)
#undef VELKA_FILE_KIND_ENUM
    kFileKindCount
};

// The text of a kind; the empty text for a kind outside the table.
const char16_t* GetFileKindText(int kind);

}  // namespace velka
