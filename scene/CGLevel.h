#pragma once
#include <cstdint>
#include <vector>

#include "foundation/CGRect.h"
#include "foundation/CGRefArray.h"
#include "foundation/CGString.h"
#include "foundation/CRefCounter.h"
#include "scene/CGTargetString.h"
#include "scene/LevelCallbacks.h"

namespace KV3 {

class CGAmbientSndPlayer;
class CGBasicLogicVariable;
class CGChanelData;
class CGERenderer;
class CGFile;
class CGImgFontR;
class CGLevelFrame;
class CGLevelObject;
class CGLogicVM;
class CGSndManager;
class CGStringArray;
class CGSysCommand;
class CStrLocTable;
class CTxtHelpArray;
class IGResourceHolder;
class IGUIManagerServices;
class IUserHandler;
struct CGVector2;
struct CGVector3;

// One loaded scene: the frame tree (the root frame, which is the inventory,
// the active, modal, construct and templates frames, and the frames fading
// out), the logic machine that plays it, the level-wide lists (target
// strings, text hints, system commands, level-global variables) and the
// services handed to it (renderer, sound manager, GUI manager, strings).
//
// The GUI manager drives it every frame: OnTimeUpdate, Render below the
// windows, RenderOverGUI above them, and the mouse input no window took.
// Frames hold the level with a reference, so a level is freed only after
// CleanUp has let go of its frames. Every getter that hands out an object
// raises its count; the caller releases it.
//
// Level file (little-endian, no magic), version 13, each field since the
// version given: int32 version; int32 present flag and the root frame
// record; (2) flag and the templates frame record; (3) int32 count and the
// target-string records; int32 flag and the active frame path; (4) the
// default text hint; (5) int32 count and the system-command records; (6)
// flag and the text-help record; (7) flag and the ambient player record;
// (8) byte system-command execution; (9 only) flag and an FX sound player
// record, read and thrown away; (11) the music list name; (13) flag and the
// modal frame path. A version above 13 is read as 13.
class CGLevel : public CRefCounter {
public:
    static constexpr int32_t kFileVersion = 13;
    // Steps a level write counts besides four for each frame.
    static constexpr int32_t kSaveStepsBase = 25;
    static constexpr int32_t kDefaultGameMode = 1;

    CGLevel();
    ~CGLevel() override;

    // ---- Lifecycle ----
    // Opens the file under its plain name, else under its disguised name,
    // and loads it without user handler or progress callback. The new level,
    // or null (the level released) when the file does not open or the load
    // fails.
    static CGLevel* CreateFromPath(const char16_t* path, IGUIManagerServices* gui, CGERenderer* renderer,
                                   CGSndManager* sound);
    // False for a null renderer or a closed file; else stores the GUI
    // manager and reads the level file.
    bool Load(CGERenderer* renderer, IGUIManagerServices* gui, CGFile* file, CGSndManager* sound,
              IUserHandler* handler, LevelProgressCallback progress, int32_t user);
    // Lets go of the logic machine, the frames (cleaned), the variables, the
    // system commands and the services, with a log line at the start and the
    // end; the callback (may be null) runs between the frames' steps.
    void CleanUp(LevelCleanUpCallback callback);

