#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/CGString.h"
#include "foundation/CRefCounter.h"
#include "scene/CGNameIndex.h"
#include "scene/CGCmdListenerList.h"
#include "scene/IGLVCAPI.h"
#include "scene/IGLetterScope.h"
#include "scene/LevelCallbacks.h"
#include "scene/LevelObjectList.h"

namespace KV3 {

class CGAmbientSndPlayer;
class CGBasicLogicVariable;
class CGCmdEvent;
class CGCounterEvent;
class CGEvent;
class CGFile;
class CGLogicVarEvent;
class CGImgFontR;
class CGLevel;
class CGSysCommand;
class IGUIManagerServices;
struct CGVector2;
class CGSndManager;
class CRecordTransfer;
class CGERenderer;
class CGEventArray;
class CGLogicVM;
class CGNamespace;
class CGProduction;
class CPropertyRowTable;
struct CGVector3;
struct SEditChoices;

// What a frame is, for the logic machine, the map and the hints.
enum EGFrameType : int32_t {
    EGFrameType_Hub = 0,
    EGFrameType_FullScreenZoom = 1,
    EGFrameType_MiniZoom = 2,
    EGFrameType_HO = 3,
    EGFrameType_MG = 4,
    EGFrameType_Inventory = 5,
    EGFrameType_Dialog = 6,
    EGFrameType_Note = 7,
    EGFrameType_Big = 8,
    EGFrameType_Construct = 9,
    EGFrameType_SilhouetteHO = 10,
};

// A node of a level's scene tree: a screen of the game. It owns scene
// objects (in drawing order), namespaces, logic variables, productions,
// four optional event arrays and child frames, and answers the scene-tree
// operations objects answer, so the logic machine and the GUI walk frames
// and objects alike. A child holds its parent with a reference, so a tree
// is freed only after CleanUp of its top.
//
// Letters bind against a frame (IGLetterScope): its objects and variables,
// those of its enabled namespaces, then its parents.
class CGLevelFrame : public IGLVCAPI, public IGLetterScope {
public:
    static constexpr int32_t kClassID = 0x400;
    static constexpr uint32_t kDefaultFlags = 0x28;
    static constexpr float kDefaultFadeInSpeed = 0.8f;
    static constexpr float kDefaultFadeOutSpeed = 2.5f;
    // The list-change command sent to the listeners.
    static constexpr int32_t kCmdObjectsChanged = 0;
    static constexpr int32_t kRecordVersion = 13;
    // Records of older versions get ShowHintEnable added.
    static constexpr int32_t kFirstPlainFlagsVersion = 12;
    // Frame records nest at most this deep; deeper ones are refused.
    static constexpr int32_t kMaxNesting = 64;
    // The shortest frame record: version 1, empty name, visible and four
    // empty counts.
    static constexpr uint32_t kMinRecordBytes = 28;
    // What Write adds to `done` for each frame.
    static constexpr int32_t kWriteSteps = 4;
    // The fixed names of a frame's lock object and its locked balloon.
    static constexpr const char16_t* kLockObjectName = u"_lock";
    static constexpr const char16_t* kLockBalloonName = u"__blmsg_lock";
    static constexpr uint32_t kLockDiscoverFlag = 0x10000000u;
    // Callback of CleanUp, called as the clean-up advances.
    using CleanUpCallback = void (*)(void* user);

    CGLevelFrame();
    ~CGLevelFrame() override;

