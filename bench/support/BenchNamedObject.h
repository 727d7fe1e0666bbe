#pragma once
// What the scene benchmarks that look objects up by name share: numbered
// names ("obj_12") and a plain level object that answers to its name.
#include <cstdint>
#include <string>

#include "scene/CGLevelObject.h"

// `stem` followed by `i` in decimal.
inline std::u16string BenchName(const char16_t* stem, int32_t i) {
    std::u16string name(stem);
    for (const char c : std::to_string(i)) name += static_cast<char16_t>(c);
    return name;
}

// A level object of kind `clsid` named `name`, with `flags` set and every
// flag available.
class BenchNamedObject : public KV3::CGLevelObject {
public:
    BenchNamedObject(const std::u16string& name, uint32_t flags, int32_t clsid = 0)
        : KV3::CGLevelObject(clsid), m_strName(name.c_str()) {
        m_nAvailableFlags = 0xFFFFFFFFu;
        m_nFlags = flags;
    }
    const char16_t* GetName() override { return m_strName.GetText(); }

private:
    KV3::CGString m_strName;
};
