#pragma once
#include <cstdint>

#include "foundation/CGRect.h"
#include "foundation/CGRefArray.h"
#include "foundation/CGString.h"
#include "foundation/CGVector3.h"
#include "foundation/PropertyRows.h"
#include "objects/MachineSending.h"
#include "scene/CGLevelObject.h"

namespace KV3 {

class CGERTexture;

// Factory id 16: the button that skips a puzzle. It starts waiting: a fill
// grows over it for the delay time, from the minimum fraction, and when it
// reaches the maximum fraction the button takes the mouse. A press sends
// its events through the logic machine; the command string "skip_btn" (or
// none) sent back to it restarts the fill. Its look is one texture in four
// quarters (normal, over, pressed, waiting); while waiting, a tinted part of
// the normal quarter grows over the waiting quarter from one edge. It draws
// in scene coordinates whatever its parents, inside a world matrix it
// pushes and pops.
//
// Own record after the common one: int32 version 5, name, position, rect,
// texture file, delay, events (count, per slot a present flag and the
// event), from 2 the fill mode, from 3 the fill colour (kept only from 5;
// 3 and 4 load the default colour), from 4 the minimum and maximum. The
// saved state holds int32 1 and the same fields in the first stream, int32
// 1 in the second. Neither the state nor the fill time is saved.
class CGSkipButtonLevelObject : public CGLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kClassID = 0x409;
    static constexpr int32_t kOwnVersion = 5;
    static constexpr uint32_t kDefaultFillColor = 0xC8DDDDDDu;

    enum EState : int32_t { kNormal = 0, kOver = 1, kPressed = 2, kWaiting = 3 };
    enum EFillMode : int32_t { kLeftToRight = 0, kRightToLeft = 1, kTopToBottom = 2, kBottomToTop = 3 };

    // The waiting fill's rectangle and its texture rectangle.
    struct SFill {
        CGRect rect;
        float uL, vT, uR, vB;
    };
    // The fill covering fraction f of `rect` from the mode's edge, drawn
    // with the matching part of the normal quarter of a texture whose used
    // extent is (w, h); false for a mode outside 0 to 3.
    static bool ComputeFill(const CGRect& rect, float f, int32_t mode, float w, float h, SFill& out);

    CGSkipButtonLevelObject();
    ~CGSkipButtonLevelObject() override;

    int32_t GetState() const { return m_nState; }
    float GetFillTime() const { return m_fFillTime; }
    CGRefArray<CGEvent>& Events() { return m_arrEvents; }
    // Takes the texture named by the file name from the kept renderer;
    // whether a texture is held.
    bool LoadTexture();

    // Mouse operations; while waiting each refuses (false) and changes
    // nothing. Bit 0 of `keys` is the left button.
    bool OnMouseLBtnDown(float x, float y, uint32_t keys) override;
    bool OnMouseLBtnUp(float x, float y, uint32_t keys) override;
    bool OnMouseLeave(float x, float y, uint32_t keys) override;
    bool OnMouseMove(float x, float y, uint32_t keys) override;
    // Sends the events through the given sender, with this object's frame.
    void SendEventsThrough(const MachineEventSender& send);

    int32_t GetClassID() override { return kClassID; }
    const char16_t* GetName() override { return m_strID.GetText(); }
    void SetName(const char16_t* name) override { m_strID.Assign(name); }
    void ExecuteEvent(CGEvent* event) override;
    CGVector3 GetWorldPosition() override;
    // Lets go of texture, renderer and events; position (0, 0, 0), waiting.
    void CleanUp() override;
    void SetPosition(const CGVector3& position) override { m_vPos = position; }
    CGVector3 GetPosition() override { return m_vPos; }
    CGLevelObject* Duplicate() override;
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    bool Render(CGERenderer* renderer) override;
    bool Update(int32_t frameId, float seconds) override;
    void OnRecreateResources(CGERenderer* renderer, int32_t type) override;
    void OnFreeResources(CGERenderer* renderer, int32_t type) override;
    float GetZ() override { return m_rcButtonRect.z + m_vPos.z; }
    bool HitTest(float x, float y, float* z) override;
    bool GetRect(CGRect& out, bool world) override;
    void OnLoadResources() override { LoadTexture(); }
    bool Save(CGFile* file) override;
    bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) override;
    bool SaveState(CGFile* state, CGFile* second) override;
    bool LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                   bool loadResources) override;
    const SEditChoices* FindEnum(const char16_t* name) override;

    int32_t GetArrayElementType(const char16_t* name) override;
    int32_t GetArraySize(const char16_t* name) override;
    bool GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) override;
    bool RemoveArrayElement(const char16_t* name, int32_t index) override;
    bool ClearArray(const char16_t* name) override;
    bool SwapArrayElements(const char16_t* name, int32_t i, int32_t j) override;
    int32_t GetArrayElementKindCount(const char16_t* name) override;
    int32_t GetArrayElementKindByIndex(const char16_t* name, int32_t index) override;
    const char16_t* GetArrayElementKindName(const char16_t* name, int32_t kind) override;
    bool AddArrayElementOfKind(const char16_t* name, int32_t kind) override;

    CGString m_strID{u"skipbtn_"};
    CGString m_strTexFilename;
    CGVector3 m_vPos{100.0f, 100.0f, 100.0f};
    CGRect m_rcButtonRect;
    float m_fDelayTime = 0.0f;
    int32_t m_nFillMode = kLeftToRight;
    float m_fMinFillPercent = 0.0f;
    float m_fMaxFillPercent = 0.75f;
    uint32_t m_dwFillColor = kDefaultFillColor;

private:
    struct Rows;
    bool IsEventsName(const char16_t* name) const;
    bool TransferFields(CRecordTransfer& t, bool keepColor);
    bool Press();
    CGRect PlacedRect() const;

    int32_t m_nState = kWaiting;
    float m_fFillTime = 0.0f;
    float m_fTexW = 1.0f;
    float m_fTexH = 1.0f;
    CGCountedRef<CGERenderer> m_pRenderer;
    CGCountedRef<CGERTexture> m_pTexture;
    CGRefArray<CGEvent> m_arrEvents{8};
};

}  // namespace KV3