    // ---- Links to the level and the logic machine ----
    // The level with a reference, or null.
    CGLevel* GetLevel();
    CGLevel* PeekLevel() const { return m_pLevel.Peek(); }
    // Stores the level (counted) on this frame and every descendant.
    void SetLevel(CGLevel* level);
    // Stores the logic machine (counted) on this frame and every descendant;
    // the logic machine does this when it attaches and detaches.
    void SetLogicVM(CGLogicVM* machine);
    CGLogicVM* PeekLogicVM() const { return m_pLogicVM.Peek(); }
    // The logic machine of the frame's tree with a reference, or null.
    virtual CGLogicVM* GetLogicVMRef();
    // The game mode of the frame's level into `mode`; false (and `mode`
    // untouched) when the frame belongs to no level.
    virtual bool GetLevelGameMode(int32_t& mode);
    // The renderer of the frame's level (no reference); null outside a
    // level or before the level has one.
    virtual CGERenderer* GetLevelRenderer();
    // Hands a mouse-cursor name to the frame's level; a frame outside a
    // level drops it.
    virtual void SetMouseCursor(const char16_t* name);
    // The position a relocation moves onto into `out`: the centre of the
    // GUI control at `path` when `guiControl`, else the world position of
    // the object `name` in the frame at `path`. False (and `out` untouched)
    // when the target is not found or the frame belongs to no level.
    virtual bool GetTargetPosition(const char16_t* path, const char16_t* name, bool guiControl, CGVector3& out);
    // A frame-chain cursor step: answers the held frame with a reference and
    // moves the cursor to that frame's parent (empty at the top).
    static CGLevelFrame* PopToParent(CGCountedRef<CGLevelFrame>& cursor);

    // ---- Level services: the level's answers; without a level null,
    // false or the input unchanged ----
    CGERenderer* GetRenderer();
    CGSndManager* GetSoundManager();
    IGUIManagerServices* GetGUIManager();
    bool GetMousePos(CGVector2& out);
    void SetCursor(const char16_t* name);
    CGImgFontR* GetFont(const char16_t* name);
    const char16_t* TranslateString(const char16_t* id);
    void SetTextHint(const char16_t* id);
    // The level's text hint; empty without level.
    const char16_t* GetTextHint();
    bool AddSysCommand(CGSysCommand* command);
    bool MergeSysCommand(CGSysCommand* command);
    bool RemoveSysCommand(const char16_t* name);
    // Asks the frame's logic machine; false without one.
    bool HasCursorObject();
    // Asks every own balloon-message object to close; the number that did.
    int32_t CloseOpenBalloons();

    // ---- Scene-tree operations ----
    int32_t GetClassID() override { return kClassID; }
    const char16_t* GetName() override { return m_strName.GetText(); }
    void SetName(const char16_t* name) override { m_strName.Assign(name); }
    bool IsContainer() override { return true; }
    // The parent frame with a reference, or null.
    IGLVCAPI* GetParent() override;
    // Appends the parent's path, the name and the separator.
    bool GetPath(CGString& out, const char16_t* separator) override;
    // The frame at the path ("Root\Hall\" or "Root\Hall"; the first
    // element names this frame, a nameless frame matching any) with a
    // reference, or null.
    CGLevelFrame* FindFrameByPath(const char16_t* path) override { return FindFrame(path); }
    CGLevelFrame* FindFrame(const char16_t* path);
    // The alpha while a fade runs, else 1.
    float GetEffectiveAlpha() override { return m_nFadeState != 0 ? m_fAlpha : 1.0f; }
    // Lets go of everything the frame holds, child frames cleaned first
    // (see CleanUp with a callback).
    void CleanUp() override { CleanUp(nullptr, nullptr); }
    // Releases the event arrays, the parent, the ambient sound; cleans and
    // releases every own object (logging one other holders keep alive),
    // frees the productions and variables, cleans every child frame, and
    // releases the listeners and the namespaces (not cleaned). Hides the
    // frame. The callback, when given, runs after each step and object.
    void CleanUp(CleanUpCallback callback, void* user);

    // ---- Own objects ----
    int32_t GetChildCount() override { return static_cast<int32_t>(m_Objects.size()); }
    CGLevelObject* GetChild(int32_t index) override;
    // Gives the object this frame and appends it; an inventory order other
    // than -1 drops by one. Listeners hear of the change.
    bool AddChild(CGLevelObject* child) override;
    // As AddChild at the index (0..count); an inventory order other than -1
    // becomes index * 100 - 1.
    bool InsertChild(int32_t index, CGLevelObject* child) override;
    // The object loses its frame and leaves the list; listeners hear of it.
    bool RemoveChildAt(int32_t index) override;
    // From the own list, else from the first namespace (enabled or not)
    // that holds the object.
    bool RemoveChild(CGLevelObject* child) override;
    bool SwapChildren(int32_t i, int32_t j) override;
    int32_t IndexOfChild(CGLevelObject* child) override;
    // Puts an object back where it belongs: into the namespace it remembers
    // (false when the frame has none of that name), else the own list; then
    // the inventory-order and listener steps of AddChild.
    bool ReturnObject(CGLevelObject* object);

