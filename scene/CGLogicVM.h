#pragma once
#include <cstdint>
#include <vector>

#include "foundation/CGString.h"
#include "foundation/CRefCounter.h"
#include "scene/LevelObjectList.h"

namespace KV3 {

class CGBasicLogicVariable;
class CGChanelData;
class CGERenderer;
class CGEvent;
class CGEventArray;
class CGLetter;
class CGLevel;
class CGLevelFrame;
class CGLevelObject;
class CGProduction;
class CGStringArray;
class CGSysHandler;
using CGLevelObjectVector = std::vector<CGCountedRef<CGLevelObject>>;
class IUserHandler;
struct CGVector3;

// The bits of a click or drop road's result.
enum EGLogicClickResult : uint32_t {
    EGLogicClickResult_HandlerTook = 0x1,      // an object's own press handler took the press
    EGLogicClickResult_Captured = 0x2,         // that object captured the mouse
    EGLogicClickResult_DropHandler = 0x4,      // a drop handler was called
    EGLogicClickResult_Production = 0x8,       // a click production fired
    EGLogicClickResult_DropProduction = 0x10,  // a drop production fired
    EGLogicClickResult_ToCursor = 0x20,        // the object was put on the cursor
    EGLogicClickResult_Dialog = 0x40,          // a modal dialog was requested
    EGLogicClickResult_SoundDisabled = 0x80,   // the click sound of an object without Enable
    EGLogicClickResult_SoundEnabled = 0x100,   // the click sound of an object with Enable
};
// A result is handled with any of these bits; with any of the second set
// the automatic-hint timer starts again.
inline constexpr uint32_t kLogicClickHandled = 0x1FA;
inline constexpr uint32_t kLogicClickResetsHint = 0x3A;

// One candidate of the hint and map searches: a production with the frame
// it fires in (the frame counted while the entry lives).
struct CGProductionEntry {
    CGProduction* production;
    CGCountedRef<CGLevelFrame> frame;
};

// The rule engine of one level. It holds the level's root frame (the
// inventory) and its "Templates" frame, follows the active and the modal
// frame, keeps the running logic handlers, the object on the mouse cursor,
// the hovered object and the automatic-hint state, and is the only caller
// of the application's IUserHandler.
//
// The machine routes every event of the scene logic (SendEvent), carries out
// the events addressed to itself (ExecSystemEvent) and fires productions
// (ExecPredicate). Events and productions may send further events from
// data; nested sends and firings deeper than kMaxLogicDepth are cut with one
// log line per cut chain.
//
// Its code is split by family: CGLogicVM.cpp (state, frames, the per-frame
// update, handlers), CGLogicVMRouting.cpp (addresses and delivery),
// CGLogicVMSystem.cpp (the system events and commands),
// CGLogicVMFiring.cpp (production searches and firing),
// CGLogicVMCursor.cpp (the cursor object, the left press and the cursor
// test), CGLogicVMMouse.cpp (hover, the click and drop roads, buttons and
// the under-GUI roads), CGLogicVMTrace.cpp (the trace files).
class CGLogicVM : public CRefCounter {
public:
    // Nested SendEvent / ExecPredicate calls deeper than this are refused.
    static constexpr int32_t kMaxLogicDepth = 64;

    // Object flag masks letters are bound with.
    static constexpr uint32_t kMaskAuto = 0x05;       // AutoLogic | Enable
    static constexpr uint32_t kMaskClick = 0x44;      // Enable | UILogicClick
    static constexpr uint32_t kMaskDrop = 0x84;       // Enable | UILogicDrag
    static constexpr uint32_t kMaskHintBoth = 0xC6;   // Visible | Enable | click | drag
    static constexpr uint32_t kMaskHintClick = 0x46;  // Visible | Enable | UILogicClick
    static constexpr uint32_t kMaskHintDrag = 0x86;   // Visible | Enable | UILogicDrag
    static constexpr uint32_t kMaskSubRoutine = 0x05;
    // What "actual" means for an object in a rule: AutoLogic, Visible,
    // UILogicClick and UILogicDrag.
    static constexpr uint32_t kActualGroup = 0xC3;

