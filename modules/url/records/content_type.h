#pragma once

namespace velka {

// The content-type code of a URL record (6 bits of its flags word): what the
// loaded content is. Codes not listed have no meaning.
enum ContentTypeId : int {
    kContentHtml = 0,
    kContentXml = 1,  // XML and XHTML, and the display markup of MIME documents
    kContentWml = 4,
    kContentWbmp = 5,
    kContentVkf = 6,
    kContentCsr = 7,
    kContentText = 8,
    kContentGif = 9,
    kContentJpeg = 10,
    kContentXbm = 12,
    kContentBmp = 13,
    kContentImage = 14,
    kContentSpecialA = 15,
    kContentSpecialB = 16,
    kContentXmlFamily = 20,
    kContentMultipart = 24,
    kContentUserCertificate = 25,
    kContentCaCertificate = 26,
    kContentPem = 27,
    kContentMimeDocument = 29,
    kContentScript = 30,
    kContentPng = 31,
    kContentCss = 33,
    kContentDecodedText = 34,
    kContentPkcs12 = 35,
    kContentNoViewer = 36,   // a named type without a viewer: saved or handed out
    kContentUndecided = 37,  // the initial code; content sniffing decides
    kContentPreparedText = 38,
    kContentIcon = 39,
};

// Classes of codes.
bool IsShownAsDocument(int code);
bool IsDecodedAsText(int code);
bool IsParsedAsXml(int code);
bool IsDecodedAsImage(int code);
bool IsCertificateOrKey(int code);
// The content-release classes "Cache Docs" and "Cache Figs".
bool IsCachedAsDocument(int code);
bool IsCachedAsFigure(int code);
// The expiry classes: 0 documents, 1 images, 2 everything else.
int ExpiryClassOf(int code);

// The MIME type of the first built-in viewer row with the code; null for 36,
// 37 and codes without a row.
const char16_t* GetMimeTypeOfContentType(int code);
// The code of a MIME type (ASCII case ignored) or a file extension from the
// built-in viewer rows; -1 when no row has it.
int ContentTypeOfMimeType(const char* mime_type);
int ContentTypeOfExtension(const char* extension);
// The MIME type (8 bits) of the first built-in row with the extension;
// null when none.
const char* MimeTypeOfExtension(const char* extension);

// Decides the code from a response's MIME type, a file extension and the
// URL: an octet stream over http or https, when server types are not
// trusted, is judged by the extension (octet_stream_judged is then set);
// without a MIME type the extension decides; a type with a viewer gives its
// code, one with "/" but no viewer 36, anything else 37.
int DecideContentType(const char* mime_type, const char* extension, int url_type, bool trust_server_types,
                      bool* octet_stream_judged);

}  // namespace velka
