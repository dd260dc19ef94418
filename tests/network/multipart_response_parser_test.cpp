// Multipart responses split into their parts as the load state takes them:
// the layouts servers send, any slicing of the body, and hostile bodies
// that must not grow the parser.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "network/http/multipart_response_parser.h"

namespace {

using namespace velka;

struct Part {
    std::string type;
    std::string data;
    friend bool operator==(const Part&, const Part&) = default;
};

std::ostream& operator<<(std::ostream& out, const Part& part) {
    return out << "{" << part.type << ", \"" << part.data << "\"}";
}

struct Outcome {
    std::vector<Part> parts;
    bool finished_before_end = false;
    std::uint32_t largest_count = 0;
};

// Feeds the body in slices of the given size (0: all at once) and takes
// every part as the load state does: a new part, then its data until none
// is left.
Outcome Parse(const std::string& body, const char* boundary, std::size_t slice = 0) {
    MultipartResponseParser parser(nullptr);
    parser.Init(boundary, 1, UrlHandle());
    Outcome outcome;
    std::size_t position = 0;
    bool ended = false;
    for (;;) {
        const std::size_t limit = slice ? std::min(body.size(), position + slice) : body.size();
        parser.FillFromSource([&](char* buffer, std::uint32_t size) {
            const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(size, limit - position));
            std::memcpy(buffer, body.data() + position, count);
            position += count;
            return count;
        });
        outcome.largest_count = std::max(outcome.largest_count, parser.Count());
        for (;;) {
            if (const char* type = parser.EndPart(true)) {
                outcome.parts.push_back({type, ""});
                (void)parser.EndPart(false);
            }
            char block[97];
            const std::uint32_t count = parser.ReadPartData(block, sizeof block);
            if (count) {
                outcome.parts.back().data.append(block, count);
                continue;
            }
            if (!parser.EndPart(true)) break;
        }
        if (position < body.size()) continue;
        if (!ended && parser.IsFinished()) outcome.finished_before_end = true;
        if (ended) break;
        parser.SetSourceEnded();
        ended = true;
    }
    EXPECT_TRUE(parser.IsFinished());
    return outcome;
}

TEST(MultipartResponseParserTest, PartsComeOutAsServersSendThem) {
    struct Case {
        const char* name;
        std::string body;
        const char* boundary;
        std::vector<Part> parts;
    };
    const Case cases[] = {
        {"preamble and epilogue are dropped",
         "preamble\r\n--b\r\nContent-Type: text/html\r\n\r\n<p>one</p>\r\n--b\r\n"
         "Content-Type: image/jpeg; q=1\r\n\r\nJPEG\r\n--b--\r\nepilogue",
         "b",
         {{"text/html", "<p>one</p>\r\n"}, {"image/jpeg", "JPEG\r\n"}}},
        {"a part without a type keeps the one before; the first gets text/plain",
         "--b\r\nX-Other: 1\r\n\r\nfirst\r\n--b\r\nContent-Type: text/html\r\n\r\nsecond\r\n--b\r\n\r\nthird\r\n--b--\r\n",
         "b",
         {{"text/plain", "first\r\n"}, {"text/html", "second\r\n"}, {"text/html", "third\r\n"}}},
        {"line feeds alone and a boundary line without its dashes",
         "--b\nContent-Type: text/plain\n\none\nb\nContent-Type: text/html\n\ntwo\n--b--\n",
         "b",
         {{"text/plain", "one\n"}, {"text/html", "two\n"}}},
        {"the boundary is learnt from the first line that begins with two dashes",
         "junk\r\n--learnt\r\nContent-Type: text/html\r\n\r\nx\r\n--learnt--\r\n",
         nullptr,
         {{"text/html", "x\r\n"}}},
        {"lines that only begin like the boundary are data",
         "--b\r\n\r\n--bx\r\n--b-\r\nb c\r\n--b--\r\n",
         "b",
         {{"text/plain", "--bx\r\n--b-\r\nb c\r\n"}}},
        {"an empty multipart", "--b--\r\n", "b", {}},
        {"a body that ends inside a part gives what came",
         "--b\r\nContent-Type: text/html\r\n\r\n<p>cut", "b", {{"text/html", "<p>cut"}}},
    };
    for (const Case& c : cases) {
        for (std::size_t slice : {0, 1, 2, 3, 5, 7, 64}) {
            const Outcome outcome = Parse(c.body, c.boundary, slice);
            EXPECT_EQ(outcome.parts, c.parts) << c.name << " in slices of " << slice;
        }
    }
}

TEST(MultipartResponseParserTest, TheClosingBoundaryFinishesWhileTheResponseIsOpen) {
    EXPECT_TRUE(Parse("--b\r\n\r\nx\r\n--b--\r\n", "b").finished_before_end);
    EXPECT_FALSE(Parse("--b\r\n\r\nx\r\n--b\r\n", "b").finished_before_end);
}

TEST(MultipartResponseParserTest, TheCapacityFollowsTheNetworkBuffer) {
    EXPECT_EQ(MultipartResponseParser::CapacityFor(4 * 1024), 5000u);
    EXPECT_EQ(MultipartResponseParser::CapacityFor(6 * 1024), 6144u);
}

TEST(MultipartResponseParserTest, HostileBodiesStayWithinTheCapacity) {
    MultipartResponseParser probe(nullptr);
    probe.Init("b", 1, UrlHandle());
    const std::uint32_t capacity = probe.Capacity();
    // No boundary ever; a header block that never ends; a million empty
    // parts; a boundary split across every read.
    std::string no_boundary(1 << 20, 'x');
    for (std::size_t i = 100; i < no_boundary.size(); i += 100) no_boundary[i] = '\n';
    const std::string endless_headers = "--b\r\n" + std::string(1 << 20, 'h');
    std::string empty_parts;
    for (int i = 0; i < 1000000; ++i) empty_parts += "--b\r\n\r\n";
    const struct {
        const std::string* body;
        std::size_t slice;
        std::size_t parts;
    } cases[] = {{&no_boundary, 4096, 0}, {&endless_headers, 4096, 1}, {&empty_parts, 65536, 1000000}};
    for (const auto& c : cases) {
        const Outcome outcome = Parse(*c.body, "b", c.slice);
        EXPECT_LE(outcome.largest_count, capacity);
        EXPECT_EQ(outcome.parts.size(), c.parts);
    }
    std::string split = "--b\r\n\r\n";
    for (int i = 0; i < 200; ++i) split += "part\r\n--b\r\n\r\n";
    const Outcome outcome = Parse(split + "--b--\r\n", "b", 1);
    ASSERT_EQ(outcome.parts.size(), 201u);
    EXPECT_EQ(outcome.parts[0].data, "part\r\n");
}

}  // namespace
