#pragma once

namespace velka {

// The offline switch, the integer preference "Offline Mode". Without toggle
// answers its value; with toggle writes the opposite value and answers the
// new one (the old one when the settings file refused the write). Going
// offline closes the idle connections. 0 without a preference store.
int OfflineMode(bool toggle);

}  // namespace velka
