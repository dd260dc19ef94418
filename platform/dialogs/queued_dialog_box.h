#pragma once

namespace velka {

class QueuedMessageDialog;

// The message box of a queued dialog, by its kind: kind 0 an information box
// (answer 0), 1 a message box, 2 an OK/Cancel question on text A, 3 a
// Yes/No/Cancel question, 6 an OK/Cancel question with a text; any other
// kind shows nothing and answers 0.
int ShowQueuedDialogBox(const QueuedMessageDialog& dialog, void* window);

}  // namespace velka