    // ---- Level file ----
    // Reads a level file into this freshly made level, then attaches the
    // logic machine, sets the active and modal frames, makes the root the
    // inventory, starts the ambient sound and registers the system-command
    // buttons. False when a frame or sub-record fails, a count exceeds the
    // bytes left or the callback aborts; what was read stays in the level.
    bool ReadLevelDataFromFile(CGFile* file, CGERenderer* renderer, CGSndManager* sound, IUserHandler* handler,
                               LevelProgressCallback progress, int32_t user);
    // Writes the level as version 13; false for a closed file, a failed write
    // or an aborting callback.
    bool WriteLevelDataToFile(CGFile* file, LevelProgressCallback progress, int32_t user);
    // Writes the level into "<path>.tmp", flushes it to the disk and puts
    // it in place of the file at the path in one step; on any failure the
    // old file stays and the temporary one is removed.
    bool SaveToFile(const char16_t* path, LevelProgressCallback progress, int32_t user);
    // The callback's answer for the file's read progress; 0 without callback.
    static int32_t ReportLoadProgress(CGFile* file, LevelProgressCallback progress, int32_t user);
    // The callback's answer for done / total (1 when total is 0, never above
    // 1); 0 without callback.
    static int32_t ReportSaveProgress(LevelProgressCallback progress, int32_t user, int32_t total, int32_t done);
    // Four for each frame of the root and templates trees into `total`;
    // false (total 0) without logic machine.
    bool CountSaveSteps(int32_t& total);

    // ---- Per frame ----
    // Frame counter, ambient sound, timed level variables, modal, active
    // (and its parent when drawn with it) and root frames, the logic machine
    // while active, then the fading frames from the last, dropping those
    // whose fade ended.
    void OnTimeUpdate(float dt);
    // The active frame, the modal frame, then the fading frames in order.
    void Render(CGERenderer* renderer);
    // The root frame (unless drawn externally), the over-GUI objects of the
    // active, modal and root frames, then the logic machine's overlay.
    void RenderOverGUI(CGERenderer* renderer);

    // ---- Input (design coordinates); false without logic machine or
    // while inactive, else the logic machine's answer ----
    bool TestMouseOver(float x, float y, uint32_t keyState);
    bool TestMouseOverDrawOverGUI(float x, float y, uint32_t keyState);
    bool OnMouseMove(float x, float y, uint32_t keyState);
    bool OnMouseLBtnDown(float x, float y);
    bool OnMouseLBtnUp(float x, float y);
    bool OnMouseRBtnDown(float x, float y);
    bool OnMouseRBtnUp(float x, float y);
    bool OnMouseMoveUnderGUI(float x, float y);
    bool OnMouseLBtnDownUnderGUI(float x, float y);
    bool OnMouseMoveDrawOverGUI(float x, float y, uint32_t keyState);
    bool OnMouseLBtnDownDrawOverGUI(float x, float y);

    // ---- Frames and logic ----
    CGLevelFrame* GetRootFrame();
    CGLevelFrame* GetActiveFrame();
    CGLevelFrame* GetModalFrame();
    CGLevelFrame* GetTemplatesFrame();
    CGLevelFrame* GetConstructFrame();
    CGLogicVM* GetLogicVM();
    CGERenderer* GetRenderer();
    CGSndManager* GetSoundManager();
    IGUIManagerServices* GetGUIManager();
    // The same objects without a reference, for callers inside the scene
    // that do not keep them.
    CGLevelFrame* PeekRootFrame() const { return m_pRootFrame.Peek(); }
    CGLevelFrame* PeekActiveFrame() const { return m_pActiveFrame.Peek(); }
    CGLevelFrame* PeekModalFrame() const { return m_pModalFrame.Peek(); }
    CGLevelFrame* PeekTemplatesFrame() const { return m_pTemplatesFrame.Peek(); }
    CGLevelFrame* PeekConstructFrame() const { return m_pConstructFrame.Peek(); }
    CGLogicVM* PeekLogicVM() const { return m_pLogicVM.Peek(); }
    CGERenderer* PeekRenderer() const { return m_pRenderer.Peek(); }
    CGSndManager* PeekSoundManager() const { return m_pSndManager.Peek(); }
    IGUIManagerServices* PeekGUIManager() const { return m_pGUIManager.Peek(); }
    CGAmbientSndPlayer* PeekAmbientPlayer() const { return m_pAmbientPlayer.Peek(); }

