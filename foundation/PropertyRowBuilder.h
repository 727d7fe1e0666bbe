#pragma once
#include <cstdint>
#include <functional>
#include <type_traits>

#include "foundation/CEditParamValue.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

// How a value tag exchanges a stored value with a CEditParamValue: Get fills
// the value (tag and payload), Set takes the payload of a value already
// known to carry the tag.
template <int32_t Tag>
struct TPropertyCodec;

template <>
struct TPropertyCodec<nEPT_Int> {
    static void Get(int32_t v, CEditParamValue& value) { value.SetInt(v); }
    static void Set(int32_t& v, const CEditParamValue& value) { v = value.m_nValue; }
};
template <>
struct TPropertyCodec<nEPT_Float> {
    static void Get(float v, CEditParamValue& value) { value.SetFloat(v); }
    static void Set(float& v, const CEditParamValue& value) { v = value.m_fValue; }
};
// Flags kept in a bool or in an int32 that holds 1 or 0.
template <>
struct TPropertyCodec<nEPT_Bool> {
    static void Get(bool v, CEditParamValue& value) { value.SetBool(v); }
    static void Get(int32_t v, CEditParamValue& value) { value.SetBool(v != 0); }
    static void Get(uint8_t v, CEditParamValue& value) { value.SetBool(v != 0); }
    static void Set(bool& v, const CEditParamValue& value) { v = value.m_blValue; }
    static void Set(int32_t& v, const CEditParamValue& value) { v = value.m_blValue ? 1 : 0; }
    static void Set(uint8_t& v, const CEditParamValue& value) { v = value.m_blValue ? 1 : 0; }
};
// A {min, max} range kept in a vector.
template <>
struct TPropertyCodec<nEPT_Range> {
    static void Get(const CGVector2& v, CEditParamValue& value) { value.SetRange(v.x, v.y); }
    static void Set(CGVector2& v, const CEditParamValue& value) { v = {value.m_fMin, value.m_fMax}; }
};
template <>
struct TPropertyCodec<nEPT_Vector2> {
    static void Get(const CGVector2& v, CEditParamValue& value) { value.SetVector2(v); }
    static void Set(CGVector2& v, const CEditParamValue& value) { v = value.m_vVector2; }
};
template <>
struct TPropertyCodec<nEPT_Vector3> {
    static void Get(const CGVector3& v, CEditParamValue& value) { value.SetVector3(v); }
    static void Set(CGVector3& v, const CEditParamValue& value) { v = value.m_vVector3; }
};
template <>
struct TPropertyCodec<nEPT_Color> {
    static void Get(const CGColor& v, CEditParamValue& value) { value.SetColor(v); }
    static void Set(CGColor& v, const CEditParamValue& value) { v = value.m_Color; }
};
template <>
struct TPropertyCodec<nEPT_Rect> {
    static void Get(const CGRect& v, CEditParamValue& value) { value.SetRect(v); }
    static void Set(CGRect& v, const CEditParamValue& value) { v = value.m_rcRect; }
};
template <>
struct TPropertyCodec<nEPT_Matrix> {
    static void Get(const CGMatrix& v, CEditParamValue& value) { value.SetMatrix(v); }
    static void Set(CGMatrix& v, const CEditParamValue& value) { v = value.m_mtrx; }
};
template <>
struct TPropertyCodec<nEPT_KeyTrack> {
    static void Get(const CGKeyTrack& v, CEditParamValue& value) { value.SetKeyTrack(v); }
    static void Set(CGKeyTrack& v, const CEditParamValue& value) { v.Assign(value.m_KeyTrack); }
};
template <>
struct TPropertyCodec<nEPT_String> {
    static void Get(const CGString& v, CEditParamValue& value) { value.SetString(v.GetText()); }
    static void Set(CGString& v, const CEditParamValue& value) { v.Assign(value.m_strValue); }
};

// The member reached from an object through a chain of member pointers:
// TPropertyPath<&Kind::m_Params, &Params::m_fLifeTime>::Of(kind).
template <auto First, auto... Rest>
struct TPropertyPath {
    template <class Object>
    static auto& Of(Object& object) {
        if constexpr (sizeof...(Rest) == 0) {
            return object.*First;
        } else {
            return TPropertyPath<Rest...>::Of(object.*First);
        }
    }
};

