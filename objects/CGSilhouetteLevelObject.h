#pragma once
#include <cstdint>

#include "foundation/CGMatrix.h"
#include "foundation/CGRect.h"
#include "foundation/CGString.h"
#include "foundation/CGVector3.h"
#include "foundation/CRefCounter.h"
#include "foundation/PropertyRows.h"
#include "scene/CGLevelObject.h"

namespace KV3 {

class CGExpSimpleGeometryR;

// Factory id 60: the item of a silhouette hidden-object scene. In state
// Silhouette (0) it shows the silhouette picture, and while the mouse is
// over it the real picture faintly on top (at m_fSilAlpha times its alpha);
// the command NextState (35) switches to state Normal (1), which shows the
// real picture, and back. Like the static object it places one of three
// shared geometries (real, silhouette, mouse cursor) by a position, a scale
// and a rotation, with an optional active rectangle.
//
// Own record after the common one: int32 version 1 (not looked at when
// read), name, position, scale, angle, the real, silhouette and mouse
// geometries (present flag and record each), the active rectangle, its
// switch (byte), int32 state, float hover alpha. The saved state holds
// int32 1, name, position, scale, angle, rectangle, switch, state and hover
// alpha in the first stream, int32 1 and the three geometries in the
// second.
class CGSilhouetteLevelObject : public CGLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kClassID = 0x418;
    static constexpr int32_t kOwnVersion = 1;
    static constexpr int32_t kStateSilhouette = 0;
    static constexpr int32_t kStateNormal = 1;
    static constexpr uint32_t kActiveRectColor = 0xFFFF0000u;
    static constexpr int32_t kSilhouetteItems = 3;

    CGSilhouetteLevelObject();
    ~CGSilhouetteLevelObject() override;

    // In view mode Frame or Inventory the real picture in state Normal, else
    // the silhouette; in view mode MouseCursor the mouse picture. When that
    // is missing, the first of real, silhouette and mouse picture.
    CGExpSimpleGeometryR* GetCurrentGeometry() const;
    CGMatrix BuildLocalMatrix() const;
    // Scale grown by the fade scale (z too) and the rotation; no position.
    CGMatrix BuildRenderMatrix() const;
    CGExpSimpleGeometryR* PeekGeometry() const { return m_pGeometry.Peek(); }
    CGExpSimpleGeometryR* PeekSilGeometry() const { return m_pSilGeometry.Peek(); }
    CGExpSimpleGeometryR* PeekMouseGeometry() const { return m_pMouseGeometry.Peek(); }
    void SetGeometry(CGExpSimpleGeometryR* geometry);
    void SetSilGeometry(CGExpSimpleGeometryR* geometry);
    void SetMouseGeometry(CGExpSimpleGeometryR* geometry);
    bool IsHovered() const { return m_blHover; }

    // The mouse, as the logic machine hands it to objects that want it:
    // moving over (or pressing on) the silhouette starts the hover, leaving
    // ends it. Each answers true.
    bool OnMouseMove(float x, float y, uint32_t keys) override;
    bool OnMouseLBtnDown(float x, float y, uint32_t keys) override;
    bool OnMouseLeave(float x, float y, uint32_t keys) override;

    int32_t GetClassID() override { return kClassID; }
    const char16_t* GetName() override { return m_strName.GetText(); }
    void SetName(const char16_t* name) override { m_strName.Assign(name); }
    // NextState switches the state (marked processed); then every event
    // goes to the base as well.
    void ExecuteEvent(CGEvent* event) override;
    int32_t GetPropertyClassID(const char16_t* name) override;
    bool IsControllableParam(const char16_t* name) override { return GetParamAddress(name) != nullptr; }
    void* GetParamAddress(const char16_t* name) override;
    CGVector3 GetWorldPosition() override;
    CGMatrix* GetWorldMatrix(CGMatrix& out) override;
    void CleanUp() override;
    void SetViewMode(int32_t mode) override;
    void SetPosition(const CGVector3& position) override;
    CGVector3 GetPosition() override;
    void SetPositionRaw(const CGVector3& position) override { m_vPos = position; }
    CGVector3 GetPositionRaw() override { return m_vPos; }
    void SetScale(const CGVector3& scale) override { m_vScale = scale; }
    CGVector3 GetScale() override { return m_vScale; }
    void SetAngle(float angle) override { m_fAngleZ = angle; }
    float GetAngle() override { return m_fAngleZ; }
    // A silhouette (state 0, not hovered) sharing the geometries.
    CGLevelObject* Duplicate() override;
    void SetResourceContext(CGERenderer* renderer, CGSndManager*) override { m_pRenderer = renderer; }
    bool Render(CGERenderer* renderer) override;
    bool Update(int32_t frameId, float seconds) override;
    float GetZ() override;
    bool HitTest(float x, float y, float* z) override;
    bool GetRect(CGRect& out, bool world) override;
    void OnLoadResources() override;
    void OnRecreateResources(CGERenderer* renderer, int32_t type) override;
    void OnFreeResources(CGERenderer* renderer, int32_t type) override;
    bool Save(CGFile* file) override;
    bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) override;
    bool SaveState(CGFile* state, CGFile* second) override;
    bool LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                   bool loadResources) override;

    CGString m_strName{u"silobj_"};
    int32_t m_nState = kStateSilhouette;
    float m_fSilAlpha = 0.075f;
    CGVector3 m_vPos;
    CGVector3 m_vScale{1.0f, 1.0f, 1.0f};
    float m_fAngleZ = 0.0f;
    CGRect m_rcActiveRect;
    bool m_blEnableActiveRect = false;
    // Not saved and not copied.
    bool m_blShowActiveRect = false;

protected:
    const SEditChoices* FindEnum(const char16_t* name) override;

private:
    struct Rows;
    bool TransferGeometry(CRecordTransfer& t, CGCountedRef<CGExpSimpleGeometryR>& field);
    bool TransferGeometries(CRecordTransfer& t);
    bool TransferStateFields(CRecordTransfer& t);

    CGCountedRef<CGExpSimpleGeometryR> m_pMouseGeometry;
    CGCountedRef<CGExpSimpleGeometryR> m_pSilGeometry;
    CGCountedRef<CGExpSimpleGeometryR> m_pGeometry;
    bool m_blHover = false;
    CGERenderer* m_pRenderer = nullptr;
};

}  // namespace KV3
