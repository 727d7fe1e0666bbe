// What the inventories laying a frame's objects of one category out in an area share: the area, the category,
// the content signature, the content lists with when they post, and the mouse passed on to the frame.
#pragma once
#include <cstdint>

#include "foundation/CGRect.h"
#include "foundation/CGVector2.h"
#include "gamegui/CGNameHashCache.h"
#include "gamegui/CGUIBaseInventory3.h"

namespace KV3 {

// The base of the inventory bar, the character box and the placeable
// inventory. Every rebuild sums the CRC-32 hashes of the shown objects'
// names; when the sum changes the content lists are posted (see
// PostItemsChange). The fields are read and written by each control's own
// record part, in its own order.
class CGUIItemInventory3 : public CGUIBaseInventory3 {
public:
    static constexpr int32_t kViewModeInventory = 2;
    // The flags of an object fading out: it keeps its place.
    static constexpr uint32_t kFadingOutFlags = 0x12000000u;

    int32_t GetSignature() const { return m_nSignature; }
    // Posts PostChangeLists, unless the control is posting its content lists
    // already (a list leading back to it): that repeat is refused with a log
    // line.
    void PostOnChange();

    // ---- CGUIControl3 ----
    // The content lists are message arrays.
    int32_t GetPropertyClassID(const char16_t* name) override;
    void Clear() override;
    KV3_CONTROL_SHAPE_SLOTS
    // The move and the left press go on to the frame at PassPoint, the hover
    // following them there (FollowHover); the releases and the right press go
    // on at FramePoint.
    KV3_CONTROL_BUTTON_SLOTS

    CGRect m_rcArea;
    int32_t m_nInventoryCategory = 0;
    bool m_blExecEventsOnlyVisible = false;
    CGCountedRef<CGUIMessageArray> m_pOnChangeCmdMsgArray;
    CGCountedRef<CGUIMessageArray> m_pOnAddElemCmdMsgArray;
    CGCountedRef<CGUIMessageArray> m_pOnDelElemCmdMsgArray;

protected:
    // A control of `kind` whose ID starts with `idPrefix`, showing objects
    // of `category`, wanting updates, with empty content lists.
    CGUIItemInventory3(int32_t kind, const char16_t* idPrefix, int32_t category);

    // A point of the mouse in the frame's space: GameGui_MapPoint unless
    // the control places its frame otherwise.
    virtual CGVector2 FramePoint(float x, float y);
    // ToFrame at FramePoint.
    int32_t FramePointToFrame(int32_t own, EFramePass pass, float x, float y, uint32_t keys);
    // Where a move or a left press goes on to the frame: FramePoint unless
    // the control passes one of them otherwise.
    virtual CGVector2 PassPoint(EFramePass pass, float x, float y);
    // After a move or a left press went on to the frame at `at`, mouse at
    // (x, y): the controls that show what is hovered follow it; the base does
    // nothing.
    virtual void FollowHover(float x, float y, const CGVector2& at);
    // Forwarded(own); when it goes on, the pass at PassPoint, then
    // FollowHover, and that answer; else own.
    int32_t HoverToFrame(int32_t own, EFramePass pass, float x, float y, uint32_t keys);
    // The area, the category, the visibility rule and the content lists of
    // another control.
    void CopyItemFields(const CGUIItemInventory3& other);
    // The OnChange list, unless only a visible control posts and this one
    // is hidden.
    virtual void PostChangeLists();
    // After a rebuild whose content has the name signature `signature`:
    // nothing when the stored one holds it already; else the signature is
    // stored, the OnEmpty messages are posted (no content) or armed, and
    // PostChangeLists and then the add list (`grew`) or the remove list are
    // posted unless only a visible control posts and this one is hidden.
    // The signature is stored first, so a rebuild that one of these messages
    // asks for finds nothing new; a repeat while they are posted is refused
    // as PostOnChange's is. True when it changed.
    bool PostItemsChange(uint32_t signature, bool grew);

    int32_t m_nSignature = 0;
    CGNameHashCache m_NameHashes;
};

}  // namespace KV3
