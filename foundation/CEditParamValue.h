#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGColor.h"
#include "foundation/CGKeyTrack.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGRect.h"
#include "foundation/CGString.h"
#include "foundation/CGVector2.h"
#include "foundation/CGVector3.h"
#include "foundation/CRefCounter.h"

namespace KV3 {

class CGStringArray;

// The typed value exchanged through CEditParams. Each kind has a payload
// field of its own, so one record can be reused: a setter writes the tag and
// its own payload and leaves the other fields as they were. Classes write the
// payloads of the kinds without a setter in place.
class CEditParamValue {
public:
    static constexpr int32_t kFaceWords = 18;

    CEditParamValue() = default;
    // A copy holds its own reference to the object and its own strings and
    // key track; the string list stays borrowed.
    CEditParamValue(const CEditParamValue&) = default;
    CEditParamValue& operator=(const CEditParamValue&) = default;
    // Releases the object reference, frees the strings and the key track.
    ~CEditParamValue() = default;

    // Tag 10: the text (a null text leaves the string empty).
    void SetString(const char16_t* text);
    // Tag 25: a read-only help text.
    void SetText(const char16_t* text);
    // Tag 15: the text, and the filter list taken from `filterBytes` raw bytes
    // (pairs of NUL-terminated description and pattern, ending with an empty
    // text); a null filter leaves the list empty.
    void SetFileName(const char16_t* text, const void* filter, int32_t filterBytes);
    // Tag 11: releases the old object, stores the new one (or null) with its
    // count raised.
    void SetObjectRef(CEditParams* object);
    // The held object with its count raised (the caller releases it), or null.
    CEditParams* GetObjectRef() const { return m_Object.Get(); }
    // Tag 5.
    void SetColor(const CGColor& color);
    // Tag 9; GetRect copies the rect out whatever the tag.
    void SetRect(const CGRect& rect);
    void GetRect(CGRect& out) const { out = m_rcRect; }
    // Tag 17.
    void SetPixelRect(int32_t x, int32_t y, int32_t width, int32_t height);

    // Small setters of the plain kinds.
    void SetInt(int32_t value);
    void SetFloat(float value);
    void SetBool(bool value);
    void SetVector2(const CGVector2& value);
    void SetVector3(const CGVector3& value);
    void SetMatrix(const CGMatrix& value);
    void SetRange(float min, float max);
    // Tag 24: a copy of the track.
    void SetKeyTrack(const CGKeyTrack& track);

    // Fields in their documented order.
    int32_t m_nType = nEPT_None;
    bool m_blValue = false;  // tags 14, 16
    int32_t m_nValue = 0;    // tags 3, 12, 13
    float m_fValue = 0.0f;   // tag 4
    CGKeyTrack m_KeyTrack;   // tag 24
    CGColor m_Color;         // tag 5
    float m_fMin = 0.0f;     // tag 23
    float m_fMax = 0.0f;
    CGVector2 m_vVector2;    // tag 6
    CGVector3 m_vVector3;    // tag 7
    CGMatrix m_mtrx;         // tag 8, all zeros at construction
    CGRect m_rcRect;         // tag 9
    CGString m_strValue;     // tags 10, 15, 25
    CGString m_strFilter;    // tag 15, raw units with embedded NULs
    CGCountedRef<CEditParams> m_Object;  // tags 11, 22
    int32_t m_arrPixelRect[4] = {};      // tag 17
    uint32_t m_arrFace[kFaceWords] = {}; // tag 21
    CGStringArray* m_pStringList = nullptr;  // tag 18, borrowed
};

}  // namespace KV3
