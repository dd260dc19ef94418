#pragma once

#include "platform/application/application.h"

namespace velka {

class BrowserWindow;

// What the page-information dialog shows of the window's current page:
// its title, address, the charset and MIME type of its load, the size of
// the loaded content and the load's last progress text. False when the
// window shows no page.
bool DescribeCurrentPage(const BrowserWindow& window, PageInformation& out);

}  // namespace velka
