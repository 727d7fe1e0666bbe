#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "foundation/CEditParams.h"

namespace KV3 {

class CEditParamValue;

// One row of a class's own property block: its name, value tag and caption,
// and how it reaches its value. The functions take the owning object as
// void* (the table's class, see KV3_PROPERTY_INTERFACE); rows are made by
// TPropertyRows<Owner>, which writes them for a member or a getter/setter
// pair, so a row is never kept in step with a separate enum or switch.
struct SPropertyRow {
    using Getter = bool (*)(void* owner, CEditParamValue& value);
    using Setter = bool (*)(void* owner, const CEditParamValue& value);
    using Address = void* (*)(void* owner);
    using Hook = void (*)(void* owner);
    // The parameter setter a controller link caches: the target's
    // CEditParams view and the new value's bytes.
    using ParamSetter = void (*)(CEditParams* target, const void* value);

    const char16_t* name = nullptr;
    int32_t type = nEPT_None;
    // Null: the name serves as the caption.
    const char16_t* caption = nullptr;
    // Null: the row cannot be read (markers) or written.
    Getter get = nullptr;
    Setter set = nullptr;
    // The value's storage, for rows over a member.
    Address address = nullptr;
    // Run after every accepted write (a reset, a rebuild).
    Hook after = nullptr;
    ParamSetter paramSetter = nullptr;
    // The tag a write must carry; writes of another tag are refused. A
    // command row leaves it 0: any write runs it.
    int32_t acceptTag = nEPT_None;
    // Left out of the listed names and the count, but answered by name (a
    // closing marker some blocks keep that way). Such rows end a block.
    bool unlisted = false;

    // The same row with a hook run after each accepted write.
    constexpr SPropertyRow Then(Hook hook) const {
        SPropertyRow row = *this;
        row.after = hook;
        return row;
    }
    constexpr SPropertyRow Unlisted() const {
        SPropertyRow row = *this;
        row.unlisted = true;
        return row;
    }
    // The same row with a parameter setter for controller links.
    constexpr SPropertyRow Driven(ParamSetter setter) const {
        SPropertyRow row = *this;
        row.paramSetter = setter;
        return row;
    }
};

// A class's own block of rows, markers included, held in a static array.
class CPropertyRowTable {
public:
    template <size_t N>
    constexpr CPropertyRowTable(const SPropertyRow (&rows)[N])
        : m_pRows(rows), m_nRows(static_cast<int32_t>(N)), m_nCount(Listed(rows, N)) {}
    template <size_t N>
    constexpr CPropertyRowTable(const std::array<SPropertyRow, N>& rows)
        : m_pRows(rows.data()), m_nRows(static_cast<int32_t>(N)), m_nCount(Listed(rows.data(), N)) {}

    // The listed rows.
    int32_t GetCount() const { return m_nCount; }
    // The listed row at an index of the block, or null outside them.
    const SPropertyRow* At(int32_t index) const;
    // The row of the name (ordinal, case-sensitive), or null.
    const SPropertyRow* Lookup(const char16_t* name) const;

    // The operations below answer -1 (or null) for names that are not rows
    // of the table, so the caller passes them on to its base class.
    // The name's tag.
    int32_t GetType(const char16_t* name) const;
    // The caption, the name itself when the row has none.
    const char16_t* GetCaption(const char16_t* name) const;
    // 1 when read, 0 when the row cannot be read.
    int32_t Get(void* owner, const char16_t* name, CEditParamValue& value) const;
    // 1 when written (and the row's hook run), 0 when refused.
    int32_t Set(void* owner, const char16_t* name, const CEditParamValue& value) const;

private:
    static constexpr int32_t Listed(const SPropertyRow* rows, size_t n) {
        int32_t listed = 0;
        while (listed < static_cast<int32_t>(n) && !rows[listed].unlisted) ++listed;
        return listed;
    }

