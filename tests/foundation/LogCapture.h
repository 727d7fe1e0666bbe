#pragma once
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/GLog.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestLogFolder.h"

// Sends the log into a temporary folder of its own while it lives, so tests
// can see the lines that failures write (and leave no log behind).
class LogCapture {
public:
    LogCapture() {
        KV3::GLog_SetDirectory(plat::Utf8ToUtf16(m_folder.Path()).c_str());
        KV3::GLog_Open(nullptr, false);
    }
    // The folder goes after the log has been handed back.
    ~LogCapture() { RestoreTestLogFolder(); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The text of a log file (the default one unless named) after its
    // byte-order mark, as UTF-8.
    std::string Text(const char* file = "log.txt") const {
        std::ifstream in(m_folder.Sub(file), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::u16string units;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                           static_cast<unsigned char>(bytes[i + 1]) << 8);
        }
        return plat::Utf16ToUtf8(units);
    }
    // How often the part occurs in the text, occurrences not overlapping.
    static size_t CountOf(const std::string& text, const std::string& part) {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
        return count;
    }

private:
    kv3test::TempFolder m_folder{"kv3log"};
};