    // Automatic-hint states.
    static constexpr int32_t kAutoHintWaitDelay = 0;
    static constexpr int32_t kAutoHintWaitFirst = 1;
    static constexpr int32_t kAutoHintShowing = 2;
    static constexpr float kDefaultAutoHintDelay = 35.0f;
    static constexpr float kDefaultAutoHintShowTime = 4.0f;

    // Mark in m_nUserExecFlags of a silhouette item whose counterpart is
    // missing from the active frame.
    static constexpr uint32_t kCounterpartMissing = 0x1;
    // The inventory category of silhouette items.
    static constexpr int32_t kSilhouetteItems = 3;
    // The press position SendMouseLBtnDown uses for a text that is no number.
    static constexpr float kNoNumberPos = -1000.0f;
    // The trace files.
    static constexpr const char16_t* kScenarioLog = u"Scenario.log";
    static constexpr const char16_t* kDragLog = u"DragLogic.log";
    static constexpr const char16_t* kTextHelpLog = u"text_help.loc";
    static constexpr const char16_t* kTextHelpNewLog = u"text_help_new.loc";

    // Makes a particle-system scene object from an emitter file, reset and
    // ready to place (the scene-object library registers it); null when the
    // file does not load. Without one, CreatePSLO events do nothing.
    using ParticleObjectFactory = CGLevelObject* (*)(CGERenderer* renderer, const char16_t* emitterFile);
    static void SetParticleObjectFactory(ParticleObjectFactory factory);
    // The maker of flight handlers (replace and add-to-inventory events);
    // without one those events fail after finding their template.
    static void SetFlightMaker(class IGFlightMaker* maker);

    CGLogicVM();
    ~CGLogicVM() override;

    // ---- Attachment ----
    // Recreates the trace files when tracing; detaches the frames held, then
    // holds the templates frame and the root frame and gives each (and its
    // descendants) this machine; UI logic and the automatic hint on,
    // auto-hint state 0, text-help counter 0. True only when both frames
    // were given (what was given is kept either way).
    bool Attach(CGLevelFrame* root, CGLevelFrame* templates);
    // Releases the hovered and cursor objects and the active and modal
    // frames (no events run), takes the machine back from the root and
    // templates frames and releases them, forgets the user handler, clears
    // the mouse event count and hover stamp and deletes every handler.
    void Detach();

    // ---- Settings the level passes on ----
    void SetUserHandler(IUserHandler* handler) { m_pUserHandler = handler; }
    IUserHandler* GetUserHandler() const { return m_pUserHandler; }
    void SetAutoHintDelay(float seconds) { m_fAutoHintDelay = seconds; }
    void SetAutoHintShowTime(float seconds) { m_fAutoHintShowTime = seconds; }
    void EnableTeleportHints() { m_blTeleportHintsEnabled = true; }
    void SetAdvancedMode(bool on) { m_blAdvancedMode = on; }
    bool IsAdvancedMode() const { return m_blAdvancedMode; }
    void SetRootInputExternal(bool on) { m_nRootInputExternal = on ? 1 : 0; }
    bool IsRootInputExternal() const { return m_nRootInputExternal != 0; }
    // Whether a GUI manager drives the level (the level tells on a change).
    void SetGUIManagerPresent(bool present) { m_blGUIManagerPresent = present; }
    // The trace switch: while on, the machine writes its steps to
    // "Scenario.log" and the drag trace files through the log. Nothing in
    // the engine turns it on.
    void SetTraceEnabled(bool on) { m_blTrace = on; }
    bool IsTraceEnabled() const { return m_blTrace; }