    // The old active frame is let go; a new one is activated and kept; the
    // logic machine, when there is one, switches to it (also for null).
    void SetActiveFrame(CGLevelFrame* frame);
    void SetModalFrame(CGLevelFrame* frame);
    // The frame at the path from the root becomes active; false for a null
    // path, no root or no match.
    bool SetActiveFrameByPath(const char16_t* path);
    // The frame at the path from the root with a reference, or null.
    CGLevelFrame* FindFrame(const char16_t* path);
    // The root frame; it and its tree get this level. A level reader sets
    // it; tests and tools build levels in code with it.
    void SetRootFrame(CGLevelFrame* frame);
    // Keeps the frame; it and its descendants get this level.
    void SetTemplatesFrame(CGLevelFrame* frame);
    // Adds the root's child frame "c" (description "Construct") unless the
    // root has one (a nameless child counts); nothing without root.
    void EnsureConstructFrame();
    void CloseActiveFrame();
    // A frame the logic machine leaves while it fades out: drawn and updated
    // until its fade ends.
    void AddFadingFrame(CGLevelFrame* frame);
    int32_t GetFadingFrameCount() const { return m_arrFadingFrames.GetCount(); }
    void ResetFadingFramesAlpha();
    int32_t CollectActiveFramePaths(CGStringArray& list, char16_t separator);
    // With `useGUI` and a GUI manager, the centre of the GUI control at the
    // path; else the world position of the object of that name in the frame
    // at the path. False when the target is missing.
    bool GetTargetPosition(const char16_t* path, CGVector3& out, const char16_t* objectName, bool useGUI);
    // Stores the handler in the logic machine; false without one.
    bool SetUserHandler(IUserHandler* handler);
    // Ensures the system variables, creates (or detaches) the logic machine,
    // gives it the handler and attaches it to the root and templates
    // frames; false without root frame, else the attach's answer.
    bool CreateLogicVM(IUserHandler* handler);
    CGLevelObject* GetCursorObject();
    bool HasCursorObject();
    bool DetachCursorObject();
    bool PlaySetToCursorSound(CGLevelObject* object);
    // True with nothing on the cursor and no logic handler running; true
    // without logic machine.
    bool IsLogicIdle();
    void SetAutoHintDelay(float seconds);
    void SetAutoHintShowTime(float seconds);
    void EnableTeleportHints();
    // Stores the flag in the logic machine and the constant variable
    // "SysVar_AdvancedMode"; nothing without logic machine.
    void SetAdvancedMode(bool on);
    void SetRootFrameInputExternal(bool on);
    void SetRootFrameDrawnExternal(bool on) { m_blRootDrawnExternally = on ? 1 : 0; }
    bool IsRootFrameDrawnExternal() const { return m_blRootDrawnExternally != 0; }
    // The logic machine's delivery; false without one.
    bool DeliverChanelData(const char16_t* address, CGChanelData* channel);
    bool DeliverChanelDataToGUI(uint32_t keyState, CGChanelData* channel);
    // Keeps the manager and tells the logic machine whether one is present.
    void SetGUIManager(IGUIManagerServices* gui);
    void SetRenderer(CGERenderer* renderer);
    void SetSoundManager(CGSndManager* sound);
    void SetResourceHolder(IGResourceHolder* holder);
    // Active clear: frames still update and draw, the logic machine does
    // not, input is refused.
    void SetActive(bool on) { m_blActive = on ? 1 : 0; }
    bool IsActive() const { return m_blActive != 0; }
    // Input clear: the level refuses mouse input as while inactive, but its
    // logic keeps running (the application clears it while a movie plays
    // over the level and while a completed level ends).
    void SetInputEnabled(bool on) { m_blInputEnabled = on; }
    bool IsInputEnabled() const { return m_blInputEnabled; }
    int32_t GetFrameCounter() const { return m_nFrameCounter; }
    int32_t GetGameMode() const { return m_nGameMode; }
    void SetGameMode(int32_t mode) { m_nGameMode = mode; }
    const CGRect& GetScreenRect() const { return m_rcScreen; }
    void SetScreenRect(const CGRect& rect) { m_rcScreen = rect; }
    const char16_t* GetLevelName() const { return m_strLevelName.GetText(); }
    void SetLevelName(const char16_t* name) { m_strLevelName.Assign(name); }

