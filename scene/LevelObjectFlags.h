#pragma once
#include <cstdint>

namespace KV3 {

// Flags of a scene object (current and available flags use the same bits).
enum EGLevObjFlags : uint32_t {
    EGLevObjFlags_AutoLogic = 0x1,
    EGLevObjFlags_Visible = 0x2,
    EGLevObjFlags_Enable = 0x4,
    EGLevObjFlags_DragAndDrop = 0x8,
    EGLevObjFlags_DragPair = 0x10,
    EGLevObjFlags_Click = 0x20,
    EGLevObjFlags_UILogicClick = 0x40,
    EGLevObjFlags_UILogicDrag = 0x80,
    EGLevObjFlags_MultiAction = 0x100,
    EGLevObjFlags_CatchUI = 0x200,
    EGLevObjFlags_WantDropObjects = 0x400,
    EGLevObjFlags_MouseAttach = 0x800,
    EGLevObjFlags_DrawOverGUI = 0x1000,
    EGLevObjFlags_HintInsideLO = 0x8000,
    EGLevObjFlags_GlintOffOnClick = 0x10000,
    EGLevObjFlags_GlintOffOnDrag = 0x20000,
    EGLevObjFlags_Glint = 0x40000,
    EGLevObjFlags_ConvertDropToClick = 0x80000,
    EGLevObjFlags_AdvModeIgnoreChangeMC = 0x100000,
    EGLevObjFlags_OnDropDontShowModalDialog = 0x200000,
    EGLevObjFlags_OnClickShowModalDialog = 0x400000,
    EGLevObjFlags_Replaced = 0x800000,
    EGLevObjFlags_ScaleFadeIn = 0x1000000,
    EGLevObjFlags_ScaleFadeOut = 0x2000000,
    EGLevObjFlags_ChangeMouseCursor = 0x4000000,
    EGLevObjFlags_AlphaFadeIn = 0x8000000,
    EGLevObjFlags_AlphaFadeOut = 0x10000000,
    EGLevObjFlags_WantTU = 0x20000000,
    EGLevObjFlags_WantUI = 0x40000000,
    // The old form of UILogicClick and UILogicDrag, converted when read.
    EGLevObjFlags_OldUILogic = 0x80000000,
};

// The completion group: set together when an object is finished.
constexpr uint32_t kLevObjCompletionFlags =
    EGLevObjFlags_AutoLogic | EGLevObjFlags_UILogicClick | EGLevObjFlags_UILogicDrag;

// The 28 named flags in the order the editor lists them.
constexpr int32_t kLevObjFlagCount = 28;
extern const char16_t* const kLevObjFlagNames[kLevObjFlagCount];
extern const int32_t kLevObjFlagValues[kLevObjFlagCount];

// A mask read from data: the old UILogic bit becomes UILogicClick and
// UILogicDrag; other masks stay as they are.
constexpr int32_t LevObjFlags_ConvertOld(int32_t mask) {
    const uint32_t bits = static_cast<uint32_t>(mask);
    if (!(bits & EGLevObjFlags_OldUILogic)) return mask;
    return static_cast<int32_t>((bits & ~EGLevObjFlags_OldUILogic) | EGLevObjFlags_UILogicClick |
                                EGLevObjFlags_UILogicDrag);
}

}  // namespace KV3