    // ---- Frames ----
    CGLevelFrame* PeekRootFrame() const { return m_pRootFrame.Peek(); }
    CGLevelFrame* PeekTemplatesFrame() const { return m_pTemplatesFrame.Peek(); }
    CGLevelFrame* PeekActiveFrame() const { return m_pActiveFrame.Peek(); }
    CGLevelFrame* PeekModalFrame() const { return m_pModalFrame.Peek(); }
    // The root frame's level without a reference, or null.
    CGLevel* PeekLevel() const;
    bool IsRootFrame(CGLevelFrame* frame) const { return frame && frame == m_pRootFrame.Peek(); }
    // Called by the level after it stored the frame: the frame switch from
    // the old active frame (still active while its rules run), the frame
    // held (null drops it; a frame also runs UpdateInventory), then
    // OnActiveFrameChanged with the given frame.
    void SetActiveFrame(CGLevelFrame* frame);
    // A frame: held, then the switch from the active frame to it. Null: the
    // switch from the modal frame back to the active frame, then released.
    // Either way OnActiveFrameChanged follows.
    void SetModalFrame(CGLevelFrame* frame);
    // When a level becomes live again: the active frame's "_OnClose"
    // production of its border id, its activation arrays and its fade-in.
    void CloseActiveFrame();
    // From a MiniZoom active frame up to the first ancestor of another type,
    // made active through the level.
    void CloseMiniZooms();
    // The switch between two frames (nothing when either is null): the
    // border-id productions "<old>_OnClose" / "<new>_OnActive" from the
    // templates frame when both ids are set and differ, the four event
    // arrays, the old frame's close timer cancelled and the fades started.
    void OnFrameSwitch(CGLevelFrame* oldFrame, CGLevelFrame* newFrame);

    // ---- Per frame ----
    // The cursor object's update, one automatic production, the automatic
    // hint timer (not in advanced mode), then the handlers from the last to
    // the first, each deleted once finished. True when a production fired.
    bool OnTimeUpdate(int32_t frameId, float seconds);
    // Every handler's Render in list order, then the cursor object's;
    // the cursor object's answer, false without one.
    bool RenderOverlay(CGERenderer* renderer);
    // Before a save: the cursor object goes back, every handler is brought
    // to its end (the next update removes it).
    void FinishHandlers();

    // ---- Handlers ----
    // Appends a handler; the list owns it (takes the caller's reference).
    bool AddHandler(CGSysHandler* handler);
    int32_t GetHandlerCount() const { return static_cast<int32_t>(m_Handlers.size()); }
    // The handler at the index without a reference, or null.
    CGSysHandler* PeekHandler(int32_t index) const;

    // ---- UI logic and commands ----
    // Stores the switch, sets the level's system-command switch alike, lets
    // cursor changes through again or shows "default" and freezes the
    // cursor, then OnLogicStateChanged.
    void SetUILogicEnabled(bool enabled);
    bool IsUILogicEnabled() const { return m_blUILogicEnabled; }
    bool IsAutoHintEnabled() const { return m_blAutoHintEnabled; }
    int32_t GetAutoHintState() const { return m_nAutoHintState; }
    float GetAutoHintTimer() const { return m_fAutoHintTimer; }
    bool GetAutoHintAlternation() const { return m_blAutoHintAlternation; }
    // Root listeners: command 0, objects changed.
    void NotifyInventoryChanged();
    // Root listeners: command 4 with the object.
    void ShowInInventory(CGLevelObject* object);
    // The level's "SysCmd_BtnSkip", "SysCmd_BtnHelp", "SysCmd_BtnBack";
    // false without root frame or level.
    bool DoSkip();
    bool DoHelp();
    bool DoBack();
    // The value of the level-global variable; false when missing.
    bool GetLevelVariableValue(const char16_t* name);
    // Silhouette items of the root frame: each learns whether its
    // counterpart is shown in the active frame (the mark
    // kCounterpartMissing in m_nUserExecFlags); an item that was missing and
    // is found again (and Visible) is told to the root listeners.
    void UpdateInventory();
    // Hint objects of the frame lose Visible; attached markers are detached.
    void ClearFrameHints(CGLevelFrame* frame);

    // ---- Event routing ----
    // Routes one event by its address with the frame it is sent with (null:
    // none); an event still unprocessed afterwards goes to the user handler.
    bool SendEvent(CGEvent* event, CGLevelFrame* frame);
    bool SendEventToFrame(CGLevelFrame* frame, CGEvent* event);
    bool SendEventToFrameLOID(CGLevelFrame* frame, CGEvent* event, const char16_t* name);
    bool SendEventToTree(CGLevelFrame* frame, CGEvent* event);
    bool SendEventToLetterObject(CGLevelObject* object, CGEvent* event);
    // The events addressed to the machine; false for a null frame or event.
    bool ExecSystemEvent(CGLevelFrame* frame, CGEvent* event);
    // A channel handed to the level: an LVM-events channel with method Send
    // and handler To System sends its events to the active frame; others are
    // accepted. False for a given address string or a null channel.
    bool DeliverChanelData(const char16_t* address, CGChanelData* channel);
    bool ExecDeleteObjectEvent(CGLevelFrame* frame, CGEvent* event);
    // Moves the object by the position source (1 coordinates, 2 last mouse
    // position, 3 last press, 4 centre of the frame's child `name`, 5 leave).
    bool ExecSysEventSetObjectPos(CGLevelObject* object, const CGVector3& pos, const char16_t* name,
                                  int32_t posSource, CGLevelFrame* frame);
    bool ApplyLevelVariableEvent(CGLevelFrame* frame, CGEvent* event);
    // Hint rule, rule parameters and I-spy events on the named productions.
    bool ApplyRuleEvent(CGEvent* event, CGLevelFrame* frame);
    bool AddTarget(CGLevelFrame* root, CGEvent* event);
    bool DelTarget(CGLevelFrame* root, CGEvent* event);