// Row makers for the rows of Owner's table. Each writes the functions of
// the row from what it is given, so the table alone says what the class's
// properties are:
//
//     using R = TPropertyRows<CMyKind>;
//     static constexpr SPropertyRow kRows[] = {
//         R::Group(u"MyKind"),
//         R::Field<nEPT_Range, &CMyKind::m_vLife>(u"m_vLife", u"Life"),
//         R::Field<nEPT_Int, &CMyKind::m_nCount>(u"m_nCount", u"Count").Then(R::Run<&CMyKind::Reset>),
//         R::Access<nEPT_Int, &CMyKind::GetTiles, &CMyKind::SetTiles>(u"m_nTiles", u"Tiles"),
//         R::End(u"__MyKind"),
//     };
template <class Owner>
struct TPropertyRows {
    static Owner& Self(void* owner) { return *static_cast<Owner*>(owner); }

    // The opening marker of a block and its "__" closing marker.
    static constexpr SPropertyRow Group(const char16_t* name) { return {name, nEPT_GroupBegin}; }
    static constexpr SPropertyRow End(const char16_t* name) { return {name, nEPT_GroupEnd}; }

    // A row that only names a property (an array edited through the array
    // operations): reads and writes of it are refused.
    static constexpr SPropertyRow Plain(const char16_t* name, int32_t type, const char16_t* caption) {
        return {name, type, caption};
    }

    // A row over a member, reached through the chain of member pointers
    // `Path` and exchanged as `Tag`; its address serves controller links.
    template <int32_t Tag, auto... Path>
    static constexpr SPropertyRow Field(const char16_t* name, const char16_t* caption) {
        SPropertyRow row{name, Tag, caption};
        row.get = [](void* owner, CEditParamValue& value) {
            TPropertyCodec<Tag>::Get(TPropertyPath<Path...>::Of(Self(owner)), value);
            return true;
        };
        row.set = [](void* owner, const CEditParamValue& value) {
            TPropertyCodec<Tag>::Set(TPropertyPath<Path...>::Of(Self(owner)), value);
            return true;
        };
        row.address = [](void* owner) -> void* { return &TPropertyPath<Path...>::Of(Self(owner)); };
        row.acceptTag = Tag;
        return row;
    }

    // A row read through Get(owner) and written through Set(owner, v)
    // (member functions or free functions and lambdas taking Owner&).
    template <int32_t Tag, auto Get, auto Set>
    static constexpr SPropertyRow Access(const char16_t* name, const char16_t* caption) {
        SPropertyRow row{name, Tag, caption};
        row.get = [](void* owner, CEditParamValue& value) {
            TPropertyCodec<Tag>::Get(std::invoke(Get, Self(owner)), value);
            return true;
        };
        row.set = [](void* owner, const CEditParamValue& value) {
            std::remove_cvref_t<decltype(std::invoke(Get, Self(owner)))> v{};
            TPropertyCodec<Tag>::Set(v, value);
            std::invoke(Set, Self(owner), v);
            return true;
        };
        row.acceptTag = Tag;
        return row;
    }

    // A row exchanging the CEditParamValue itself, for values with rules of
    // their own: Get(owner, value) and Set(owner, value) answer whether the
    // exchange took place. Null Set: the row is read-only.
    template <int32_t Tag, auto Get, auto Set = nullptr>
    static constexpr SPropertyRow Custom(const char16_t* name, const char16_t* caption) {
        SPropertyRow row{name, Tag, caption};
        row.get = [](void* owner, CEditParamValue& value) -> bool { return Get(Self(owner), value); };
        if constexpr (!std::is_null_pointer_v<decltype(Set)>) {
            row.set = [](void* owner, const CEditParamValue& value) -> bool { return Set(Self(owner), value); };
        }
        // A command takes a write of any tag.
        row.acceptTag = Tag == nEPT_Command ? nEPT_None : Tag;
        return row;
    }

    // A command: reads as a true bool, and any write runs Do(owner), whose
    // answer is the write's.
    template <auto Do>
    static constexpr SPropertyRow Command(const char16_t* name, const char16_t* caption) {
        SPropertyRow row{name, nEPT_Command, caption};
        row.get = [](void*, CEditParamValue& value) {
            value.SetBool(true);
            return true;
        };
        row.set = [](void* owner, const CEditParamValue&) -> bool { return std::invoke(Do, Self(owner)); };
        return row;
    }

    // A hook for Then(): calls the member function Fn (a reset, a rebuild).
    template <auto Fn>
    static void Run(void* owner) {
        std::invoke(Fn, Self(owner));
    }
};

}  // namespace KV3
