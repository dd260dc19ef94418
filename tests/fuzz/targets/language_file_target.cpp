// A language file from the device storage, loaded into the table of
// interface texts as start-up loads one (in the charset its byte-order mark
// or CHARSET= line names, values unescaped), then every text read by number.

#include <cstddef>
#include <cstdint>

#include "core/files/disk_file.h"
#include "core/language/language_table.h"
#include "core/settings/settings_file.h"
#include "fuzz_environment.h"
#include "fuzz_input.h"

using namespace velka;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpEnvironment();
    fuzz::FuzzInput input(data, size);
    DiskFile file;
    file.SetPath(fuzz::WriteDeviceFile("lang.lng", input.TakeRest()).c_str());
    auto* settings = new SettingsFile(1);
    settings->Init();
    settings->SetFile(&file);

    LanguageTable table;
    try {
        table.LoadFile(settings);
    } catch (int) {
        return 0;  // a file that cannot be read leaves the table empty
    }
    (void)table.GetLanguage();
    (void)table.GetDatabaseVersion();
    UniString text;
    for (int id = 0; id < 4096; ++id) (void)table.GetString(id, text);
    return 0;
}