    // ---- Production firing ----
    // Fires the production in the frame: left part made false, the text hint
    // of the rule deleted, right part made true (unknown simple letters
    // become true variables of the frame), events sent, OnExecPredicate,
    // letters unbound, OneTime clears Enable. False when it cannot fire.
    bool ExecPredicate(CGLevelFrame* frame, CGProduction* production);
    // Searches for the update (modal chain, then active chain), a click and
    // a drop; the frame holding the answer goes to `outFrame` with a
    // reference (the caller releases it). Answers keep their letters bound.
    CGProduction* FindAutoProduction(CGLevelFrame** outFrame);
    CGProduction* FindClickProduction(CGLevelObject* object, CGLevelFrame** outFrame);
    CGProduction* FindDropProduction(CGLevelObject* target, CGLevelObject* dragged, CGLevelFrame** outFrame);
    // Whether the player could fire the production now (masks 0xC6, 0x46,
    // 0x86 in turn); letters stay bound on success.
    bool CanFireHint(CGProduction* production, CGLevelFrame* frame);
    CGProduction* FindFireableProduction(CGLevelFrame* frame, CGLevelFrame** outFrame);
    // Deletes the level's text hint "<frame path>{<production name>}".
    bool DeleteProductionTextHint(CGLevelFrame* frame, CGProduction* production);

    // ---- Cursor object and mouse (the parts the rules need) ----
    bool AttachCursorObject(CGLevelObject* object, CGLevelFrame* home);
    bool DetachCursorObject();
    bool HasCursorObject() const { return static_cast<bool>(m_pCursorObject); }
    CGLevelObject* PeekCursorObject() const { return m_pCursorObject.Peek(); }
    CGLevelObject* PeekHoveredObject() const { return m_pHoveredObject.Peek(); }
    // Nothing on the cursor and no handler running.
    bool IsLogicIdle() const { return !m_pCursorObject && m_Handlers.empty(); }
    // Stores the mouse position and moves the cursor object there.
    void SetMousePos(float x, float y);
    float GetMouseX() const { return m_fMouseX; }
    float GetMouseY() const { return m_fMouseY; }
    float GetPressX() const { return m_fPressX; }
    float GetPressY() const { return m_fPressY; }
    int32_t GetMouseEventCount() const { return m_nMouseEventCount; }
    // The left press: each served frame's click road, then
    // OnMouseClickProcessed with the or-ed result; true when it is not 0.
    bool OnMouseLBtnDown(float x, float y, uint32_t keys);
    // One frame's click road; stores the mouse and press position first.
    uint32_t ClickFrame(uint32_t extraMask, CGLevelFrame* frame, float x, float y, uint32_t keys);
    // The cursor-shape test over the served frames: objects that change
    // the cursor answer, else the root frame's level shows "default" (or
    // "drag_object" while an object is on the cursor). True.
    bool TestMouseOver(float x, float y, uint32_t keys);
    // The other entry points the level forwards, and the per-frame roads a
    // frame shown by a GUI control forwards to.
    bool TestMouseOverDrawOverGUI(float x, float y, uint32_t keys);
    bool OnMouseMove(float x, float y, uint32_t keys);
    bool OnMouseLBtnUp(float x, float y);
    bool OnMouseRBtnDown(float x, float y);
    bool OnMouseRBtnUp(float x, float y);
    bool OnMouseMoveUnderGUI(float x, float y);
    bool OnMouseLBtnDownUnderGUI(float x, float y);
    bool OnMouseMoveDrawOverGUI(float x, float y, uint32_t keys);
    bool OnMouseLBtnDownDrawOverGUI(float x, float y);
    bool HoverFrame(CGLevelFrame* frame, float x, float y);
    bool FrameLBtnUp(CGLevelFrame* frame, float x, float y, uint32_t keys);
    bool FrameRBtnDown(CGLevelFrame* frame, float x, float y, uint32_t keys);
    bool FrameRBtnUp(CGLevelFrame* frame, float x, float y, uint32_t keys);
    // The object's set-to-cursor sound; true.
    bool PlaySetToCursorSound(CGLevelObject* object);
    // ---- Click road results and the rest of the mouse input ----
    // Hover over one frame: the topmost WantUI object with the extra mask
    // gets the move, else (extra mask 0) the hovered object is left; then
    // the cursor shape.
    bool HoverFrame(uint32_t extraMask, CGLevelFrame* frame, float x, float y, uint32_t keys);
    // The hovered object becomes `object` (the old one leaves) and is
    // stamped with this event; null leaves it unless this event stamped it.
    void UpdateHover(CGLevelObject* object, float x, float y, uint32_t keys);

