#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "foundation/KindTable.h"
#include "platform/os/Text.h"

// One kind a family's table must hold: its id, display name and the class id
// its objects report.
struct SExpectedKind {
    int32_t id;
    const char16_t* name;
    int32_t classId;
};

namespace kind_table_kit {

template <class T>
void Dispose(T* object) {
    if constexpr (requires { object->Release(); }) {
        object->Release();
    } else {
        delete object;
    }
}

inline std::string Utf8(const char16_t* text) { return text ? plat::Utf16ToUtf8(text) : std::string("(null)"); }

}  // namespace kind_table_kit

// Checks a family's table against the kinds it must hold: the table holds
// exactly those ids; each names its kind and creates an object whose class id
// (classOf(object)) is the expected one and the table's; every id in
// `unregistered` creates nothing. args are passed to every constructor.
template <class Base, class... Args, class ClassOf>
void ExpectKindTable(const KV3::TKindTable<Base, Args...>& table, std::initializer_list<SExpectedKind> kinds,
                     std::initializer_list<int32_t> unregistered, ClassOf classOf, Args... args) {
    EXPECT_EQ(table.Entries().size(), kinds.size()) << "the table holds other kinds than expected";
    for (const SExpectedKind& kind : kinds) {
        SCOPED_TRACE("kind " + std::to_string(kind.id));
        const auto* entry = table.Find(kind.id);
        ASSERT_NE(entry, nullptr) << "not registered";
        EXPECT_EQ(kind_table_kit::Utf8(entry->name), kind_table_kit::Utf8(kind.name));
        EXPECT_EQ(entry->classId, kind.classId);
        Base* object = table.Create(kind.id, args...);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(classOf(object), kind.classId);
        kind_table_kit::Dispose(object);
    }
    for (int32_t id : unregistered) {
        EXPECT_EQ(table.Find(id), nullptr) << "kind " << id;
        Base* object = table.Create(id, args...);
        EXPECT_EQ(object, nullptr) << "kind " << id << " creates an object";
        if (object) kind_table_kit::Dispose(object);
    }
}

// The class id of objects that report one through GetClassID.
inline constexpr auto kClassIdOf = [](auto* object) { return object->GetClassID(); };