    // ---- Services for frames and objects ----
    // The level's table, the resource holder (which answers the id itself
    // for a key it lacks), the GUI manager, else the id itself.
    const char16_t* TranslateString(const char16_t* id);
    // The same chain with look-ups that answer null for a missing key.
    const char16_t* LookupString(const char16_t* id);
    int32_t GetStringInt(const char16_t* key);
    // The holder's font when a holder is set, else the GUI manager's; with a
    // reference, or null.
    CGImgFontR* GetFont(const char16_t* name);
    // The renderer's mouse position; (0, 0) and false without renderer.
    bool GetMousePos(CGVector2& out);
    void SetMouseCursor(const CGString& name);
    void SetCursor(const char16_t* name);
    // Stops the current ambient player and starts this one; the same player
    // changes nothing, null only stops.
    void SetAmbientPlayer(CGAmbientSndPlayer* player);
    // Starts the current ambient player when there is one.
    virtual void StartAmbientSound();

    // ---- Target strings ----
    virtual int32_t GetTargetStringCount();
    virtual CGTargetString* GetTargetString(int32_t index);
    virtual bool AddTargetString(CGTargetString* entry, bool shift);
    virtual bool RemoveTargetStringAt(int32_t index);
    virtual bool RemoveTargetString(CGTargetString* entry);
    virtual int32_t IndexOfTargetString(CGTargetString* entry);
    virtual CGTargetString* FindTargetString(const char16_t* id);

    // ---- Level-global variables ----
    // Creates a plain variable of the name when missing; with `constant`
    // the value is set through the Constant flag. False for a null name.
    bool SetSysVariable(const char16_t* name, bool value, bool constant);
    bool GetSysVariableValue(const char16_t* name);
    CGBasicLogicVariable* FindSysVariable(const char16_t* name);
    CGBasicLogicVariable* FindTrueSysVariable(const char16_t* name);
    CGBasicLogicVariable* FindFalseSysVariable(const char16_t* name);
    int32_t GetSysVariableCount() const { return m_arrSysVariables.GetCount(); }
    // "SysVar_AdvancedMode" (false, constant), "SysVar_DoUnblockStep" and
    // "SysVar_HOTestMode" (false).
    void EnsureSysVariables();
    // A scene variable found from the root frame; false when missing.
    bool SetVariableValue(const char16_t* name, bool value);
    bool GetVariableValue(const char16_t* name);

    // ---- System commands ----
    CGSysCommand* FindSysCommand(const char16_t* name);
    int32_t GetSysCommandCount() const { return m_arrSysCommands.GetCount(); }
    // Runs the named command with the root frame and the logic machine;
    // false without logic machine, while inactive or with execution off, for
    // a missing or Disabled command. A OneTime command is Disabled (its
    // buttons hidden) before it runs.
    bool ExecSysCommand(const char16_t* name);
    bool DoSkip();
    bool DoHelp();
    bool DoBack();
    // Replaces any command of the name with a copy and shows or hides its
    // buttons by Disabled; false for null.
    bool AddSysCommand(CGSysCommand* command);
    // Appends clones of the command's events to the command of its name, or
    // adds it.
    bool MergeSysCommand(CGSysCommand* command);
    bool RemoveSysCommand(const char16_t* name);
    // Shows or hides every command's buttons, then hides the help, skip and
    // back buttons the level has no command for; false without GUI manager.
    bool RegisterSysCmdButtons();
    void SetSysCmdExecEnabled(bool on) { m_blSysCmdExecEnabled = on ? 1 : 0; }
    bool IsSysCmdExecEnabled() const { return m_blSysCmdExecEnabled != 0; }

