#pragma once

namespace velka {

// Thrown by the front end for a syntax error; the compile driver turns it
// into a SyntaxError report.
inline constexpr int kStatusSyntaxError = -4000;

}  // namespace velka
