#pragma once

// The language strings the program asks for by number, one list: the enum of
// ids comes from it, and a test checks that the shipped "english.lng" has a
// text for every row.
#define VELKA_LANGUAGE_STRINGS(X)               \
    X(WriteFailed, 20009)       /* disk full */ \
    X(ImageAltText, 20078)      /* "Image" */   \
    X(NoneText, 21111)          /* "None" */    \
    X(ConnectionFailed, 70779)  /* dial-up */

namespace velka {

enum LanguageStringId : int {
#define VELKA_LANGUAGE_STRING_ENUM(name, id) kLanguageString##name = id,
    VELKA_LANGUAGE_STRINGS(VELKA_LANGUAGE_STRING_ENUM)
#undef VELKA_LANGUAGE_STRING_ENUM
};

}  // namespace velka
