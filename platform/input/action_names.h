/*
 * Keeps the named user actions in one macro list, from which the ActionNumber enumerators here and
 * the name table in action_names.cpp are both generated. ActionNumberByName turns a text into a
 * number, and ActionName goes the other way. Both work by position in the table, so the rows must
 * run from 1 upwards, in order and without gaps: number 14 is read from index 13. The static
 * assertion beside the table compares only the count, so two swapped rows would still compile but
 * pair names with the wrong numbers.
 */
#pragma once

namespace velka {

// The named user actions: number, identifier and the name that the key
// setup file uses (compared without regard to case).
#define VELKA_USER_ACTIONS(X)                                        \
    X(1, Go, "Go")                                                   \
    X(2, CloseCycler, "Close cycler")                                \
    X(3, FocusNextWidget, "Focus next widget")                       \
    X(4, FocusPreviousWidget, "Focus previous widget")               \
    X(5, ClickDefaultButton, "Click default button")                 \
    X(6, ClickButton, "Click button")                                \
    X(7, SelectAll, "Select all")                                    \
    X(8, Undo, "Undo")                                               \
    X(9, Redo, "Redo")                                               \
    X(10, Clear, "Clear")                                            \
    X(11, Insert, "Insert")                                          \
    X(12, ToggleOverstrike, "Toggle overstrike")                     \
    X(13, ConvertHexToUnicode, "Convert hex to unicode")             \
    X(14, Delete, "Delete")                                          \
    X(15, DeleteWord, "Delete word")                                 \
    X(16, DeleteToEndOfLine, "Delete to end of line")                \
    X(17, Backspace, "Backspace")                                    \
    X(18, BackspaceWord, "Backspace word")                           \
    X(19, Back, "Back")                                              \
    X(20, Forward, "Forward")                                        \
    X(21, HighlightNextUrl, "Highlight next URL")                    \
    X(22, HighlightPreviousUrl, "Highlight previous URL")            \
    X(23, HighlightNextHeading, "Highlight next heading")            \
    X(24, HighlightPreviousHeading, "Highlight previous heading")    \
    X(25, HighlightNextElement, "Highlight next element")            \
    X(26, HighlightPreviousElement, "Highlight previous element")    \
    X(27, HighlightNextBlock, "Highlight next block")                \
    X(28, HighlightPreviousBlock, "Highlight previous block")        \
    X(29, HighlightCurrentBlock, "Highlight current block")          \
    X(30, FocusNextFrame, "Focus next frame")                        \
    X(31, FocusPreviousFrame, "Focus previous frame")                \
    X(32, Search, "Search")                                          \
    X(33, OpenLink, "Open link")                                     \
    X(34, OpenLinkInNewPage, "Open link in new page")                \
    X(35, OpenLinkInNewWindow, "Open link in new window")            \
    X(36, OpenLinkInBackgroundPage, "Open link in background page")  \
    X(37, OpenLinkInBackgroundWindow, "Open link in background window") \
    X(38, ZoomTo, "Zoom to")                                         \
    X(39, ZoomIn, "Zoom in")                                         \
    X(40, ZoomOut, "Zoom out")                                       \
    X(41, Scroll, "Scroll")                                          \
    X(42, ScrollLeft, "Scroll left")                                 \
    X(43, ScrollRight, "Scroll right")                               \
    X(44, ScrollUp, "Scroll up")                                     \
    X(45, ScrollDown, "Scroll down")                                 \
    X(46, GoToStart, "Go to start")                                  \
    X(47, GoToEnd, "Go to end")                                      \
    X(48, GoToLineStart, "Go to line start")                         \
    X(49, GoToLineEnd, "Go to line end")                             \
    X(50, PageUp, "Page up")                                         \
    X(51, PageDown, "Page down")                                     \
    X(52, PageLeft, "Page left")                                     \
    X(53, PageRight, "Page right")                                   \
    X(54, NextItem, "Next item")                                     \
    X(55, PreviousItem, "Previous item")                             \
    X(56, NextCharacter, "Next character")                           \
    X(57, PreviousCharacter, "Previous character")                   \
    X(58, NextWord, "Next word")                                     \
    X(59, PreviousWord, "Previous word")                             \
    X(60, NextLine, "Next line")                                     \
    X(61, PreviousLine, "Previous line")                             \
    X(62, RangeGoToStart, "Range go to start")                       \
    X(63, RangeGoToEnd, "Range go to end")                           \
    X(64, RangeGoToLineStart, "Range go to line start")              \
    X(65, RangeGoToLineEnd, "Range go to line end")                  \
    X(66, RangePageUp, "Range page up")                              \
    X(67, RangePageDown, "Range page down")                          \
    X(68, RangePageLeft, "Range page left")                          \
    X(69, RangePageRight, "Range page right")                        \
    X(70, RangeNextItem, "Range next item")                          \
    X(71, RangePreviousItem, "Range previous item")                  \
    X(72, RangeNextCharacter, "Range next character")                \
    X(73, RangePreviousCharacter, "Range previous character")        \
    X(74, RangeNextWord, "Range next word")                          \
    X(75, RangePreviousWord, "Range previous word")                  \
    X(76, RangeNextLine, "Range next line")                          \
    X(77, RangePreviousLine, "Range previous line")                  \
    X(78, CheckItem, "Check item")                                   \
    X(79, UncheckItem, "Uncheck item")                               \
    X(80, ShowDropdown, "Show dropdown")                             \
    X(81, CloseDropdown, "Close dropdown")                           \
    X(82, LeftAdjustText, "Left adjust text")                        \
    X(83, RightAdjustText, "Right adjust text")                      \
    X(84, DownloadUrl, "Download URL")                               \
    X(85, Reload, "Reload")                                          \
    X(86, Stop, "Stop")                                              \
    X(87, FocusNextRadioWidget, "Focus next radio widget")           \
    X(88, FocusPreviousRadioWidget, "Focus previous radio widget")   \
    X(89, NavigateRight, "Navigate right")                           \
    X(90, NavigateLeft, "Navigate left")                             \
    X(91, NavigateUp, "Navigate up")                                 \
    X(92, NavigateDown, "Navigate down")                             \
    X(93, ExternalAction, "External action")                         \
    X(94, EnableHandheldMode, "Enable handheld mode")                \
    X(95, DisableHandheldMode, "Disable handheld mode")              \
    X(96, EnableMediumscreenMode, "Enable mediumscreen mode")        \
    X(97, DisableMediumscreenMode, "Disable mediumscreen mode")      \
    X(98, EnterFullscreen, "Enter fullscreen")                       \
    X(99, LeaveFullscreen, "Leave fullscreen")                       \
    X(100, OpenUrl, "Open url")                                      \
    X(101, ToggleImages, "Toggle images")                            \
    X(102, CycleToNextWindow, "Cycle to next window")                \
    X(103, CycleToPreviousWindow, "Cycle to previous window")        \
    X(104, ShowWindowList, "Show window list")                       \
    X(105, ShowHelp, "Show help")

// Unscoped with a fixed int type, so that an enumerator converts by itself to the int number the
// router's functions take, as in InvokeAction(kActionCloseCycler, ...). Numbers from 1 to
// kActionCount have names; the ones above serve the router and the targets between themselves.
// When a named action is added, kActionCount must grow with it, and the router's
// kFirstUnnamedAction, now 106, must stay just above it, because only handled actions below that
// limit schedule an input state update.
enum ActionNumber : int {
// The id is pasted onto kAction, so row 2 becomes kActionCloseCycler = 2, and the name is dropped.
// An id must therefore be a valid piece of an identifier and must not repeat an ending written by
// hand below, such as Count or KeyDown.
#define VELKA_ACTION_ENUM(number, id, name) kAction##id = number,
    // Each expanded row ends in a comma, which is why the hand-written enumerators can follow
    // directly.
    VELKA_USER_ACTIONS(VELKA_ACTION_ENUM)
#undef VELKA_ACTION_ENUM
    kActionCount = 105,
    // Internal actions, never named in a setup file.
    kActionStateQuery = 107,
    // Run by OnKeyDown with the key as the action's data and the modifiers set beside it. It is
    // held back while a shortcut of several strokes is half typed.
    kActionKeyDown = 109,
    // Run only for a key whose key-down the router has recorded, so a release without one reaches
    // no target. A pending shortcut sequence holds it back as well.
    kActionKeyUp = 110,
    // Offered before the shortcuts are searched, and only when no sequence is pending. A target
    // that handles it uses the key up, so that the key cannot start or complete a shortcut.
    kActionKeyPress = 111,
    // Run on the new focus after the lost and gained calls are done, and not at all when the focus
    // ends up empty. It goes through the pre-check first, so a target that handles kActionPreCheck
    // keeps it from being delivered.
    kActionFocusChanged = 112,
    kActionPreCheck = 114,
};

// The number of a named action, white space before the name skipped; 0 for
// a text that names none.
int ActionNumberByName(const char16_t* text);
// The name of a named action, null for any other number.
const char* ActionName(int number);

}  // namespace velka
