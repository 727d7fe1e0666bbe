#pragma once
#include <array>
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGVector3.h"
#include "foundation/CRefCounter.h"
#include "foundation/PropertyRows.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {

class CGERenderer;
class CGFile;
class CGSndManager;
struct CGRect;

// The four-state push button a puzzle owns for each of its arrow or turn
// controls. It is not a scene object: its owner places it in the owner's
// own frame (x, y below are in that frame), forwards the mouse, draws it in
// its render pass and saves it inside its own record. The button tracks its
// look from the mouse and tells the owner when a release completes a click;
// what the click does is the owner's.
//
// Each state has a geometry slot; the hit area is all four slots whatever
// the state, and a state whose slot is empty draws nothing (no fallback to
// the normal look). Nothing here enters the disabled state, but a button in
// it ignores the mouse and keeps showing its disable geometry.
class CGButton : public CEditParams {
    KV3_PROPERTY_INTERFACE(CEditParams)

public:
    enum EState : int32_t { kNormal = 0, kOver = 1, kClick = 2, kDisable = 3 };
    static constexpr int32_t kStateCount = 4;

    CGButton();
    ~CGButton() override;

    int32_t GetClassID() override { return 0; }
    // 0x300 (a geometry) for the four geometry properties, 0 otherwise.
    int32_t GetPropertyClassID(const char16_t* name) override;

    // False for an index above 3; else the slot takes `geometry` (null
    // allowed) with a reference of its own.
    bool SetStateGeometry(int32_t index, CGExpSimpleGeometryR* geometry);
    // The slot's geometry with its count raised (the caller releases it);
    // null for an empty slot or an index above 3.
    CGExpSimpleGeometryR* GetStateGeometry(int32_t index) const;
    // Empties the slots, puts the button at (0, 0, 0), state normal.
    void Clear();
    // A new button at the same place sharing the same geometries, state normal.
    CGButton* Clone() override;

    // The mouse: press and release answer whether they hit (a release that
    // hits is a click, wherever the press began); move and leave always
    // answer true. Bit 0 of `keys` (left button held) makes a move over the
    // button show the click look. In the disabled state nothing changes;
    // press and release then answer false.
    bool OnMouseDown(float x, float y, uint32_t keys);
    bool OnMouseUp(float x, float y, uint32_t keys);
    bool OnMouseLeave(float x, float y, uint32_t keys);
    bool OnMouseMove(float x, float y, uint32_t keys);

    // Draws the current state's geometry at the position with `alpha` (set
    // on the geometry, which may be shared); false when its slot is empty.
    bool Render(CGERenderer* renderer, float alpha);
    // Device notices passed to each geometry set, in slot order.
    void OnCreateResources(CGERenderer* renderer, int32_t type);
    void OnReleaseResources(CGERenderer* renderer, int32_t type);
    void CreateVBs(CGERenderer* renderer, int32_t unused);

    float GetZ() const { return m_vPos.z; }
    // Whether (x, y) lies on any slot's geometry placed at the position;
    // `depth` (when given) then takes the position's z.
    bool HitTest(float x, float y, float* depth) const;
    // The union of the placed geometries' bounds, z from the first one set;
    // `out` is left as it was when no slot is set. False for no rect.
    bool GetBoundRect(CGRect* out) const;

    // The button record: version 1, position, count 4, then per slot a
    // present word and, when set, the geometry record. False for a file
    // that is not open.
    bool Save(CGFile* file);
    // Reads a button record into the slots. A count above 4 or below 0, a
    // short record or a geometry record that does not read refuses the
    // record (one log line) and leaves the button as it was; a geometry
    // that reads but makes no drawable leaves its slot empty; a zero
    // present word leaves the slot as it was.
    bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool createNow);
    // The state part (version 1, position) goes to `state`, the resource
    // part (version 1, count 4, the slots as in the record) to `resources`;
    // a missing or closed stream is skipped. True when a part was written.
    bool SaveState(CGFile* state, CGFile* resources);
    // Reads the parts back from the streams given; true when a stream was
    // given and every part given was read whole.
    bool LoadState(CGFile* state, CGFile* resources, CGERenderer* renderer, CGSndManager* sound, bool createNow);

    CGVector3 m_vPos;
    // One of EState; written by the mouse operations and Clear (an owner
    // may set kDisable, which the button then keeps).
    int32_t m_nState = kNormal;

private:
    using Geometry = CGCountedRef<CGExpSimpleGeometryR>;
    using Slots = std::array<Geometry, kStateCount>;

    bool WriteSlots(CGFile& file) const;
    // Reads the count and the entries of a slot block; `present` tells
    // which entries held a geometry (`read` is empty for one that made no
    // drawable). False, with one log line, for a refused or short block.
    bool ReadSlots(CGFile& file, CGERenderer* renderer, bool createNow, Slots& read,
                   std::array<bool, kStateCount>& present);

    Slots m_Geometry;
};

}  // namespace KV3
