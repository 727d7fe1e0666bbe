#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "foundation/CGFile.h"
#include "foundation/CGMemFile.h"
#include "foundation/DataFiles.h"

// Sets up the scramble blocks and the name disguise as start-up does, and
// frees them again.
class DataFilesSetup {
public:
    DataFilesSetup() {
        KV3::FileScramble_SetVersion();
        m_ok = KV3::FileScramble_InitKey() && KV3::FileScramble_InitSignature() && KV3::FileNameMap_Init();
    }
    ~DataFilesSetup() { KV3::DataFiles_Shutdown(); }
    DataFilesSetup(const DataFilesSetup&) = delete;
    DataFilesSetup& operator=(const DataFilesSetup&) = delete;
    bool Ok() const { return m_ok; }

private:
    bool m_ok = false;
};

// A memory file that the writer fills (after the scramble header when asked),
// positioned for reading it back as a loader would: the header is checked and
// the file reads scrambled when it has one.
inline std::unique_ptr<KV3::CGMemFile> MakeReadBack(bool scrambled, const std::function<bool(KV3::CGFile&)>& write) {
    auto file = std::make_unique<KV3::CGMemFile>(256, KV3::GENERIC_READ | KV3::GENERIC_WRITE);
    if (scrambled) {
        file->SetScrambled(true);
        if (!file->WriteHeader()) return nullptr;
    }
    if (!write(*file)) return nullptr;
    file->SetScrambled(false);
    file->Seek(0, KV3::FILE_BEGIN);
    file->CheckHeader();
    if (file->IsScrambled() != scrambled) return nullptr;
    return file;
}

// The first `size` bytes of another memory file, read back unscrambled.
inline std::unique_ptr<KV3::CGMemFile> CutCopy(KV3::CGMemFile& whole, uint32_t size) {
    auto file = std::make_unique<KV3::CGMemFile>(256, KV3::GENERIC_READ | KV3::GENERIC_WRITE);
    if (size > 0 && file->Write(whole.GetData(), size) != size) return nullptr;
    file->Seek(0, KV3::FILE_BEGIN);
    return file;
}
