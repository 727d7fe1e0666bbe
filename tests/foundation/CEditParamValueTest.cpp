/*
 * Checks a tagged value record that keeps a separate field for each kind of payload. Setters
 * change the tag and their own field only, so payloads of earlier kinds stay readable. The
 * remaining tests cover ownership: text and key tracks are copied, object references are counted,
 * and a string list is merely pointed to. A small counted probe object makes the moment of
 * destruction visible to the reference tests.
 */
#include "foundation/CEditParamValue.h"

#include <gtest/gtest.h>

#include <cstring>

#include "foundation/CGStringArray.h"
#include "foundation/StrFunctions.h"

namespace KV3 {
namespace {

// A counted object that reports its destruction.
class CProbe : public CEditParams {
public:
    explicit CProbe(bool* destroyed) : m_pDestroyed(destroyed) {}
    // Writes through a borrowed pointer, so the flag must outlive the probe; the tests declare it
    // first.
    ~CProbe() override { *m_pDestroyed = true; }
    // The overrides from here on return fixed answers, because the tests use only the reference
    // count and the destructor.
    int32_t GetClassID() override { return 1; }
    int32_t GetPropertyCount() override { return 0; }
    const char16_t* GetPropertyName(int32_t) override { return nullptr; }
    int32_t GetPropertyType(const char16_t*) override { return 0; }
    const char16_t* GetPropertyCaption(const char16_t*) override { return nullptr; }
    bool SetProperty(const char16_t*, const CEditParamValue&) override { return false; }
    bool GetProperty(const char16_t*, CEditParamValue&) override { return false; }

private:
    bool* m_pDestroyed;
};

TEST(CEditParamValue, StartsEmptyWithEveryPayloadZero) {
    const CEditParamValue value;
    EXPECT_EQ(value.m_nType, nEPT_None);
    EXPECT_FALSE(value.m_blValue);
    EXPECT_EQ(value.m_nValue, 0);
    EXPECT_EQ(value.m_fValue, 0.0f);
    EXPECT_EQ(value.m_KeyTrack.GetCount(), 0);
    EXPECT_EQ(value.m_Color, CGColor{});
    EXPECT_EQ(value.m_fMin, 0.0f);
    EXPECT_EQ(value.m_fMax, 0.0f);
    EXPECT_EQ(value.m_vVector2, CGVector2{});
    EXPECT_EQ(value.m_vVector3, CGVector3{});
    for (int r = 0; r < 4; ++r) {
        // An empty value holds an all-zero matrix, not an identity.
        for (int c = 0; c < 4; ++c) EXPECT_EQ(value.m_mtrx.m[r][c], 0.0f);
    }
    EXPECT_EQ(value.m_rcRect, CGRect{});
    EXPECT_FALSE(value.m_strValue.IsNotEmpty());
    EXPECT_FALSE(value.m_strFilter.IsNotEmpty());
    EXPECT_EQ(value.GetObjectRef(), nullptr);
    for (const int32_t word : value.m_arrPixelRect) EXPECT_EQ(word, 0);
    for (const uint32_t word : value.m_arrFace) EXPECT_EQ(word, 0u);
    EXPECT_EQ(value.m_pStringList, nullptr);
}

// One record reused for several kinds keeps every earlier payload.
TEST(CEditParamValue, SettersWriteTheirTagAndOnlyTheirOwnPayload) {
    CEditParamValue value;
    value.SetInt(7);
    value.SetFloat(2.5f);
    value.SetColor(CGColor{0.1f, 0.2f, 0.3f, 0.4f});
    value.SetRect(CGRect{1, 2, 3, 4, 5});
    value.SetString(u"name");
    value.SetPixelRect(8, 9, 10, 11);
    // The tag belongs to the last setter called, while the checks below still find what the
    // earlier ones stored.
    EXPECT_EQ(value.m_nType, nEPT_PixelRect);
    EXPECT_EQ(value.m_nValue, 7);
    EXPECT_EQ(value.m_fValue, 2.5f);
    EXPECT_EQ(value.m_Color, (CGColor{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(value.m_rcRect, (CGRect{1, 2, 3, 4, 5}));
    EXPECT_EQ(Str_Compare(value.m_strValue.GetText(), u"name"), 0);
    EXPECT_EQ(value.m_arrPixelRect[0], 8);
    EXPECT_EQ(value.m_arrPixelRect[3], 11);

    struct TagCase {
        void (*set)(CEditParamValue&);
        int32_t tag;
    };
    // The lambdas capture nothing, so they convert to plain function pointers. SetString and
    // SetText fill the same text field and differ in the tag.
    const TagCase cases[] = {
        {[](CEditParamValue& v) { v.SetString(u"a"); }, nEPT_String},
        {[](CEditParamValue& v) { v.SetText(u"a"); }, nEPT_HelpText},
        {[](CEditParamValue& v) { v.SetFileName(u"a", nullptr, 0); }, nEPT_FileName},
        {[](CEditParamValue& v) { v.SetObjectRef(nullptr); }, nEPT_Object},
        {[](CEditParamValue& v) { v.SetColor(CGColor{}); }, nEPT_Color},
        {[](CEditParamValue& v) { v.SetRect(CGRect{}); }, nEPT_Rect},
        {[](CEditParamValue& v) { v.SetPixelRect(0, 0, 0, 0); }, nEPT_PixelRect},
        {[](CEditParamValue& v) { v.SetInt(0); }, nEPT_Int},
        {[](CEditParamValue& v) { v.SetFloat(0); }, nEPT_Float},
        {[](CEditParamValue& v) { v.SetBool(true); }, nEPT_Bool},
        {[](CEditParamValue& v) { v.SetVector2(CGVector2{}); }, nEPT_Vector2},
        {[](CEditParamValue& v) { v.SetVector3(CGVector3{}); }, nEPT_Vector3},
        {[](CEditParamValue& v) { v.SetMatrix(CGMatrix{}); }, nEPT_Matrix},
        {[](CEditParamValue& v) { v.SetRange(0, 1); }, nEPT_Range},
        {[](CEditParamValue& v) { v.SetKeyTrack(CGKeyTrack{}); }, nEPT_KeyTrack},
    };
    for (const TagCase& c : cases) {
        // A fresh value for each case keeps a tag left by the previous setter from hiding one that
        // was not written.
        CEditParamValue fresh;
        c.set(fresh);
        EXPECT_EQ(fresh.m_nType, c.tag);
    }
}

TEST(CEditParamValue, StringSettersReplaceTheText) {
    CEditParamValue value;
    value.SetString(u"first text");
    value.SetText(u"help");
    EXPECT_EQ(value.m_nType, nEPT_HelpText);
    EXPECT_EQ(Str_Compare(value.m_strValue.GetText(), u"help"), 0);
    // Null is accepted and stored as empty text; the tag still changes.
    value.SetString(nullptr);
    EXPECT_EQ(value.m_nType, nEPT_String);
    EXPECT_FALSE(value.m_strValue.IsNotEmpty());
}

TEST(CEditParamValue, FileNameKeepsTheRawFilterListWithItsNuls) {
    // The list separates its parts with nuls. The written nul at the end and the one the compiler
    // adds to the literal together form the double nul that closes it, and sizeof counts both.
    static const char16_t filter[] = u"PS Emitter *.psf2\0*.psf2\0All files *.*\0*.*\0";
    const int32_t bytes = static_cast<int32_t>(sizeof filter);
    CEditParamValue value;
    value.SetFileName(u"fire.psf2", filter, bytes);
    EXPECT_EQ(value.m_nType, nEPT_FileName);
    EXPECT_EQ(Str_Compare(value.m_strValue.GetText(), u"fire.psf2"), 0);
    // The size is passed in bytes but the length counts 16-bit units, hence the half. A copy that
    // stopped at the first nul would keep only the first caption.
    ASSERT_EQ(value.m_strFilter.GetLength(), bytes / 2);
    // Compares raw memory because a string comparison would end at the first nul inside the list.
    EXPECT_EQ(std::memcmp(value.m_strFilter.GetBuffer(), filter, static_cast<size_t>(bytes)), 0);
    value.SetFileName(u"other", nullptr, 0);
    EXPECT_EQ(value.m_strFilter.GetLength(), 0) << "no filter leaves the list empty";
}

TEST(CEditParamValue, ObjectReferenceIsCountedAndReleased) {
    bool firstGone = false;
    bool secondGone = false;
    CProbe* first = new CProbe(&firstGone);
    CProbe* second = new CProbe(&secondGone);
    {
        CEditParamValue value;
        value.SetObjectRef(first);
        EXPECT_EQ(first->GetRefCount(), 2);
        // GetObjectRef adds a reference for the caller, so the count goes from 2 to 3 and the
        // Release below is required.
        CEditParams* held = value.GetObjectRef();
        EXPECT_EQ(held, first);
        EXPECT_EQ(first->GetRefCount(), 3);
        held->Release();
        // Replacing the object drops the value's reference to the first one, which leaves only the
        // test's own.
        value.SetObjectRef(second);
        EXPECT_EQ(first->GetRefCount(), 1) << "the old object is released";
        EXPECT_EQ(second->GetRefCount(), 2);
        first->Release();
        EXPECT_TRUE(firstGone);
        // Gives up the test's reference, so the second probe now lives only as long as the value
        // does.
        second->Release();
        EXPECT_FALSE(secondGone) << "the value still holds it";
    }
    EXPECT_TRUE(secondGone) << "destroying the value releases its object";
}

TEST(CEditParamValue, CopyHoldsReferencesOfItsOwn) {
    bool gone = false;
    CProbe* probe = new CProbe(&gone);
    {
        CEditParamValue value;
        value.SetObjectRef(probe);
        value.SetString(u"text");
        CEditParamValue copy(value);
        // The test, the value and the copy hold one reference each.
        EXPECT_EQ(probe->GetRefCount(), 3);
        value.SetString(u"changed");
        EXPECT_EQ(Str_Compare(copy.m_strValue.GetText(), u"text"), 0);
        // Setting null releases the value's reference while the copy keeps its own, so the count
        // falls from 3 to 2.
        value.SetObjectRef(nullptr);
        EXPECT_EQ(probe->GetRefCount(), 2);
    }
    EXPECT_EQ(probe->GetRefCount(), 1);
    probe->Release();
    EXPECT_TRUE(gone);
}

TEST(CEditParamValue, GetRectCopiesWhateverTheTag) {
    CEditParamValue value;
    value.SetRect(CGRect{1, 2, 3, 4, 5});
    // Moves the tag to the integer kind; GetRect does not look at it and still returns the stored
    // rectangle.
    value.SetInt(3);
    CGRect out;
    value.GetRect(out);
    EXPECT_EQ(out, (CGRect{1, 2, 3, 4, 5}));
}

TEST(CEditParamValue, KeyTrackIsACopy) {
    CGKeyTrack track;
    track.Insert(0.0f, CGColor{1, 0, 0, 1});
    track.Insert(1.0f, CGColor{0, 0, 1, 1});
    CEditParamValue value;
    value.SetKeyTrack(track);
    // Inserted after the track was handed over, so the value must stay at two keys. At 0.5,
    // blending red and blue gives 0.5 for each; had the green key got in, red and blue would both
    // be 0 there.
    track.Insert(0.5f, CGColor{0, 1, 0, 1});
    EXPECT_EQ(value.m_KeyTrack.GetCount(), 2);
    CGColor mid;
    value.m_KeyTrack.Evaluate(mid, 0.5f);
    EXPECT_FLOAT_EQ(mid.r, 0.5f);
    EXPECT_FLOAT_EQ(mid.b, 0.5f);
    value.SetKeyTrack(CGKeyTrack{});
    EXPECT_EQ(value.m_KeyTrack.GetCount(), 0) << "a new track replaces the old keys";
}

TEST(CEditParamValue, StringListIsBorrowed) {
    CGStringArray list;
    list.Push(new CGString(u"a"));
    {
        CEditParamValue value;
        // The tag and the pointer are written directly here. As the value only borrows the list,
        // the list has to outlive it.
        value.m_nType = nEPT_StringList;
        value.m_pStringList = &list;
    }
    EXPECT_EQ(list.GetCount(), 1) << "the value neither owns nor frees the list";
}

}  // namespace
}  // namespace KV3