    // ---- Hints, flights and dialogs (the parts the rules call) ----
    // ---- Hints (CGLogicVMHints*.cpp) ----
    // Hint kinds FindHint answers and IUserHandler::OnHint receives.
    static constexpr int32_t kHintNone = 0;
    static constexpr int32_t kHintProduction = 1;
    static constexpr int32_t kHintInInventoryBit = 2;
    static constexpr int32_t kHintInsideObject = 3;
    static constexpr int32_t kHintPortal = 4;
    static constexpr int32_t kHintTeleport = 5;
    static constexpr int32_t kHintConstructButton = 6;
    static constexpr int32_t kHintText = 7;
    static constexpr int32_t kHintPortalMiniZoom = 8;
    static constexpr int32_t kHintPortalSilhouetteHO = 9;
    static constexpr int32_t kHintPortalHO = 10;
    // The hint the player asked for: FindHint, else the text hint.
    bool DoHint();
    // Searches and shows one hint; the kind shown (0 nothing).
    int32_t FindHint(bool automatic);
    int32_t HighLightHintProduction(CGProduction* production, bool automatic);
    bool HighLightGlintObject(CGLevelObject* object);
    bool HighLightGlintStep();
    bool DoHintInsideObject(bool automatic);
    bool HintConstructButtons();
    int32_t DoHintOnPortalLO(CGLevelFrame* frame, bool discoveredOnly);
    bool HintMiniZoomParent(int32_t& outKind);
    bool TeleportHintDiscovered();
    bool TeleportHintUndiscovered();
    bool TeleportHintHubs();
    bool ShowTextHint(const char16_t* text, float x, float y);
    // Whether the frame, or a frame its portals lead to, holds work; each
    // frame is entered once per test (a frame reached again has none).
    // `counter` counts the hubs passed.
    bool FrameHasWork(CGLevelFrame* frame, int32_t& counter, bool discoveredOnly);
    // Sorted, duplicate-free paths (without the final "\\") of discovered
    // frames that hold work; the count.
    int32_t CollectDiscoveredFramePaths(std::vector<CGString>& list);
    // The hint productions of the modal (else active) frame chain whose
    // hint letters are bound to objects lying directly in that frame. The
    // first candidate makes room in `out` for every production on the way
    // up; a search that finds none leaves `out` without room.
    int32_t CollectHintProductions(std::vector<CGProductionEntry>& out);
    int32_t GetHighlightPass() const { return m_nHighlightPass; }