    // ---- Text hints ----
    void SetTextHint(const char16_t* id);
    const char16_t* GetTextHint();
    bool RemoveTextHint(const char16_t* key);
    bool MoveTextHintToTop(const char16_t* key);
    bool MoveTextHintsToTop(const std::vector<const char16_t*>& keys);
    bool MoveTextHintsToTop(const CGStringArray& keys);
    CTxtHelpArray* PeekTextHelp() const { return m_pTxtHelp.Peek(); }

    // ---- Whole-tree notices ----
    void Pause();
    void Resume();
    void OnReleaseResources(CGERenderer* renderer, int32_t kind);
    void OnCreateResources(CGERenderer* renderer, int32_t kind);
    void OnLanguageChanged();
    // A fresh start from the level file: Discovered cleared on the root tree,
    // the active frame discovered and unlocked, every object reset.
    void PrepareNewGame();
    void ClearDiscovered();

private:
    struct SReadState;
    struct SWriteState {
        CGFile& file;
        LevelProgressCallback progress;
        int32_t user;
        int32_t total;
        int32_t done;
        // Adds the steps and reports done / total; false when the callback
        // aborts.
        bool Step(int32_t steps);
    };

    bool ReadLevel(CGFile& file, CGERenderer* renderer, CGSndManager* sound, IUserHandler* handler,
                   LevelProgressCallback progress, int32_t user);
    bool ReadFrame(SReadState& state, bool toRoot);
    bool ReadFrames(SReadState& state);
    bool ReadTargetStrings(CGFile& file);
    bool ReadSysCommands(CGFile& file);
    bool ReadLists(SReadState& state);
    bool ReadTail(SReadState& state);
    void FinishLoad(IUserHandler* handler, SReadState& state);
    bool WriteFrame(SWriteState& state, CGLevelFrame* frame);
    bool WriteLevel(SWriteState& state);
    bool WriteTail(SWriteState& state);
    void PrepareStringTable();
    void ShowCommandButtons(const char16_t* name, bool show);
    CGBasicLogicVariable* FindSysVariableHolding(const char16_t* name, int32_t want);
    void UpdateFrame(CGLevelFrame* frame, float dt, bool removeDead);
    // The logic machine while the level takes input, else null.
    CGLogicVM* InputMachine() const;

    int32_t m_nFrameCounter = 0;
    uint8_t m_blActive = 1;
    bool m_blInputEnabled = true;
    uint8_t m_blRootDrawnExternally = 0;
    CGCountedRef<CGLogicVM> m_pLogicVM;
    CGCountedRef<CGLevelFrame> m_pRootFrame;
    CGCountedRef<CGLevelFrame> m_pActiveFrame;
    CGCountedRef<CGLevelFrame> m_pModalFrame;
    CGCountedRef<CGLevelFrame> m_pConstructFrame;
    CGCountedRef<CGLevelFrame> m_pTemplatesFrame;
    CGCountedRef<CStrLocTable> m_pStringTable;
    CGCountedRef<IGResourceHolder> m_pResourceHolder;
    CGCountedRef<IGUIManagerServices> m_pGUIManager;
    CGCountedRef<CGERenderer> m_pRenderer;
    CGCountedRef<CGSndManager> m_pSndManager;
    CGCountedRef<CGAmbientSndPlayer> m_pAmbientPlayer;
    CGTargetStringList m_TargetStrings;
    int32_t m_nGameMode = kDefaultGameMode;
    CGRefArray<CGLevelFrame> m_arrFadingFrames{8};
    CGRect m_rcScreen{0.0f, 0.0f, 1024.0f, 768.0f, 0.0f};
    CGString m_strLevelName;
    CGString m_strDefaultTextHint;
    CGCountedRef<CTxtHelpArray> m_pTxtHelp;
    CGRefArray<CGBasicLogicVariable> m_arrSysVariables{8};
    CGRefArray<CGSysCommand> m_arrSysCommands{8};
    uint8_t m_blSysCmdExecEnabled = 1;
};

}  // namespace KV3
