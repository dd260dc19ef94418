#pragma once

namespace velka {

class AbstractFile;
class UniString;

// The whole text of a language file as UTF-16. The charset comes from a
// byte-order mark (UTF-8, UTF-16 either way round), else from a line
// "CHARSET=" and a name, else ISO-8859-1. Of the named charsets, UTF-8 and
// UTF-16 are decoded as such and every other one as ISO-8859-1: the decoding
// text stream of the character encodings, with all their charsets, takes
// this reading's place once it exists. Opens and closes the file; the status
// of a failed open, -2 when out of memory.
[[nodiscard]] int ReadDecodedText(AbstractFile& file, UniString& out);

}  // namespace velka
