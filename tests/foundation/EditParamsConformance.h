#pragma once
// Checks that an editable object keeps the rules of the property interface.
// Use from any test: `ExpectEditParamsConformance(object);` walks every
// property of the object and reports each breach through GoogleTest.
//
// Checked:
// - the count is not negative; every index below it has a name, the count
//   itself, -1 and count + 1 have none;
// - names are unique;
// - group markers are balanced: every begin marker "X" is closed by "__X"
//   in nesting order, and nothing is left open;
// - every listed name is answered with its tag by GetPropertyType, has a
//   caption, and markers refuse to be read or written;
// - values of the plain kinds (int, float, colour, vectors, matrix, rect,
//   text, bool, enumeration, flag set, range, pixel rect) that read back
//   through GetProperty, written back unchanged through SetProperty, read
//   back equal (a refused write must leave the value as it was); commands
//   are not written, since a write runs them;
// - null and unknown names get the failure answer from every operation
//   that takes a name;
// - array sizes: names that are not arrays never answer a positive size,
//   arrays answer a size that is not negative, and swapping with an index
//   equal to the size fails.
//
// Options relax the checks for classes whose documented behaviour differs.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "foundation/CEditParamValue.h"
#include "foundation/CEditParams.h"
#include "foundation/StrFunctions.h"

