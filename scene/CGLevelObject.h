#pragma once
#include <cstdint>

#include "foundation/CGString.h"
#include "foundation/CGVector2.h"
#include "foundation/CGVector3.h"
#include "foundation/CRefCounter.h"
#include "scene/IGLVCAPI.h"
#include "scene/LevelObjectFlags.h"

namespace KV3 {

class CGChangePropertyEvent;
class CPropertyRowTable;
struct SEditChoices;
class CGERenderer;
class CGEvent;
class CGEventArray;
class CGLogicEvent;
class CGMoveEvent;
class CGRelocateToObjectEvent;
class CGFile;
struct CGRect;
class CGLogicVM;
class CGSndManager;
class CRecordTransfer;

template <class Base, class... Args>
class TKindTable;

// How an object is shown (the value a new object starts with).
enum EGLevObjViewMode : int32_t {
    EGLevObjViewMode_Frame = 0,
};

// Inventory categories the base itself looks at.
enum EGLevObjInventoryCategory : int32_t {
    EGLevObjInventoryCategory_Default = 0,
    EGLevObjInventoryCategory_InitialPlaceItems = 5,
    EGLevObjInventoryCategory_CharacterItems = 6,
};

// An object's answer to another dropped on it (any other value: nothing).
enum EGLevObjOnDropRet : int32_t {
    EGLevObjOnDropRet_None = 0,
    EGLevObjOnDropRet_FindClickPredicate = 1,            // look for this object's click production
    EGLevObjOnDropRet_FindDragPredicate = 2,             // look for the pair's drop production
    EGLevObjOnDropRet_DropCursorObjectToInventory = 3,  // send the held object to the inventory
};

// The highest game mode in which an object is shown.
enum EGLevObjVisibilityMode : int32_t {
    EGLevObjVisibilityMode_NormOnly = 1,
    EGLevObjVisibilityMode_AdvNorm = 2,
    EGLevObjVisibilityMode_All = 0x7FFFFFFF,
};

// The base of every scene object: its factory class id, the flags and the
// flags that may be switched, the alpha and scale fades, cursors, click
// sounds and dialogs, the hint position, the initial place of inventory
// items, four optional event arrays, and the links to the owning frame, the
// parent container and an attached object. A frame owns its objects; every
// kind derives from this class and starts from its defaults.
//
// Record (Save/Load): the int32 factory id, int32 version 38, then the
// common fields, each present from the version that brought it (see
// CGLevelObjectRecord.cpp); the kind's own block follows. The saved state
// (SaveState/LoadState) holds the same fields without version gates.
class CGLevelObject : public IGLVCAPI {
public:
    static constexpr int32_t kClassID = 0x43C;
    static constexpr int32_t kRecordVersion = 38;
    static constexpr int32_t kStateVersion = 1;
    // Available flags after CleanUp: Visible, Enable and the alpha fades.
    static constexpr uint32_t kCleanAvailableFlags = 0x18000006;
    // The flags that count as shown: Visible and the four fade bits.
    static constexpr uint32_t kShownFlags = 0x1B000002;
    static constexpr float kNoInitialPos = -10000.0f;
    // The fade bits: alpha and scale, in and out.
    static constexpr uint32_t kFadeFlags = 0x1B000000;
    // Hover pulse states.
    static constexpr int32_t kHoverIdle = 0;
    static constexpr int32_t kHoverGrowing = 1;
    static constexpr int32_t kHoverHeld = 2;
    static constexpr int32_t kHoverShrinking = 3;

    CGLevelObject();
    ~CGLevelObject() override;