    const SPropertyRow* m_pRows;
    int32_t m_nRows;
    int32_t m_nCount;
};

// Rows of several parts (arrays of rows, or std::arrays from row functions
// a family shares) joined into one block, in order.
template <class... Parts>
constexpr auto PropertyRows_Join(const Parts&... parts) {
    constexpr size_t kCount = ((sizeof(Parts) / sizeof(SPropertyRow)) + ...);
    std::array<SPropertyRow, kCount> rows{};
    size_t at = 0;
    auto append = [&](const auto& part) {
        for (const SPropertyRow& row : part) rows[at++] = row;
    };
    (append(parts), ...);
    return rows;
}

// The whole property interface, a class's base block first, from the block
// of `Base` (the nearest class with a property interface) and the class's own
// table. Put the line in the class; define GetPropertyRows() in its .cpp:
//
//     class CMyKind : public CParticleSystem {
//         KV3_PROPERTY_INTERFACE(CParticleSystem)
//     ...
//     const CPropertyRowTable& CMyKind::GetPropertyRows() {
//         static constexpr SPropertyRow kRows[] = {...};
//         static constexpr CPropertyRowTable kTable(kRows);
//         return kTable;
//     }
#define KV3_PROPERTY_INTERFACE(Base)                                                                          \
public:                                                                                                       \
    static const ::KV3::CPropertyRowTable& GetPropertyRows();                                                 \
    int32_t GetPropertyCount() override { return Base::GetPropertyCount() + GetPropertyRows().GetCount(); }   \
    const char16_t* GetPropertyName(int32_t index) override {                                                 \
        const int32_t baseCount = Base::GetPropertyCount();                                                   \
        if (index < baseCount) return Base::GetPropertyName(index);                                           \
        const ::KV3::SPropertyRow* row = GetPropertyRows().At(index - baseCount);                             \
        return row ? row->name : nullptr;                                                                     \
    }                                                                                                         \
    int32_t GetPropertyType(const char16_t* name) override {                                                  \
        const int32_t type = GetPropertyRows().GetType(name);                                                 \
        return type < 0 ? Base::GetPropertyType(name) : type;                                                 \
    }                                                                                                         \
    const char16_t* GetPropertyCaption(const char16_t* name) override {                                       \
        const char16_t* caption = GetPropertyRows().GetCaption(name);                                         \
        return caption ? caption : Base::GetPropertyCaption(name);                                            \
    }                                                                                                         \
    bool SetProperty(const char16_t* name, const ::KV3::CEditParamValue& value) override {                    \
        const int32_t done = GetPropertyRows().Set(this, name, value);                                        \
        return done < 0 ? Base::SetProperty(name, value) : done != 0;                                         \
    }                                                                                                         \
    bool GetProperty(const char16_t* name, ::KV3::CEditParamValue& value) override {                          \
        const int32_t done = GetPropertyRows().Get(this, name, value);                                        \
        return done < 0 ? Base::GetProperty(name, value) : done != 0;                                         \
    }                                                                                                         \
                                                                                                              \
private:

// The controller-link view of the rows, for CGControlable kinds (after
// KV3_PROPERTY_INTERFACE): a row's member address and parameter setter.
#define KV3_CONTROLABLE_ROWS(Base)                                                      \
public:                                                                                 \
    void* GetParamAddress(const char16_t* name) override {                              \
        const ::KV3::SPropertyRow* row = GetPropertyRows().Lookup(name);                \
        if (!row) return Base::GetParamAddress(name);                                   \
        return row->address ? row->address(this) : nullptr;                             \
    }                                                                                   \
    ParamSetter GetParamSetter(const char16_t* name) override {                         \
        const ::KV3::SPropertyRow* row = GetPropertyRows().Lookup(name);                \
        return row ? row->paramSetter : Base::GetParamSetter(name);                     \
    }                                                                                   \
                                                                                        \
private:

}  // namespace KV3