    // ---- Child frames ----
    int32_t GetChildFrameCount() const { return static_cast<int32_t>(m_Frames.size()); }
    CGLevelFrame* GetChildFrame(int32_t index);
    // The child gets this frame as parent and is appended.
    bool AddChildFrame(CGLevelFrame* frame);
    // Releases the child from the list; its parent stays set.
    bool RemoveChildFrameAt(int32_t index);
    bool RemoveChildFrame(CGLevelFrame* frame);
    int32_t IndexOfChildFrame(CGLevelFrame* frame) const;
    bool SwapChildFrames(int32_t i, int32_t j);
    // 1 and the frames below.
    int32_t CountFramesRecursive() const;
    void SetParent(CGLevelFrame* parent) { m_pParent.Assign(parent); }
    CGLevelFrame* PeekParent() const { return m_pParent.Peek(); }
    // Whether the frame is met walking up from this frame's parent.
    bool IsDescendantOf(CGLevelFrame* frame) const;
    // The child frame named "c" (a nameless child matches) with a reference.
    CGLevelFrame* FindConstructFrame();

    // ---- Namespaces ----
    int32_t GetNamespaceCount() const { return static_cast<int32_t>(m_Namespaces.size()); }
    CGNamespace* GetNamespace(int32_t index);
    // The first namespace of the name, enabled or not, with a reference.
    CGNamespace* FindNamespace(const char16_t* name);
    // The namespace gets this frame as owner and is appended.
    bool AddNamespace(CGNamespace* ns);
    bool RemoveNamespaceAt(int32_t index);
    bool RemoveNamespace(CGNamespace* ns);
    int32_t IndexOfNamespace(CGNamespace* ns) const;
    bool SwapNamespaces(int32_t i, int32_t j);

    // ---- Variables and productions ----
    int32_t GetVariableCount() const { return static_cast<int32_t>(m_Variables.size()); }
    // The variable with a reference; null out of range.
    CGBasicLogicVariable* GetVariable(int32_t index);
    bool AddVariable(CGBasicLogicVariable* variable);
    int32_t GetProductionCount() const { return static_cast<int32_t>(m_Productions.size()); }
    CGProduction* GetProduction(int32_t index) const;
    // Takes ownership; false for null.
    bool AddProduction(CGProduction* production);
    // Applies the operation (0 set, 1 OR, 2 AND, 3 XOR, 4 NOT) to the
    // variable FindVariable finds; false when there is none.
    bool ApplyVariableOperation(const char16_t* name, int32_t operation, bool value);

    // ---- Searches ----
    // Objects: own first, then every enabled namespace; nameless objects
    // never match, a null name matches every named object. With a
    // reference.
    CGLevelObject* FindChildByName(const char16_t* name);
    CGLevelObject* FindChildWithFlags(const char16_t* name, uint32_t mask);
    CGLevelObject* FindChild(const char16_t* name, uint32_t mask, uint32_t excluded);
    // Variables and productions: enabled namespaces first, then the own
    // lists; a nameless element matches any name.
    CGBasicLogicVariable* FindVariable(const char16_t* name);
    CGBasicLogicVariable* FindTrueVariable(const char16_t* name);
    CGBasicLogicVariable* FindFalseVariable(const char16_t* name);
    CGProduction* FindProduction(const char16_t* name);
    // Every own object, then every enabled namespace, asked with its own
    // FindByPath; the first answer, with a reference.
    CGLevelObject* FindByPath(const char16_t* path) override;
    // The production a click on the object fires: enabled namespaces first,
    // then the own productions (see ProductionList_FindFor, mask 0x44).
    CGProduction* FindClickProduction(CGLevelObject* object);
    // The same for a drop of `dragged` on `target` (mask 0x84).
    CGProduction* FindDropProduction(CGLevelObject* dragged, CGLevelObject* target);

