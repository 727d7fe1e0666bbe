/*
 * Fills a typed value record, keeping the tag and the payload in step. Because payloads of earlier
 * kinds stay behind, a reader has to check m_nType before using a field.
 */
#include "foundation/CEditParamValue.h"

namespace KV3 {

void CEditParamValue::SetString(const char16_t* text) {
    m_nType = nEPT_String;
    m_strValue.Assign(text);
}

void CEditParamValue::SetText(const char16_t* text) {
    SetString(text);
    // SetString has just written its own tag, so this must follow the call; in the other order the
    // value would end up as a plain string.
    m_nType = nEPT_HelpText;
}

void CEditParamValue::SetFileName(const char16_t* text, const void* filter, int32_t filterBytes) {
    SetString(text);
    m_nType = nEPT_FileName;
    // Cleared first, so a reused record does not keep an earlier filter when none is given now.
    m_strFilter.Clear();
    // The byte count is passed along because the list contains NULs, so its first terminator does
    // not mark its end.
    if (filter && filterBytes > 0) m_strFilter.AssignRawBytes(filterBytes, filter);
}

void CEditParamValue::SetObjectRef(CEditParams* object) {
    m_nType = nEPT_Object;
    m_Object.Assign(object);
}

void CEditParamValue::SetColor(const CGColor& color) {
    m_nType = nEPT_Color;
    m_Color = color;
}

void CEditParamValue::SetRect(const CGRect& rect) {
    m_nType = nEPT_Rect;
    m_rcRect = rect;
}

void CEditParamValue::SetPixelRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    m_nType = nEPT_PixelRect;
    m_arrPixelRect[0] = x;
    m_arrPixelRect[1] = y;
    m_arrPixelRect[2] = width;
    m_arrPixelRect[3] = height;
}

void CEditParamValue::SetInt(int32_t value) {
    m_nType = nEPT_Int;
    m_nValue = value;
}

void CEditParamValue::SetFloat(float value) {
    m_nType = nEPT_Float;
    m_fValue = value;
}

void CEditParamValue::SetBool(bool value) {
    m_nType = nEPT_Bool;
    m_blValue = value;
}

void CEditParamValue::SetVector2(const CGVector2& value) {
    m_nType = nEPT_Vector2;
    m_vVector2 = value;
}

void CEditParamValue::SetVector3(const CGVector3& value) {
    m_nType = nEPT_Vector3;
    m_vVector3 = value;
}

void CEditParamValue::SetMatrix(const CGMatrix& value) {
    m_nType = nEPT_Matrix;
    m_mtrx = value;
}

void CEditParamValue::SetRange(float min, float max) {
    // The bounds are stored as given, with no check that min is below max.
    m_nType = nEPT_Range;
    m_fMin = min;
    m_fMax = max;
}

void CEditParamValue::SetKeyTrack(const CGKeyTrack& track) {
    m_nType = nEPT_KeyTrack;
    m_KeyTrack.Assign(track);
}

}  // namespace KV3