    bool ExecReplaceLOEvent(CGEvent* event);
    bool ExecAutoReplaceLOEvent(CGEvent* event);
    bool ExecAddToInventoryEvent(CGEvent* event);
    bool ExecAutoAddToInventoryEvent(CGEvent* event);
    // The close variable is set when the balloon closes, or at once when
    // no balloon is shown.
    bool ShowModalDialog(const char16_t* textId, const char16_t* templateName, float x, float y,
                         const char16_t* closeVar, bool drag, bool byAppendix);
    // The template object of the class among the templates frame's own
    // objects, the first of that name (mode 0 without a name: the class's
    // default name, "appear_default" for 39 and so on), with a reference;
    // null without templates frame or name.
    CGLevelObject* FindTemplateObject(int32_t clsid, int32_t mode, const char16_t* name);
    // A click dialog's balloon from the template with the text at (x, y),
    // placed by its appendix and named `objectName` (a frame's locked
    // message); true when the balloon was added to the active frame.
    bool ShowDialogBalloon(const char16_t* templateName, const char16_t* textId, float x, float y,
                           const char16_t* objectName);
    // A tooltip balloon "BalonToolTip" from the template with the
    // translated text, placed at (x, y) and shown but added to no frame;
    // with a reference, or null without text or template.
    CGLevelObject* ShowTooltipBalloon(const char16_t* textId, const char16_t* templateName, float x, float y);
    // While "SysVar_HOTestMode" is on: the text line's name and translation
    // logged to "HO_test.txt" and shown in the root's test container; false
    // for anything but a text line, without root frame or mode.
    bool HOTestModeShowText(CGLevelObject* object);
    // For the map: the sorted, duplicate-free paths (written with the
    // separator, without the final one) of the frames holding objects that
    // a rule of any frame could hint at now, LockDiscover frames left out;
    // the count.
    int32_t CollectActiveFramePaths(CGStringArray& list, char16_t separator);
    // A shown object of the frame (the active frame for null) of the name's
    // family ("hall_key_2" for "key_inv"), else a flying one of the handlers;
    // with a reference.
    CGLevelObject* FindShownObjectByBaseName(CGLevelFrame* frame, const char16_t* name);

private:
    using Handlers = std::vector<CGSysHandler*>;

    // The shared flight set-up of the replace (kinds 0, 1) and add (2, 3)
    // events.
    bool SetUpFlight(CGEvent* event, int32_t kind);

    // Dialog helpers (CGLogicVMDialogs.cpp).
    void PickDialogText(const char16_t* id, bool drag, CGString& key, const char16_t*& text);
    // Without a balloon added (no text, template or active frame, or the
    // message went to the black bar) the close variable is set at once;
    // `balloonAdded`, when given, learns whether one was.
    bool ShowNamedDialog(const char16_t* textId, const char16_t* templateName, float x, float y,
                         const char16_t* closeVar, bool drag, bool byAppendix, const char16_t* objectName,
                         bool* balloonAdded = nullptr);
    void SettleCloseVariable(const char16_t* name);
    CGLevelObject* MakeDialogBalloon(CGLevelObject& balloonTemplate, const char16_t* name, const char16_t* text,
                                     float x, float y, const char16_t* closeVar, bool byAppendix);
    bool AddDialogBalloon(CGLevelObject& balloonTemplate, const char16_t* text, float x, float y,
                          const char16_t* closeVar, bool byAppendix, const char16_t* name);
    bool SendToBlackBar(const char16_t* templateName, const char16_t* text);
    CGLevelObject* HOTestContainer(CGLevelFrame& root);

    // One nesting level of SendEvent / ExecPredicate for its scope. Past
    // kMaxLogicDepth it is refused with one log line, and every nested call
    // after that is refused too until the outermost call returns, so a chain
    // that fans out ends quickly.
    class CDepthGuard {
    public:
        CDepthGuard(CGLogicVM& vm, const char16_t* what);
        ~CDepthGuard();
        CDepthGuard(const CDepthGuard&) = delete;
        CDepthGuard& operator=(const CDepthGuard&) = delete;
        bool Entered() const { return m_blEntered; }

    private:
        CGLogicVM& m_vm;
        bool m_blEntered = false;
    };

    // Frames and update helpers.
    void RunFrameArray(CGEventArray* events, CGLevelFrame* frame);
    void FireBorderProduction(const CGString& borderId, const char16_t* suffix);
    bool FireAutoProduction(CGProduction* production, CGLevelFrame* frame);
    void UpdateHandlers(int32_t frameId, float seconds);
    void AdvanceAutoHint(float seconds);
    // The automatic hint's first marking and its later steps; the step
    // answers whether it showed something.
    bool AutoHintStart();
    bool AutoHintStep();
    void DeleteHandlers();
    void NotifyRoot(int32_t command, void* data);
    void SetCursorVariable(CGLevelObject* object, bool value);