    // ---- Factory ----
    // The kinds with a constructor, filled by the registration functions of
    // the libraries that hold them (Scene_RegisterKinds for the base).
    static TKindTable<CGLevelObject>& Kinds();
    // A new object (count 1) of the id's kind; null for an id without one.
    static CGLevelObject* CreateByClassID(int32_t clsid);
    // The id's display name; null for 35 and ids outside the table.
    static const char16_t* GetClassDisplayName(int32_t clsid);
    // Reads the class id and the object's record. Null when the file is not
    // open, and null with a log line when the id cannot be read, names no
    // kind, or the record is damaged.
    static CGLevelObject* CreateFromFile(CGFile* file, CGERenderer* renderer, CGSndManager* sound,
                                         bool loadResources);
    // The same from a saved state; null for a missing or closed state stream.
    static CGLevelObject* CreateFromStateFile(CGFile* state, CGFile* second, CGERenderer* renderer,
                                              CGSndManager* sound, bool loadResources);

    // ---- Flags ----
    // Switches flags within the available ones and notifies the newly set
    // and newly cleared bits; returns the new flags.
    uint32_t SetFlags(uint32_t set, uint32_t clear);
    // Sets AutoLogic, UILogicClick and UILogicDrag as far as available.
    void SetCompleted();
    // Visible or fading, not Replaced, and in the frame's game mode.
    bool IsShown();
    bool MatchesVisibilityMode();

    // ---- Links ----
    // The owning frame with a reference, or null.
    CGLevelFrame* GetFrameRef();
    // The logic machine of the owning frame with a reference, or null.
    CGLogicVM* GetLogicVMRef();
    // Stores the container as the parent (releasing the old one); false and
    // no parent for null.
    bool SetParentContainer(IGLVCAPI* container);
    // Stores the category; initial-place and character items also remember
    // their frame's path and their position as their initial place.
    void SetInventoryCategory(int32_t category);
    void MoveToInitialPos();
    // The local matrix from GetPosition, GetScale and GetAngle (about z),
    // row-vector convention: scale, turn, then move.
    CGMatrix& BuildWorldMatrix(CGMatrix& out);

    // ---- Scene-tree operations ----
    int32_t GetClassID() override { return kClassID; }
    // The base has no name; kinds keep their own.
    const char16_t* GetName() override { return nullptr; }
    void SetName(const char16_t* name) override;
    // Appends "OnSetObjToCursor_" and the name.
    bool CollectEventNames(CGStringArray& names) override;
    // The parent container, else the frame, with a reference.
    IGLVCAPI* GetParent() override;
    CGVector3 GetWorldPosition() override;
    CGMatrix* GetWorldMatrix(CGMatrix& out) override;
    // This object (with a reference) when it has a name equal to the path.
    CGLevelObject* FindByPath(const char16_t* path) override;
    float GetDepth() override { return GetZ(); }
    // The own alpha times the parent's, the parent left out while Replaced.
    float GetEffectiveAlpha() override;
    // Drops the event arrays and the links and resets the fields of a clean
    // object; also run by the destructor.
    void CleanUp() override;

