#pragma once
#include <cstdint>

#include "foundation/CGRect.h"
#include "foundation/CGString.h"
#include "foundation/CGVector3.h"
#include "foundation/PropertyRows.h"
#include "scene/CGLevelObject.h"

namespace KV3 {

class CGCounterEvent;
class CGImgFontR;

// Factory id 32: a number badge on an optional child picture. The text (the
// count, or the count, a separator and the total) stands at one of nine
// spots around the child's centre and shows from a count of 2 on, or
// always with the total. It may hide itself when the count drops below 1.
//
// Own record after the common one: int32 version 5, name, position, child
// word and the child's record, font name, prefix, suffix, text offsets,
// spot, colour, anchor flags, value; from 2 the hide byte; from 3 the
// total's low byte, the separator and the show-total byte; from 4 the
// forward byte; from 5 the whole total.
class CGCounterLevelObject : public CGLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kClassID = 0x457;
    static constexpr int32_t kOwnVersion = 5;
    static constexpr int32_t kStateVersion = 5;

    CGCounterLevelObject();
    ~CGCounterLevelObject() override;

    int32_t GetClassID() override { return kClassID; }
    const char16_t* GetName() override { return m_strName.GetText(); }
    void SetName(const char16_t* name) override { m_strName.Assign(name); }
    // Counter events add (op 0) or set (op 1) and are marked processed.
    void ExecuteEvent(CGEvent* event) override;
    bool IsControllableParam(const char16_t* name) override { return GetParamAddress(name) != nullptr; }
    void* GetParamAddress(const char16_t* name) override;
    bool IsContainer() override { return true; }
    int32_t GetChildCount() override { return m_pChild ? 1 : 0; }
    CGLevelObject* GetChild(int32_t index) override;
    bool AddChild(CGLevelObject* child) override;
    bool RemoveChildAt(int32_t index) override;
    bool RemoveChild(CGLevelObject* child) override;
    int32_t IndexOfChild(CGLevelObject* child) override;
    CGVector3 GetWorldPosition() override;
    void CleanUp() override;
    // The position is kept relative to the child's.
    void SetPosition(const CGVector3& position) override;
    CGVector3 GetPosition() override;
    CGLevelObject* Duplicate() override;
    void OnLanguageChanged() override { RefreshText(); }
    bool Render(CGERenderer* renderer) override;
    float GetZ() override { return m_vPos.z; }
    bool HitTest(float x, float y, float* z) override;
    bool GetRect(CGRect& out, bool world) override;
    bool Save(CGFile* file) override;
    bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) override;
    bool SaveState(CGFile* state, CGFile* second) override;
    bool LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                   bool loadResources) override;

    // With a frame: the font looked up again and the value set again.
    void RefreshText();
    // Stores the value, builds the text and, with a font, its rect and
    // spot; hides the counter below 1 when asked to.
    void SetValue(int32_t value);
    int32_t GetValue() const { return m_nValue; }
    const CGString& GetText() const { return m_strText; }
    const CGRect& GetTextRect() const { return m_rcText; }
    const CGVector3& GetTextPos() const { return m_vTextPos; }
    CGImgFontR* PeekFont() const { return m_pFont.Peek(); }
    CGLevelObject* PeekChild() const { return m_pChild.Peek(); }

    CGString m_strName;
    CGVector3 m_vPos;
    CGString m_strFontName;
    CGString m_strPrefix;
    CGString m_strSuffix;
    CGString m_strSeparator;
    CGVector3 m_vCounterPos;
    float m_fAlpha = 1.0f;
    int32_t m_nCounterPosType = 9;
    uint32_t m_dwFontColor = 0xFFFFFFFFu;
    uint32_t m_dwFontTextParams = 0x3;
    int32_t m_nValue = 0;
    int32_t m_nTotal = 0;
    uint8_t m_blShowTotal = 0;
    uint8_t m_blTotalForwardCounter = 0;
    uint8_t m_blInvisibleWhenZero = 1;

protected:
    const SEditChoices* FindFlags(const char16_t* name) override;
    const SEditChoices* FindEnum(const char16_t* name) override;

private:
    struct Rows;
    void Count(CGCounterEvent& event);
    void PlaceText();
    void DetachChild();
    // Cleans the child up and lets it go; after a failed read and on clean-up.
    void DropChild();
    bool ChildRect(CGRect& out);
    bool TransferHead(CRecordTransfer& t);
    bool TransferTail(CRecordTransfer& t);
    bool TransferChildRecord(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound, bool loadResources);

    CGCountedRef<CGLevelObject> m_pChild;
    CGCountedRef<CGImgFontR> m_pFont;
    CGString m_strText;
    CGRect m_rcText{0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    CGVector3 m_vTextPos;
};

}  // namespace KV3
