#pragma once
// A per-user folder with the scramble keys set, and a reader of profile
// payloads that knows the field layout on its own (not through the
// profile's reader), for the layout checks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/DataFiles.h"
#include "game/profiles/CProfileStore.h"
#include "tests/support/TempFolder.h"

namespace gametest {

class ProfileFolder : public ::testing::Test {
protected:
    void SetUp() override {
        KV3::FileScramble_SetVersion();
        ASSERT_TRUE(KV3::FileScramble_InitKey());
        ASSERT_TRUE(KV3::FileScramble_InitSignature());
        ASSERT_TRUE(folder.Valid());
        store.SetFolder(folder.Path16());
    }

    // The names of the folder's files.
    bool Has(const std::string& name) const { return folder.Exists(name); }

    kv3test::TempFolder folder{"kv3profiles"};
    CProfileStore store;
};

// Little-endian fields read in order from a byte block.
class LayoutReader {
public:
    explicit LayoutReader(const std::vector<uint8_t>& bytes, size_t at = 0) : m_bytes(bytes), m_at(at) {}
    uint32_t U32() {
        uint32_t value = 0;
        Take(&value, 4);
        return value;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    float F32() {
        float value = 0;
        Take(&value, 4);
        return value;
    }
    int Byte() {
        uint8_t value = 0;
        Take(&value, 1);
        return value;
    }
    std::u16string Str() {
        const int32_t count = I32();
        std::u16string text;
        for (int32_t i = 0; i < count; ++i) {
            char16_t unit = 0;
            Take(&unit, 2);
            text += unit;
        }
        return text;
    }
    size_t Offset() const { return m_at; }
    bool Overran() const { return m_overran; }

private:
    void Take(void* out, size_t n) {
        if (m_at + n > m_bytes.size()) {
            m_overran = true;
            return;
        }
        std::memcpy(out, m_bytes.data() + m_at, n);
        m_at += n;
    }
    const std::vector<uint8_t>& m_bytes;
    size_t m_at;
    bool m_overran = false;
};

}  // namespace gametest
