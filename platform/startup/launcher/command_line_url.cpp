#include "platform/startup/launcher/command_line_url.h"

#include <cctype>
#include <cstdio>

namespace velka {

namespace {

// The file: URL path of the device's host folder.
constexpr char kHostFolderUrl[] = "file:///Host";

// The scheme of a URL ("file", "data"), empty when the text has none.
std::string SchemeOf(const std::string& text) {
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return {};
    for (std::size_t i = 1; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == ':') return text.substr(0, i);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
    }
    return {};
}

bool EqualsWithoutCase(const std::string& text, const char* word) {
    std::size_t i = 0;
    for (; i < text.size() && word[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
    return i == text.size() && !word[i];
}

// A host path as URL path text: every byte but letters, digits, "/" and
// "-._~" is escaped, so that "#", "?", "%", spaces, backslashes and UTF-8
// bytes name the file and nothing else.
std::string EscapePath(const std::string& path) {
    std::string escaped;
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            escaped.push_back(static_cast<char>(c));
        } else {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", c);
            escaped += code;
        }
    }
    return escaped;
}

std::string AbsolutePath(const std::string& path, const std::string& working_folder) {
    if (!path.empty() && path[0] == '/') return path;
    std::string folder = working_folder;
    if (folder.empty() || folder.back() != '/') folder.push_back('/');
    return folder + path;
}

}  // namespace

std::string CommandLineUrl(const std::string& argument, const std::string& working_folder) {
    std::string scheme = SchemeOf(argument);
    if (scheme.empty()) return kHostFolderUrl + EscapePath(AbsolutePath(argument, working_folder));
    if (!EqualsWithoutCase(scheme, "file")) return argument;
    // file:/path, file:///path, file://localhost/path; the rest is already
    // URL text and stays as it is.
    std::string rest = argument.substr(scheme.size() + 1);
    if (rest.compare(0, 2, "//") == 0) {
        std::size_t slash = rest.find('/', 2);
        std::string host = rest.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
        if (!host.empty() && !EqualsWithoutCase(host, "localhost")) return argument;
        rest = slash == std::string::npos ? "/" : rest.substr(slash);
    }
    if (rest.empty() || rest[0] != '/') rest = EscapePath(AbsolutePath("", working_folder)) + rest;
    return kHostFolderUrl + rest;
}

}  // namespace velka
