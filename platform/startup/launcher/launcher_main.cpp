// velka [--headless] [--profile NAME] [--dpi N] [--root DIR]
//       [--screenshot FILE] [--menu-command ID]... [--key KEY]... [--type TEXT]... [--click X,Y]...
//       [--page-wait MS] [--exit-after MS]
//       [URL | FILE]
//
// Links the browser library and calls its start routine. The library reads
// the options from the environment (see platform/host/device_config.h). A
// host file given by its path or a file: URL is opened through the device's
// read-only host folder (see command_line_url.h).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "platform/host/device_config.h"
#include "platform/host/key_press.h"
#include "platform/host/scripted_input.h"
#include "platform/startup/launcher/command_line_url.h"

// Defined in the browser library, not here. The C linkage must match the definition, or the link
// fails on a mangled name. Its return value becomes the exit status of the process.
extern "C" int _StartVelka();

namespace {

// The caller picks the stream: standard output when help was asked for, standard error when an
// unknown option ends the run with status 2.
void PrintUsage(std::FILE* out) {
    std::fputs(
        "usage: velka [options] [URL | FILE]\n"
        "  --headless          no display: the null backend\n"
        "  --profile NAME      device profile: qvga (240x320, default) or vga (480x640)\n"
        "  --dpi N             for tests: the screen reports N dots per inch (24..1200)\n"
        "                      instead of the profile's own\n"
        "  --root DIR          device root folder (default: $XDG_DATA_HOME/velka)\n"
        "  --screenshot FILE   write the screen to FILE once the page is done, then quit\n"
        "  --menu-command ID   choose the menu command ID once the page is done\n"
        "                      (before the screenshot; may be given again)\n"
        "  --key KEY           press KEY (as the key setup files name it: DOWN, U,\n"
        "                      ENTER, \"Shift TAB\") after the menu commands, once\n"
        "                      the page is done; repeatable, pressed in order\n"
        "  --type TEXT         type the letters, digits and spaces of TEXT, in order\n"
        "                      with the keys of --key\n"
        "                      (a dialog waiting with a text field, such as the\n"
        "                      security password prompt, takes the keys first)\n"
        "  --click X,Y         for tests: press and release the pointer at screen\n"
        "                      point X,Y, in order with the keys of --key\n"
        "  --page-wait MS      wait at most MS milliseconds for the page to be done\n"
        "                      before the screenshot, menu commands and keys\n"
        "                      (default 15000)\n"
        "  --exit-after MS     quit after MS milliseconds\n"
        "  --help              this text\n",
        out);
}

// The key names that type the text ("Shift H,I,SPACE"): false for a
// character no single key types.
bool TypedKeys(const std::string& text, std::string& out) {
    // Steps are joined to what out already holds, so "Hi 5" gives "Shift H,I,SPACE,5". Empty text
    // succeeds and adds nothing. On false, out keeps the keys gathered up to the refused
    // character, so a caller must not use it then.
    for (char c : text) {
        std::string key;
        // Letter keys are named by their capital, and capitals lie 32 below the small letters in
        // ASCII: 'a' is 97 and becomes 65, 'A'. A typed capital needs the "Shift " prefix instead.
        if (c >= 'a' && c <= 'z') key = std::string(1, static_cast<char>(c - 32));
        else if (c >= 'A' && c <= 'Z') key = std::string("Shift ") + c;
        else if (c >= '0' && c <= '9') key = std::string(1, c);
        else if (c == ' ') key = "SPACE";
        else return false;
        if (!out.empty()) out += ",";
        out += key;
    }
    return true;
}

std::string WorkingFolder() {
    // With a null buffer getcwd allocates the result itself, so it has to be freed here once it is
    // copied. When the folder cannot be read, "/" stands in and free gets a null pointer, which it
    // accepts.
    char* cwd = getcwd(nullptr, 0);
    std::string folder = cwd ? cwd : "/";
    std::free(cwd);
    return folder;
}

// Digits only: the empty string, a sign, spaces and a decimal point are all refused. The size of
// the number is not checked, so a caller that converts it has to limit the length first.
bool IsNumber(const char* text) {
    if (!*text) return false;
    for (; *text; ++text)
        if (*text < '0' || *text > '9') return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string url;
    std::string menu_commands;
    // The keys, typed text and clicks, in order, as VELKA_INPUT lists them.
    std::string input;
    // An empty step, as from an empty --type text, adds no comma, so the list never gets an empty
    // entry from it.
    auto add_input = [&](const std::string& step) {
        if (!input.empty() && !step.empty()) input += ",";
        input += step;
    };
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        // Takes the argument after the option, advances i past it and stores it in the environment
        // before the caller has checked it. That order is harmless because each failed check ends
        // the process before the library starts. A missing value exits here with status 2.
        auto value = [&](const char* variable) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "velka: %s needs a value\n", option.c_str());
                std::exit(2);
            }
            // The final 1 overwrites a variable inherited from the shell, so the command line wins
            // over the environment.
            setenv(variable, argv[++i], 1);
            return std::string(argv[i]);
        };
        if (option == "--help" || option == "-h") {
            PrintUsage(stdout);
            return 0;
        } else if (option == "--headless") {
            setenv("VELKA_HEADLESS", "1", 1);
        } else if (option == "--profile") {
            std::string name = value("VELKA_PROFILE");
            if (name != "qvga" && name != "vga") {
                std::fprintf(stderr, "velka: unknown profile %s\n", name.c_str());
                return 2;
            }
        } else if (option == "--dpi") {
            std::string dpi = value("VELKA_DPI");
            // The length test comes before std::stoi, which throws on numbers too large for an
            // int; with at most four digits it cannot. Leading zeros count towards the length:
            // "0096" passes as 96, "00096" is refused.
            if (!IsNumber(dpi.c_str()) || dpi.size() > 4 || std::stoi(dpi) < host::kLowestDpi ||
                std::stoi(dpi) > host::kHighestDpi) {
                std::fprintf(stderr, "velka: --dpi takes a number from 24 to 1200\n");
                return 2;
            }
        } else if (option == "--root") {
            // The value is stored as given at first. A relative one is then replaced by its
            // absolute form, so "dev" given in /home/u becomes "/home/u/dev".
            std::string root = value("VELKA_ROOT");
            if (root.empty()) {
                std::fprintf(stderr, "velka: --root needs a folder\n");
                return 2;
            }
            // The library may change folders; give it an absolute path.
            if (root[0] != '/') setenv("VELKA_ROOT", (WorkingFolder() + "/" + root).c_str(), 1);
        } else if (option == "--screenshot") {
            value("VELKA_SCREENSHOT");
        } else if (option == "--menu-command") {
            if (i + 1 >= argc || !IsNumber(argv[i + 1])) {
                std::fprintf(stderr, "velka: --menu-command takes a command number\n");
                return 2;
            }
            // Repeated options build one comma-separated list in the order given, for example
            // "12,7". It reaches the environment after the loop.
            if (!menu_commands.empty()) menu_commands += ",";
            menu_commands += argv[++i];
        } else if (option == "--key") {
            // A name containing a comma is refused even if it parses, because the comma separates
            // the steps of the input list and would split the key in two.
            host::KeyPress press;
            if (i + 1 >= argc || !host::ParseKeyPress(argv[i + 1], press) ||
                std::string(argv[i + 1]).find(',') != std::string::npos) {
                std::fprintf(stderr, "velka: --key takes a key name such as DOWN, U or ENTER\n");
                return 2;
            }
            add_input(argv[++i]);
        } else if (option == "--type") {
            // The text's characters are pressed as keys, in order with the
            // keys of --key: letters, digits and spaces.
            std::string typed;
            if (i + 1 >= argc || !TypedKeys(argv[i + 1], typed)) {
                std::fprintf(stderr, "velka: --type takes letters, digits and spaces\n");
                return 2;
            }
            // Typed text may turn into several steps or none, but it uses up exactly one argument.
            ++i;
            add_input(typed);
        } else if (option == "--click") {
            // "X,Y" as a scripted step: "CLICK X Y".
            std::string point = i + 1 < argc ? argv[i + 1] : "";
            // Only the first comma becomes a space, so "10,20" is checked and queued as "CLICK 10
            // 20". The comma has to go, since it would otherwise end the step in the middle of the
            // point.
            if (std::size_t comma = point.find(','); comma != std::string::npos) point[comma] = ' ';
            host::ScriptedInput step;
            if (!host::ParseScriptedInput("CLICK " + point, step)) {
                std::fprintf(stderr, "velka: --click takes a screen point X,Y\n");
                return 2;
            }
            ++i;
            add_input("CLICK " + point);
        } else if (option == "--exit-after") {
            if (!IsNumber(value("VELKA_EXIT_AFTER").c_str())) {
                std::fprintf(stderr, "velka: --exit-after takes milliseconds\n");
                return 2;
            }
        } else if (option == "--page-wait") {
            if (!IsNumber(value("VELKA_PAGE_WAIT").c_str())) {
                std::fprintf(stderr, "velka: --page-wait takes milliseconds\n");
                return 2;
            }
        } else if (!option.empty() && option[0] == '-') {
            // Anything starting with "-" that matched no option ends up here, so a file with such
            // a name has to be given with a folder, as in "./-page.html".
            std::fprintf(stderr, "velka: unknown option %s\n", option.c_str());
            PrintUsage(stderr);
            return 2;
        } else if (url.empty()) {
            // An empty argument also gets here and leaves url empty, so a real URL may still
            // follow it.
            url = option;
        } else {
            std::fprintf(stderr, "velka: only one URL can be given\n");
            return 2;
        }
    }
    // The collected lists are exported only when something was given; otherwise a value already in
    // the environment stays in force.
    if (!menu_commands.empty()) setenv("VELKA_MENU_COMMANDS", menu_commands.c_str(), 1);
    if (!input.empty()) setenv("VELKA_INPUT", input.c_str(), 1);
    if (!url.empty()) setenv("VELKA_START_URL", velka::CommandLineUrl(url, WorkingFolder()).c_str(), 1);
    return _StartVelka();
}
