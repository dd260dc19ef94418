/*
 * Declares the string, image-file, style-file and browser-style preferences as four row lists,
 * from which enums, counts and tables are generated. Each list is a macro taking another macro X:
 * an enum here expands it with an X that keeps just the name, and the table's definition expands
 * it with one that keeps the remaining columns. Enumerator and row therefore come from the same
 * line, and an enumerator is the index of its row. A preference is added, moved or removed in its
 * list alone.
 */
#pragma once

// The string preferences of "velka.ini": 44 rows of section, key and default
// text (empty where a preference has none), read into the store's array of
// texts in this order.
#define VELKA_STRING_PREFS(X) \
    X(LanguageCodesFile, "User Prefs", "Language Codes File", u"") \
    X(IspId, "ISP", "ID", u"") \
    X(HostNameExpansionPrefix, "Adv User Prefs", "HostName Expansion Prefix", u"www") \
    X(HostNameExpansionPostfix, "Adv User Prefs", "HostName Expansion Postfix", u"com") \
    X(TelnetApp, "Adv User Prefs", "Telnet App", u"telnet.exe") \
    X(Tn3270App, "Adv User Prefs", "TN3270 App", u"telnet.exe") \
    X(FirstName, "Personal Info", "First Name", u"") \
    X(Surname, "Personal Info", "Surname", u"") \
    X(Address, "Personal Info", "Address", u"") \
    X(City, "Personal Info", "City", u"") \
    X(State, "Personal Info", "State", u"") \
    X(Zip, "Personal Info", "Zip", u"") \
    X(Country, "Personal Info", "Country", u"") \
    X(Telephone, "Personal Info", "Telephone", u"") \
    X(Telefax, "Personal Info", "Telefax", u"") \
    X(EMail, "Personal Info", "EMail", u"") \
    X(PersonalHomePage, "Personal Info", "Home Page", u"") \
    X(Special1, "Personal Info", "Special 1", u"") \
    X(Special2, "Personal Info", "Special 2", u"") \
    X(Special3, "Personal Info", "Special 3", u"") \
    X(JavaScriptAppName, "Special", "JavaScript AppName", u"Netscape") \
    X(JavaScriptIeAppName, "Special", "JavaScript IE AppName", u"Microsoft Internet Explorer") \
    X(JavaScriptVelkaAppName, "Special", "JavaScript Velka AppName", u"Velka") \
    X(JavaScriptAppCodeName, "Special", "JavaScript AppCodeName", u"Mozilla") \
    X(SoundStart, "Sounds", "Start", u"") \
    X(SoundEnd, "Sounds", "End", u"") \
    X(SoundLoaded, "Sounds", "Loaded", u"") \
    X(SoundFailure, "Sounds", "Failure", u"") \
    X(SoundClicked, "Sounds", "Clicked", u"") \
    X(SoundTransferDone, "Sounds", "Transfer Done", u"") \
    X(LastCurrencyFrom, "Saved Settings", "LastCurrencyFrom", u"Argentinian Peso") \
    X(LastCurrencyTo, "Saved Settings", "LastCurrencyTo", u"Argentinian Peso") \
    X(PluginIgnoreFile, "Adv User Prefs", "Plugin Ignore File", u"") \
    X(InstallHomepageUrl, "Install", "HomepageUrl", kProductHomePage) \
    X(InstallSupportUrl, "Install", "SupportUrl", kProductSupportPage) \
    X(InstallContactUrl, "Install", "ContactUrl", kProductContactPage) \
    X(UrlFilterFile, "Adv User Prefs", "URL Filter File", u"") \
    X(MouseConfiguration, "User Prefs", "Mouse Configuration", u"") \
    X(KeyboardConfiguration, "User Prefs", "Keyboard Configuration", u"") \
    X(ToolbarConfiguration, "User Prefs", "Toolbar Configuration", u"") \
    X(MenuConfiguration, "User Prefs", "Menu Configuration", u"") \
    X(VoiceConfiguration, "User Prefs", "Voice Configuration", u"") \
    X(ReplacementHomepage, "Install", "Replacement Homepage", u"") \
    X(VelkaPlatformHomeUrl, "User Prefs", "Velka Platform Home URL", u"")

