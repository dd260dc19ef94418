#pragma once

namespace velka {

// The error code (a language-string number) of an HTTP status: its own code
// for the statuses that have one; else 0 below 400, 32832 for the other
// 4xx statuses and 33042 from 500 on.
[[nodiscard]] int HttpStatusToErrorCode(int status);

}  // namespace velka
