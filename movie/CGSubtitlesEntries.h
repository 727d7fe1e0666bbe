#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGString.h"
#include "foundation/CRefCounter.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

class CGFile;
class CGImgFontR;

// A text style of the subtitles layer: a font name as the GUI knows it
// (the font itself resolved by the layer) and a colour.
//
// Record: int32 version 1 (not tested), uint32 colour (ARGB), the font name.
class CGTextStyle : public CEditParams {
    KV3_PROPERTY_INTERFACE(CEditParams)
public:
    static constexpr int32_t kVersion = 1;

    CGTextStyle();
    ~CGTextStyle() override;

    int32_t GetClassID() override { return 0; }
    // Releases the font.
    void ClearFont();
    bool Write(CGFile* file);
    bool Read(CGFile* file);
    // Counted; null lets the font go.
    void SetFont(CGImgFontR* font);
    CGImgFontR* PeekFont() const { return m_pFont.Peek(); }

    CGString m_strFontName;
    uint32_t m_dwFontColor = 0xffffffffu;

private:
    struct Rows;
    CGCountedRef<CGImgFontR> m_pFont;
};

// One entry of the subtitles layer: a localisation key shown in a text
// style for its show delay (fades included), or a pause of that length.
//
// Record: int32 version 1 (not tested), float show delay, byte delay block,
// int32 style index, the key.
class CGSubtitle : public CEditParams {
public:
    static constexpr int32_t kVersion = 1;

    static const CPropertyRowTable& GetPropertyRows();
    int32_t GetClassID() override { return 0; }
    int32_t GetPropertyCount() override;
    const char16_t* GetPropertyName(int32_t index) override;
    int32_t GetPropertyType(const char16_t* name) override;
    bool GetProperty(const char16_t* name, CEditParamValue& value) override;
    // A delay block's key and style read as read-only and refuse writes.
    const char16_t* GetPropertyCaption(const char16_t* name) override;
    bool SetProperty(const char16_t* name, const CEditParamValue& value) override;
    bool Write(CGFile* file);
    bool Read(CGFile* file);

    CGString m_strLocID;
    // The localised text.
    CGString m_strText;
    int32_t m_nTextStyleIndex = 0;
    bool m_blDelayBlock = false;
    float m_fShowDelay = 5.0f;
};

}  // namespace KV3
