#pragma once
#include <cstdint>
#include <vector>

#include "foundation/GLog.h"

namespace KV3 {

// The kinds of one family of objects that records name by a number: each
// entry gives the kind's id, its display name, the class id its objects
// report and the constructor that makes one. The family's base class owns
// the table, which starts empty; the library that holds the kinds fills it
// through its registration function (see FoundationKinds.h), called
// explicitly at start-up, because static initialisers in static libraries are
// dropped by the linker. Args are what every constructor of the family takes.
template <class Base, class... Args>
class TKindTable {
public:
    using Constructor = Base* (*)(Args...);

    struct SEntry {
        int32_t id;
        const char16_t* name;
        int32_t classId;
        Constructor create;
    };

    // `family` names the table in its log lines.
    explicit TKindTable(const char16_t* family) : m_family(family) {}
    TKindTable(const TKindTable&) = delete;
    TKindTable& operator=(const TKindTable&) = delete;

    // Adds a kind; an id already in the table is refused with a log line.
    bool Register(const SEntry& entry) {
        if (Find(entry.id)) {
            GLog_Write(nullptr, u"%s: kind %d is registered already", m_family, entry.id);
            return false;
        }
        m_entries.push_back(entry);
        return true;
    }

    // Adds kind `id` made by T's constructor; its class id is T::kClassID
    // where the class declares one, else the kind id itself.
    template <class T>
    bool Add(int32_t id, const char16_t* name) {
        return Register({id, name, ClassIdOf<T>(id), &Construct<T>});
    }

    // A new object of kind `id`; null when the id is not registered.
    Base* Create(int32_t id, Args... args) const {
        const SEntry* entry = Find(id);
        return entry ? entry->create(args...) : nullptr;
    }

    const SEntry* Find(int32_t id) const {
        for (const SEntry& entry : m_entries) {
            if (entry.id == id) return &entry;
        }
        return nullptr;
    }

    // The display name of kind `id`; null when the id is not registered.
    const char16_t* GetName(int32_t id) const {
        const SEntry* entry = Find(id);
        return entry ? entry->name : nullptr;
    }

    const std::vector<SEntry>& Entries() const { return m_entries; }

private:
    template <class T>
    static Base* Construct(Args... args) {
        return new T(args...);
    }

    template <class T>
    static constexpr int32_t ClassIdOf(int32_t id) {
        if constexpr (requires { T::kClassID; }) {
            return T::kClassID;
        } else {
            return id;
        }
    }

    const char16_t* m_family;
    std::vector<SEntry> m_entries;
};

}  // namespace KV3
