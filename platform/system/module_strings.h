#pragma once

namespace velka {

// One string resource of the program module.
struct ModuleString {
    int id;
    const char16_t* text;
};

// The string resources of the program module: the user interface adds its
// tables (the menu-bar texts) when they are built. The rows need not be
// sorted; the tables must live as long as the program.
void AddModuleStrings(const ModuleString* rows, int count);
void RemoveModuleStrings(const ModuleString* rows);

// Copies the resource string of an id into the buffer, cut to size - 1
// characters and terminated: the number of characters copied, 0 when the
// module has no such string.
int LoadModuleString(int id, char16_t* buffer, int size);

}  // namespace velka
