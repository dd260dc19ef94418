// What a user does across pages, connections and restarts, met through the
// whole program against the fault server: forms sent by GET and by POST
// reach the server with their fields, a followed link keeps its visited
// colour when the program starts again, and a server whose certificate
// changes between two connections is not trusted on the strength of the
// certificate the user accepted before.

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <string>
#include <vector>

#include "http_servers.h"
#include "page_golden.h"
#include "processes.h"

namespace {

constexpr int kSessionRunLimitMs = 60000;

class UserSessionTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(folder_.Path().empty()); }

    struct Step {
        std::string name;
        std::string url;
        std::vector<std::string> keys;
        std::vector<std::string> menu_commands = {};
        // The device root, shared by steps that follow each other.
        std::string root = {};
        // The golden picture the screen must match (none when empty).
        std::string golden = {};
    };

    // Runs the steps, each a launcher of its own, all at once: what each
    // printed.
    std::vector<std::string> Run(const std::vector<Step>& steps) {
        std::vector<std::future<LauncherResult>> runs;
        for (const Step& step : steps) {
            LauncherOptions options;
            options.root = folder_.Path() + "/" + (step.root.empty() ? step.name : step.root);
            options.url = step.url;
            options.keys = step.keys;
            options.menu_commands = step.menu_commands;
            options.screenshot = Shot(step.name);
            runs.push_back(std::async(std::launch::async, [options] { return RunLauncher(options, kSessionRunLimitMs); }));
        }
        std::vector<std::string> outputs;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE(steps[i].name);
            const LauncherResult result = runs[i].get();
            EXPECT_EQ(result.status, 0) << result.output;
            if (!steps[i].golden.empty()) {
                EXPECT_TRUE(MatchesPageGolden(Shot(steps[i].name), GoldenFolder(), steps[i].golden));
            }
            outputs.push_back(result.output);
        }
        return outputs;
    }

    std::string Shot(const std::string& name) const { return folder_.Path() + "/" + name + ".png"; }

    TemporaryFolder folder_;
};

// How many lines of the server's output are the line.
long Count(FaultServer& server, const std::string& line) {
    const std::vector<std::string> lines = server.Process().Lines();
    return std::count(lines.begin(), lines.end(), line);
}

TEST_F(UserSessionTest, FormsSendTheirFieldsByGetAndByPost) {
    FaultServer server;
    ASSERT_TRUE(server.Start()) << "the fault server did not start";
    const std::string site = "http://127.0.0.1:" + std::to_string(server.HttpPort());
    // TAB gives the text field the keyboard, the word is typed, ENTER sends
    // the form (the question about sending it unencrypted is answered yes).
    const std::vector<std::string> fill = {"TAB", "Shift H", "I", "ENTER"};
    Run({{"sent_get", site + "/form/get", fill, {}, "", "form_sent_get"},
         {"sent_post", site + "/form/post", fill, {}, "", "form_sent_post"}});
    EXPECT_EQ(Count(server, "GET /sent?word=Hi&method=get"), 1) << server.Process().Output();
    EXPECT_EQ(Count(server, "POST /sent"), 1) << server.Process().Output();
    EXPECT_EQ(Count(server, "BODY word=Hi&method=post"), 1) << server.Process().Output();
}

TEST_F(UserSessionTest, AFollowedLinkKeepsItsVisitedColourAfterARestart) {
    FaultServer server;
    ASSERT_TRUE(server.Start()) << "the fault server did not start";
    const std::string links = "http://127.0.0.1:" + std::to_string(server.HttpPort()) + "/link/one";
    // The link is followed by keyboard and the program ends; started again
    // on the same device it shows the link in the visited colour, where a
    // new device shows it unvisited.
    Run({{"follow", links, {"U", "ENTER"}, {}, "device"}});
    ASSERT_EQ(Count(server, "GET /page/one"), 1) << server.Process().Output();
    Run({{"restarted", links, {}, {}, "device", "link_visited"}, {"new_device", links, {}, {}, "", "link_unvisited"}});
}

TEST_F(UserSessionTest, ACertificateSwappedBetweenConnectionsIsNotTakenSilently) {
    // Two self-signed certificates for localhost. The swapping server hands
    // the first to its first connection and the second to the next; the
    // steady one hands the first to both.
    TemporaryFolder first;
    TemporaryFolder second;
    ASSERT_TRUE(MakeLocalhostCertificate(first.Path(), false));
    ASSERT_TRUE(MakeLocalhostCertificate(second.Path(), false));
    const std::string first_pair[] = {first.Path() + "/cert.pem", first.Path() + "/key.pem"};
    FaultServer swapping;
    ASSERT_TRUE(swapping.Start({"--certificates", first_pair[0], first_pair[1], second.Path() + "/cert.pem",
                                second.Path() + "/key.pem"}));
    FaultServer steady;
    ASSERT_TRUE(steady.Start({"--certificates", first_pair[0], first_pair[1], first_pair[0], first_pair[1]}));
    // The user accepts the warning of the first connection; the page's link
    // then needs a second connection (the server closed the first).
    const std::vector<std::string> follow = {"U", "ENTER"};
    const std::vector<std::string> outputs = Run({
        {"swapped", "https://localhost:" + std::to_string(swapping.TlsPort()) + "/link/two", follow, {kAcceptCertificate}, "",
         "certificate_swapped"},
        {"steady", "https://localhost:" + std::to_string(steady.TlsPort()) + "/link/two", follow, {kAcceptCertificate}},
    });
    // The swapped certificate is checked anew: nobody accepts its warning,
    // so the link's request is never sent and the error names the unknown
    // authority.
    EXPECT_EQ(Count(swapping, "GET /link/two"), 1) << swapping.Process().Output();
    EXPECT_EQ(Count(swapping, "GET /page/two"), 0) << swapping.Process().Output();
    EXPECT_NE(outputs[0].find("The certificate's authority is not known"), std::string::npos) << outputs[0];
    // The certificate the user accepted stays accepted for the next
    // connection.
    EXPECT_EQ(Count(steady, "GET /page/two"), 1) << steady.Process().Output() << outputs[1];
}

}  // namespace
