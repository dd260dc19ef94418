#pragma once

namespace velka {

class ContainerContent;

// The room the markers of the list items around a container take left of
// its content: x grows by the offsets of the enclosing blocks and the
// widths of outside markers, height to the tallest marker, the outermost
// level first. 1 when some level places a marker, else 0.
int GatherMarkerRoom(ContainerContent* container, int& x, int& height);

// The first line of a list item's content makes room for the item's
// marker: an inside marker moves the line's start right, an outside one
// lets the line's ink reach left over it; a marker taller than the line's
// ascent raises the ascent when the line height is normal.
void MakeMarkerRoom(ContainerContent* container, int& start_x, int& available);

}  // namespace velka
