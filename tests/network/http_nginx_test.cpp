/*
 * Loads pages from a running nginx through the HTTP fixture and compares the answers with the
 * files that were put there. SetUp starts the server and makes one host record for it; the tests
 * add files, start loaders and pump until they are done. Where the sharing of connections matters,
 * the evidence is nginx's own access log, because the bodies would look the same either way.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <set>
#include <string>
#include <vector>

#include "http_fixture.h"
#include "netbase/chain/progress_codes.h"
#include "network/chain/http_server_entry.h"
#include "url/hosts/host_record.h"

namespace {

using namespace velka;

// The bytes of a gzip stream inflated; empty when they are not one.
std::string Gunzip(const std::string& coded) {
    z_stream stream{};
    // Adding 16 to the window bits makes zlib accept gzip framing only, so a bare zlib or deflate
    // stream ends in an error and gives an empty string.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return {};
    std::string plain;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(coded.data()));
    stream.avail_in = static_cast<uInt>(coded.size());
    char out[65536];
    int status = Z_OK;
    // Each round drains up to 64 KB, so 200000 bytes take four. Input that is cut short ends the
    // loop too: once inflate can make no progress it returns Z_BUF_ERROR, and the partial text is
    // then dropped below.
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(out);
        stream.avail_out = sizeof out;
        status = inflate(&stream, Z_NO_FLUSH);
        plain.append(out, sizeof out - stream.avail_out);
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END ? plain : std::string();
}

// The line numbers make each stretch of the text different, so lost, repeated or swapped blocks
// show up in a comparison. The last line is cut to give exactly the size asked for.
std::string Pattern(std::size_t size) {
    std::string text;
    text.reserve(size);
    for (std::size_t i = 0; text.size() < size; ++i) text += "line " + std::to_string(i) + " of the large file\n";
    text.resize(size);
    return text;
}

class HttpNginxTest : public HttpTest {
protected:
    void SetUp() override {
        HttpTest::SetUp();
        // A fatal failure here makes gtest skip the test body, so no test runs with a null host_.
        ASSERT_TRUE(nginx_.Start()) << "nginx did not start";
        host_ = Host("127.0.0.1");
    }
    // The access-log fields of each request: connection and request number.
    std::vector<std::pair<int, int>> Connections() const {
        std::vector<std::pair<int, int>> result;
        for (const std::string& line : nginx_.AccessLog()) {
            int connection = 0;
            int number = 0;
            // Lines that do not begin with two numbers are skipped. A line starting "7 2" gives
            // {7, 2}, the second request on connection 7.
            if (std::sscanf(line.c_str(), "%d %d", &connection, &number) == 2) result.emplace_back(connection, number);
        }
        return result;
    }

    NginxServer nginx_;
    // Owned by hosts_ in the base fixture.
    HostRecord* host_ = nullptr;
};

TEST_F(HttpNginxTest, GetsAPageAndKeepsTheConnectionForTheNext) {
    TestLoader* first = Get(host_, nginx_.Port(), "/index.html");
    ASSERT_TRUE(WaitAll({first}));
    EXPECT_TRUE(first->failures.empty());
    EXPECT_EQ(first->Status(), 200);
    EXPECT_EQ(first->body, "<p>hello</p>\n");
    EXPECT_EQ(first->Count(kProgressHeaderReceived), 1);

    // Asked for only after the first answer is complete, so that its connection is free to be used
    // again.
    TestLoader* second = Get(host_, nginx_.Port(), "/index.html");
    ASSERT_TRUE(WaitAll({second}));
    EXPECT_EQ(second->body, "<p>hello</p>\n");
    const auto connections = Connections();
    ASSERT_EQ(connections.size(), 2u);
    EXPECT_EQ(connections[0].first, connections[1].first);
    EXPECT_EQ(connections[1].second, 2);
    // Once the server showed HTTP/1.1 the request asks for TE.
    const std::vector<std::string> log = nginx_.AccessLog();
    // nginx logs "-" for a header the request did not have, so the first request carried no TE.
    EXPECT_NE(log[0].find("\"Keep-Alive\" \"-\""), std::string::npos) << log[0];
    EXPECT_NE(log[1].find("\"Keep-Alive, TE\" \"deflate, gzip, chunked, identity, trailers\""), std::string::npos)
        << log[1];
    EXPECT_NE(log[0].find("\"deflate, gzip, x-gzip, identity, *;q=0\""), std::string::npos) << log[0];
}

TEST_F(HttpNginxTest, LargeFilesAndGzipAnswersThatComeChunked) {
    const std::string large = Pattern(3 * 1024 * 1024 + 17);
    nginx_.AddFile("large.bin", large);
    nginx_.AddFile("gz/text.txt", Pattern(200000));
    TestLoader* binary = Get(host_, nginx_.Port(), "/large.bin");
    ASSERT_TRUE(WaitAll({binary}));
    EXPECT_TRUE(binary->failures.empty());
    EXPECT_EQ(binary->body.size(), large.size());
    // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of text.
    EXPECT_TRUE(binary->body == large);

    TestLoader* text = Get(host_, nginx_.Port(), "/gz/text.txt");
    ASSERT_TRUE(WaitAll({text}));
    EXPECT_TRUE(text->failures.empty());
    // The content coding is still on the body when the loader gets it, but the transfer framing is
    // not: the bytes inflate directly to the file, which chunk sizes left among them would
    // prevent.
    EXPECT_EQ(text->Header("Content-Encoding"), "gzip");
    EXPECT_EQ(text->Header("Transfer-Encoding"), "");
    EXPECT_EQ(Gunzip(text->body), Pattern(200000));
}

TEST_F(HttpNginxTest, HeadAndNotFoundAnswers) {
    RequestOptions head;
    head.method = HttpMethod::kHead;
    TestLoader* only_head = Request(host_, nginx_.Port(), "/index.html", head);
    TestLoader* missing = Get(host_, nginx_.Port(), "/missing");
    ASSERT_TRUE(WaitAll({only_head, missing}));
    EXPECT_EQ(only_head->Status(), 200);
    // The 13 bytes are those of "<p>hello</p>" and its newline. The header gives the length a GET
    // would deliver, so the request has to finish without waiting for them.
    EXPECT_EQ(only_head->Header("Content-Length"), "13");
    EXPECT_EQ(only_head->body, "");
    EXPECT_EQ(only_head->Count(kProgressNoBody), 1);
    EXPECT_EQ(missing->Status(), 404);
    EXPECT_NE(missing->body.find("404"), std::string::npos);
}

TEST_F(HttpNginxTest, PipelinesOnceTheServerShowedItCopes) {
    for (int i = 0; i < 4; ++i) nginx_.AddFile("page" + std::to_string(i) + ".txt", Pattern(1000 + i * 50000));
    TestLoader* first = Get(host_, nginx_.Port(), "/index.html");
    // This answer has to be complete before the others start, since what the server entry learns
    // from it decides whether they may be pipelined.
    ASSERT_TRUE(WaitAll({first}));
    // A server that showed a persistent HTTP/1.1 answer and a Server header
    // that passes gets requests pipelined once three connections are busy.
    std::vector<TestLoader*> loaders;
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 4; ++i) loaders.push_back(Get(host_, nginx_.Port(), "/page" + std::to_string(i) + ".txt"));
    ASSERT_TRUE(WaitAll(loaders));
    int pipelined = 0;
    for (std::size_t i = 0; i < loaders.size(); ++i) {
        EXPECT_TRUE(loaders[i]->failures.empty());
        // The index modulo 4 gives back the page: loader 6 asked for page 2, which has 101000
        // bytes. The four sizes differ, so an answer handed to the wrong pipelined request is
        // noticed.
        EXPECT_EQ(loaders[i]->body, Pattern(1000 + (i % 4) * 50000)) << i;
        pipelined += loaders[i]->Request()->pipelined ? 1 : 0;
    }
    EXPECT_GT(pipelined, 0);
    std::set<int> connections;
    // The set counts each connection once, the one of the first page included, so all thirteen
    // requests must have shared at most three.
    for (const auto& [connection, number] : Connections()) connections.insert(connection);
    EXPECT_LE(connections.size(), 3u);
    EXPECT_TRUE(Entry(host_, nginx_.Port())->Flags().pipelining_safe);
}

TEST_F(HttpNginxTest, ARequestStoppedInItsBodyLeavesTheServerUsable) {
    nginx_.AddFile("stop.bin", std::string(2 * 1024 * 1024, 's'));
    TestLoader* stopped = Get(host_, nginx_.Port(), "/stop.bin");
    stopped->read_limit = 4096;
    // At 100000 of 2097152 bytes most of the body is still to come when the loader is closed.
    ASSERT_TRUE(PumpUntil([&] { return stopped->body.size() >= 100000; }, kLoadedWaitMs));
    // The load handler lets go of its request in the middle of the body.
    Close(stopped);
    HttpServerEntry* entry = Entry(host_, nginx_.Port());
    // A connection with an unread rest of a body cannot serve another request. Waiting until none
    // is left means that the next page has to come over a new one.
    ASSERT_TRUE(PumpUntil([&] { return entry->ConnectionCount() == 0; }, kLoadedWaitMs));
    TestLoader* next = Get(host_, nginx_.Port(), "/index.html");
    ASSERT_TRUE(WaitAll({next}));
    EXPECT_EQ(next->body, "<p>hello</p>\n");
}

}  // namespace