    // ---- Object operations ----
    // Stores the frame with a reference; false and no frame for null.
    virtual bool SetFrame(CGLevelFrame* frame);
    virtual bool HasHintTarget() { return true; }
    virtual CGVector3 GetHintPos() { return m_vHintPos; }
    virtual bool IsSysHandler() { return false; }
    virtual void SetViewMode(int32_t mode) { m_nViewMode = mode; }
    virtual int32_t GetViewMode() { return m_nViewMode; }
    virtual void SetPosition(const CGVector3&) {}
    virtual void SetPositionRaw(const CGVector3&) {}
    virtual CGVector3 GetPosition() { return {}; }
    virtual CGVector3 GetPositionRaw() { return {}; }
    virtual void SetScale(const CGVector3&) {}
    virtual CGVector3 GetScale() { return {1.0f, 1.0f, 1.0f}; }
    virtual void SetAngle(float) {}
    virtual float GetAngle() { return 0.0f; }
    // Detaches first; a non-null object then joins this object's frame,
    // takes this object as its parent and is held here.
    virtual void AttachObject(CGLevelObject* object);
    virtual void DetachObject();
    CGLevelObject* PeekAttached() const { return m_pAttached.Peek(); }
    virtual int32_t GetCLSID() { return m_nCLSID; }
    // A copy of the object named after it with "_clone"; each kind answers.
    virtual CGLevelObject* Duplicate() { return nullptr; }
    virtual void SetResourceContext(CGERenderer*, CGSndManager*) {}
    virtual void OnLanguageChanged() {}
    virtual void Reset() {}
    virtual void Pause() {}
    virtual void Resume() {}
    virtual bool Render(CGERenderer*) { return false; }
    // The per-frame update: true when the object was already updated with
    // this frame id (nothing done). Otherwise runs down the vibration time,
    // follows the mouse (MouseAttach), advances the alpha fades and the
    // scale fade or pulse, updates the attached object (dropping it once it
    // is dead) and answers false.
    virtual bool Update(int32_t frameId, float seconds);
    virtual bool IsAlive() { return true; }
    // The device's resources of the type (pure or managed) were made again
    // or are about to be freed; kinds holding drawables pass it on.
    virtual void OnRecreateResources(CGERenderer*, int32_t) {}
    virtual void OnFreeResources(CGERenderer*, int32_t) {}
    virtual float GetZ() { return 1e38f; }
    // Whether the point (in the parent's space) lies on the object; z, when
    // given, receives the depth of the hit. The base is never hit.
    virtual bool HitTest(float, float, float*) { return false; }
    // The object's area in the parent's space or, with `world`, in the
    // world; false for the base, which has none.
    virtual bool GetRect(CGRect&, bool) { return false; }