    // Hint helpers (CGLogicVMHints*.cpp).
    CGLevelObject* FindHintTemplate(int32_t count, bool automatic);
    bool PlaceHintMarker(CGLevelObject* hintTemplate, CGLevelObject* target, const CGVector3& pos, bool attach);
    bool MarkWithTemplate(CGLevelObject* target, const CGVector3& pos, const char16_t* missingTrace);
    bool FrameHasOwnHintWork(CGLevelFrame* frame);
    bool FrameHasWorkVisit(CGLevelFrame* frame, int32_t& counter, bool discoveredOnly,
                           std::vector<CGLevelFrame*>& visited);
    bool UndiscoveredWork(CGLevelFrame* frame, std::vector<CGLevelFrame*>& visited);
    void CollectPortals(CGLevelFrame* frame, CGLevelObjectVector& out);
    CGLevelFrame* PortalTarget(CGLevelObject* portal);
    bool SendTeleport(const char16_t* path);
    void UnbindLeft(CGProduction* production);
    static void ReserveHintRoom(std::vector<CGProductionEntry>& out, CGLevelFrame* start);
    void MakeActive(CGLevel* level, CGLevelFrame* frame);

    // Routing helpers.
    bool DeliverToFrame(CGLevelFrame* frame, CGEvent* event);
    void DeliverToObject(CGLevelFrame* frame, CGLevelObject* object, CGEvent* event, const char16_t* mode);
    bool DeliverChanelEvent(CGEvent* event);
    CGLevelFrame* FindFrameFromRoot(const char16_t* path);

    // System-event helpers.
    bool MarkAndPass(CGEvent* event, bool result);
    bool ExecCommand(CGLevelFrame* frame, CGEvent* event);
    void MoveTextHintsToTop(CGEvent& event);
    bool DeleteNamedObject(CGLevelFrame* frame, CGEvent* event, const char16_t* name);
    // The position a source gives (the given one for sources that do not
    // move); false when the object of an object-centre source is missing,
    // and `out` then holds the given position.
    bool ResolvePosition(const CGVector3& pos, const char16_t* name, int32_t posSource, CGLevelFrame* frame,
                         CGVector3& out);
    bool PlaceCreatedObject(CGLevelObject* object, CGLevelFrame* frame, CGEvent* event, bool sortByZ);
    bool ApplyRuleToProduction(CGEvent* event, CGProduction* production);
    bool ExecSoundEvent(CGEvent* event);
    bool ExecSysCommandEvent(CGEvent* event);
    bool ExecSubRoutine(CGEvent* event);
    bool ExecShowDialog(CGLevelFrame* frame, CGEvent* event);
    bool ExecCreatePSLO(CGLevelFrame* frame, CGEvent* event);
    bool ExecCloneTemplate(CGLevelFrame* frame, CGEvent* event);
    void ExecSetActiveFrameCommand(CGEvent* event);
    void ExecInvertConstructFrame(CGEvent* event);
    void SetCursorFromFrame(CGLevelFrame* frame, const CGString& name);
    void SetAutoHint(bool enabled);
    void CloseBalloons(CGLevelFrame* frame);
    void ClearHintsOfOpenFrames();

    // Firing helpers.
    CGProduction* FindAutoInChain(CGLevelFrame* start, CGLevelFrame** outFrame);
    bool ResolveLeftPart(CGLevelFrame* frame, CGProduction* production);
    void ApplyRightPart(CGLevelFrame* frame, CGProduction* production);
    void SendProductionEvents(CGLevelFrame* frame, CGProduction* production);
    bool BindLeftPart(CGProduction* production, CGLevelFrame* frame, uint32_t mask);
    // The letter a right-part letter acts through: a left-part letter of one
    // of its names, else itself bound with mask 0; null when neither (an
    // unknown simple letter becomes a true variable of the frame).
    CGLetter* ResolveRightLetter(CGLevelFrame* frame, CGProduction* production, CGLetter* right);

