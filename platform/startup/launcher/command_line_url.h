#pragma once

#include <string>

namespace velka {

// The URL that the launcher hands to the program for the URL argument of
// its command line. A host file, named by its path (absolute, or relative to
// the working folder) or by a file: URL without a host, becomes a file: URL
// into the device's read-only host folder ("\Host", which shows the host's
// file system), so that it opens wherever it lies on the host. Any other
// URL (data:, velka:, http:, a file: URL naming another host) stays as
// given: the program reports what it cannot load.
std::string CommandLineUrl(const std::string& argument, const std::string& working_folder);

}  // namespace velka
