/*
 * Makes a uniquely named folder on disk, resolves relative names against it for file reads and
 * writes, and deletes the whole tree on destruction.
 */
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace kv3test {

TempFolder::TempFolder(const char* prefix) {
    std::string pattern = testing::TempDir() + prefix + "XXXXXX";
    // mkdtemp replaces the six X's in place, so the pattern is a real path only on success;
    // otherwise m_path stays empty.
    if (mkdtemp(pattern.data())) m_path = pattern;
}

TempFolder::~TempFolder() {
    std::error_code error;
    // The error_code overload reports a failed removal without throwing from the destructor.
    if (!m_path.empty()) std::filesystem::remove_all(m_path, error);
}

std::u16string TempFolder::Sub16(const std::string& relative) const {
    const std::string path = Sub(relative);
    // Each byte becomes one UTF-16 unit, so `relative` must be ASCII.
    return std::u16string(path.begin(), path.end());
}

void TempFolder::MakeFolder(const std::string& relative) const { std::filesystem::create_directories(Sub(relative)); }

void TempFolder::WriteBytes(const std::string& relative, const std::vector<uint8_t>& bytes) const {
    // Creates or truncates the file but no folders; call MakeFolder first for nested names.
    std::ofstream out(Sub(relative), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void TempFolder::WriteText(const std::string& relative, const std::string& text) const {
    WriteBytes(relative, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> TempFolder::ReadBytes(const std::string& relative) const {
    std::ifstream in(Sub(relative), std::ios::binary);
    // A file that cannot be opened reads as empty.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool TempFolder::Exists(const std::string& relative) const { return std::filesystem::exists(Sub(relative)); }

}  // namespace kv3test
