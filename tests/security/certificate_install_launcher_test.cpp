// Certificates installed through the whole program, as a user would: the
// launcher opens certificate documents served over http headless, and the
// user's answers come from its options: the menu command accepts the
// installation dialog, the typed keys answer the password prompts.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "http_servers.h"
#include "launcher_run.h"
#include "transfer_fixture.h"

namespace {

using namespace velka;
using velka::testing::FixtureFolder;
using velka::testing::ReadFile;

// The bytes as a JSON string of Latin-1 characters.
std::string JsonBytes(const std::string& bytes) {
    std::string json = "\"";
    char escaped[8];
    for (unsigned char byte : bytes) {
        std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
        json += escaped;
    }
    return json + "\"";
}

// An answer of the scripted server: the file with its content type.
std::string Document(const std::string& file, const std::string& type) {
    const std::string content = ReadFile(FixtureFolder() / file);
    return "[{\"parts\": [\"HTTP/1.1 200 OK\\r\\nContent-Type: " + type +
           "\\r\\nContent-Length: " + std::to_string(content.size()) + "\\r\\n\\r\\n\", " + JsonBytes(content) +
           "]}]";
}

class CertificateInstallLauncherTest : public velka::testing::TransferStoreTest {
protected:
    // Runs the launcher on the device of the test with the options: its
    // output, empty with a failure when it did not end well.
    std::string Run(const std::string& options, const std::string& path) {
        const std::string shot = (root_ / "shot.png").string();
        int status = -1;
        const std::string output = RunCommand(std::string(VELKA_LAUNCHER_PATH) +
                                                  " --headless --exit-after 60000 --screenshot '" + shot +
                                                  "' --root '" + (root_ / "device").string() + "' " + options +
                                                  " http://127.0.0.1:" + std::to_string(server_.Port()) + path +
                                                  " 2>&1",
                                              status);
        EXPECT_EQ(status, 0) << output;
        EXPECT_TRUE(std::filesystem::exists(shot)) << output;
        return output;
    }

    // Loads the store the device's program wrote into the test's own.
    void LoadDeviceStore() {
        ReleaseSecurityStore();
        for (const auto& file : std::filesystem::recursive_directory_iterator(root_ / "device")) {
            const std::string name = file.path().filename().string();
            if (name.rfind("vk", 0) == 0 && file.path().extension() == ".dat")
                std::filesystem::copy_file(file.path(), root_ / "data" / name,
                                           std::filesystem::copy_options::overwrite_existing);
        }
        ASSERT_TRUE(EnsureSecurityStore());
    }

    ScriptedServer server_;
};

// The user installs the authority, then a PKCS #12 file issued under it:
// the file's password, the installation and the new security password
// (twice) are answered, and the store holds the certificate with its key,
// which opens under that password. No password shows in the output.
TEST_F(CertificateInstallLauncherTest, APkcs12FileInstallsWithThePasswordsTyped) {
    ASSERT_TRUE(server_.Start("{\"/root.crt\": " + Document("root.der", "application/x-x509-ca-cert") +
                              ", \"/user.p12\": " + Document("user.p12", "application/x-pkcs12") + "}"));
    std::string output = Run("--menu-command 40032", "/root.crt");
    output += Run("--type export1 --key ENTER --menu-command 40032 --type secret1 --key ENTER --type secret1 "
                  "--key ENTER",
                  "/user.p12");
    EXPECT_EQ(output.find("export1"), std::string::npos) << output;
    EXPECT_EQ(output.find("secret1"), std::string::npos) << output;
    LoadDeviceStore();
    EXPECT_EQ(Names(true), std::vector<std::string>{"Transfer User"});
    EXPECT_TRUE(HasAuthority("Transfer Root"));
    EXPECT_TRUE(HasAuthority("Transfer Intermediate"));
    SslSecretVector32 password;
    password.Assign("secret1");
    EXPECT_TRUE(GlobalSecurityStore()->CheckPassword(password));
}

// The file's password prompt gets the accepting menu command with nothing
// typed: the file does not open and nothing is installed.
TEST_F(CertificateInstallLauncherTest, AnUnansweredPromptInstallsNothing) {
    ASSERT_TRUE(server_.Start("{\"/user.p12\": " + Document("user.p12", "application/x-pkcs12") + "}"));
    (void)Run("--menu-command 40032", "/user.p12");
    LoadDeviceStore();
    EXPECT_TRUE(Names(true).empty());
    EXPECT_FALSE(GlobalSecurityStore()->HasPassword());
}

// A form with a KEYGEN control sent from a page: the new security password
// is typed twice at its prompts, the request the server gets verifies with
// openssl, and the device's store keeps the key.
TEST_F(CertificateInstallLauncherTest, AKeygenFormSendsAVerifiedRequestWithThePasswordTyped) {
    const std::string form =
        "<html><body><form action='/submit' method='post'><input type='text' name='t'>"
        "<keygen name='key' challenge='ch1'></form></body></html>";
    const std::string done = "<html><body><h1>Sent</h1></body></html>";
    auto answer = [](const std::string& page) {
        return "[{\"parts\": [\"HTTP/1.1 200 OK\\r\\nContent-Type: text/html\\r\\nContent-Length: " +
               std::to_string(page.size()) + "\\r\\n\\r\\n" + page + "\"]}]";
    };
    ASSERT_TRUE(server_.Start("{\"/form\": " + answer(form) + ", \"/submit\": " + answer(done) + "}"));
    const std::string output =
        Run("--key TAB --type hello --key ENTER --type secret1 --key ENTER --type secret1 --key ENTER", "/form");
    EXPECT_EQ(output.find("secret1"), std::string::npos) << output;
    std::string body;
    for (const ScriptedServer::Request& request : server_.Requests())
        if (request.raw.rfind("POST /submit", 0) == 0) body = request.raw.substr(request.raw.find("\r\n\r\n") + 4);
    const std::size_t at = body.find("key=");
    ASSERT_NE(at, std::string::npos) << body;
    std::string spkac;
    for (std::size_t i = at + 4; i < body.size() && body[i] != '&'; ++i) {
        if (body[i] == '%' && i + 2 < body.size()) {
            const char unit = static_cast<char>(std::stoi(body.substr(i + 1, 2), nullptr, 16));
            if (unit != '\r' && unit != '\n') spkac += unit;
            i += 2;
        } else {
            spkac += body[i] == '+' ? ' ' : body[i];
        }
    }
    std::ofstream(root_ / "request.spkac") << "SPKAC=" << spkac << "\n";
    EXPECT_EQ(velka::testing::RunCommand("openssl spkac -verify -noout -in '" + (root_ / "request.spkac").string() + "'"),
              "Signature OK\n");
    LoadDeviceStore();
    EXPECT_EQ(Names(true).size(), 1u);
    SslSecretVector32 password;
    password.Assign("secret1");
    EXPECT_TRUE(GlobalSecurityStore()->CheckPassword(password));
}

}  // namespace
