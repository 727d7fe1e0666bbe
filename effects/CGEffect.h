#pragma once
#include <cstdint>

#include "effects/EffectTypes.h"
#include "foundation/CEditParams.h"
#include "foundation/CGArray.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGRect.h"
#include "foundation/CGRefArray.h"
#include "foundation/CGString.h"
#include "foundation/CGVector3.h"
#include "foundation/CRefCounter.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

template <class Base, class... Args>
class TKindTable;

class CGBasicEffectLogicVariable;
class CGEffectDynParamProc;
class CGEffectEvent;
class CGEffectEventHandler;
class CGEffectLogicProc;
class CGERenderer;
class CGFile;
class CRecordTransfer;
class CGSndManager;
class CGStringArray;
class IGEffectExternalHandler;
class IGEffectGUIServices;

// The parameter view under the effect's rows: a name no row knows is its
// own caption.
class CEditParamsNamedCaptions : public CEditParams {
public:
    const char16_t* GetPropertyCaption(const char16_t* name) override { return name; }
};

// The base of every effect object: a node of an effect tree with its fades,
// its own small logic (logic variables, predicates, named event handlers),
// its dynamic-parameter procs, its addressing by full ID and its routing of
// effect events. The kinds (containers, particle, animation, static, static
// text and path effects) add what they draw and how they live.
//
// Record (Save writes version 2): int32 kind, int32 version, name,
// namespace ID, uint32 flags, position, scale, float angle z (radians),
// float alpha, float fade-in speed, float fade-out speed, int32 fade state,
// int32 exec type, then counted lists of logic variables, predicates, event
// handlers and (from version 2) dynamic-parameter procs; the kind's own part
// follows. Load reads from the version on; ReadFromStream reads the kind.
class CGEffect : public CEditParamsNamedCaptions {
    KV3_PROPERTY_INTERFACE(CEditParamsNamedCaptions)

public:
    static constexpr int32_t kClassID = 0x1002;
    static constexpr int32_t kRecordVersion = 2;

    // Kinds as files store them.
    static constexpr int32_t kKindNone = -1;  // the bare base
    static constexpr int32_t kKindContainer = 0;
    static constexpr int32_t kKindParticle = 1;
    static constexpr int32_t kKindAnim = 2;
    static constexpr int32_t kKindStatic = 3;
    static constexpr int32_t kKindPathContainer = 4;
    static constexpr int32_t kKindStaticText = 5;
    static constexpr int32_t kKindCount = 6;
    // What a failed kind read or an editor's bad choice index gives.
    static constexpr int32_t kKindInvalid = 7;

    // m_nFlags bits.
    static constexpr uint32_t kFlagVisible = 0x1;
    static constexpr uint32_t kFlagAlphaFadeIn = 0x2;
    static constexpr uint32_t kFlagAlphaFadeOut = 0x4;
    static constexpr uint32_t kFlagPaused = 0x8;
    static constexpr uint32_t kFlagImmortal = 0x10;
    static constexpr uint32_t kFlagMouseAttach = 0x20;
    static constexpr uint32_t kFlagTemplate = 0x80000000u;

    // Fade states.
    static constexpr int32_t kFadeNone = 0;
    static constexpr int32_t kFadeIn = 1;
    static constexpr int32_t kFadeOut = 2;

    // Exec types: how UpdateLogic runs the predicates.
    static constexpr int32_t kExecOnlyFirst = 0;
    static constexpr int32_t kExecAll = 1;

    // Bounds of the named events one outermost FireEvent may set off: how
    // deep they may nest and how many may run in all (handlers that fire
    // themselves, directly, through their parents or by an ID that matches
    // every name). Beyond either, FireEvent refuses with a log line.
    static constexpr int32_t kMaxFireDepth = 64;
    static constexpr int32_t kMaxFiresPerChain = 10000;

    CGEffect();
    ~CGEffect() override;

    // ---- Kinds, factory and files ----

