#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>

// A unique folder under the system temp folder for one benchmark's files,
// removed with everything in it.
class BenchTempFolder {
public:
    explicit BenchTempFolder(const char* prefix) {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
        if (mkdtemp(pattern.data())) m_path = pattern;
    }
    ~BenchTempFolder() {
        std::error_code error;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, error);
    }
    BenchTempFolder(const BenchTempFolder&) = delete;
    BenchTempFolder& operator=(const BenchTempFolder&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};