    // The common record; false when the file is not open, a field cannot be
    // written, or (Load) the record is cut or damaged.
    virtual bool Save(CGFile* file);
    virtual bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources);
    virtual void OnLoadResources() {}
    // The saved state. With only a second stream SaveState writes int32 1
    // there and LoadState reads one int32 at m_nStatePos; both answer false
    // then, and false without either stream.
    virtual bool SaveState(CGFile* state, CGFile* second);
    virtual bool LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                           bool loadResources);
    // ---- Run-time operations ----
    // Applies a logic, move, appear, change-property or relocate event to
    // the object and marks it processed; other kinds are ignored.
    void ExecuteEvent(CGEvent* event) override;
    // Sends each event of the array (the count taken at the start) through
    // the logic machine of the object's frame with that frame. An event
    // addressed to "Current Object" gets this object's name as its object
    // name first, and keeps it. False without frame or logic machine.
    bool RunEvents(CGEventArray* events);
    // The same through the given machine and frame.
    void RunEventsWith(CGEventArray* events, CGLogicVM& machine, CGLevelFrame* frame);
    // Sets the frame's cursor for the object (ChangeMouseCursor): the
    // enabled cursor, even empty, or a non-empty disabled one. True when one
    // was set. The base does not use the position or the flags.
    virtual bool UpdateMouseCursor(float x, float y, uint32_t flags);
    // ---- Mouse operations the logic machine's roads call ----
    // A point of the parent's space and the GUI manager's key state; the
    // answer tells whether the object used the input. The base uses none.
    virtual bool OnMouseMove(float, float, uint32_t) { return false; }
    virtual bool OnMouseLeave(float, float, uint32_t) { return false; }
    virtual bool OnMouseLBtnDown(float, float, uint32_t) { return false; }
    virtual bool OnMouseLBtnUp(float, float, uint32_t) { return false; }
    virtual bool OnMouseRBtnDown(float, float, uint32_t) { return false; }
    virtual bool OnMouseRBtnUp(float, float, uint32_t) { return false; }
    virtual bool OnMouseMoveUnderGUI(float, float, uint32_t) { return false; }
    virtual bool OnMouseLBtnDownUnderGUI(float, float, uint32_t) { return false; }
    // Whether the object keeps the mouse after its press handler ran.
    virtual bool CapturesMouse() { return false; }
    // The answer to an object dropped on this one, an EGLevObjOnDropRet
    // value (any other value does nothing).
    virtual int32_t OnDropObject(CGLevelObject*, float, float, uint32_t) { return EGLevObjOnDropRet_None; }
    // The enabled or disabled variant by the Enable flag; null when empty.
    virtual const char16_t* GetClickDialogName();
    virtual const char16_t* GetClickSoundName();
    const char16_t* GetClickDialogCloseVar();
    // The stored texts, empty or not.
    virtual const char16_t* GetIncorrectDropMsg() { return m_strOnIncorrectDropMsg.GetText(); }
    virtual const char16_t* GetSetToCursorSound() { return m_strOnSetToCursorSndID.GetText(); }
    // The name followed by "_e" (Enable set) or "_d", in one buffer shared
    // by all objects: each call overwrites the previous answer.
    const char16_t* MakeStateStrID();
    // The offset a drawing kind adds to x and y this drawing: while the
    // object vibrates, x then y drawn from [-1, 1) (two draws of the
    // engine's generator); else zero without a draw.
    CGVector2 DrawVibrationOffset();
    // Draws the attached object moved to this object's world position.
    void RenderAttached(CGERenderer* renderer);
    // The hover pulse: Start grows m_fHoverScale to 1.2 and holds it, Stop
    // shrinks it back to 1, at 2 per second; frozen while a fade runs. Not
    // part of Update: the logic machine and the inventories drive it.
    void StartHoverPulse() { m_nHoverState = kHoverGrowing; }
    void StopHoverPulse() { m_nHoverState = kHoverShrinking; }
    void UpdateHoverPulse(float seconds);

    // Starts the fades when Visible changes; kinds extend it.
    virtual void OnFlagsChanged(uint32_t newlySet, uint32_t newlyCleared);
    // The common fields of another object (not the links, the user flags,
    // the drop message, the set-to-cursor sound or the stamps); arrays the
    // source has are replaced by clones of its events.
    virtual void CopyFrom(CGLevelObject* source);

    // ---- Properties ----
    // The 42 common properties, group markers included; kinds list theirs
    // after them and hand names they do not know to these.
    static const CPropertyRowTable& GetPropertyRows();
    int32_t GetPropertyCount() override;
    const char16_t* GetPropertyName(int32_t index) override;
    int32_t GetPropertyType(const char16_t* name) override;
    // The caption, or the name itself when there is none; null for null.
    const char16_t* GetPropertyCaption(const char16_t* name) override;
    bool SetProperty(const char16_t* name, const CEditParamValue& value) override;
    bool GetProperty(const char16_t* name, CEditParamValue& value) override;
    const char16_t* GetEditorKind(const char16_t* name) override;
    // View mode, inventory category and visibility mode (int values).
    int32_t GetEnumCount(const char16_t* name) override;
    int32_t GetEnumValueType(const char16_t* name) override;
    const char16_t* const* GetEnumNames(const char16_t* name) override;
    const int32_t* GetEnumValues(const char16_t* name) override;
    // The 28 object flags for "m_nFlags" and "m_nAvailableFlags".
    int32_t GetFlagCount(const char16_t* name) override;
    const char16_t* const* GetFlagNames(const char16_t* name) override;
    const int32_t* GetFlagValues(const char16_t* name) override;

    int32_t m_nCLSID = 0;
    uint32_t m_nFlags = 0;
    uint32_t m_nAvailableFlags = EGLevObjFlags_Visible | EGLevObjFlags_Enable;
    uint32_t m_nUserExecFlags = 0;
    float m_fVibroTime = 0.0f;
    float m_fMinAlphaValue = 0.0f;
    float m_fMaxAlphaValue = 1.0f;
    float m_fCurAlpha = 1.0f;
    float m_fFadeAlphaSpeedIn = 1.7f;
    float m_fFadeAlphaSpeedOut = 1.7f;
    float m_fFadeScale = 1.0f;
    float m_fFadeScaleSpeedIn = 1.025f;
    float m_fFadeScaleSpeedOut = 1.025f;
    int32_t m_nScalePulseCount = 0;
    float m_fHoverScale = 1.0f;
    int32_t m_nHoverState = 0;
    CGString m_strMouseCur;
    CGString m_strMouseCurDisable;
    CGString m_strDisableModalDialog;
    CGString m_strEnableModalDialog;
    CGString m_strEnableModalDlgOnCloseVarName;
    CGString m_strDisableModalDlgOnCloseVarName;
    CGString m_strDisableSound;
    CGString m_strEnableSound;
    CGString m_strOnIncorrectDropMsg;
    CGString m_strOnSetToCursorSndID;
    int32_t m_nViewMode = EGLevObjViewMode_Frame;
    int32_t m_nInventoryCategory = EGLevObjInventoryCategory_Default;
    CGVector3 m_vHintPos;
    bool m_blHintPosEnable = false;
    int32_t m_nLastUpdateID = -1;
    CGVector3 m_vInitialPos{kNoInitialPos, kNoInitialPos, 0.0f};
    CGString m_strInitialPosFramePath;
    int32_t m_nVisibilityMode = EGLevObjVisibilityMode_All;
    // Set from outside (containers on their children); not saved.
    float m_fAlphaMul = 1.0f;
    bool m_blStandardScaleInOut = false;
    int32_t m_nInventoryOrder = -1;
    // The namespace the object was added through, so it returns there when
    // the cursor lets it go; empty for the frame's own list. Not saved.
    CGString m_strNamespaceID;
    CGVector3 m_vDragPosDelta;
    // Optional event arrays: null when absent.
    CGCountedRef<CGEventArray> m_pArrOnClickEvents;
    CGCountedRef<CGEventArray> m_pArrOnSetToCursorEvents;
    CGCountedRef<CGEventArray> m_pArrOnDropFromCursorEvents;
    CGCountedRef<CGEventArray> m_pArrOnWrongDragEvents;
    // Stamped by the automatic hint; not saved.
    int32_t m_nGlintPass = -1;
    // Where this object's data starts in the second stream of a saved state.
    int32_t m_nStatePos = -1;

