/*
 * Keeps the integer preferences in a single macro list, so that identifier, section, key and
 * default of a row are written once and cannot drift apart. The list takes the name of another
 * macro and applies it to every row in turn. Here that yields the enumerators of IntegerPref; the
 * definition of kIntegerPrefTable expands the same list again and keeps the two names and the
 * default. Both expansions walk the rows in the same order, so an enumerator is the index of its
 * own row. Adding, removing or moving a row renumbers the enumerators and the table together.
 */
#pragma once

// The integer preferences of "velka.ini": one row per preference (section,
// key, default), read in one pass into the store's integer array and
// addressed by the row's identifier. Rows marked nowhere else are read and
// kept for the rest of the system. "Scroll Step Handheld" must directly follow
// "Scroll Step": callers pick one of the two by adding 1 to the first.
#define VELKA_INTEGER_PREFS(X) \
    X(SuppressExternalEmbeds, "User Prefs", "Suppress External Embeds", 1) \
    X(CompatModeOverride, "User Prefs", "CompatMode Override", 0) \
    X(IgnoreTarget, "User Prefs", "Ignore Target", 0) \
    X(IgnoreUnrequestedPopups, "User Prefs", "Ignore Unrequested Popups", 0) \
    X(NoLocalFile, "User Prefs", "No Local File", 0) \
    X(TurboMode, "User Prefs", "Turbo Mode", 0) \
    X(AutomaticRAMCache, "User Prefs", "Automatic RAM Cache", 0) \
    X(OfflineMode, "User Prefs", "Offline Mode", 0) \
    X(MinimumFontSize, "User Prefs", "Minimum Font Size", 6) \
    X(MaximumFontSize, "User Prefs", "Maximum Font Size", 10000) \
    X(AllowScriptToHideAddress, "User Prefs", "Allow script to hide address", 0) \
    X(ClientPull, "User Prefs", "Client Pull", 1) \
    X(ClientRefresh, "User Prefs", "Client Refresh", 1) \
    X(TrustServerTypes, "User Prefs", "Trust Server Types", 1) \
    X(FirstUpdateDelay, "User Prefs", "First Update Delay", 1000) \
    X(UpdateDelay, "User Prefs", "Update Delay", 200) \
    X(DisplayLinkTitle, "User Prefs", "Display Link Title", 1) \
    X(MaxNumberCachedBitmaps, "User Prefs", "Max Number Cached Bitmaps", 100) \
    X(SmoothScrolling, "User Prefs", "Smooth Scrolling", 0) \
    X(ShowScrollBars, "User Prefs", "Show ScrollBars", 1) \
    X(EnableStylingOnForms, "User Prefs", "Enable Styling On Forms", 1) \
    X(ScrollStep, "User Prefs", "Scroll Step", 50) \
    X(ScrollStepHandheld, "User Prefs", "Scroll Step Handheld", 25) \
    X(RenderingMode, "User Prefs", "Rendering mode", 0) \
    X(ExperimentalCSS, "User Prefs", "Experimental CSS", 0) \
    X(ConnectGPRS, "User Prefs", "Connect GPRS", 1) \
    X(TargetDestination, "User Prefs", "Target Destination", 0) \
    X(NoDocSave, "User Prefs", "No Doc Save", 0) \
    X(NoDocOpen, "User Prefs", "No Doc Open", 0) \
    X(NoSave, "User Prefs", "No Save", 0) \
    X(NoOpen, "User Prefs", "No Open", 0) \
    X(AlignBackgroundImage, "User Prefs", "Align Background Image", 0) \
    X(DisabledCookieState, "User Prefs", "Disabled Cookie State", 3) \
    X(MaximumTotalCookies, "User Prefs", "Maximum Total Cookies", 300) \
    X(EnableDDE, "User Prefs", "Enable DDE", 1) \
    X(AutoDropdown, "User Prefs", "Auto Dropdown", 1) \
    X(ShowProblemDialog, "User Prefs", "Show Problem Dialog", 1) \
    X(WarnInsecureForm, "User Prefs", "Warn Insecure Form", 1) \
    X(WarnSecurityLevel, "User Prefs", "Warn Security Level", 0) \
    X(SaveWindows, "User Prefs", "Save Windows", 0) \
    X(SearchType, "User Prefs", "Search Type", 0) \
    X(NumberOfHits, "User Prefs", "Number Of Hits", 0) \
    X(JavaScriptErrors, "User Prefs", "JavaScript Errors", 0) \
    X(PopupJavaScriptConsoleOnError, "User Prefs", "Popup JavaScript Console On Error", 0) \
    X(AllowScriptToResizeWindow, "User Prefs", "Allow script to resize window", 1) \
    X(AllowScriptToMoveWindow, "User Prefs", "Allow script to move window", 1) \
    X(AllowScriptToRaiseWindow, "User Prefs", "Allow script to raise window", 1) \
    X(AllowScriptToLowerWindow, "User Prefs", "Allow script to lower window", 1) \
    X(AllowScriptToChangeStatus, "User Prefs", "Allow script to change status", 1) \
    X(AllowScriptToReceiveRightClicks, "User Prefs", "Allow script to receive right clicks", 0) \
    X(ConnectionPersistence, "User Prefs", "Connection Persistence", 60) \
    X(ShowImageAltText, "User Prefs", "Show Image Alt Text", 1) \
    X(NewWindow, "User Prefs", "New Window", 0) \
    X(WindowMenuMaxItemWidth, "User Prefs", "Window Menu Max Item Width", 40) \
    X(WindowMenuMaxItemCount, "User Prefs", "Window Menu Max Item Count", 9) \
    X(WindowMenuMaxItemCountEnabled, "User Prefs", "Window Menu Max Item Count Enabled", 1) \
    X(MainBarButtonType, "User Prefs", "Main Bar Button Type", 2) \
    X(AddressBarButtonType, "User Prefs", "Address Bar Button Type", 0) \
    X(LinkBarButtonType, "User Prefs", "Link Bar Button Type", 3) \
    X(HotlistButtonType, "User Prefs", "Hotlist Button Type", 3) \
    X(MessagingButtonType, "User Prefs", "Messaging Button Type", 3) \
    X(TransfersButtonType, "User Prefs", "Transfers Button Type", 3) \
    X(NewsButtonType, "User Prefs", "News Button Type", 3) \
    X(MailButtonType, "User Prefs", "Mail Button Type", 3) \
    X(ButtonWidthType, "User Prefs", "Button Width Type", 1) \
    X(ShowedGestureInfo, "User Prefs", "Showed Gesture Info", 0) \
    X(EnableGesture, "User Prefs", "Enable Gesture", 1) \
    X(GestureThreshold, "User Prefs", "Gesture Threshold", 3) \
    X(UseIntegratedSearch, "User Prefs", "Use Integrated Search", 0) \
    X(RunSourceViewerInTerminal, "User Prefs", "Run Source Viewer In Terminal", 0) \
    X(RunTelnetInTerminal, "User Prefs", "Run Telnet In Terminal", 0) \
    X(RunTN3270InTerminal, "User Prefs", "Run TN3270 In Terminal", 0) \
    X(RunEmailInTerminal, "User Prefs", "Run Email In Terminal", 0) \
    X(RunNewsInTerminal, "User Prefs", "Run News In Terminal", 0) \
    X(ProgressBarPosition, "User Prefs", "ProgressBar Position", 1) \
    X(SkinScale, "User Prefs", "Skin scale", 100) \
    X(ColorSchemeMode, "User Prefs", "Color Scheme Mode", 0) \
    X(ColorSchemeColor, "User Prefs", "Color Scheme Color", 0) \
    X(SpecialEffects, "User Prefs", "Special effects", 1) \
    X(LockToolbars, "User Prefs", "Lock toolbars", 1) \
    X(ColorListRowMode, "User Prefs", "Color List Row Mode", 0) \
    X(ShowExitDialog, "User Prefs", "Show Exit Dialog", 0) \
    X(ShowDefaultBrowserDialog, "User Prefs", "Show Default Browser Dialog", 1) \
    X(ShowSplashScreen, "User Prefs", "Show Splash Screen", 1) \
    X(ShowClock, "User Prefs", "Show Clock", 0) \
    X(TablesEnabled, "User Prefs", "Tables Enabled", 1) \
    X(ShowMenu, "User Prefs", "Show Menu", 1) \
    X(ShowNewPageButton, "User Prefs", "Show new page button", 1) \
    X(MaximizeNewWindowsWhenAppropriate, "User Prefs", "MaximizeNewWindowsWhenAppropriate", 1) \
    X(ClassicMDI, "User Prefs", "Classic MDI", 0) \
    X(SDI, "User Prefs", "SDI", 0) \
    X(MinAllowedGDIResources, "User Prefs", "Min Allowed GDI Resources", 20) \
    X(WindowCycleType, "User Prefs", "Window Cycle Type", 0) \
    X(ShowWindowToolBars, "User Prefs", "Show Window ToolBars", 1) \
    X(ShowWindowSize, "User Prefs", "Show Window Size", 0) \
    X(DoNotShowLanguageVersionConflictWarning, "User Prefs", "Do Not Show Language Version Conflict Warning", 0) \
    X(InvertActiveElement, "User Prefs", "Invert Active Element", 0) \
    X(EnableComboAutoComplete, "User Prefs", "EnableComboAutoComplete", 1) \
    X(WindowBarAlignment, "User Prefs", "WindowBar Alignment", 4) \
    X(WindowBarStyle, "User Prefs", "WindowBar Style", 0) \
    X(ShowGoButton, "User Prefs", "Show Go Button", 1) \
    X(ShowScaleField, "User Prefs", "Show Scale Field", 1) \
    X(ShowSearchField, "User Prefs", "Show Search Field", 1) \
    X(ShowDocumentButtons, "User Prefs", "Show Document Buttons", 1) \
    X(AutomaticSelectMenu, "User Prefs", "AutomaticSelectMenu", 1) \
    X(AggressivelyReturnMemoryToOS, "User Prefs", "AggressivelyReturnMemoryToOS", 0) \
    X(MaxWidthForBookmarksInMenu, "User Prefs", "Max width for bookmarks in menu", -1) \
    X(ShowPanelToggle, "User Prefs", "Show panel toggle", 1) \
    X(TransfersAddedOnTop, "User Prefs", "Transfers Added On Top", 1) \
    X(ShowSetupdialogOnStart, "User Prefs", "Show Setupdialog On Start", 1) \
    X(ShownFirstTimeSetup, "User Prefs", "Shown First Time Setup", 0) \
    X(CheckForNewVelka, "User Prefs", "Check For New Velka", 1) \
    X(WarnAboutActiveTransfersOnExit, "User Prefs", "Warn about active transfers on exit", 1) \
    X(ShowCloseAllDialog, "User Prefs", "Show Close All Dialog", 1) \
    X(ShowCloseAllButActiveDialog, "User Prefs", "Show Close All But Active Dialog", 1) \
    X(UseApplicationKeys, "User Prefs", "Use Application Keys", 1) \
    X(InstallInstallState, "Install", "Install State", 0) \
    X(InstallCustomBookmarkRevision, "Install", "Custom Bookmark Revision", 0) \
    X(NoConnectionKeepalive, "Performance", "No Connection Keepalive", 0) \
    X(SynchronousDNSLookup, "Performance", "Synchronous DNS Lookup", 0) \
    X(AllowPreAuthentication, "Adv User Prefs", "Allow Pre Authentication", 1) \
    X(DisableHTTPOPTIONSRequests, "Adv User Prefs", "Disable HTTP OPTIONS requests", 1) \
    X(TemporaryDisableHTTPForcedRequestMove, "Adv User Prefs", "Temporary Disable HTTP Forced Request Move", 0) \
    X(TemporaryDisableHTTPPipelineHeuristics, "Adv User Prefs", "Temporary Disable HTTP Pipeline Heuristics", 0) \
    X(TrackPasswordCookieUsage, "Adv User Prefs", "Track Password Cookie Usage", 0) \
    X(EnableHostNameExpansion, "Adv User Prefs", "Enable HostName Expansion", 1) \
    X(CheckLocalHostName, "Adv User Prefs", "Check Local HostName", 1) \
    X(UTF8EscapeURLs, "Adv User Prefs", "UTF8 Escape URLs", 1) \
    X(ForceWinsock2API, "Adv User Prefs", "Force Winsock2 API", 0) \
    X(AlwaysCheckRedirect, "Cache", "Always Check Redirect", 1) \
    X(AlwaysCheckRedirectImages, "Cache", "Always Check Redirect Images", 1) \
    X(AlwaysCheckNeverExpiringGETQueries, "Cache", "Always Check Never-Expiring GET queries", 1) \
    X(AlwaysReloadHTTPSInHistory, "Cache", "Always Reload HTTPS In History", 0) \
    X(CacheHTTPSAfterSessions, "Cache", "Cache HTTPS After Sessions", 1) \
    X(CacheCacheDocs, "Cache", "Cache Docs", 0) \
    X(CacheCacheFigs, "Cache", "Cache Figs", 1) \
    X(MaximumNumberVisitedURLs, "Cache", "Maximum Number Visited URLs", 500) \
    X(CheckExpiryHistory, "Cache", "Check Expiry History", 2) \
    X(CheckExpiryLoad, "Cache", "Check Expiry Load", 0) \
    X(DiskCacheCacheDocs, "Disk Cache", "Cache Docs", 1) \
    X(DiskCacheCacheFigs, "Disk Cache", "Cache Figs", 1) \
    X(CacheOther, "Disk Cache", "Cache Other", 1) \
    X(CacheHTTPS, "Disk Cache", "Cache HTTPS", 0) \
    X(EmptyOnExit, "Disk Cache", "Empty On Exit", 0) \
    X(StateRun, "State", "Run", 0) \
    X(UseVelkaUIFont, "HotListWindow", "UseVelkaUIFont", 1) \
    X(SortBy, "HotListWindow", "SortBy", 1024) \
    X(SortAsc, "HotListWindow", "SortAsc", 1) \
    X(FUseMenuOwnerDraw, "HotListWindow", "fUseMenuOwnerDraw", 1) \
    X(ShowCommandsInHotListMenu, "HotListWindow", "ShowCommandsInHotListMenu", 1) \
    X(MaxHotListMenuWidthRatio, "HotListWindow", "MaxHotListMenuWidthRatio", 25) \
    X(ShowBookmarksFindField, "HotListWindow", "Show Bookmarks Find Field", 1) \
    X(ShowContactsFindField, "HotListWindow", "Show Contacts Find Field", 1) \
    X(ShowBookmarksTree, "HotListWindow", "Show Bookmarks Tree", 0) \
    X(ShowContactsTree, "HotListWindow", "Show Contacts Tree", 0) \
    X(ShowBookmarksColumnHeaders, "HotListWindow", "Show Bookmarks Column Headers", 0) \
    X(ShowContactsColumnHeaders, "HotListWindow", "Show Contacts Column Headers", 0) \
    X(BMDPaneShowTimeLastVisited, "HotListWindow", "BMDPaneShowTimeLastVisited", 0) \
    X(BMDPaneShowTimeCreatedCol, "HotListWindow", "BMDPaneShowTimeCreatedCol", 0) \
    X(BMDPaneAutoResizeNameCol, "HotListWindow", "BMDPaneAutoResizeNameCol", 1) \
    X(TileAndCascade, "HotListWindow", "Tile And Cascade", 0) \
    X(BookmarksFoldersTopIndex, "HotListWindow", "Bookmarks Folders Top Index", 0) \
    X(BookmarksDetailsTopIndex, "HotListWindow", "Bookmarks Details Top Index", 0) \
    X(ContactsFoldersTopIndex, "HotListWindow", "Contacts Folders Top Index", 0) \
    X(ContactsDetailsTopIndex, "HotListWindow", "Contacts Details Top Index", 0) \
    X(BookmarksFocusId, "HotListWindow", "Bookmarks Focus Id", 0) \
    X(ContactsFocusId, "HotListWindow", "Contacts Focus Id", 0) \
    X(BookmarksFoldersCaretIndex, "HotListWindow", "Bookmarks Folders Caret Index", 0) \
    X(BookmarksDetailsCaretIndex, "HotListWindow", "Bookmarks Details Caret Index", 0) \
    X(ContactsFoldersCaretIndex, "HotListWindow", "Contacts Folders Caret Index", 0) \
    X(ContactsDetailsCaretIndex, "HotListWindow", "Contacts Details Caret Index", 0) \
    X(ShowAccountinfoDetails, "HotListWindow", "Show Accountinfo Details", 0) \
    X(BookmarksManagerSplitter, "HotListWindow", "Bookmarks Manager Splitter", 16384) \
    X(BookmarksManagerStyle, "HotListWindow", "Bookmarks Manager Style", 1) \
    X(BookmarksSplitter, "HotListWindow", "Bookmarks Splitter", 32768) \
    X(BookmarksStyle, "HotListWindow", "Bookmarks Style", 0) \
    X(ContactsManagerSplitter, "HotListWindow", "Contacts Manager Splitter", 16384) \
    X(ContactsManagerStyle, "HotListWindow", "Contacts Manager Style", 1) \
    X(ContactsSplitter, "HotListWindow", "Contacts Splitter", 32768) \
    X(ContactsStyle, "HotListWindow", "Contacts Style", 0) \
    X(NotesSplitter, "HotListWindow", "Notes Splitter", 32768) \
    X(MusicSplitter, "HotListWindow", "Music Splitter", 32768) \
    X(ShowBookmarksToolbar, "HotListWindow", "Show Bookmarks Toolbar", 1) \
    X(Scripting, "Extensions", "Scripting", 1) \
    X(DelayedScriptExecution, "Extensions", "Delayed Script Execution", 0) \
    X(FramesShowActive, "Extensions", "Frames Show Active", 0) \
    X(Security, "Extensions", "Security", 1) \
    X(Frames, "Extensions", "Frames", 1) \
    X(IFrames, "Extensions", "IFrames", 1) \
    X(Plugins, "Extensions", "Plugins", 1) \
    X(NewsHandler, "News", "Handler", 1) \
    X(JPEGOutput8bit, "JPEG", "Output 8bit", 0) \
    X(SoundsEnabled, "Sounds", "Enabled", 1) \
    X(FileTypesSectionInfoVersion, "File Types Section Info", "Version", 1) \
    X(PrinterShowPrinterHeader, "Printer", "Show Printer Header", 1) \
    X(PrinterPrintBackground, "Printer", "Print Background", 0) \
    X(PrinterDefaultFramesPrintType, "Printer", "Default Frames Print Type", 2) \
    X(ShowTransferWindow, "TransferWindow", "ShowTransferWindow", 0) \
    X(ShowOutsideVelkaWorkspace, "TransferWindow", "ShowOutsideVelkaWorkspace", 0) \
    X(NotifyWhenAllCompleted, "TransferWindow", "NotifyWhenAllCompleted", 0) \
    X(LogToFile, "TransferWindow", "LogToFile", 0) \
    X(LogEntryDaysToLive, "TransferWindow", "LogEntryDaysToLive", 7) \
    X(ActivateOnNewTransfer, "TransferWindow", "ActivateOnNewTransfer", 1) \
    X(ShowDetails, "TransferWindow", "ShowDetails", 1) \
    X(LinkColor, "Link", "Color", 1) \
    X(LinkUnderline, "Link", "Underline", 1) \
    X(LinkStrikeThrough, "Link", "StrikeThrough", 0) \
    X(LinkFrame, "Link", "Frame", 0) \
    X(LinkForceImageFrame, "Link", "Force Image Frame", 0) \
    X(VisitedLinkColor, "Visited link", "Color", 1) \
    X(VisitedLinkUnderline, "Visited link", "Underline", 1) \
    X(VisitedLinkStrikeThrough, "Visited link", "StrikeThrough", 0) \
    X(SystemAskSaveWindowsExit, "System", "Ask Save Windows Exit", 1) \
    X(ShowAnimation, "Multimedia", "Show Animation", 1) \
    X(PlayBackgroundSound, "Multimedia", "Play Background Sound", 1) \
    X(InterpolateImages, "Multimedia", "Interpolate Images", 0) \
    X(ShowNewButton, "ToolBar", "Show New Button", 1) \
    X(ShowOpenButton, "ToolBar", "Show Open Button", 1) \
    X(ShowSaveButton, "ToolBar", "Show Save Button", 1) \
    X(ShowPrintButton, "ToolBar", "Show Print Button", 1) \
    X(ShowCopyButton, "ToolBar", "Show Copy Button", 1) \
    X(ShowSearchButton, "ToolBar", "Show Search Button", 1) \
    X(ShowPrevButton, "ToolBar", "Show Prev Button", 1) \
    X(ShowReloadButton, "ToolBar", "Show Reload Button", 1) \
    X(ShowNextButton, "ToolBar", "Show Next Button", 1) \
    X(ShowHomeButton, "ToolBar", "Show Home Button", 1) \
    X(ShowOpenURLButton, "ToolBar", "Show Open URL Button", 1) \
    X(ShowHotListButton, "ToolBar", "Show Hot List Button", 1) \
    X(ShowAddHotListButton, "ToolBar", "Show Add Hot List Button", 1) \
    X(ShowTileButton, "ToolBar", "Show Tile Button", 1) \
    X(ShowCascadeButton, "ToolBar", "Show Cascade Button", 1) \
    X(ShowSpecialButton, "ToolBar", "Show Special Button", 1) \
    X(ShowLinkDialogSort, "ShowLinkDialog", "Sort", 1) \
    X(ShowLinkDialogShowURL, "ShowLinkDialog", "ShowURL", 1) \
    X(ShowLinkDialogFirstLetterCycle, "ShowLinkDialog", "FirstLetterCycle", 1) \
    X(NoProxyServersCheck, "Proxy", "No Proxy Servers Check", 1) \
    X(UseProxyOnLocalNamesCheck, "Proxy", "Use Proxy On Local Names Check", 0) \
    X(EnableHTTP11ForProxy, "Proxy", "Enable HTTP 1.1 for proxy", 0) \
    X(ClearPrivateDataDialogCheckFlags, "Clear Private Data Dialog", "CheckFlags", 0) \
    X(UseParanoidMailpassword, "Security Prefs", "Use Paranoid Mailpassword", 0) \
    X(HandheldExternalImage, "Handheld", "External Image", 1) \
    X(HandheldExternalScript, "Handheld", "External Script", 0)

