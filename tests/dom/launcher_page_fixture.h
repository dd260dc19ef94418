#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "launcher_run.h"
#include "platform_fixture.h"

// Pages shown by the program itself, headless: the test writes the files
// into its root and shows a page; the launcher's output (its message boxes
// and the script-error report) is the answer, with "status N" added when
// the program failed.
class LauncherPageTest : public PlatformTest {
protected:
    // A page script's poll(f): calls f every 50 ms until it answers true,
    // at most 100 times.
    static constexpr const char* kPoll =
        "function poll(f) { var n = 0; var id = setInterval(function () {"
        " if (f() || ++n == 100) clearInterval(id); }, 50); }";

    void Write(const std::string& name, const std::string& text) { std::ofstream(root_ + "/" + name) << text; }
    // The settings the next pages start with.
    void WriteSettings(const std::string& text) { settings_ = text; }
    // Shows the page (a file name in the root) with a device of its own,
    // after the keys are sent; the screenshot lies beside the page with the
    // extension ".png".
    std::string Show(const std::string& page, const std::vector<std::string>& keys = {}) {
        return ShowAddress(page.substr(0, page.rfind('.')), root_ + "/" + page, keys);
    }
    // Shows any address (a page of a server); the screenshot and the device
    // take the name.
    std::string ShowAddress(const std::string& name, const std::string& address,
                            const std::vector<std::string>& keys = {}) {
        const std::string base = root_ + "/" + name;
        const std::string device = base + "_device";
        if (!settings_.empty()) {
            const std::string data = device + "/Storage Card/Application Data/Velka";
            std::filesystem::create_directories(data);
            std::ofstream(data + "/velka.ini", std::ios::binary) << settings_;
        }
        std::string options;
        for (const std::string& key : keys) options += " --key '" + key + "'";
        int status = -1;
        std::string output = RunCommand("VELKA_CLOCK=9:41 " + std::string(VELKA_LAUNCHER_PATH) +
                                            " --headless --exit-after 60000" + options + " --screenshot '" +
                                            base + ".png' --root '" + device + "' '" + address + "' 2>&1",
                                        status);
        if (status != 0) output += "\nstatus " + std::to_string(status);
        return output;
    }

private:
    std::string settings_;
};