namespace KV3 {
namespace testing_support {

struct EditParamsConformanceOptions {
    // Listed names whose type is 0 (some element records name their block
    // with untyped captions).
    bool allowUntypedNames = false;
    // Names whose round trip is skipped (a write with side effects, such as
    // a value that triggers a reload).
    std::vector<std::u16string> skipRoundTrip;
    // Answer expected from GetEnumCount for names without an enumeration
    // (0 by the root, -1 by some classes).
    std::set<int32_t> enumCountFailures = {0, -1};
    // Classes whose caption of a name they do not know is the name itself
    // (the effect classes) instead of null.
    bool unknownCaptionIsName = false;
    // Names a kind lists again over its base's row of that name (the
    // kind's own row answers).
    std::set<std::u16string> shadowedNames = {};
    // End markers that close the open group under another spelling (a
    // block whose closing marker is spelled apart from its opening one).
    std::set<std::u16string> endMarkersSpelledApart = {};
};

inline std::string EditParamsNarrow(const char16_t* text) {
    std::string out;
    if (!text) return "(null)";
    for (; *text; ++text) out += *text < 0x80 ? static_cast<char>(*text) : '?';
    return out;
}

// Compares the payload of two values of the same plain tag.
inline bool EditParamsPayloadEqual(const CEditParamValue& a, const CEditParamValue& b) {
    if (a.m_nType != b.m_nType) return false;
    switch (a.m_nType) {
        case nEPT_Int:
        case nEPT_Enum:
        case nEPT_Flags:
            return a.m_nValue == b.m_nValue;
        case nEPT_Float:
            return a.m_fValue == b.m_fValue || (a.m_fValue != a.m_fValue && b.m_fValue != b.m_fValue);
        case nEPT_Color:
            return a.m_Color == b.m_Color;
        case nEPT_Vector2:
            return a.m_vVector2 == b.m_vVector2;
        case nEPT_Vector3:
            return a.m_vVector3 == b.m_vVector3;
        case nEPT_Matrix:
            for (int r = 0; r < 4; ++r) {
                for (int c = 0; c < 4; ++c) {
                    if (a.m_mtrx.m[r][c] != b.m_mtrx.m[r][c]) return false;
                }
            }
            return true;
        case nEPT_Rect:
            return a.m_rcRect == b.m_rcRect;
        case nEPT_String:
        case nEPT_HelpText:
            return Str_Compare(a.m_strValue.GetText(), b.m_strValue.GetText()) == 0 &&
                   a.m_strValue.GetLength() == b.m_strValue.GetLength();
        case nEPT_Bool:
            return a.m_blValue == b.m_blValue;
        case nEPT_Range:
            return a.m_fMin == b.m_fMin && a.m_fMax == b.m_fMax;
        case nEPT_PixelRect:
            for (int i = 0; i < 4; ++i) {
                if (a.m_arrPixelRect[i] != b.m_arrPixelRect[i]) return false;
            }
            return true;
        default:
            return true;
    }
}

// Copies the payload of a plain tag from one value into another.
inline void EditParamsCopyPayload(CEditParamValue& to, const CEditParamValue& from) {
    to.m_nType = from.m_nType;
    to.m_blValue = from.m_blValue;
    to.m_nValue = from.m_nValue;
    to.m_fValue = from.m_fValue;
    to.m_Color = from.m_Color;
    to.m_fMin = from.m_fMin;
    to.m_fMax = from.m_fMax;
    to.m_vVector2 = from.m_vVector2;
    to.m_vVector3 = from.m_vVector3;
    to.m_mtrx = from.m_mtrx;
    to.m_rcRect = from.m_rcRect;
    to.m_strValue.Assign(from.m_strValue);
    for (int i = 0; i < 4; ++i) to.m_arrPixelRect[i] = from.m_arrPixelRect[i];
}

inline bool EditParamsIsPlainTag(int32_t tag) {
    switch (tag) {
        case nEPT_Int:
        case nEPT_Float:
        case nEPT_Color:
        case nEPT_Vector2:
        case nEPT_Vector3:
        case nEPT_Matrix:
        case nEPT_Rect:
        case nEPT_String:
        case nEPT_Enum:
        case nEPT_Flags:
        case nEPT_Bool:
        case nEPT_Range:
        case nEPT_PixelRect:
            return true;
        default:
            return false;
    }
}

inline void ExpectNameOperationsFail(CEditParams& object, const char16_t* name,
                                     const EditParamsConformanceOptions& options) {
    const std::string shown = EditParamsNarrow(name);
    CEditParamValue value;
    value.SetInt(1);
    EXPECT_EQ(object.GetPropertyType(name), nEPT_None) << shown;
    if (options.unknownCaptionIsName) {
        EXPECT_EQ(object.GetPropertyCaption(name), name) << shown;
    } else {
        EXPECT_EQ(object.GetPropertyCaption(name), nullptr) << shown;
    }
    EXPECT_FALSE(object.SetProperty(name, value)) << shown;
    EXPECT_FALSE(object.GetProperty(name, value)) << shown;
    EXPECT_EQ(value.m_nType, nEPT_Int) << shown << ": a refused read wrote the value";
    EXPECT_EQ(object.GetPropertyClassID(name), 0) << shown;
    EXPECT_EQ(object.GetEditorKind(name), nullptr) << shown;
    EXPECT_TRUE(options.enumCountFailures.count(object.GetEnumCount(name))) << shown;
    EXPECT_EQ(object.GetEnumValueType(name), nEPT_None) << shown;
    EXPECT_EQ(object.GetEnumNames(name), nullptr) << shown;
    EXPECT_EQ(object.GetEnumValues(name), nullptr) << shown;
    EXPECT_LE(object.GetFlagCount(name), 0) << shown;
    EXPECT_EQ(object.GetFlagNames(name), nullptr) << shown;
    EXPECT_EQ(object.GetFlagValues(name), nullptr) << shown;
    EXPECT_LE(object.GetObjectKindCount(name), 0) << shown;
    EXPECT_EQ(object.GetObjectKindName(name, 0), nullptr) << shown;
    EXPECT_FALSE(object.CreatePropertyObject(name, 0)) << shown;
    EXPECT_EQ(object.GetArrayElementType(name), nEPT_None) << shown;
    EXPECT_LE(object.GetArraySize(name), 0) << shown;
    EXPECT_FALSE(object.SetArrayElement(name, 0, value)) << shown;
    EXPECT_FALSE(object.GetArrayElement(name, 0, value)) << shown;
    EXPECT_EQ(object.AddArrayValue(name, value), -1) << shown;
    EXPECT_EQ(object.AddNewArrayElement(name), -1) << shown;
    EXPECT_FALSE(object.InsertNewArrayElement(name, 0)) << shown;
    EXPECT_FALSE(object.RemoveArrayElement(name, 0)) << shown;
    EXPECT_FALSE(object.ClearArray(name)) << shown;
    EXPECT_FALSE(object.SwapArrayElements(name, 0, 0)) << shown;
    EXPECT_LE(object.GetArrayElementKindCount(name), 0) << shown;
    EXPECT_EQ(object.GetArrayElementKindName(name, 0), nullptr) << shown;
    EXPECT_FALSE(object.AddArrayElementOfKind(name, 0)) << shown;
}

inline void ExpectRoundTrip(CEditParams& object, const char16_t* name) {
    // A command reads as true and runs on any write: writing it back would
    // run it (a save command would leave its file in the working folder).
    if (object.GetPropertyType(name) == nEPT_Command) return;
    const std::string shown = EditParamsNarrow(name);
    CEditParamValue before;
    if (!object.GetProperty(name, before) || !EditParamsIsPlainTag(before.m_nType)) return;
    CEditParamValue written;
    EditParamsCopyPayload(written, before);
    object.SetProperty(name, written);
    CEditParamValue after;
    ASSERT_TRUE(object.GetProperty(name, after)) << shown << " reads before a write and not after it";
    EXPECT_TRUE(EditParamsPayloadEqual(before, after)) << shown << " changed when its own value was written back";
}

inline void ExpectEditParamsConformance(CEditParams& object, const EditParamsConformanceOptions& options = {}) {
    const int32_t count = object.GetPropertyCount();
    ASSERT_GE(count, 0);
    EXPECT_EQ(object.GetPropertyName(count), nullptr);
    EXPECT_EQ(object.GetPropertyName(count + 1), nullptr);
    EXPECT_EQ(object.GetPropertyName(-1), nullptr);
    EXPECT_EQ(object.GetEditParams(), &object);

    std::set<std::u16string> seen;
    std::vector<std::u16string> open;
    for (int32_t i = 0; i < count; ++i) {
        const char16_t* name = object.GetPropertyName(i);
        ASSERT_NE(name, nullptr) << "index " << i;
        const std::u16string text(name);
        const std::string shown = EditParamsNarrow(name);
        EXPECT_TRUE(seen.insert(text).second || options.shadowedNames.count(text) > 0) << "duplicate name " << shown;
        const int32_t type = object.GetPropertyType(name);
        if (!options.allowUntypedNames) {
            EXPECT_NE(type, nEPT_None) << shown << " is listed but not typed";
        }
        EXPECT_NE(object.GetPropertyCaption(name), nullptr) << shown << " has no caption";
        if (type == nEPT_GroupBegin) open.push_back(text);
        if (type == nEPT_GroupEnd) {
            if (open.empty()) {
                ADD_FAILURE() << "end marker " << shown << " closes no group";
            } else {
                if (options.endMarkersSpelledApart.count(text) == 0) {
                    EXPECT_EQ(text, u"__" + open.back()) << "end marker " << shown << " does not close the open group";
                }
                open.pop_back();
            }
        }
        if (type == nEPT_GroupBegin || type == nEPT_GroupEnd) {
            CEditParamValue value;
            value.SetInt(0);
            EXPECT_FALSE(object.GetProperty(name, value)) << "marker " << shown << " reads";
            EXPECT_FALSE(object.SetProperty(name, value)) << "marker " << shown << " takes a value";
        }
        if (type == nEPT_Array) {
            EXPECT_GE(object.GetArraySize(name), 0) << shown;
            EXPECT_FALSE(object.SwapArrayElements(name, object.GetArraySize(name), 0)) << shown;
        } else {
            EXPECT_LE(object.GetArraySize(name), 0) << shown << " is no array but answers a size";
        }
    }
    EXPECT_TRUE(open.empty()) << "group " << (open.empty() ? "" : EditParamsNarrow(open.back().c_str()))
                              << " is never closed";

    for (int32_t i = 0; i < count; ++i) {
        const char16_t* name = object.GetPropertyName(i);
        bool skip = false;
        for (const std::u16string& skipped : options.skipRoundTrip) skip = skip || skipped == name;
        if (!skip) ExpectRoundTrip(object, name);
    }

    ExpectNameOperationsFail(object, nullptr, options);
    ExpectNameOperationsFail(object, u"no_such_property_name", options);
    EXPECT_EQ(object.QueryInterface(-12345), nullptr);
}

}  // namespace testing_support

using testing_support::EditParamsConformanceOptions;
using testing_support::ExpectEditParamsConformance;

}  // namespace KV3
