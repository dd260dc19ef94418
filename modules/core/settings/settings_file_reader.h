#pragma once

namespace velka {

class AbstractFile;
class SettingsSectionMap;

// Reads and writes the settings-file format: a header line, comment lines
// beginning with ";", "[section]" headers and key=value lines, in UTF-8.
// Keys and values may be quoted to keep "=", leading "[" or quotes in a key
// and white space or quotes at the ends of a value.
class SettingsFileReader {
public:
    SettingsFileReader() = default;
    virtual ~SettingsFileReader() = default;

    // Fills the sections from the file: 0, the status of a failed open, or
    // -5 for a header whose version is above 3.0 (nothing read). Throws -2
    // when out of memory.
    [[nodiscard]] virtual int Load(AbstractFile& file, SettingsSectionMap& sections);

    // Parses one line of UTF-16 text into the current section (see the line
    // syntax in settings_file_reader.cpp). Throws -2 when out of memory.
    void ParseLine(const char16_t* line, int length, SettingsSectionMap& sections) const;

    // Writes the sections safely over the file, which must be a DiskFile:
    // 0, or -1 for a failed write; -8 thrown when the storage is full. The
    // old file stays as it was when anything fails.
    [[nodiscard]] int Save(AbstractFile& file, const SettingsSectionMap& sections) const;

protected:
    explicit SettingsFileReader(bool escapes) : escapes_(escapes) {}

private:
    // Values are unescaped ("\n", "\r", "\t", "\xHH", "\c") when set.
    bool escapes_ = false;
};

// The format of language files: the same line syntax with escapes in
// values, read from text in the charset its byte-order mark or "CHARSET="
// line names.
class EscapedSettingsFileReader final : public SettingsFileReader {
public:
    EscapedSettingsFileReader() : SettingsFileReader(true) {}
    // The file must be a DiskFile (else -9 is thrown).
    [[nodiscard]] int Load(AbstractFile& file, SettingsSectionMap& sections) override;
};

}  // namespace velka
