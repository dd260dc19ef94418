/*
 * Keeps one process-wide text behind a pointer: a repeated Create keeps the existing text, and
 * Destroy nulls the pointer so that Create can run again.
 */
#include "doctree/xml/xml_text_buffer.h"

#include <new>

#include "core/status.h"

namespace velka {

namespace {

std::u16string* GlobalXmlText = nullptr;

}  // namespace

int XmlTextBuffer::Create() {
    if (!GlobalXmlText) GlobalXmlText = new (std::nothrow) std::u16string();
    return GlobalXmlText ? kStatusOk : kStatusOutOfMemory;
}

void XmlTextBuffer::Destroy() {
    delete GlobalXmlText;
    GlobalXmlText = nullptr;
}

std::u16string* XmlTextBuffer::Get() {
    return GlobalXmlText;
}

}  // namespace velka
