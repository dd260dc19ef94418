#include "platform/host/font_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <new>

namespace host {

namespace {

// The stream FreeType reads a face through; FreeType calls Close when the
// face is done with it (or could not be opened), which frees it.
struct FontFileStream {
    FT_StreamRec stream{};
    int descriptor = -1;

    static FontFileStream* Of(FT_Stream stream) { return static_cast<FontFileStream*>(stream->descriptor.pointer); }

    // A call with COUNT 0 only moves to OFFSET: FreeType wants 0 when the
    // offset lies inside the file.
    static unsigned long Read(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
        if (count == 0) return offset <= stream->size ? 0 : 1;
        unsigned long done = 0;
        while (done < count) {
            ssize_t got = pread(Of(stream)->descriptor, buffer + done, count - done, static_cast<off_t>(offset + done));
            if (got <= 0) break;
            done += static_cast<unsigned long>(got);
        }
        return done;
    }

    static void Close(FT_Stream stream) {
        FontFileStream* owner = Of(stream);
        close(owner->descriptor);
        delete owner;
    }
};

}  // namespace

int OpenFontFile(FT_LibraryRec_* library, const std::string& file, long index, FT_FaceRec_** face) {
    *face = nullptr;
    if (!library) return FT_Err_Invalid_Library_Handle;
    int descriptor = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return FT_Err_Cannot_Open_Resource;
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || status.st_size <= 0) {
        close(descriptor);
        return FT_Err_Cannot_Open_Stream;
    }
    auto* owner = new (std::nothrow) FontFileStream;
    if (!owner) {
        close(descriptor);
        return FT_Err_Out_Of_Memory;
    }
    owner->descriptor = descriptor;
    owner->stream.size = static_cast<unsigned long>(status.st_size);
    owner->stream.descriptor.pointer = owner;
    owner->stream.read = FontFileStream::Read;
    owner->stream.close = FontFileStream::Close;
    FT_Open_Args arguments{};
    arguments.flags = FT_OPEN_STREAM;
    arguments.stream = &owner->stream;
    // From here FreeType owns the stream: it closes it on failure too.
    return FT_Open_Face(library, &arguments, index, face);
}

}  // namespace host
