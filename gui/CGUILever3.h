#pragma once
#include <cstdint>

#include "foundation/CGRect.h"
#include "foundation/CGRefArray.h"
#include "foundation/EditArraySlots.h"
#include "gui/CGUIControl3.h"
#include "gui/CGUIControlDataBlock.h"

namespace KV3 {

class CGExpSimpleGeometryR;
class CGUIMessageArray;

// One position of a lever: its normal and mouse-over looks and the list
// posted when the lever reaches it.
// Record: int32 version 1 (not checked), the normal and over geometries and
// the list (present flag each).
class CGUILeverState : public CEditParams {
    KV3_PROPERTY_INTERFACE(CEditParams)

public:
    static constexpr int32_t kClassID = 0x71C;
    static constexpr int32_t kVersion = 1;
    // Version and three absent flags.
    static constexpr uint32_t kMinRecordBytes = 16;

    CGUILeverState();
    ~CGUILeverState() override;

    int32_t GetClassID() override { return kClassID; }
    int32_t GetPropertyClassID(const char16_t* name) override;

    // Releases both geometries and the list.
    virtual void Clear();
    virtual void OnCreateResources(CGERenderer* renderer, int32_t type);
    virtual void OnReleaseResources(CGERenderer* renderer, int32_t type);
    virtual bool Write(CGFile* file);
    virtual bool Read(CGFile* file, CGERenderer* renderer);
    // Replaces the Over geometry.
    void SetGeometry(CGExpSimpleGeometryR* geometry);
    // A state sharing both geometries with a copy of the list (count 1).
    CGUILeverState* Copy() const;

    CGCountedRef<CGExpSimpleGeometryR> m_pNormGeometry;
    CGCountedRef<CGExpSimpleGeometryR> m_pOverGeometry;
    CGCountedRef<CGUIMessageArray> m_pOnCmdMsgArray;

private:
    bool Transfer(CRecordTransfer& t, CGERenderer* renderer);
};

// Kind 26: a control of any number of positions. A click moves it to the
// next position (wrapping to the first) and posts that position's list; a
// Command with SetTabPanelSheet sets the position to its flags, unchecked
// (a position without a state draws nothing). Saved games keep the
// position in a data block.
//
// Record after the common one: int32 version 1 (not checked), int32
// position, active-area byte and rect, int32 state count and the states'
// records.
class CGUILever3 : public CGUIControl3 {
    KV3_PROPERTY_INTERFACE(CGUIControl3)

public:
    static constexpr int32_t kClassID = 0x71D;
    static constexpr int32_t kOwnVersion = 1;

    CGUILever3();
    ~CGUILever3() override;

    KV3_CONTROL_KIND_SLOTS(CGUILever3)
    KV3_EDIT_ARRAY_SLOTS

    // Posts the current position's list when the position has a state.
    virtual void PostStateMessages();
    // The state of the current position, or null.
    CGUILeverState* PeekCurrentState() const;
    int32_t GetStateCount() const { return m_arrStates.GetCount(); }
    CGUILeverState* PeekState(int32_t index) const;
    bool AddState(CGUILeverState* state) { return m_arrStates.Add(state); }

    // ---- CGUIControl3 ----
    // Clear releases the states only: the base part is cleaned by its
    // destructor.
    KV3_CONTROL_RECORD_SLOTS
    // ApplyDataBlock restores the position without posting its list.
    KV3_CONTROL_BLOCK_SLOTS
    KV3_CONTROL_MESSAGE_SLOT
    KV3_CONTROL_RESOURCE_SLOTS
    KV3_CONTROL_CLICK_SLOTS
    void Deactivate() override { OnMouseLeave(0); }
    // 6 the active area; 10 and 12 the first state's normal and over
    // geometries, 11 and 13 the second state's (states made as needed).
    void SetPart(int32_t part, CEditParams* object) override;
    KV3_CONTROL_SHAPE_SLOTS
    void CopyFrom(CGUIControl3* other) override;

    int32_t m_nCurState = 0;
    bool m_blActiveAreaEnable = true;
    CGRect m_rcActiveArea;

private:
    struct Rows;
    bool Transfer(CRecordTransfer& t, CGERenderer* renderer);
    bool IsStates(const char16_t* name) const;
    // The state at the index, made (with those before it) when missing.
    CGUILeverState* EnsureState(int32_t index);

    CGRefArray<CGUILeverState> m_arrStates{8};
    bool m_blPosting = false;
};

// Type 9: the lever's position. Record after the common one: int32 version
// 1 (not checked), int32 position.
class CGUILeverDataBlock : public CGUIControlDataBlock {
public:
    CGUILeverDataBlock() : CGUIControlDataBlock(GUIBlock_Lever) {}
    bool Write(CGFile* file) override;
    bool Read(CGFile* file) override;

    int32_t m_nCurState = 0;
};

}  // namespace KV3