    // ---- Hit tests, collections and sorting ----
    // The nearest own object at the point whose flags hold the mask (ties
    // keep the earlier one); only when no own object is hit, the first
    // answer of the enabled namespaces. With a reference.
    CGLevelObject* HitTestChildren(float x, float y, uint32_t mask);
    // Append the objects at the point (or all) whose flags hold the mask,
    // own then enabled namespaces', sort the list nearest first and answer
    // its count.
    int32_t CollectObjectsAt(CGLevelObjectList& list, float x, float y, uint32_t mask);
    int32_t CollectObjects(CGLevelObjectList& list, uint32_t mask);
    // Whether a press on this frame can reach the object: it is one of the
    // objects CollectObjectsAt walks, the own ones and those of enabled
    // namespaces. An object that only another holds (a container's child, a
    // path's) is not: the press goes to its holder, and no holder hands a
    // press on to what it holds.
    bool IsOnClickRoad(CGLevelObject* object);
    // Appends the own objects of the class id that are Visible and Enable;
    // answers the list's count.
    int32_t CollectObjectsOfClass(CGLevelObjectList& list, int32_t clsid);
    // The own shown objects of the inventory category.
    int32_t CountShownObjects(int32_t category);
    // Sorts the own objects by GetZ (equal within 1/10000), lets container
    // objects, enabled namespaces and child frames sort theirs.
    void SortChildren(bool ascending) override;

    // ---- Letter binding ----
    CGLevelObject* FindLetterObject(const char16_t* name, uint32_t with, uint32_t without) override;
    CGBasicLogicVariable* FindLetterVariable(const char16_t* name, EGVarWant want) override;
    IGLetterScope* GetLetterParent() override { return m_pParent.Peek(); }
    // The level's global variables; a frame outside a level has none.
    CGBasicLogicVariable* FindLevelVariable(const char16_t* name, EGVarWant want) override;

