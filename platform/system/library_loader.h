#pragma once

namespace velka {

// Loads a dynamic library and finds its symbols. The library's folder is the
// current directory while it loads, so that it finds the libraries it needs
// beside it.
class LibraryLoader {
public:
    LibraryLoader() = default;
    // Unloads a loaded library.
    virtual ~LibraryLoader();
    LibraryLoader(const LibraryLoader&) = delete;
    LibraryLoader& operator=(const LibraryLoader&) = delete;

    // Unloads a loaded library first. 0, -2 when memory runs out, -1 when the
    // current directory cannot be remembered or the library cannot be loaded.
    [[nodiscard]] virtual int Load(const char16_t* path);
    virtual bool IsLoaded() const { return loaded_; }
    // 0 when nothing is loaded or the library went; -1 when it stays.
    [[nodiscard]] virtual int Unload();
    // The address of a symbol, null when not loaded or not found.
    virtual void* GetSymbol(const char* name);
    virtual void* GetSymbolW(const char16_t* name);

private:
    bool loaded_ = false;
    void* module_ = nullptr;
};

}  // namespace velka
