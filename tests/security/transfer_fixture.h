/*
 * Gives certificate import tests a private environment: a folder of generated credentials shared
 * by the whole process and, for each test, a fresh data folder, security store and language table.
 * SetUp points the device root at a temporary folder before it builds the folder table and finally
 * the store. Passwords pass through a global queue because the prompt is a plain function with no
 * context, while message boxes and dialogs report to the fixture's own members. A test fills the
 * queue, calls Import, then reads boxes_, dialogs_ and the names in the store.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/files/folder.h"
#include "core/files/folder_table.h"
#include "core/language/language_table.h"
#include "platform/host/dialog_box.h"
#include "platform/host/file_system.h"
#include "platform/host/message_box.h"
#include "platform/host/window_messages.h"
#include "platform/host/window_system.h"
#include "security/setup/ssl_library.h"
#include "security/store/password_protection.h"
#include "security/store/security_store.h"
#include "security/transfer/certificate_import.h"

namespace velka::testing {

// Every text is its number: a box's text tells which box it is.
class NumberTexts : public LanguageTable {
public:
    // Id 12 comes back as "#12", so a test compares numbers and does not depend on wording.
    int GetString(int id, UniString& out) const override {
        out.SetLatin1OrThrow(("#" + std::to_string(id)).c_str());
        return out.Length();
    }
};

inline std::deque<std::string> GlobalPasswords;
inline bool AnswerPassword(int /*text_id*/, SslByteVector& password) {
    // With the queue empty the prompt returns false and password stays untouched, so a test queues
    // one string for each prompt it means to answer.
    if (GlobalPasswords.empty()) return false;
    password.Assign(reinterpret_cast<const unsigned char*>(GlobalPasswords.front().data()),
                    static_cast<std::uint32_t>(GlobalPasswords.front().size()));
    GlobalPasswords.pop_front();
    return true;
}

inline std::string RunCommand(const std::string& command) {
    std::string output;
    // The parentheses make the redirection cover a whole compound command, not just its last part.
    FILE* pipe = popen(("(" + command + ") 2>&1").c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    // On a nonzero exit status the output is kept behind the prefix, so the cause can be read in
    // the test's message.
    return pclose(pipe) == 0 ? output : "FAILED: " + output;
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline int CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    // The search resumes one character after a match begins, so overlapping matches count: "aa"
    // occurs twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The files made once with openssl's commands.
inline std::filesystem::path FixtureFolder() {
    // The static runs the script once per process. A failure is remembered too, as an empty path
    // that SetUp turns into a test failure.
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "velka-transfer-XXXXXX").string();
        // mkdtemp replaces the X's in place, so from here on pattern holds the real folder name.
        const char* made = mkdtemp(pattern.data());
        if (!made) return std::filesystem::path();
        const std::string command =
            "bash \"" VELKA_SOURCE_DIR "/tests/security/fixtures/make_transfer_fixtures.sh\" \"" + pattern + "\"";
        return std::system(command.c_str()) == 0 ? std::filesystem::path(pattern) : std::filesystem::path();
    }();
    return folder;
}

// A store in a fresh data folder, a headless screen whose certificate
// dialogs are answered by the test, message boxes recorded by text, and
// passwords from a queue.
class TransferStoreTest : public ::testing::Test {
protected:
    TransferStoreTest() : system_(host::DeviceConfig()) {}

    void SetUp() override {
        ASSERT_FALSE(FixtureFolder().empty()) << "the openssl fixture script failed";
        std::string pattern = (std::filesystem::temp_directory_path() / "velka-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        std::filesystem::create_directories(root_ / "data");
        host::SetDeviceRoot(root_.string());
        CreateFolderTable();
        GetFolder(kFolderData)->SetPath(u"\\data\\");
        saved_texts_ = GlobalLanguageTable;
        GlobalLanguageTable = &texts_;
        SetPasswordPrompt(AnswerPassword);
        // The queue is global: passwords left by an earlier test would otherwise answer this one's
        // prompts.
        GlobalPasswords.clear();
        host::SetMessageBoxAnswerer([this](const host::MessageBoxRequest& request) {
            boxes_.emplace_back(request.text.begin(), request.text.end());
            return host::DefaultMessageBoxAnswer(request.style);
        });
        host::SetDialogAnswerer([this](host::WindowHandle dialog) {
            ++dialogs_;
            // accept_ is read when the dialog opens, so a test may change it between two imports.
            host::SendMessage(dialog, host::kWmCommand, accept_ ? 1 : 2, 0);
            return 0;
        });
        ASSERT_TRUE(EnsureSecurityStore());
    }
    // The callbacks capture this and texts_ is a member, so the globals must let go of them before
    // the fixture dies. The files go last, after the store and folder table.
    void TearDown() override {
        host::SetDialogAnswerer(nullptr);
        host::SetMessageBoxAnswerer(nullptr);
        SetPasswordPrompt(nullptr);
        GlobalLanguageTable = saved_texts_;
        ReleaseSecurityStore();
        ShutdownSslLibrary();
        DestroyFolderTable();
        host::SetDeviceRoot("");
        std::filesystem::remove_all(root_);
    }

    static SslVector32 Content(const std::string& bytes) {
        SslVector32 content;
        content.Assign(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()));
        return content;
    }
    static SslVector32 Fixture(const std::string& name) { return Content(ReadFile(FixtureFolder() / name)); }

    int Import(const std::string& name, CertificateImportKind kind) {
        return ImportCertificateContent(nullptr, kind, Fixture(name), nullptr);
    }

    // The names of the global store's entries of a list.
    static std::vector<std::string> Names(bool personal) {
        std::vector<std::string> names;
        SecurityStore* store = GlobalSecurityStore();
        // No count is asked for; the first null entry ends the list.
        for (int i = 0;; ++i) {
            CertificateListEntry* entry = store->GetEntry(personal, i);
            if (!entry) break;
            std::string name;
            // A null text gives an empty name. An entry without certificate bytes is marked "
            // (key)", so HasAuthority does not match it by its bare name.
            for (const char16_t* unit = entry->name.Text(); unit && *unit; ++unit) name += static_cast<char>(*unit);
            names.push_back(name + (entry->certificate.Length() ? "" : " (key)"));
        }
        return names;
    }
    static bool HasAuthority(const std::string& name) {
        for (const std::string& stored : Names(false))
            if (stored == name) return true;
        return false;
    }

    // Imports the user's PKCS #12 file made by openssl, creating the
    // security password "secret1".
    void ImportUserBundle() {
        // Taken front to back: the file's own password, then the new one twice.
        GlobalPasswords = {"export1", "secret1", "secret1"};
        ASSERT_EQ(Import("user.p12", CertificateImportKind::kAuthority), 1);
        // Later checks then see just the boxes of the test itself; dialogs_ keeps its count.
        boxes_.clear();
    }

    host::WindowSystem system_;
    NumberTexts texts_;
    LanguageTable* saved_texts_ = nullptr;
    std::filesystem::path root_;
    std::vector<std::string> boxes_;
    int dialogs_ = 0;
    bool accept_ = true;
};

}  // namespace velka::testing
