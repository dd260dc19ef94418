#include "platform/bookmarks/bookmark_file_writer.h"

#include "core/status.h"
#include "platform/bookmarks/bookmark_item.h"
#include "platform/host/utf16.h"

namespace velka {

BookmarkFileWriter::BookmarkFileWriter()
    : text_(u"Velka Hotlist version 2.0\nOptions: encoding = utf8, version=3\n\n") {}

// Each key text ends in "=" and the line adds one more, as the file format
// has always been written.
void BookmarkFileWriter::WriteNumber(const char16_t* key, long long value) {
    text_ += u'\t';
    text_ += key;
    text_ += u'=';
    text_ += host::DecimalText(value);
    text_ += u'\n';
}

void BookmarkFileWriter::WriteText(const char16_t* key, const char16_t* value) {
    if (!value || !*value) return;
    text_ += u'\t';
    text_ += key;
    text_ += u'=';
    // A line break inside a value would end its line and make the rest of
    // the value a line of its own: it is written as a blank.
    for (const char16_t* c = value; *c; ++c) text_ += (*c == u'\r' || *c == u'\n') ? u' ' : *c;
    text_ += u'\n';
}

int BookmarkFileWriter::WriteItem(const BookmarkItem* item) {
    if (!item) return kStatusMissingArgument;
    text_ += item->IsFolder() ? u"#FOLDER\n" : u"#URL\n";
    WriteNumber(u"ID=", item->Id());
    WriteText(u"NAME=", item->GetName().Text());
    WriteNumber(u"CREATED=", item->CreationTime());
    if (!item->IsFolder()) {
        WriteText(u"URL=", item->GetUrl().Text());
        WriteText(u"DESCRIPTION=", item->GetDescription().Text());
        WriteText(u"SHORT NAME=", item->GetShortName().Text());
    }
    text_ += u'\n';
    if (!item->IsFolder()) return kStatusOk;
    for (int i = 0; i < item->GetChildCount(); ++i) {
        int status = WriteItem(item->GetChild(i));
        if (status < 0) return status;
    }
    text_ += u"-\n\n";
    return kStatusOk;
}

}  // namespace velka
