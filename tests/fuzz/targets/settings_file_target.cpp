// A settings file from the device storage, read as start-up reads the
// preferences: loaded through the settings object, then every section and
// key the file held looked up through it, values read as text and as
// numbers.

#include <cstddef>
#include <cstdint>

#include "core/files/disk_file.h"
#include "core/settings/settings_file.h"
#include "core/settings/settings_file_reader.h"
#include "core/settings/settings_section_map.h"
#include "fuzz_environment.h"
#include "fuzz_input.h"

using namespace velka;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpEnvironment();
    fuzz::FuzzInput input(data, size);
    DiskFile file;
    file.SetPath(fuzz::WriteDeviceFile("settings.ini", input.TakeRest()).c_str());

    SettingsFile settings(0);
    settings.Init();
    settings.SetFile(&file);
    if (settings.LoadIfNeeded() != 0) return 0;

    // The names the file held, read once more by the reader alone.
    SettingsFileReader reader;
    SettingsSectionMap sections;
    if (reader.Load(file, sections) != 0) return 0;
    int lookups = 0;
    for (SettingsSection* section = sections.First(); section && lookups < 256; section = section->Next()) {
        const char16_t* name = section->GetName();
        if (!name) continue;
        UniString section_name;
        if (section_name.SetText(name) != 0) return 0;
        delete settings.ReadSection(section_name);
        for (SettingsEntry* entry = section->FirstEntry(); entry && lookups < 256; entry = entry->Next(), ++lookups) {
            UniString value;
            (void)settings.ReadString(name, entry->GetKey(), value, u"");
            (void)settings.ReadInt(name, entry->GetKey(), -1);
        }
    }
    return 0;
}