    // "Effect Container" .. "StaticTextEffect" for 0..5, "Effect" for -1, else null.
    static const char16_t* GetKindName(int32_t kind);
    // The kinds, filled by Effects_RegisterKinds.
    static TKindTable<CGEffect>& Kinds();
    // A new effect of the kind (count 1) with its defaults; null outside 0..5.
    static CGEffect* CreateByKind(int32_t kind);
    // An editor's choice index 0..5 is the kind itself; anything else kKindInvalid.
    static int32_t GetKindIdByIndex(int32_t index);
    // Reads one effect record at the file's position: the kind, then the
    // effect's Load, then UpdateFullID. Null (with a log line) for an unknown
    // kind, after reading only the kind, or for a damaged record.
    static CGEffect* ReadFromStream(CGFile* file, CGERenderer* renderer, CGSndManager* soundManager,
                                    IGEffectGUIServices* gui, bool drawFiltered);
    // Sort callbacks by z: (z of a - z of b) x 10000, and the reverse,
    // truncated; a null side compares equal.
    static int32_t CompareZAscending(CGEffect* a, CGEffect* b);
    static int32_t CompareZDescending(CGEffect* a, CGEffect* b);

    // ---- Life, context and records ----

    // Detaches the host (OnDetach), empties the logic, handlers and procs,
    // the three texts, and releases renderer, sound manager, GUI and parent.
    virtual void Clear();
    // Replaces all three context references (null clears).
    virtual void SetContext(CGERenderer* renderer, CGSndManager* soundManager, IGEffectGUIServices* gui);
    // Replaces the GUI reference and returns it (not counted for the caller).
    virtual IGEffectGUIServices* SetGUIManager(IGEffectGUIServices* gui);
    virtual void OnLanguageChanged();
    // The base record; false when the file is not open or a write fails.
    virtual bool Save(CGFile* file);
    // SetContext, then the base record after its kind; false when the file is
    // not open or the record is damaged (logged). Elements are appended.
    virtual bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* soundManager, IGEffectGUIServices* gui,
                      bool drawFiltered);
    virtual void OnCreateResources(int32_t resourceType) = 0;
    virtual void OnReleaseResources(int32_t resourceType) = 0;
    virtual void CreateVBs() = 0;
    // A new effect of the same kind (count 1) filled by CopyFrom.
    CGEffect* Clone() override = 0;
    virtual bool IsAlive() = 0;
    // Resets every proc, then ResetLogic, then fires "OnReset".
    virtual void Reset();
    // Starts what an effect read from a record lacks: each particle system
    // of the tree that was read and not reset since holds no particles, so
    // it is reset (CParticleSystem::IsReadAndNotReset). Nothing else
    // changes: the logic, the flags, the procs, paths and animations stay
    // as read, no event fires and no change is reported. The base passes
    // it on to the children.
    virtual void StartReadParticles();
    virtual void Play();
    virtual void Pause();
    // The base check: false without renderer, for a Template, or when
    // invisible and not fading; a root captures the renderer's world matrix.
    virtual bool Render();
    // Fades, mouse following and the dynamic-parameter procs.
    virtual void Update(float dt);
    // Update, then UpdateLogic.
    virtual void Tick(float dt);
    // n ticks or updates; a dt within +-0.00001 becomes 0.02.
    virtual void RunTicks(int32_t n, float dt);
    virtual void RunUpdates(int32_t n, float dt);

    // ---- Logic, events and handlers ----

    virtual void ResetLogic();
    virtual void UpdateLogic(float dt);
    // Routes an effect event from this effect; false only for a null event.
    virtual bool HandleEvent(CGEffectEvent* event, const EffectEventContext* context);
    // Stores the host on the root effect.
    virtual bool SetExternalHandler(IGEffectExternalHandler* handler);
    // Appends the names of the events this effect can fire and has no
    // handler for yet; whether the list is not empty afterwards.
    virtual bool GetEventNames(CGStringArray* names);
    // The handler of that name, made and appended when missing; count raised.
    virtual CGEffectEventHandler* GetOrAddEventHandler(const char16_t* name);
    // The first handler whose ID equals the name (a handler without an ID
    // matches any name), count raised; null for a null name or no match.
    virtual CGEffectEventHandler* FindEventHandler(const char16_t* name);
    virtual bool HasEventHandler(const char16_t* name);
    // Runs the handler of that name; false without one.
    virtual bool FireEvent(const char16_t* name, const EffectEventContext* context);

    // ---- Addressing ----

    // By address type: 0 FindByName, 1 FindByKey, 2 this, 3 the parent; count raised.
    virtual CGEffect* Find(int32_t addressType, const char16_t* key);
    // Searches the enclosing namespace scopes from the inside out, then the
    // whole tree, for the effect whose full ID equals the ID; count raised.
    virtual CGEffect* FindByName(const char16_t* fullID);
    virtual CGEffect* FindByKey(const char16_t* key);
    // Position source 1 from the context, 2 the vector; others change nothing.
    virtual bool SetTransformPart(int32_t positionSource, const CGVector3& vector, const EffectEventContext* context);
    virtual const char16_t* GetName();
    virtual void SetName(const char16_t* name);
    virtual const char16_t* GetNamespaceID();
    virtual void SetNamespaceID(const char16_t* id);
    virtual const char16_t* GetFullID();
    virtual void UpdateFullID();
    // Applies one effect event to this effect (kinds handle their own cases first).
    virtual void ExecuteEvent(CGEffectEvent* event, const EffectEventContext* context);

    // ---- Tree ----

    // The topmost ancestor (this effect without a parent), count raised.
    virtual CGEffect* GetRoot();
    virtual bool IsContainer();
    virtual int32_t GetChildCount();
    // Count raised, or null.
    virtual CGEffect* GetChild(int32_t index);
    virtual bool AddChild(CGEffect* child);
    virtual bool InsertChild(int32_t index, CGEffect* child);
    virtual bool RemoveChildAt(int32_t index);
    virtual bool RemoveChild(CGEffect* child);
    virtual bool SwapChildren(int32_t i, int32_t j);
    virtual int32_t IndexOfChild(CGEffect* child);
    // Local matrix x the parent's world matrix, up to the root.
    virtual void GetWorldMatrix(CGMatrix* out);
    // fade x alpha x the parent's effective alpha.
    virtual float GetEffectiveAlpha();
    virtual CGEffect* FindChild(const char16_t* name);
    virtual CGEffect* ChildAtPoint(float x, float y);
    virtual CGEffect* FindByPath(const char16_t* path, const char16_t* childName);
    virtual void SortChildren(bool ascending);
    virtual float GetZ();
    // The point is in the parent's coordinates.
    virtual bool HitTest(float x, float y, float* z);
    virtual bool GetBoundRect(CGRect* out, bool world);
    // Appends the ancestors' names and this one's, each followed by "\".
    virtual bool GetFullName(CGString& out);
    virtual void SetParent(CGEffect* parent);
    // Count raised, or null.
    virtual CGEffect* GetParent();
    // The base copy used by every Clone (Template cleared, no events).
    virtual void CopyFrom(CGEffect* source);

    // ---- Non-virtual services ----

    // Announces a change of the flags: Visible set starts the fade-in or
    // fires "OnVisibleOn"; Visible cleared starts the fade-out or fires
    // "OnVisibleOff".
    void NotifyVisibility(uint32_t setBits, uint32_t clearedBits);
    // Scale, rotation about z and translation in the row-vector convention.
    void BuildLocalMatrix(CGMatrix* out) const;
    // The subtree's effect whose full ID equals the ID, count raised.
    CGEffect* FindInSubtree(const char16_t* fullID);

    // The effect's first logic variable of that name (any value, true only,
    // false only), count raised; null for a null effect or name.
    static CGBasicEffectLogicVariable* FindLogicVariable(CGEffect* effect, const char16_t* name);
    static CGBasicEffectLogicVariable* FindTrueLogicVariable(CGEffect* effect, const char16_t* name);
    static CGBasicEffectLogicVariable* FindFalseLogicVariable(CGEffect* effect, const char16_t* name);
    // Sets the named variable of the effect to true with the effect's
    // resolved change callback; false when there is no such variable.
    static bool SetLogicVariableTrue(const char16_t* name, CGEffect* effect);

    // The change callback reporting "External" variables to the host.
    void SetExtVarChangedHandler(ExtVarChangedCallback callback, void* user);
    // The effect's own callback and user when set, else its root's.
    void ResolveChangeCallback(ExtVarChangedCallback* callback, void** user);

    int32_t GetKind() const { return m_nKind; }
    uint32_t GetFlags() const { return m_nFlags; }
    // Replaces the flags without any announcement.
    void SetFlags(uint32_t flags) { m_nFlags = flags; }
    // Replaces the flags and announces the change of Visible.
    void ChangeFlags(uint32_t flags);
    bool HasFlag(uint32_t flag) const { return (m_nFlags & flag) != 0; }
    bool IsFading() const { return m_nFadeState != kFadeNone; }

    const CGVector3& GetPos() const { return m_vPos; }
    void SetPos(const CGVector3& position) { m_vPos = position; }
    const CGVector3& GetScale() const { return m_vScale; }
    void SetScale(const CGVector3& scale) { m_vScale = scale; }
    float GetAngleZ() const { return m_fAngleZ; }
    void SetAngleZ(float radians) { m_fAngleZ = radians; }
    float GetAlpha() const { return m_fForcedAlpha; }
    void SetAlpha(float alpha) { m_fForcedAlpha = alpha; }
    float GetFade() const { return m_fFade; }
    void SetFade(float fade) { m_fFade = fade; }
    int32_t GetFadeState() const { return m_nFadeState; }
    void SetFadeState(int32_t state) { m_nFadeState = state; }
    float GetFadeInSpeed() const { return m_fFadeInSpeed; }
    void SetFadeInSpeed(float speed) { m_fFadeInSpeed = speed; }
    float GetFadeOutSpeed() const { return m_fFadeOutSpeed; }
    void SetFadeOutSpeed(float speed) { m_fFadeOutSpeed = speed; }
    int32_t GetExecType() const { return m_nExecType; }
    void SetExecType(int32_t type) { m_nExecType = type; }
    const CGMatrix& GetSavedWorldMatrix() const { return m_mtrxSavedWorld; }

    // The context without a reference of its own.
    CGERenderer* PeekRenderer() const { return m_Renderer.Peek(); }
    CGSndManager* PeekSoundManager() const { return m_SndManager.Peek(); }
    IGEffectGUIServices* PeekGUIManager() const { return m_GUIManager.Peek(); }
    CGEffect* PeekParent() const { return m_Parent.Peek(); }
    IGEffectExternalHandler* PeekExternalHandler() const { return m_pExternalHandler; }

    // The logic the effect owns; letters and predicates search and extend
    // the variables, hosts and tests fill the lists directly.
    CGRefArray<CGBasicEffectLogicVariable>& GetLogicVariables() { return m_arrLogicVars; }
    // Owned outright: AddPredicate takes the object over.
    int32_t GetPredicateCount() const { return m_arrPredicates.GetCount(); }
    CGEffectLogicProc* PeekPredicate(int32_t index) const { return m_arrPredicates.GetAt(index); }
    bool AddPredicate(CGEffectLogicProc* predicate);
    CGRefArray<CGEffectEventHandler>& GetEventHandlers() { return m_arrEventHandlers; }
    CGRefArray<CGEffectDynParamProc>& GetDynProcs() { return m_arrDynProcs; }

    // ---- Reflected properties ----

    int32_t GetClassID() override { return kClassID; }
    int32_t GetEnumCount(const char16_t* name) override;
    int32_t GetEnumValueType(const char16_t* name) override;
    const char16_t* const* GetEnumNames(const char16_t* name) override;
    const int32_t* GetEnumValues(const char16_t* name) override;
    int32_t GetFlagCount(const char16_t* name) override;
    const char16_t* const* GetFlagNames(const char16_t* name) override;
    const int32_t* GetFlagValues(const char16_t* name) override;
    int32_t GetArrayElementType(const char16_t* name) override;
    int32_t GetArraySize(const char16_t* name) override;
    bool SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) override;
    bool GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) override;
    int32_t AddArrayValue(const char16_t* name, const CEditParamValue& value) override;
    bool InsertNewArrayElement(const char16_t* name, int32_t index) override;
    bool RemoveArrayElement(const char16_t* name, int32_t index) override;
    bool ClearArray(const char16_t* name) override;
    bool SwapArrayElements(const char16_t* name, int32_t i, int32_t j) override;
    int32_t GetArrayElementKindCount(const char16_t* name) override;
    int32_t GetArrayElementKindByIndex(const char16_t* name, int32_t index) override;
    const char16_t* GetArrayElementKindName(const char16_t* name, int32_t kind) override;
    bool AddArrayElementOfKind(const char16_t* name, int32_t kind) override;

