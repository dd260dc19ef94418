#include <gtest/gtest.h>

#include "platform/startup/launcher/command_line_url.h"

namespace {

// In a bare path "#" is part of the name and becomes %23, but in an argument already written as a
// file URL it starts the fragment and stays. A relative path is joined to the working folder with
// its ".." kept, not resolved.
TEST(CommandLineUrlTest, HostFilesOpenThroughTheHostFolderAndOtherUrlsStayAsGiven) {
    struct Case {
        const char* argument;
        const char* url;
    } cases[] = {
        {"/home/ann/page.html", "file:///Host/home/ann/page.html"},
        {"page.html", "file:///Host/work/here/page.html"},
        {"../up/a b#1?.html", "file:///Host/work/here/../up/a%20b%231%3F.html"},
        {"caf\xC3\xA9.html", "file:///Host/work/here/caf%C3%A9.html"},
        {"back\\slash", "file:///Host/work/here/back%5Cslash"},
        {"file:///tmp/x.html#top", "file:///Host/tmp/x.html#top"},
        {"FILE://localhost/tmp/x.html", "file:///Host/tmp/x.html"},
        {"file:/tmp/x.html", "file:///Host/tmp/x.html"},
        {"file://", "file:///Host/"},
        {"file:x.html", "file:///Host/work/here/x.html"},
        {"file://server/share/x.html", "file://server/share/x.html"},
        {"data:text/html,<b>hi</b>", "data:text/html,<b>hi</b>"},
        {"velka:about", "velka:about"},
        {"http://example.test/", "http://example.test/"},
    };
    for (const Case& c : cases) EXPECT_EQ(velka::CommandLineUrl(c.argument, "/work/here"), c.url) << c.argument;
    // With the root as working folder the join adds no second slash.
    EXPECT_EQ(velka::CommandLineUrl("x", "/"), "file:///Host/x");
}

}  // namespace
