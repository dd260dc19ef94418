#pragma once

namespace velka {

class AbstractFile;
class DiskFile;

// Writes a file so that it never stays half-written: the content goes into a
// temporary file beside the target, which takes the target's place only
// when everything went well.
class SafeFileWriter {
public:
    // A target that is not a DiskFile is not kept (the writer has none).
    explicit SafeFileWriter(AbstractFile* target);
    // Deletes a temporary file that was not finished.
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // The temporary file, made on the first call in the target's folder with
    // the kind and text flag given; throws -3 without a target and -9 while
    // the target is open. Later calls answer the same file.
    DiskFile* GetFile(int kind, int text_flag);

    // The caller closes the temporary file first. When it has a last error,
    // had a failed write, is still open, or the target is open, the temporary file is deleted and
    // the target stays as it was; otherwise it replaces the target. The
    // temporary file object is then deleted and forgotten. A status.
    [[nodiscard]] int Finish();

private:
    void DiscardTemp();

    DiskFile* temp_ = nullptr;
    DiskFile* target_ = nullptr;
};

}  // namespace velka