protected:
    // Empties the predicate list, deleting each predicate.
    void DeletePredicates();

    int32_t m_nKind = kKindNone;
    CGString m_strID;
    CGString m_strNamespaceID;
    CGString m_strFullID;
    CGCountedRef<CGEffect> m_Parent;
    CGCountedRef<CGERenderer> m_Renderer;
    CGCountedRef<CGSndManager> m_SndManager;
    CGCountedRef<IGEffectGUIServices> m_GUIManager;
    IGEffectExternalHandler* m_pExternalHandler = nullptr;
    uint32_t m_nFlags = kFlagVisible;
    ExtVarChangedCallback m_pfnExtVarChanged = nullptr;
    void* m_pExtVarChangedUser = nullptr;
    CGMatrix m_mtrxSavedWorld;
    // The eight floats from m_vPos to m_fForcedAlpha form the parameter block
    // of the dynamic-parameter procs.
    CGVector3 m_vPos{0.0f, 0.0f, 0.0f};
    CGVector3 m_vScale{1.0f, 1.0f, 1.0f};
    float m_fAngleZ = 0.0f;
    float m_fForcedAlpha = 1.0f;
    float m_fFade = 1.0f;
    float m_fFadeInSpeed = 1.5f;
    float m_fFadeOutSpeed = 1.5f;
    int32_t m_nFadeState = kFadeNone;
    int32_t m_nExecType = kExecOnlyFirst;
    CGRefArray<CGBasicEffectLogicVariable> m_arrLogicVars{8};
    CGArray<CGEffectLogicProc*> m_arrPredicates{8};
    CGRefArray<CGEffectEventHandler> m_arrEventHandlers{8};
    CGRefArray<CGEffectDynParamProc> m_arrDynProcs{8};