    // ---- Record ----
    // The frame's record (version 13) and its child frames' records, each
    // raising `done` by kWriteSteps when given; false for a closed file or a
    // failed write. With a callback and a level, progress (done / total) is
    // reported twice per frame; its answer never stops a frame write.
    bool Write(CGFile* file) override { return Write(file, nullptr); }
    bool Write(CGFile* file, int32_t* done) { return Write(file, nullptr, 0, 0, done); }
    bool Write(CGFile* file, LevelProgressCallback progress, int32_t user, int32_t total, int32_t* done);
    // Reads one frame record with its objects, namespaces, variables,
    // productions and child frames (added to this frame). Versions 1 to 13;
    // an unknown version, object class id or variable kind, a damaged child
    // record, a count beyond the bytes left or nesting deeper than
    // kMaxNesting fail with a log line, leaving what was read so far. The
    // ambient sound is loaded through the sound manager when one is given.
    // The frame and its children get the level; with a level and a callback
    // the read progress is reported three times per frame, and an aborting
    // answer fails the read.
    using IGLVCAPI::Read;
    bool Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
        return Read(file, renderer, sound, nullptr, nullptr, 0);
    }
    bool Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound, CGLevel* level,
              LevelProgressCallback progress, int32_t user);
    CGAmbientSndPlayer* PeekAmbientPlayer() const { return m_pAmbientPlayer.Peek(); }

    // ---- Run time ----
    // Nothing while hidden or outside a level. Own objects that want time,
    // fade, vibrate or carry an attached object update from the last; with
    // `removeDead` and the level active dead ones are cleaned up and
    // dropped. Then enabled namespaces, timed variables, child frames when
    // `recurse`, the lock balloon timer, the fade and the close timer.
    void OnTimeUpdate(int32_t updateId, float dt, bool recurse, bool removeDead);
    // The parent first when drawn with it, the on-demand load, the shown
    // objects, their attached objects, then enabled namespaces. Nothing
    // while hidden. RenderOverGUI draws only "Draw Over GUI" objects.
    void Render(CGERenderer* renderer);
    void RenderOverGUI(CGERenderer* renderer);
    // With AlphaFadeIn: alpha 0 and fading in at `speed`; else alpha 1.
    // A fade runs at its speed bounded by Wait_MotionRate: one of no speed
    // ends at the next update, a slow one within the longest motion.
    void StartFadeIn(float speed);
    // With AlphaFadeOut: alpha 1 and fading out at `speed`; else alpha 0.
    void StartFadeOut(float speed);
    // Stores alpha clamped to 0..1.
    void SetAlpha(float alpha);
    // The frame became active or modal: Discovered, passed down, resources
    // loaded on demand, its ambient player made the level's.
    void OnActivated();
    void LoadOnDemand();
    // Clears resources pending; the data folder made current; every own
    // object and every namespace's objects load their resources.
    virtual void LoadResources(CGERenderer* renderer, CGSndManager* sound);
    void OnReleaseResources(CGERenderer* renderer, int32_t kind);
    void OnCreateResources(CGERenderer* renderer, int32_t kind);
    void OnLanguageChanged();
    void PauseObjects(bool descendants);
    void ResumeObjects(bool descendants);
    void ResetObjects();
    // Frame commands (close, lock, unlock, discover locks, namespaces) and
    // counter, logic-variable and frame-parameter events; command and I-spy
    // events then go on to the logic machine's rules.
    void ExecuteEvent(CGEvent* event) override;
    // Mouse input for a frame a GUI control shows by itself: the logic
    // machine's click road for this frame alone; false without logic
    // machine or level, or while the level is inactive.
    bool OnMouseMove(float x, float y);
    bool OnMouseLBtnDown(float x, float y, uint32_t keyState);
    bool OnMouseLBtnUp(float x, float y, uint32_t keyState);
    bool OnMouseRBtnDown(float x, float y, uint32_t keyState);
    bool OnMouseRBtnUp(float x, float y, uint32_t keyState);
    // Sends "set active frame" to the close path through the logic machine.
    void FireCloseTimer();
    // Shows the lock object and arms the locked message for the end of the
    // fade-in.
    void ShowLock();
    void HideLock();
    // The locked message; one that cannot be shown sends the frame away at
    // once, as its closing would.
    void ShowLockBalloon();

    // ---- Discovery ----
    void SetDiscovered(bool on);
    // Into child frames that are not hubs and not LockDiscover, and on down.
    void PropagateDiscovered(bool on);
    bool HasObjective(bool respectLocks);
    // The nearest hub from this frame up decides; false without one.
    bool IsUnderDiscoveredHub();
    void LockDiscover() { m_nFlags |= kLockDiscoverFlag; }
    void UnlockDiscover();

    // ---- Command listeners ----
    // Registers the listener once (not counted).
    void AddCmdListener(IGCmdListener* listener) { m_Listeners.Add(listener); }
    // A listener that lets go of the frame removes itself, so the frame never
    // calls a listener that is gone.
    void RemoveCmdListener(IGCmdListener* listener) { m_Listeners.Remove(listener); }
    void NotifyCmdListeners(int32_t command, void* data) const { m_Listeners.Notify(command, data); }
    void EnableCmdListeners(bool on) { m_blListenersEnabled = on; }

    // ---- Properties ----
    static const CPropertyRowTable& GetPropertyRows();
    int32_t GetPropertyCount() override;
    const char16_t* GetPropertyName(int32_t index) override;
    int32_t GetPropertyType(const char16_t* name) override;
    const char16_t* GetPropertyCaption(const char16_t* name) override;
    bool SetProperty(const char16_t* name, const CEditParamValue& value) override;
    bool GetProperty(const char16_t* name, CEditParamValue& value) override;
    const char16_t* GetEditorKind(const char16_t* name) override;
    int32_t GetEnumCount(const char16_t* name) override;
    int32_t GetEnumValueType(const char16_t* name) override;
    const char16_t* const* GetEnumNames(const char16_t* name) override;
    const int32_t* GetEnumValues(const char16_t* name) override;
    int32_t GetFlagCount(const char16_t* name) override;
    const char16_t* const* GetFlagNames(const char16_t* name) override;
    const int32_t* GetFlagValues(const char16_t* name) override;

    uint8_t m_blVisible = 1;
    CGString m_strAmbientSndFrameID;
    uint8_t m_blOnDemandLoading = 1;
    uint8_t m_blResourcesPending = 1;
    uint8_t m_blDrawWithParent = 0;
    CGString m_strOnCloseSetActiveFramePath;
    float m_fCloseTimer = -1.0f;
    uint32_t m_nFlags = kDefaultFlags;
    // 0 none, 1 fading in, 2 fading out.
    int32_t m_nFadeState = 0;
    float m_fAlpha = 1.0f;
    CGString m_strLockedDialogId;
    CGString m_strLockedDialogText;
    float m_fLockBalloonTimer = -1.0f;
    CGString m_strName;
    CGString m_strDescription;
    float m_fFadeInAlphaSpeed = kDefaultFadeInSpeed;
    float m_fFadeOutAlphaSpeed = kDefaultFadeOutSpeed;
    int32_t m_nFrameType = EGFrameType_Hub;
    CGString m_strBorderID;
    // Optional event arrays: null when absent.
    CGCountedRef<CGEventArray> m_pOnActiveEvents;
    CGCountedRef<CGEventArray> m_pOnCloseEvents;
    CGCountedRef<CGEventArray> m_pRuntimeOnActiveEvents;
    CGCountedRef<CGEventArray> m_pRuntimeOnCloseEvents;

