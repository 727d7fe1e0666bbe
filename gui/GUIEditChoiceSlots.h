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

// Their definitions in the class's .cpp: the choices of `Table` (an array of
// SEditChoices), else the answer of `Base`.
#define KV3_CONTROL_ENUM_DEFINITIONS(Class, Base, Table)                                               \
    int32_t Class::GetEnumCount(const char16_t* name) {                                                \
        const SEditChoices* choices = EditChoices_Find(Table, name);                                   \
        return choices ? choices->count : Base::GetEnumCount(name);                                    \
    }                                                                                                  \
    int32_t Class::GetEnumValueType(const char16_t* name) {                                            \
        return EditChoices_Find(Table, name) ? nEPT_Int : Base::GetEnumValueType(name);                \
    }                                                                                                  \
    const char16_t* const* Class::GetEnumNames(const char16_t* name) {                                 \
        const SEditChoices* choices = EditChoices_Find(Table, name);                                   \
        return choices ? choices->names : Base::GetEnumNames(name);                                    \
    }                                                                                                  \
    const int32_t* Class::GetEnumValues(const char16_t* name) {                                        \
        const SEditChoices* choices = EditChoices_Find(Table, name);                                   \
        return choices ? choices->values : Base::GetEnumValues(name);                                  \
    }

// The flag slots, declared in the class.
#define KV3_CONTROL_FLAG_SLOTS                                                                         \
    int32_t GetFlagCount(const char16_t* name) override;                                               \
    const char16_t* const* GetFlagNames(const char16_t* name) override;                                \
    const int32_t* GetFlagValues(const char16_t* name) override;

// Their definitions in the class's .cpp: the choices of `Table`, else the
// answer of `Base`.
#define KV3_CONTROL_FLAG_DEFINITIONS(Class, Base, Table)                                               \
    int32_t Class::GetFlagCount(const char16_t* name) {                                                \
        const SEditChoices* choices = EditChoices_Find(Table, name);                                   \
        return choices ? choices->count : Base::GetFlagCount(name);                                    \
    }                                                                                                  \
    const char16_t* const* Class::GetFlagNames(const char16_t* name) {                                 \
        const SEditChoices* choices = EditChoices_Find(Table, name);                                   \
        return choices ? choices->names : Base::GetFlagNames(name);                                    \
    }                                                                                                  \
    const int32_t* Class::GetFlagValues(const char16_t* name) {                                        \
        const SEditChoices* choices = EditChoices_Find(Table, name);                                   \
        return choices ? choices->values : Base::GetFlagValues(name);                                  \
    }
