/*
 * Gives a test a directory of its own for the life of one object: the constructor creates it, the
 * helpers resolve names relative to it and read or write whole files there, and the destructor
 * deletes the tree. A failed creation raises no exception, so a test has to check Valid() before
 * it uses the other helpers.
 */
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A unique folder under the test temp folder, removed with everything in it.
class FileTestFolder {
public:
    FileTestFolder() {
        std::string pattern = testing::TempDir() + "kv3filesXXXXXX";
        // mkdtemp replaces the six X characters in the buffer itself, so pattern holds the real
        // name afterwards; on failure m_path stays empty.
        if (mkdtemp(pattern.data())) m_path = pattern;
    }
    ~FileTestFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code error;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, error);
    }
    FileTestFolder(const FileTestFolder&) = delete;
    FileTestFolder& operator=(const FileTestFolder&) = delete;

    bool Valid() const { return !m_path.empty(); }
    const std::string& Path() const { return m_path; }
    std::string Sub(const std::string& relative) const { return m_path + "/" + relative; }
    // Each byte becomes one UTF-16 unit, which matches the real name as long as the path is ASCII.
    std::u16string Path16() const { return std::u16string(m_path.begin(), m_path.end()); }
    std::u16string Sub16(const std::string& relative) const {
        const std::string path = Sub(relative);
        return std::u16string(path.begin(), path.end());
    }

    void MakeFolder(const std::string& relative) const {
        std::filesystem::create_directories(Sub(relative));
    }
    void WriteBytes(const std::string& relative, const std::vector<uint8_t>& bytes) const {
        std::ofstream out(Sub(relative), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    void WriteText(const std::string& relative, const std::string& text) const {
        WriteBytes(relative, std::vector<uint8_t>(text.begin(), text.end()));
    }
    std::vector<uint8_t> ReadBytes(const std::string& relative) const {
        std::ifstream in(Sub(relative), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    bool Exists(const std::string& relative) const {
        return std::filesystem::exists(Sub(relative));
    }

private:
    std::string m_path;
};