namespace velka {

// The enumerators have no explicit values, so they count up from 0 in list order, and
// kIntegerPrefCount, standing last, equals the number of rows. The enum is unscoped on purpose of
// use: an enumerator converts to int by itself and can index an array without a cast, while a sum
// such as kPrefScrollStep + 1 is a plain int and needs a cast to become an IntegerPref again.
// Inserting a row shifts the value of every later one, so code should name the enumerator and not
// store or write out its number, which holds for one state of the list only.
enum IntegerPref : int {
// Joins kPref to the row's identifier and ignores the other three arguments, so editing a section,
// key or default leaves the numbering alone. The prefix matters because unscoped enumerators land
// directly in namespace velka, where bare words such as Frames, Security or Plugins could easily
// clash. An operand of ## is not macro-expanded first, so a macro that happens to share a row's
// identifier does not alter the enumerator. Each identifier must be unique in the list, since a
// repeated one would define the same enumerator twice and stop the build. The comma at the end
// lets the next row, or the count, follow directly.
#define VELKA_INTEGER_PREF_ENUM(name, section, key, default_value) kPref##name,
    // Passing the helper's bare name makes the list call it once per row: the first gives
    // kPrefSuppressExternalEmbeds = 0, the second kPrefCompatModeOverride = 1, and the ninth
    // kPrefMinimumFontSize = 8. The helper is undefined right afterwards so that it does not leak
    // into including files, whereas VELKA_INTEGER_PREFS stays defined because the table's source
    // file expands it again. The list is one logical line held together by backslashes. A row
    // appended at the end therefore needs a backslash added to the row before it, and a // comment
    // inside the list would swallow all rows after it.
    VELKA_INTEGER_PREFS(VELKA_INTEGER_PREF_ENUM)
#undef VELKA_INTEGER_PREF_ENUM
    kIntegerPrefCount
};

// Turns the ordering rule for the two scroll steps into a build error. At present the values are
// 21 and 22, so the test holds; a row inserted between them would make the second 23, and every
// file including this header would stop compiling. Without the check, adding 1 to kPrefScrollStep
// would quietly select the inserted preference and use its value as a scroll distance. Moving both
// rows together is fine, as only their distance counts. The check covers position alone: it does
// not look at the section, the key or the defaults, which are 50 and 25.
static_assert(kPrefScrollStepHandheld == kPrefScrollStep + 1);

// One row of a preference table: 8-bit section and key names and the
// default value.
struct IntegerPrefRow {
    // The table's initializer fills the members by position, so their order here must match the
    // order in which the defining macro writes them. Swapping section and key would still compile,
    // because both have the same type, and each lookup would then use the names the wrong way
    // round. The section is part of a row's identity, as keys repeat between sections: "Cache
    // Docs" stands under "Cache" with default 0 and under "Disk Cache" with default 1, and "Color"
    // stands under both "Link" and "Visited link". Code that searches the table must therefore
    // compare section and key together.
    const char* section;
    // This is the exact spelling used for the lookup, and it need not resemble the row's
    // identifier: JPEGOutput8bit has the key "Output 8bit", and FUseMenuOwnerDraw has
    // "fUseMenuOwnerDraw". Some keys contain spaces and others do not, so a key cannot be derived
    // from the identifier. Changing this text means that an entry stored under the former spelling
    // is no longer the one asked for, while renaming the identifier affects source code only. Both
    // name members point to string literals, which live as long as the program: nobody frees them,
    // and they must be compared by content, not by address.
    const char* key;
    // What the number means depends on the row: many are 0 or 1 switches, others are sizes, delays
    // or positions. It has to be signed, since "Max width for bookmarks in menu" defaults to -1,
    // and wider than 16 bits, since "Bookmarks Splitter" defaults to 32768, which a signed 16-bit
    // value would turn into -32768. A row carries no lower or upper limit, so the table cannot say
    // whether a number found in the settings is sensible; a limit has to be applied where the
    // value is used. Changing a default leaves the enumerators and both names as they are.
    int default_value;
};

// A const array at namespace scope is private to its source file unless declared extern, so the
// defining file must include this header for other files to link to the table. Valid indexes run
// from 0 to kIntegerPrefCount - 1; the count itself is one past the end. For example,
// kIntegerPrefTable[kPrefMinimumFontSize] is row 8, with "User Prefs", "Minimum Font Size" and 6.
// Giving the bound here lets range-for and sizeof work in including files. The contents are all
// constants, so the table is ready before any run-time initialization of globals begins.
extern const IntegerPrefRow kIntegerPrefTable[kIntegerPrefCount];

}  // namespace velka