protected:
    // Multiplies `local`, the object's own matrix, by the parent's world
    // matrix when there is a parent that gives one; answers &local.
    CGMatrix* ApplyParentWorld(CGMatrix& local);
    // For kinds: their factory class id.
    explicit CGLevelObject(int32_t clsid);
    // The enumerations and flag sets of a name; kinds add theirs and pass
    // other names here. Null for names without one.
    virtual const SEditChoices* FindEnum(const char16_t* name);
    virtual const SEditChoices* FindFlags(const char16_t* name);

private:
    bool TransferFields(CRecordTransfer& t);
    void FollowMouse();
    void UpdateAlphaFades(float seconds);
    void UpdateStandardScale(float seconds);
    void UpdateScalePulse(float seconds);
    void UpdateAttached(int32_t frameId, float seconds);
    void ApplyFlagEvent(const CGLogicEvent& event);
    void RunAppearStep(bool appear);
    void ApplyMoveEvent(const CGMoveEvent& event);
    void ApplyPropertyEvent(const CGChangePropertyEvent& event);
    void ApplyRelocateEvent(const CGRelocateToObjectEvent& event);

    CGCountedRef<CGLevelFrame> m_pFrame;
    CGCountedRef<IGLVCAPI> m_pParent;
    CGCountedRef<CGLevelObject> m_pAttached;
};

// Depth orders for sorting objects: the sign of a - b (ascending) or b - a
// (descending); depths closer than 0.00001, and null objects, compare 0.
int32_t LevelObj_CompareByDepthAsc(CGLevelObject* a, CGLevelObject* b);
int32_t LevelObj_CompareByDepthDesc(CGLevelObject* a, CGLevelObject* b);

}  // namespace KV3
