#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGString.h"
#include "foundation/CRefCounter.h"
#include "foundation/PropertyRows.h"
#include "scene/CGEventArray.h"

namespace KV3 {

class CGFile;
class CGLevelFrame;
class CGLogicVM;
struct SEditChoices;

// A named list of events the game runs on demand (the help, skip and back
// buttons, GUI controls, system-command events).
// Record: int32 version 1 (not looked at by the reader), the name, uint32
// flags, int32 present flag, then the event array record when present.
class CGSysCommand : public CEditParams {
    KV3_PROPERTY_INTERFACE(CEditParams)
public:
    static constexpr int32_t kClassID = 0x439;
    // Flag bits of m_nCmdFlags.
    static constexpr uint32_t kOneTime = 0x1u;
    static constexpr uint32_t kDisabled = 0x80000000u;
    // The shortest record: version, empty name, flags, absent array.
    static constexpr uint32_t kMinRecordBytes = 16;

    CGSysCommand();
    ~CGSysCommand() override { Clear(); }
    // A new command (count 1) filled by CopyFrom.
    static CGSysCommand* CreateCopy(CGSysCommand* source);

    int32_t GetClassID() override { return kClassID; }
    // The flags and the name, and clones of the source's events in place of
    // the held ones; false for null.
    bool CopyFrom(CGSysCommand* source);
    // Releases the event array, empties the name and the flags.
    void Clear();
    bool Write(CGFile* file);
    // Events of a present array are appended to the held ones. A closed file
    // or a damaged record answers false and leaves the command as it was.
    bool Read(CGFile* file);

    // Sends every event of the array through the logic machine with the
    // frame; the OR of the answers, false without an array.
    bool Execute(CGLevelFrame* frame, CGLogicVM* vm);
    // The held event array without a reference of its own, or null.
    CGEventArray* GetEvents() const { return m_pEventsArray.Peek(); }

    int32_t GetFlagCount(const char16_t* name) override;
    const char16_t* const* GetFlagNames(const char16_t* name) override;
    const int32_t* GetFlagValues(const char16_t* name) override;

    uint32_t m_nCmdFlags = 0;
    CGString m_strCmdID;
    CGCountedRef<CGEventArray> m_pEventsArray;

private:
    CGEventArray& EnsureEvents();
};

}  // namespace KV3
