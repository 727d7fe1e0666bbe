#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/SearchFolders.h"
#include "platform/os/Text.h"
#include "tests/support/TempFolder.h"

namespace kv3test {

// A data folder "data" inside a test folder, current (and remembered) while
// the object lives, with the same file written at every place a refused name
// would reach if it were opened: "x.png" beside "data" (reached by
// "..\x.png", by "a\..\..\x.png" and by its own absolute path) and
// "data/C:/x.png" (where a drive-letter name lands when taken as relative).
// The accepted names "a\b.png" and "x..y.png" exist inside "data". A loader
// that loads the accepted names and refuses the others does so by the name
// alone, not because the file is missing.
class ConfinedNameFolder {
public:
    explicit ConfinedNameFolder(const std::vector<uint8_t>& bytes)
        : m_previousCurrent(KV3::Dir_GetCurrent()), m_previousRemembered(KV3::Dir_GetRemembered()) {
        if (!m_folder.Valid()) return;
        m_folder.MakeFolder("data/a");
        m_folder.MakeFolder("data/C:");
        for (const char* place : {"x.png", "data/C:/x.png", "data/a/b.png", "data/x..y.png"}) {
            m_folder.WriteBytes(place, bytes);
        }
        m_ready = KV3::Dir_SetCurrent(m_folder.Sub16("data").c_str(), true);
    }
    ~ConfinedNameFolder() {
        KV3::Dir_SetCurrent(m_previousRemembered.c_str(), true);
        KV3::Dir_SetCurrent(m_previousCurrent.c_str(), false);
    }
    ConfinedNameFolder(const ConfinedNameFolder&) = delete;
    ConfinedNameFolder& operator=(const ConfinedNameFolder&) = delete;

    bool Ready() const { return m_ready; }
    const kv3test::TempFolder& Folder() const { return m_folder; }
    std::u16string DataFolder16() const { return m_folder.Sub16("data"); }

    // Absolute names (slash, drive letter, network share), names that climb
    // out with "..", and the absolute path of the file beside "data".
    std::vector<std::u16string> RefusedNames() const {
        return {u"/etc/passwd", u"C:\\x.png", u"\\\\server\\x", u"..\\x.png", u"a\\..\\..\\x.png",
                m_folder.Sub16("x.png")};
    }
    static std::vector<std::u16string> AcceptedNames() { return {u"a\\b.png", u"x..y.png"}; }

    // The log line of a refusal, as far as it names the loader and the file.
    static std::string RefusalLine(const std::string& loader, const std::u16string& name) {
        return loader + " ->> refused file name \"" + plat::Utf16ToUtf8(name) + "\"";
    }

private:
    kv3test::TempFolder m_folder;
    std::u16string m_previousCurrent;
    std::u16string m_previousRemembered;
    bool m_ready = false;
};

}  // namespace kv3test