private:
    struct Rows;
    // The base record's fields after its version, then its lists; a reader
    // appends to the lists and fails at the first damaged element.
    bool TransferFields(CRecordTransfer& t);
    bool TransferLogicVariables(CRecordTransfer& t);
    bool TransferPredicates(CRecordTransfer& t);
    bool TransferEventHandlers(CRecordTransfer& t);
    bool TransferDynProcs(CRecordTransfer& t);
    void EndFade();
    void ApplyDynProcs(float dt);
    void ExecuteCommand(CGEffectEvent* event, const EffectEventContext* context);
    void ExecuteClone(CGEffectEvent* event, const EffectEventContext* context);
    void RouteToObjects(CGEffectEvent* event, const EffectEventContext* context);
    static CGBasicEffectLogicVariable* FindVariableWhere(CGEffect* effect, const char16_t* name, int32_t wanted);
};

// Walks from an effect up through its ancestors: the held effect, count
// raised, while the holder moves on to its parent; null once it is empty.
CGEffect* EffectChain_Next(CGCountedRef<CGEffect>& holder);

// The application's click-penalty effect from "ClickPenalty.fx" (plain name
// through the search folders, then the disguised name); null when missing.
CGEffect* Effect_LoadClickPenalty(CGERenderer* renderer);

}  // namespace KV3
