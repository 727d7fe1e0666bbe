#pragma once
#include <cstdint>

#include "foundation/CGString.h"
#include "foundation/KindTable.h"
#include "gui/GUIDefs.h"

namespace KV3 {

class CGFile;

// A snapshot of a control's run-time state that survives in a saved game:
// the control's ID and GUI flags; the kinds with a block of their own add
// their fields after these. Not counted: whoever creates a block deletes it.
//
// Record: int32 type, int32 version 1 (not checked on reading), uint32 GUI
// flags, the control ID; a derived block's own part follows.
class CGUIControlDataBlock {
public:
    static constexpr int32_t kVersion = 1;
    // Type, version, flags and an empty ID.
    static constexpr uint32_t kMinRecordBytes = 16;
    // Blocks nested deeper than this in one record fail the read.
    static constexpr int32_t kMaxNesting = 64;

    explicit CGUIControlDataBlock(int32_t type = GUIBlock_Control) : m_nType(type) {}
    CGUIControlDataBlock(const CGUIControlDataBlock&) = delete;
    CGUIControlDataBlock& operator=(const CGUIControlDataBlock&) = delete;
    virtual ~CGUIControlDataBlock() = default;

    // The block types a record names by number, filled by Gui_RegisterKinds
    // and by the game GUI library's registration.
    static TKindTable<CGUIControlDataBlock>& Kinds();
    // A new block of a registered type; null for any other value.
    static CGUIControlDataBlock* Create(int32_t type);
    // Reads an int32 type, makes the block and lets it read its record.
    // Null with a log line when the type is missing or unknown, the record
    // fails or blocks nest deeper than kMaxNesting.
    static CGUIControlDataBlock* ReadNew(CGFile* file);

    // Writes the type, then the rest of the record; false for a closed file.
    virtual bool Write(CGFile* file);
    // Reads the record after the type; false for a closed file or a short
    // record.
    virtual bool Read(CGFile* file);

    int32_t GetType() const { return m_nType; }

    int32_t m_nType;
    CGString m_strCtrlID;
    uint32_t m_nGUIFlags = 0;
};

}  // namespace KV3
