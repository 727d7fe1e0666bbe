#pragma once
#include <cstdint>

#include "foundation/CGMatrix.h"
#include "foundation/CGString.h"
#include "foundation/CGVector3.h"
#include "foundation/CRefCounter.h"
#include "foundation/PropertyRows.h"
#include "scene/CGLevelObject.h"

namespace KV3 {

class CParticleSystem;

// Factory id 3: a particle system placed in a scene. It positions, scales
// and turns the system, or with m_blMoveEmitterPos moves only the point
// where particles are born. While shown and not paused it advances the
// system; when the system dies it may pause itself and sets the frame
// variable "<name>.OnDead" once. A dead object is removed by its frame
// unless immortal. A system the object reads (from its record or its saved
// state) is started by OnLoadResources unless paused, and otherwise by the
// first update that plays it.
//
// Own record after the common one: int32 version 5; int32 paused; from 2
// int32 move-emitter; from 3 scale and angle; from 4 int32 immortal; from 5
// the pause-on-death byte; position; name; the system's present flag and
// its record (kind first). A system of an unknown kind or a damaged system
// record fails the load. The saved state holds int32 1, the fields and the
// present flag in the first stream, int32 1 and the present flag in the
// second, then the system's own state.
class CGPSLevelObject : public CGLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kClassID = 0x416;
    static constexpr int32_t kOwnVersion = 5;
    static constexpr float kNoDepth = 1e38f;

    CGPSLevelObject();
    ~CGPSLevelObject() override;

    // A new object (count 1) holding the system, which is reset first; null
    // for a null system.
    static CGPSLevelObject* CreateForSystem(CParticleSystem* system);
    // The system of the emitter file of that name wrapped as by
    // CreateForSystem. Null, with a log line, for a name that is absolute
    // or leaves its folder, or a file that cannot be opened or read.
    static CGPSLevelObject* CreateFromEmitterFile(const char16_t* name, CGERenderer* renderer);

    CParticleSystem* PeekSystem() const { return m_pPS.Peek(); }
    // Holds the system as given; it is reset when first played.
    void SetSystem(CParticleSystem* system);
    // Scale (grown by the fade scale), rotation about z, then the position.
    CGMatrix BuildWorldMatrix() const;
    // The system's clip rect moved by the world position (its depth kept);
    // false without system.
    bool GetClipRect(CGRect& out);

    int32_t GetClassID() override { return kClassID; }
    const char16_t* GetName() override { return m_strID.GetText(); }
    void SetName(const char16_t* name) override { m_strID.Assign(name); }
    bool CollectEventNames(CGStringArray& names) override;
    void ExecuteEvent(CGEvent* event) override;
    bool IsControllableParam(const char16_t* name) override { return GetParamAddress(name) != nullptr; }
    void* GetParamAddress(const char16_t* name) override;
    int32_t GetObjectKindCount(const char16_t* name) override;
    int32_t GetObjectKindByIndex(const char16_t* name, int32_t index) override;
    const char16_t* GetObjectKindName(const char16_t* name, int32_t kind) override;
    bool CreatePropertyObject(const char16_t* name, int32_t kind) override;
    CGVector3 GetWorldPosition() override;
    CGMatrix* GetWorldMatrix(CGMatrix& out) override;
    void CleanUp() override;
    void SetPosition(const CGVector3& position) override;
    CGVector3 GetPosition() override { return m_vPos; }
    void SetScale(const CGVector3& scale) override { m_vScale = scale; }
    CGVector3 GetScale() override { return m_vScale; }
    void SetAngle(float angle) override { m_fAngleZ = angle; }
    float GetAngle() override { return m_fAngleZ; }
    CGLevelObject* Duplicate() override;
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    bool Render(CGERenderer* renderer) override;
    bool Update(int32_t frameId, float seconds) override;
    // Alive without a system, while it runs, and afterwards when immortal.
    bool IsAlive() override;
    void OnRecreateResources(CGERenderer* renderer, int32_t type) override;
    void OnFreeResources(CGERenderer* renderer, int32_t type) override;
    // The position's depth plus the draw rect's.
    float GetZ() override;
    // The system's draw rect moved by the position (translation only, the
    // rect's depth kept): a hit answers the same depth as GetZ.
    bool HitTest(float x, float y, float* z) override;
    bool GetRect(CGRect& out, bool world) override;
    bool Save(CGFile* file) override;
    bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) override;
    // Makes the system's buffers and, unless paused, starts it.
    void OnLoadResources() override;
    bool SaveState(CGFile* state, CGFile* second) override;
    bool LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                   bool loadResources) override;

    CGString m_strID{u"ps_"};
    CGVector3 m_vPos;
    CGVector3 m_vScale{1.0f, 1.0f, 1.0f};
    float m_fAngleZ = 0.0f;
    bool m_blPaused = false;
    bool m_blMoveEmitterPos = false;
    bool m_blImmortal = false;
    bool m_blOnDeadSetPaused = true;

private:
    struct Rows;
    bool TransferFields(CRecordTransfer& t);
    CGRect MovedDrawRect(const CGVector3& by);
    // Resets the system: it holds its particles and runs.
    void Start();

    CGCountedRef<CGERenderer> m_pRenderContext;
    CGCountedRef<CParticleSystem> m_pPS;
    // Whether the system was reset since the object took it. A system read
    // or handed over holds no particles; the first update that plays it
    // resets it, so a system paused in its record plays when a rule lets it.
    bool m_blStarted = false;
};

}  // namespace KV3
