#pragma once
// The look every cash-machine piece is built on, and the slots each kind of piece answers itself
// (KV3_CASH_MACHINE_PIECE_SLOTS), declared once here.
#include <cstdint>

#include "foundation/CGString.h"
#include "foundation/CGVector3.h"
#include "foundation/CRefCounter.h"
#include "foundation/PropertyRows.h"
#include "minigames/common/CGPuzzleGameElement.h"

namespace KV3 {

class CGBassSound;
class CGERenderer;
class CGExpSimpleGeometryR;
class CGFile;
class CGSndManager;
class CRecordTransfer;

// The common base of the cash machine's money pieces and receivers: a
// position in the puzzle's frame, three looks (normal, highlighted, carried)
// and the display state that picks one, and a sound name.
//
// Record: int32 version 1 (not looked at on reading), the normal, over and
// mouse geometries (present word, record each), position, sound name,
// palette index. State: int32 1, position, sound name, palette index; the
// second stream int32 1 and the three geometries.
class CGGameCashMachineStatic : public CGPuzzleGameElement {
    KV3_PROPERTY_INTERFACE(CGPuzzleGameElement)

public:
    enum EDisplay : int32_t { kNormal = 1, kOver = 2, kCarried = 4, kInReceiver = 16 };
    // The smallest base record: version, three present words, position,
    // empty sound name, palette index.
    static constexpr uint32_t kRecordBytes = 36;
    // The smallest first-stream state part.
    static constexpr uint32_t kStateBytes = 24;

    CGGameCashMachineStatic();
    ~CGGameCashMachineStatic() override;

    // 0x300 for the geometry properties.
    int32_t GetPropertyClassID(const char16_t* name) override;

    // A new object of the same class carrying this one's values.
    CGGameCashMachineStatic* Clone() override;
    // Shares the other piece's three geometries and takes its sound name and
    // position; display state, palette index and alpha stay.
    virtual void CopyFrom(const CGGameCashMachineStatic& other);
    virtual void ReleaseSound();
    // Releases the looks and the sound.
    virtual void Clear();
    virtual void CreateVB(CGERenderer* renderer);
    // Draws the look of the display state at the position (the carried look
    // centred on it); false when nothing was drawn.
    virtual bool Render(CGERenderer* renderer);
    virtual void OnCreateResources(CGERenderer* renderer, int32_t type);
    virtual void OnReleaseResources(CGERenderer* renderer, int32_t type);
    // The class record (both directions); a reader fills this fresh object.
    virtual bool Transfer(CRecordTransfer& t, CGERenderer* renderer, bool createNow);
    // The saved state's parts; either stream may be missing (null).
    virtual bool TransferState(CRecordTransfer* state, CRecordTransfer* second, CGERenderer* renderer,
                               bool createNow);

    bool Save(CGFile* file);
    bool Load(CGFile* file, CGERenderer* renderer, bool createNow);
    // Takes the sound of the sound name from the manager.
    void LoadSound(CGSndManager* manager);

    void SetDisplayState(int32_t state) { m_nDisplayState = state; }
    // Whether the normal or the over look, moved to the position, lies
    // under the point; never without them.
    bool HitTest(float x, float y);

    CGCountedRef<CGExpSimpleGeometryR> m_pNormalGeometry;
    CGCountedRef<CGExpSimpleGeometryR> m_pOverGeometry;
    CGCountedRef<CGExpSimpleGeometryR> m_pMouseGeometry;
    int32_t m_nDisplayState = kNormal;
    CGCountedRef<CGBassSound> m_pSound;
    CGVector3 m_vPos;
    int32_t m_nPaletteIndex = -1;
    float m_fAlpha = 1.0f;
    CGString m_strSndFilename;

protected:
    // Draws the geometry at `at` with the alpha; false without one.
    bool DrawAt(CGERenderer* renderer, CGExpSimpleGeometryR* geometry, const CGVector3& at);
};

}  // namespace KV3

// The slots a kind of piece built on CGGameCashMachineStatic answers itself:
// its property classes, clean-up, look, resources and both records.
#define KV3_CASH_MACHINE_PIECE_SLOTS                                                                    \
    int32_t GetPropertyClassID(const char16_t* name) override;                                          \
    void Clear() override;                                                                              \
    bool Render(CGERenderer* renderer) override;                                                        \
    void OnCreateResources(CGERenderer* renderer, int32_t type) override;                               \
    void OnReleaseResources(CGERenderer* renderer, int32_t type) override;                              \
    bool Transfer(CRecordTransfer& t, CGERenderer* renderer, bool createNow) override;                  \
    bool TransferState(CRecordTransfer* state, CRecordTransfer* second, CGERenderer* renderer,          \
                       bool createNow) override;
