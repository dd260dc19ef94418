#pragma once

#include <string>
#include <vector>

#include "core/containers/list_model.h"
#include "url/records/url_allocated.h"
#include "url/viewers/viewer.h"

namespace velka {

class UrlHandle;

// The viewers table: for each MIME type its extensions, its content-type
// code and what the browser does with such content. One global list, made
// at core start-up and filled from the "File Types" section of the user's
// settings, then completed from the built-in rows. It is also the two-column
// list model of the file-types settings list. Main thread only.
class ViewerList : public ListModel, public UrlAllocated {
public:
    // Answers of lookups that find nothing.
    static constexpr int kNoAction = 99;
    static constexpr int kNothingToShow = 98;
    static constexpr int kAlreadyPresent = -3;
    static constexpr int kNoViewer = -7;
    static constexpr int kNoExtensionMatch = -8;
    // Column titles of the settings list.
    static constexpr int kStringMimeTypeColumn = 17035;
    static constexpr int kStringExtensionsColumn = 17036;

    ViewerList();
    // Deletes the viewers and the plug-in entries; the file layer's type
    // lookup goes with the list.
    ~ViewerList() override;

    // Fills the list from the settings, then the built-in rows, then the
    // plug-in handlers; throws a negative status on failure.
    void ReadFileTypes();
    // Appends a viewer for a MIME type not yet present (index out; -3 and
    // nothing added when present, compared without case); its content-type
    // code comes from the built-in row of the same type, else 36. 0 or -2.
    [[nodiscard]] int AddViewer(int action, const char16_t* mime_type, const char16_t* application,
                                const char16_t* extensions, const char16_t* plugin_marker,
                                const char16_t* plugin_path, const char16_t* plugin_description,
                                const char16_t* extra_text, int extra_number, int& index);
    void RemoveViewerAt(int index);
    // Adds the built-in rows whose type is not present. 0 or -2.
    [[nodiscard]] int AddBuiltInViewers();

    int FindViewerIndex(const char16_t* mime_type) const;
    int GetActionForType(const char16_t* mime_type) const;
    const char16_t* GetApplicationForType(const char16_t* mime_type) const;
    const char16_t* GetHandlerForType(const char16_t* mime_type) const;
    Viewer* GetViewerAt(int index) const;
    int GetActionAt(int index) const;
    const char16_t* GetApplicationAt(int index) const;
    const char16_t* GetHandlerAt(int index) const;
    const char16_t* GetViewerType(int index) const;
    // The viewer of a Content-Type text (parameters "version..." first
    // narrow it; a name+xml type falls back to major/xml); null when none.
    Viewer* FindViewer(const char16_t* content_type) const;
    // The index of the viewer for a file extension: among the viewers that
    // list it, the one whose type stands earliest in the built-in rows, else
    // the first; -8 when none.
    int FindViewerByExtension(const char16_t* extension) const;
    // What to do with a loaded URL: the action (98 when there is nothing to
    // show) and the application or plug-in name (null without). 0 or -2.
    [[nodiscard]] int DecideAction(const UrlHandle& url, int& action, const char16_t*& handler) const;
    void UpdatePluginHandlers(bool ask);

    // The list model.
    int GetItemCount() const override { return static_cast<int>(viewers_.size()); }
    TypedObject* GetItem(int index) const override { return GetViewerAt(index); }
    int GetParentIndex() const { return -1; }
    int GetColumnCount() const { return 2; }
    // The language text of the column's title; empty when none.
    std::u16string GetColumnTitle(int column) const;

private:
    // Adds the viewer of one "File Types" entry; wrong entries are skipped.
    void AddFileTypeEntry(const char16_t* key, const char16_t* value, int version);
    // The action and the second result of a viewer.
    static void ActionOf(const Viewer* viewer, int& action, const char16_t*& handler);

    std::vector<Viewer*> viewers_;
    std::vector<ViewerPluginEntry*> plugins_;
};

// The list from core start-up to core shut-down; null outside.
inline ViewerList* GlobalViewerList = nullptr;

}  // namespace velka