namespace velka {

// The product's web addresses: defaults of the home page and the install
// rows, and the online help used when no help folder is configured.
inline constexpr char16_t kProductHomePage[] = u"https://velka.example/";
// The row list above names these constants before they are declared, which works because a macro
// body is looked up only where it is expanded. They must still come before any expansion that uses
// the default_text column.
inline constexpr char16_t kProductSupportPage[] = u"https://velka.example/support/";
inline constexpr char16_t kProductContactPage[] = u"https://velka.example/contact/";
inline constexpr char16_t kProductOnlineHelp[] = u"https://velka.example/help/";

// Enumerators count from 0 in list order: kPrefLanguageCodesFile is 0, kPrefIspId 1 and
// kPrefVelkaPlatformHomeUrl 43. Moving a row changes the numbers of the rows it passes, but not
// the section and key it is stored under. The closing kStringPrefCount gets the next number, which
// is the number of rows.
enum StringPref : int {
#define VELKA_STRING_PREF_ENUM(name, section, key, default_text) kPref##name,
    VELKA_STRING_PREFS(VELKA_STRING_PREF_ENUM)
#undef VELKA_STRING_PREF_ENUM
    kStringPrefCount
};

// A row added or removed stops the build here until the number is changed too.
static_assert(kStringPrefCount == 44);

// The name column of the list is not kept; at run time a row is known by its index.
struct StringPrefRow {
    const char* section;
    const char* key;
    // Never null in this table: a preference without a default points at an empty text.
    const char16_t* default_text;
};

// The extern matters to the definition as well, since a const array at namespace scope is
// otherwise private to its source file.
extern const StringPrefRow kStringPrefTable[kStringPrefCount];

// Names of files in a folder of the program, section "User Prefs": the
// internal images (served to the documents by these names) and the style
// sheets of generated pages.
#define VELKA_IMAGE_FILE_PREFS(X) \
    X(DirectoryImage, "Directory Image", u"folder.gif") \
    X(DriveImage, "Drive Image", u"drive.gif") \
    X(FileImage, "File Image", u"file.gif") \
    X(LinkImage, "Link Image", u"link.gif") \
    X(BlankImage, "Blank Image", u"blank.gif")

// Same three columns as the image list, so one X macro serves both lists.
#define VELKA_STYLE_FILE_PREFS(X) \
    X(CacheStyleFile, "Cache Style File", u"cache.css") \
    X(DirStyleFile, "Dir Style File", u"dir.css") \
    X(DrivesStyleFile, "Drives Style File", u"drives.css") \
    X(HistoryStyleFile, "History Style File", u"history.css") \
    X(ImStyleFile, "IM Style File", u"im.css") \
    X(MailStyleFile, "Mail Style File", u"mail.css") \
    X(PluginsStyleFile, "Plugins Style File", u"plugins.css") \
    X(AboutStyleFile, "About Style File", u"about.css") \
    X(MimeStyleFile, "MIME Style File", u"mime.css") \
    X(MimeHeadersStyleFile, "MIME Headers Style File", u"mimehead.css") \
    X(InfoCssFile, "Info CSS File", u"info.css") \
    X(CertificateInfoCssFile, "Certificate Info CSS File", u"certinfo.css")

// The browser's own style sheets: key, default file name (empty: none) and
// the folder of the default.
#define VELKA_BROWSER_STYLE_PREFS(X) \
    X(BrowserCss, "Browser CSS File", u"browser.css", kFolderStyles) \
    X(LocalCss, "Local CSS File", u"", kFolderStyles) \
    X(WmlCss, "WML CSS File", u"wml.css", kFolderStyles) \
    X(VkfCss, "VKF CSS File", u"vkf.css", kFolderStyles) \
    X(CsrCss, "CSR CSS File", u"csr.css", kFolderStyles) \
    X(SsrCss, "SSR CSS File", u"hhd.ssr", kFolderDefaultDataCopy)

// Counts from 0 on its own, as the other enums do: kPrefDirectoryImage and kPrefCacheStyleFile are
// both 0, so an index is good for its own table only.
enum ImageFilePref : int {
#define VELKA_FILE_PREF_ENUM(name, key, file) kPref##name,
    VELKA_IMAGE_FILE_PREFS(VELKA_FILE_PREF_ENUM)
    kImageFilePrefCount
};

// Reuses the X macro defined for the image enum, which is why that macro is undefined only after
// this list.
enum StyleFilePref : int {
    VELKA_STYLE_FILE_PREFS(VELKA_FILE_PREF_ENUM)
#undef VELKA_FILE_PREF_ENUM
    kStyleFilePrefCount
};

// The enums are unscoped and share the kPref prefix within one namespace, so a name may appear in
// only one of the lists; a second use does not compile.
enum BrowserStylePref : int {
#define VELKA_BROWSER_STYLE_ENUM(name, key, file, folder) kPref##name,
    VELKA_BROWSER_STYLE_PREFS(VELKA_BROWSER_STYLE_ENUM)
#undef VELKA_BROWSER_STYLE_ENUM
    kBrowserStylePrefCount
};

// A row naming a file: key of section "User Prefs" and default file name.
struct FilePrefRow {
    const char* key;
    const char16_t* file_name;
};

// Differs from FilePrefRow in its UTF-16 key and in naming a folder for each row, as kPrefSsrCss
// has its default in another folder than the rest.
struct BrowserStylePrefRow {
    const char16_t* key;
    const char16_t* file_name;
    // One of the kFolder constants. The header does not include their declarations, so a file
    // expanding the folder column has to.
    int folder_id;
};

extern const FilePrefRow kImageFilePrefTable[kImageFilePrefCount];
extern const FilePrefRow kStyleFilePrefTable[kStyleFilePrefCount];
extern const BrowserStylePrefRow kBrowserStylePrefTable[kBrowserStylePrefCount];

}  // namespace velka
