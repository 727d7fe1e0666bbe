#pragma once
#include <cstdint>

#include "effects/CGEffectRun.h"
#include "effects/CGEffectStart.h"
#include "effects/IGEffectExternalHandler.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGString.h"
#include "foundation/CGVector3.h"
#include "foundation/CRefCounter.h"
#include "foundation/PropertyRows.h"
#include "scene/CGLevelObject.h"

namespace KV3 {

class CGEffect;

// Factory id 53: one of the engine's composite effects placed in a scene by
// a position, a scale and a rotation about z, ticked while shown and not
// paused. It is the effect's host: the effect's completion signal (a
// command effect event with id -1) sets the frame variable
// "<name>.OnComplete", and each change of an External effect variable sets
// "<name>.OnExtVarChanged.<variable>" to the new value. Completion comes
// once per run (a run starts when an effect is taken or reset), and what
// waits for it always gets it: an effect that dies without the signal is
// taken as complete, and so is one that cannot say it is complete once it
// has played for kWaitLongestEffect (effects/CGEffectRun.h); one that can
// say it is waited for. An object shown without an effect is complete at
// once. The first tick of an effect the object took (set, made by kind,
// duplicated) resets it: the host starts its effect. An effect read with
// the object's record (a level file or a saved game) plays on as written:
// that tick starts only the particle systems it read, and its logic
// variables, flags, paths and animations stay as read, so the frame's
// "OnExtVarChanged" variables keep what they heard (effects/CGEffectStart.h).
//
// Own record after the common one: int32 version 1 (not looked at when
// read), name, position, scale, angle, the effect's present flag and its
// record (kind first). An effect of an unknown kind or a damaged effect
// record fails the load. No saved state of its own: the base's.
class CGEffectLevelObject : public CGLevelObject, public IGEffectExternalHandler {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kClassID = 0x416;
    static constexpr int32_t kOwnVersion = 1;

    CGEffectLevelObject();
    ~CGEffectLevelObject() override;

    CGEffect* PeekEffect() const { return m_pEffect.Peek(); }
    // Clears and drops the effect held, then takes this one (null: none)
    // and becomes its host.
    void SetEffect(CGEffect* effect);
    // Scale (x, y and z grown by the fade scale), rotation, position.
    CGMatrix BuildWorldMatrix() const;

    int32_t GetClassID() override { return kClassID; }
    const char16_t* GetName() override { return m_strName.GetText(); }
    void SetName(const char16_t* name) override { m_strName.Assign(name); }
    bool CollectEventNames(CGStringArray& names) override;
    void ExecuteEvent(CGEvent* event) override;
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
    // A copy with a clone of the effect, named "<name>_clone", standing at
    // the origin unscaled and unturned.
    CGLevelObject* Duplicate() override;
    // With an effect: keeps the renderer and gives the effect the renderer
    // and the sound manager.
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    // Gives the effect the GUI manager of the level of the object's frame
    // and lets it localise its texts again; nothing outside a level or
    // without a GUI manager.
    void OnLanguageChanged() override;
    bool Render(CGERenderer* renderer) override;
    bool Update(int32_t frameId, float seconds) override;
    bool IsAlive() override;
    void OnRecreateResources(CGERenderer* renderer, int32_t type) override;
    void OnFreeResources(CGERenderer* renderer, int32_t type) override;
    float GetZ() override { return m_vPos.z; }
    bool HitTest(float x, float y, float* z) override;
    bool GetRect(CGRect& out, bool world) override;
    bool Save(CGFile* file) override;
    bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) override;
    void OnLoadResources() override;

    // The effect's host side.
    void OnDetach() override {}
    void OnEffectEvent(CGEffect* source, CGEffectEvent* event) override;
    // The effect's change callback: `user` is the object.
    static void OnExtVarChanged(const char16_t* name, void* user, uint8_t value);

    CGString m_strName{u"effect_"};
    CGVector3 m_vPos;
    CGVector3 m_vScale{1.0f, 1.0f, 1.0f};
    float m_fAngleZ = 0.0f;

private:
    struct Rows;
    void DropEffect();
    void Host();
    // The effect's bounds moved by `by` in x and y; their depth is kept.
    CGRect MovedBounds(const CGVector3& by);
    // A new run of the effect; the name its completion sets is made ready.
    void StartRun();
    // Sets "<name>.OnComplete".
    void SetComplete();

    CGCountedRef<CGEffect> m_pEffect;
    CGCountedRef<CGERenderer> m_pRenderContext;
    CGEffectRun m_Run;
    // What the first tick that plays the effect does to start it: an effect
    // read or handed over holds no particles until started, so that it
    // plays from its start, and one paused plays when a rule lets it.
    CGEffectStart m_Start;
    // "<name>.OnComplete", kept so that completing in play builds no text.
    CGString m_strCompleteNews;
};

}  // namespace KV3
