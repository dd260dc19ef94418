// The about page and the plug-in page of the browser's own scheme.
#include "core/status.h"
#include "url/pages/internal_page_head.h"
#include "url/records/url_handle.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

// One fixed ISO 8859-1 document.
constexpr char kAboutPage[] =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\r\n"
    "<html>\r\n<head>\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">\r\n"
    "<title>Velka 1.0</title>\r\n"
    "<style type=\"text/css\" media=\"all,handheld\">\r\n"
    "body { text-align: center; color: black; background: white; }\r\n"
    "p { margin-top: 0.5em; margin-bottom: 0.5em; }\r\n"
    "blockquote { margin-left: 1em; }\r\n"
    ".t { text-align: left; font-size: smaller; }\r\n"
    "</style>\r\n"
    "</head>\r\n<body>\r\n"
    "<p>Velka 1.0 for Linux, build 1<br>Copyright \xA9 the Velka developers. All rights reserved.</p>\r\n"
    "<p><a href=\"https://velka.invalid/\">velka.invalid</a></p>\r\n"
    "<p class=\"t\">This product includes software developed by the OpenSSL Project for use in the OpenSSL "
    "Toolkit, and cryptographic software written by Eric Young. It uses the libjpeg library of the "
    "Independent "
    "JPEG Group, the expat XML parser, the zlib compression library, and the FreeType font engine.</p>\r\n"
    "<blockquote class=\"t\"><p>The number-to-string and string-to-number conversions: Permission to use, "
    "copy, modify, and distribute this software for any purpose without fee is hereby granted, provided that "
    "this entire notice is included in all copies of any software which is or includes a copy or "
    "modification "
    "of this software and in all copies of the supporting documentation for such software. THIS SOFTWARE IS "
    "BEING PROVIDED \"AS IS\", WITHOUT ANY EXPRESS OR IMPLIED WARRANTY.</p></blockquote>\r\n"
    "</body>\r\n</html>\r\n";

}  // namespace

// Fills the record behind the handle in a fixed order: load state, content type, flag, text,
// finish. Both error exits come before any text is written, so a failed call leaves no partial
// document. The handle must have a record, as it is used without a test.
int UrlManager::WriteAboutPage(const UrlHandle& page) {
    UrlRecord* record = page.Record();
    // Has to come first, because the next statement uses LoadState() without a null test.
    if (!record->EnsureLoadState()) return kStatusOutOfMemory;
    VELKA_RETURN_IF_FAILED(record->LoadState()->SetMimeType("text/html;charset=iso-8859-1"));
    record->SetFlags(UrlRecord::kTrustedPage, true);
    page.WriteDocumentText(kAboutPage);
    // Called after the whole text has been handed over, as nothing more is written to the page.
    FinishInternalPage(page);
    return kStatusOk;
}

// No plug-ins are installed: the page is never available.
int UrlManager::WritePluginsPage() {
    // Writes nothing and takes no page, so a caller has only the status to go by.
    return kStatusFailed;
}

}  // namespace velka