    // Mouse helpers: the root frame when an entry point serves it, the
    // cursor-shape tests and the object part of the click road.
    CGLevelFrame* PeekServedRoot() const;
    bool HoverCursor(CGLevelFrame* frame, uint32_t extraMask, float x, float y, uint32_t keys);
    bool HoverCursorIfFree(CGLevelFrame* frame, uint32_t extraMask, float x, float y, uint32_t keys);
    uint32_t ClickObjectsAt(uint32_t extraMask, CGLevelFrame* frame, float x, float y, uint32_t keys);
    uint32_t ClickObject(CGLevelObject* object, CGLevelFrame* frame, float x, float y, uint32_t keys);
    uint32_t DropOnObject(CGLevelObject* target, CGLevelFrame* frame, float x, float y, uint32_t keys);
    uint32_t DropAnswer(CGLevelObject* target, CGLevelObject* held, float x, float y, uint32_t keys);
    uint32_t FireFound(CGProduction* production, CGLevelFrame* found, uint32_t bit);
    void WrongDrop(float x, float y);
    // The drag trace of a drop production found for a pair.
    void TraceDragPair(CGLevelFrame* frame, CGProduction* production);
    void SendClickSound(CGLevelObject* object, uint32_t& result);
    bool ServeFrames(bool (CGLogicVM::*road)(CGLevelFrame*, float, float, uint32_t), float x, float y);
    CGLevelObject* TopWantUI(CGLevelFrame* frame, float x, float y, uint32_t extraMask);
    bool FrameUnderGUI(CGLevelFrame* frame, float x, float y, uint32_t keys, bool press);
    bool FrameMoveUnderGUI(CGLevelFrame* frame, float x, float y, uint32_t keys);
    bool FrameLBtnDownUnderGUI(CGLevelFrame* frame, float x, float y, uint32_t keys);

    // Trace lines into "Scenario.log" (nothing while the switch is off).
    template <class... Args>
    void Trace(const char16_t* format, const Args&... args);
    void RecreateTraceFiles();
    void TraceIndent(bool raise);

    int32_t m_nRootInputExternal = 0;
    CGCountedRef<CGLevelFrame> m_pRootFrame;
    CGCountedRef<CGLevelFrame> m_pTemplatesFrame;
    bool m_blUILogicEnabled = true;
    IUserHandler* m_pUserHandler = nullptr;
    bool m_blTrace = false;
    bool m_blHoverResult = false;
    Handlers m_Handlers;
    float m_fMouseX = 0.0f;
    float m_fMouseY = 0.0f;
    float m_fPressX = 0.0f;
    float m_fPressY = 0.0f;
    int32_t m_nMouseEventCount = 0;
    int32_t m_nHoverStamp = 0;
    CGCountedRef<CGLevelObject> m_pHoveredObject;
    CGCountedRef<CGLevelObject> m_pCursorObject;
    CGCountedRef<CGLevelFrame> m_pActiveFrame;
    CGCountedRef<CGLevelFrame> m_pModalFrame;
    bool m_blReattachPending = false;
    bool m_blAdvancedMode = false;
    int32_t m_nAutoHintState = kAutoHintWaitFirst;
    bool m_blAutoHintAlternation = true;
    bool m_blAutoHintEnabled = true;
    float m_fAutoHintDelay = kDefaultAutoHintDelay;
    float m_fAutoHintShowTime = kDefaultAutoHintShowTime;
    float m_fAutoHintTimer = 0.0f;
    int32_t m_nHighlightPass = 0;
    int32_t m_nTextHelpCounter = 0;
    bool m_blTeleportHintsEnabled = false;
    bool m_blGUIManagerPresent = false;

    // The recursion bound: current nesting of SendEvent / ExecPredicate and
    // whether the chain now running was already cut (and logged).
    int32_t m_nLogicDepth = 0;
    bool m_blDepthCut = false;
    // The object lists of the click road and the cursor test, kept between
    // events so that a mouse event allocates no list; a nested road (a
    // click event that presses again) uses a list of its own.
    CGLevelObjectList m_ClickList;
    CGLevelObjectList m_CursorList;
    bool m_blClickListBusy = false;
    bool m_blCursorListBusy = false;
    // The objects and the candidate productions of the hint searches, kept
    // likewise so that the automatic hint's start and steps allocate no
    // list; a search nested in another uses lists of its own.
    CGLevelObjectList m_HintObjects;
    std::vector<CGProductionEntry> m_HintEntries;
    bool m_blHintObjectsBusy = false;
    bool m_blHintEntriesBusy = false;
    // The key DeleteProductionTextHint builds, kept to reuse its buffer.
    CGString m_strTextHintKey;
};

}  // namespace KV3
