#pragma once
#include <cstdint>

#include "foundation/CGString.h"
#include "foundation/PropertyRows.h"
#include "objects/CGFontLineLevelObject.h"

namespace KV3 {

class CGCounterEvent;

// Factory id 13: one integer drawn in a bitmap font, kept in [min, max]
// (clamped, or wrapped round when looped). Counter events add to it or set
// it; the first value after each counter event is compared with the true
// value, completing the object when they match and un-completing it
// otherwise (found-item counters of hidden-object scenes).
//
// Own record after the common one: int32 version 3, position (3 floats),
// alpha, font name, name, colour, anchor flags, min, max, value, true
// value; from 2 the tested byte, from 3 the looped byte. The saved state
// holds int32 1 and every field, and int32 1 in the second stream.
class CGNumberLevelObject : public CGFontLineLevelObject {
    KV3_PROPERTY_INTERFACE(CGFontLineLevelObject)

public:
    static constexpr int32_t kClassID = 0x45B;
    static constexpr int32_t kOwnVersion = 3;
    static constexpr int32_t kStateVersion = 1;

    CGNumberLevelObject();
    ~CGNumberLevelObject() override;

    int32_t GetClassID() override { return kClassID; }
    // Counter events add (op 0) or set (op 1) after clearing the tested
    // mark; other kinds go to the base.
    void ExecuteEvent(CGEvent* event) override;
    void CleanUp() override;
    // A copy named with "_clone" whose tested mark is clear.
    CGLevelObject* Duplicate() override;
    bool Save(CGFile* file) override;
    bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) override;
    bool SaveState(CGFile* state, CGFile* second) override;
    bool LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                   bool loadResources) override;

    // With a frame: the font looked up again and the value set again.
    void RefreshText() override;
    // The held font released and looked up again by its name through the
    // frame; none without a frame or when the frame has no such font.
    void RecreateFont();
    // Normalises the value into the range, rebuilds text and rect, and
    // runs the true-value test unless it already ran since the last
    // counter event.
    void SetValue(int32_t value);
    // The value brought into the range (wrapped or clamped).
    int32_t Normalise(int32_t value) const;
    const CGString& GetText() const { return m_strText; }

    uint8_t m_blTested = 0;
    int32_t m_nValue = 0;
    int32_t m_nTrueValue = -1;
    int32_t m_nMinValue = 0;
    int32_t m_nMaxValue = 9;
    uint8_t m_blLooped = 0;

protected:
    const CGString& GetLine() const override { return m_strText; }

private:
    struct Rows;
    void Count(CGCounterEvent& event);
    bool TransferOwn(CRecordTransfer& t);

    CGString m_strText;
};

}  // namespace KV3
