#pragma once

namespace velka {

class UrlFragment;
class UrlRecord;

// The shared empty record (no name, type 37, never filed) and empty fragment
// (no name) that stand for no URL and no fragment. They are made at start-up
// (or on first use) and never deleted through handles.

// Makes both when missing; throws -2 when either cannot be made.
void CreateEmptyUrlObjects();
// Deletes each of them when no handle uses it any more (the record keeps one
// use of its own).
void DeleteEmptyUrlObjects();

// The shared objects, made on first use (throws -2 when that fails).
UrlRecord* EmptyUrlRecord();
UrlFragment* EmptyUrlFragment();
// True for the shared objects (and false while they do not exist).
bool IsEmptyUrlRecord(const UrlRecord* record);
bool IsEmptyUrlFragment(const UrlFragment* fragment);

}  // namespace velka
