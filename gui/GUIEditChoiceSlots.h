// What the controls answering the editor's enum and flag questions from a table of choices share: the
// slots declared in the class and their definitions (the table's choices, else the base's answer).
#pragma once

#include "scene/EventEditTables.h"

// The enum slots, declared in the class.
#define KV3_CONTROL_ENUM_SLOTS                                                                         \
    int32_t GetEnumCount(const char16_t* name) override;                                               \
    int32_t GetEnumValueType(const char16_t* name) override;                                           \
    const char16_t* const* GetEnumNames(const char16_t* name) override;                                \
    const int32_t* GetEnumValues(const char16_t* name) override;

// The count, names and values of the `Kind` (Enum or Flag) questions in the
// class's .cpp: the choices of `Table` (an array of SEditChoices), else the
// answer of `Base`.
#define KV3_CONTROL_CHOICE_ANSWERS(Class, Base, Table, Kind)                                           \
    int32_t Class::Get##Kind##Count(const char16_t* name) {                                            \
        const SEditChoices* choices = EditChoices_Find(Table, name);                                   \
        return choices ? choices->count : Base::Get##Kind##Count(name);                                \
    }                                                                                                  \
    const char16_t* const* Class::Get##Kind##Names(const char16_t* name) {                             \
        const SEditChoices* choices = EditChoices_Find(Table, name);                                   \
        return choices ? choices->names : Base::Get##Kind##Names(name);                                \
    }                                                                                                  \
    const int32_t* Class::Get##Kind##Values(const char16_t* name) {                                    \
        const SEditChoices* choices = EditChoices_Find(Table, name);                                   \
        return choices ? choices->values : Base::Get##Kind##Values(name);                              \
    }

// The enum definitions: the three answers, and enum values are ints.
#define KV3_CONTROL_ENUM_DEFINITIONS(Class, Base, Table)                                               \
    KV3_CONTROL_CHOICE_ANSWERS(Class, Base, Table, Enum)                                               \
    int32_t Class::GetEnumValueType(const char16_t* name) {                                            \
        return EditChoices_Find(Table, name) ? nEPT_Int : Base::GetEnumValueType(name);                \
    }

// The flag slots, declared in the class.
#define KV3_CONTROL_FLAG_SLOTS                                                                         \
    int32_t GetFlagCount(const char16_t* name) override;                                               \
    const char16_t* const* GetFlagNames(const char16_t* name) override;                                \
    const int32_t* GetFlagValues(const char16_t* name) override;

// Their definitions in the class's .cpp.
#define KV3_CONTROL_FLAG_DEFINITIONS(Class, Base, Table) KV3_CONTROL_CHOICE_ANSWERS(Class, Base, Table, Flag)
