#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kv3test {

// A unique folder under the test temp folder, removed with everything in it
// when the object goes. Names inside it are relative, with '/' between parts.
class TempFolder {
public:
    explicit TempFolder(const char* prefix = "kv3files");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // False when the folder could not be made (every path is then empty).
    bool Valid() const { return !m_path.empty(); }
    const std::string& Path() const { return m_path; }
    std::string Sub(const std::string& relative) const { return m_path + "/" + relative; }
    // The same paths as UTF-16 (the folder's name is ASCII).
    std::u16string Path16() const { return std::u16string(m_path.begin(), m_path.end()); }
    std::u16string Sub16(const std::string& relative) const;

    void MakeFolder(const std::string& relative) const;
    void WriteBytes(const std::string& relative, const std::vector<uint8_t>& bytes) const;
    void WriteText(const std::string& relative, const std::string& text) const;
    std::vector<uint8_t> ReadBytes(const std::string& relative) const;
    bool Exists(const std::string& relative) const;

private:
    std::string m_path;
};

}  // namespace kv3test
