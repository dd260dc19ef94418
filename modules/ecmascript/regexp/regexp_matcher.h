#pragma once

namespace velka {

struct MatchState;
struct PatternNode;

// Runs one match attempt of the tree from the state's position with the
// state's captures and continuation, on the state's frame stack (never on
// the C stack). Afterwards resultPosition is the end of the match, or -1,
// and only the bottom frame is left. Throws the out-of-memory status and
// kStatusMatchTooComplex.
void RegExpMatcher(MatchState& state, PatternNode* root);

}  // namespace velka