private:
    using Objects = std::vector<CGCountedRef<CGLevelObject>>;
    using Frames = std::vector<CGCountedRef<CGLevelFrame>>;
    using Namespaces = std::vector<CGCountedRef<CGNamespace>>;
    using Variables = std::vector<CGCountedRef<CGBasicLogicVariable>>;
    using Productions = std::vector<std::unique_ptr<CGProduction>>;

    struct SReadContext;
    struct SWriteContext;
    bool ReadNested(CGFile& file, SReadContext& context, int32_t depth);
    bool TransferHead(CRecordTransfer& t);
    // The running close and lock balloon timers a record brings, bounded.
    void BoundTimers();
    // `aborted` is set when the callback stopped the read or a child frame
    // already logged its failure.
    bool ReadContents(CGFile& file, int32_t version, SReadContext& context, int32_t depth, bool& aborted);
    bool ReportReadProgress(CGFile& file, SReadContext& context);
    void ReportWriteProgress(SWriteContext& context);
    bool ReadObjects(CGFile& file, int32_t version, SReadContext& context);
    bool WriteNested(CGFile& file, SWriteContext& context);
    bool WriteContents(CGFile& file, SWriteContext& context);
    void RenderPass(CGERenderer* renderer, uint32_t mask);
    void UpdateObjects(int32_t updateId, float dt, bool removeDead, bool& lockBalloonClosed);
    void UpdateTimers(float dt, bool lockBalloonClosed);
    void SetLockObjectShown(bool shown);
    void ExecuteCommand(CGCmdEvent& event);
    void ExecuteCounter(CGCounterEvent& event);
    void ExecuteLogicVar(CGLogicVarEvent& event);
    // Command and I-spy events go on to the logic machine's rules.
    void PassToRules(CGEvent& event);
    // The logic machine while the frame takes input, else null.
    CGLogicVM* InputMachine() const;
    void LoadAmbient(CGSndManager* sound);
    void TakeObject(CGLevelObject* object);
    void ObjectsChanged() const;
    void CleanUpObjects(CleanUpCallback callback, void* user);
    CGBasicLogicVariable* FindVariableHolding(const char16_t* name, EGVarWant want);
    static const SEditChoices* FindEnum(const char16_t* name);
    static const SEditChoices* FindFlags(const char16_t* name);

    CGCountedRef<CGLogicVM> m_pLogicVM;
    CGCountedRef<CGLevelFrame> m_pParent;
    CGCountedRef<CGLevel> m_pLevel;
    CGCountedRef<CGAmbientSndPlayer> m_pAmbientPlayer;
    CGCmdListenerList m_Listeners;
    bool m_blListenersEnabled = true;
    Frames m_Frames;
    Namespaces m_Namespaces;
    Objects m_Objects;
    Productions m_Productions;
    Variables m_Variables;
    // Serve the searches by name inside a query pass.
    CGNameIndex m_ObjectNames;
    CGNameIndex m_VariableNames;
};

}  // namespace KV3
