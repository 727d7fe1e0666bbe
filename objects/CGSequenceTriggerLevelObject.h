#pragma once
#include <cstdint>

#include "foundation/CGArray.h"
#include "foundation/CGString.h"
#include "foundation/PropertyRows.h"
#include "scene/CGEventArray.h"
#include "scene/CGLevelObject.h"

namespace KV3 {

// Factory id 51: an invisible object checking that numbered inputs arrive
// in a set order (combination locks, buttons pressed in turn). Command
// strings carry the inputs as decimal numbers; each right one runs the
// correct events and advances, a wrong one runs the incorrect events and
// starts over; the whole sequence sets the completion bits and runs the
// completion events. The sequence holds only numbers an input can give
// (above 0); an empty one is complete at its first input.
//
// Own record after the common one: int32 version 1, name, current index,
// int32 count and the values, then the correct, incorrect and completion
// arrays, each after an int32 present flag. The saved state holds the same
// items, and int32 1 in the second stream. A reader refuses (with a log
// line) a value of 0 or below and bounds the index to 0 .. the count.
class CGSequenceTriggerLevelObject : public CGLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kClassID = 1126;
    static constexpr int32_t kOwnVersion = 1;
    static constexpr int32_t kStateVersion = 1;

    CGSequenceTriggerLevelObject();
    ~CGSequenceTriggerLevelObject() override;

    int32_t GetClassID() override { return kClassID; }
    const char16_t* GetName() override { return m_strName.GetText(); }
    void SetName(const char16_t* name) override { m_strName.Assign(name); }
    // DoSkip commands skip, command strings reset ("reset" in any case, or
    // no text) or give an input; other kinds go to the base.
    void ExecuteEvent(CGEvent* event) override;
    // Clears the completion bits and starts over; no events run.
    void Reset() override;
    void CleanUp() override;
    bool Save(CGFile* file) override;
    bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) override;
    bool SaveState(CGFile* state, CGFile* second) override;
    bool LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                   bool loadResources) override;

    // One input: ignored at 0 or below and once the sequence is entered;
    // the first one completes an empty sequence.
    void Input(int32_t value);
    // Completes when the whole sequence has been entered.
    void CheckComplete();
    // Counts the whole sequence as entered.
    void Skip();
    // The sequence as text ("1-2-3") and replaced from text: every piece
    // between "-" that begins with a number above 0 adds it.
    void GetSequenceText(CGString& out) const;
    void SetSequenceText(const char16_t* text);

    CGString m_strName;
    CGCountedRef<CGEventArray> m_pOnCorrectEvents;
    CGCountedRef<CGEventArray> m_pOnIncorrectEvents;
    CGCountedRef<CGEventArray> m_pOnCompleteEvents;
    CGArray<int32_t> m_arrSequence{8};
    int32_t m_nCurIndex = 0;

private:
    struct Rows;
    bool Transfer(CRecordTransfer& t);
    // Checks the values just read and bounds the index; false, logged, for
    // a value no input gives.
    bool TakeReadSequence();
};

}  // namespace KV3
