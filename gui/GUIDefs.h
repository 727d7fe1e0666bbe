#pragma once
#include <cstdint>

namespace KV3 {

// Control state flags (m_nCtrlStateFlags): the visual state the kinds draw
// and the checked state of check boxes. The base reads only Disabled.
enum EGUICtrlStateFlags : uint32_t {
    GUICtrlState_Normal = 0x1,
    GUICtrlState_MouseOver = 0x2,
    GUICtrlState_MousePressed = 0x4,
    GUICtrlState_Disabled = 0x8,
    GUICtrlState_Checked = 0x80000000u,
};

// Control GUI flags (m_nGUICtrlFlags).
enum EGUICtrlFlags : uint32_t {
    GUICtrl_Visible = 0x1,
    GUICtrl_WantTU = 0x2,
    GUICtrl_WantUI = 0x4,
    GUICtrl_Group = 0x8,
    GUICtrl_SaveDataBlock = 0x10,
    GUICtrl_LBtnDownPostCmd = 0x20,
    GUICtrl_CatchUI = 0x40,
};

// Message-event flags (m_nMsgEventFlags).
enum EGUIMsgEventFlags : uint32_t {
    GUIMsgEvent_NeedMouseClick = 0x1,
};

// Alignment flags (m_nCtrlAligmentFlags).
enum EGUIAlignFlags : uint32_t {
    GUIAlign_MoveVTop = 0x1,
    GUIAlign_MoveVBottom = 0x2,
    GUIAlign_MoveHLeft = 0x4,
    GUIAlign_MoveHRight = 0x8,
    GUIAlign_SizeVTop = 0x10,
    GUIAlign_SizeVBottom = 0x20,
    GUIAlign_SizeHLeft = 0x40,
    GUIAlign_SizeHRight = 0x80,
};

// Alignment types (m_nAligmentType).
enum EGUIAlignType : int32_t {
    GUIAlignType_None = 0,
    GUIAlignType_Screen = 1,
    GUIAlignType_Parent = 2,
};

// Handler flags (m_nHandlerFlags): the handler draws an overlay, gets
// updates, or messages are held (sends become posts, the handler is skipped
// and queued messages stay queued).
enum EGUIHandlerFlags : uint32_t {
    GUIHandler_Overlay = 0x2,
    GUIHandler_Update = 0x4,
    GUIHandler_HoldMessages = 0x8,
};

// Results of the mouse operations: a bit set.
enum EGUIMouseResult : int32_t {
    GUIMouse_Took = 0x1,
    GUIMouse_Caught = 0x2,
    GUIMouse_CursorSet = 0x4,
};

// Message ids.
enum EGUIMsgID : int32_t {
    GUIMsg_None = 0,
    GUIMsg_MouseMoved = 1,
    GUIMsg_MouseClicked = 2,
    GUIMsg_MouseRClicked = 3,
    GUIMsg_KeyEsc = 4,
    GUIMsg_KeyReturn = 5,
    GUIMsg_Command = 6,
    GUIMsg_RangeCtrlChangePos = 7,
    GUIMsg_RangeCtrlChangePosMouseUp = 8,
    GUIMsg_MovieCtrlPlayEnd = 9,
    GUIMsg_Anim3DEndCycle = 10,
    GUIMsg_MapOnAddZoomPercent = 11,
    GUIMsg_FillComplete = 12,
    GUIMsg_CloseWnd = 13,
    GUIMsg_CreateWnd = 14,
    GUIMsg_SetText = 15,
    GUIMsg_PlayMusic = 16,
    GUIMsg_PlayFx = 17,
    GUIMsg_StopSound = 18,
    GUIMsg_ChangeLeverState = 19,
};

// System commands, acted on when they come with GUIMsg_Command.
enum EGUISysCmd : int32_t {
    GUISysCmd_None = 0,
    GUISysCmd_UserCommand = 1,
    GUISysCmd_FixHidePanel = 2,
    GUISysCmd_SetTabPanelSheet = 3,
    GUISysCmd_DoFill = 4,
    GUISysCmd_Show = 5,
    GUISysCmd_Hide = 6,
    GUISysCmd_RecalcLayout = 7,
    GUISysCmd_ShowTabPanelSheet = 8,
    GUISysCmd_SetFullScreenRect = 9,
    GUISysCmd_SetNormalRect = 10,
    GUISysCmd_InvertShowHide = 11,
    GUISysCmd_Reset = 12,
    GUISysCmd_ScrollLeft = 13,
    GUISysCmd_ScrollRight = 14,
    GUISysCmd_ScrollUp = 15,
    GUISysCmd_ScrollDown = 16,
    GUISysCmd_BlinkOn = 17,
    GUISysCmd_BlinkOff = 18,
    GUISysCmd_CommandOn = 19,
    GUISysCmd_CommandOff = 20,
    GUISysCmd_Visible = 21,
    GUISysCmd_Enable = 22,
    GUISysCmd_Disable = 23,
    GUISysCmd_AnimStop = 24,
    GUISysCmd_AnimPlay = 25,
    GUISysCmd_AnimReverse = 26,
    GUISysCmd_AnimResetAndPlay = 27,
    GUISysCmd_WantUIOn = 28,
    GUISysCmd_WantUIOff = 29,
    GUISysCmd_WantTUOn = 30,
    GUISysCmd_WantTUOff = 31,
    GUISysCmd_Freeze = 32,
    GUISysCmd_UnFreeze = 33,
    GUISysCmd_SysToolTipEnable = 34,
    GUISysCmd_SysToolTipDisable = 35,
};

// Control kind numbers: the first int32 of every control record.
enum EGUIControlKind : int32_t {
    GUIKind_Control = 0,
    GUIKind_Container = 1,
    GUIKind_Wnd = 2,
    GUIKind_Static = 3,
    GUIKind_StaticText = 4,
    GUIKind_Button = 5,
    GUIKind_Level = 6,
    GUIKind_Anim = 7,
    GUIKind_PSRect = 8,
    GUIKind_CheckBox = 9,
    GUIKind_HidePanel = 10,
    GUIKind_RangeCtrl = 11,
    GUIKind_EditString = 12,
    GUIKind_StrList = 13,
    GUIKind_Movie = 14,
    GUIKind_FillButton = 15,
    GUIKind_BalonMsg = 16,
    GUIKind_TabControl = 17,
    GUIKind_Inventory = 18,
    GUIKind_TargetList = 19,
    GUIKind_ISpyList = 20,
    GUIKind_Rect = 21,
    GUIKind_Map = 22,
    GUIKind_BalonContainer = 23,
    GUIKind_BlackBar = 24,
    GUIKind_CmdSender = 25,
    GUIKind_Lever = 26,
    GUIKind_ProgressBar = 27,
    GUIKind_Effect = 28,
    GUIKind_FileImage = 29,
    GUIKind_MultiStrList = 30,
    GUIKind_MsgProxy = 31,
    GUIKind_InteractiveMap = 32,
    GUIKind_CharacterBox = 33,
    GUIKind_SilhouetteInventory = 34,
    GUIKind_AnimButton = 35,
    GUIKind_PlaceableInventory = 36,
    GUIKind_Count = 37,
};

// Data block types: the first int32 of every block record.
enum EGUIDataBlockType : int32_t {
    GUIBlock_Control = 0,
    GUIBlock_FillButton = 1,
    GUIBlock_Button = 2,
    GUIBlock_Container = 3,
    GUIBlock_Inventory = 4,
    GUIBlock_ISpyList = 5,
    GUIBlock_TargetList = 6,
    GUIBlock_TabControl = 7,
    GUIBlock_HidePanel = 8,
    GUIBlock_Lever = 9,
    GUIBlock_StaticText = 10,
};

// Transition-end codes handed to the handler.
enum EGUITransitionDone : int32_t {
    GUITransition_FadedIn = 0,
    GUITransition_FadedOut = 1,
    GUITransition_Grown = 2,
    GUITransition_Shrunk = 3,
};

// Device-resource types carried by the resource notifications.
enum EGUIResourceType : int32_t {
    GUIResource_Managed = 16,
    GUIResource_Pure = 17,
};

}  // namespace KV3

namespace KV3 {

// Window flags (m_nGUIWndFlags of a window).
enum EGUIWndFlags : uint32_t {
    GUIWnd_ModalMode = 0x1,
    GUIWnd_Topmost = 0x2,
    GUIWnd_ShadeOther = 0x4,
    GUIWnd_ViewOnly = 0x8,
    GUIWnd_SystemTopmost = 0x10,
    GUIWnd_ScreenCentered = 0x80000000u,
};

}  // namespace KV3
