#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/CGAmbientSndEntry.h"
#include "audio/CGSndTextPlayer.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

class CRecordTransfer;

// A scene's background sounds: each entry starts after a random delay, plays
// at a random volume and pan, loops for a random time or plays once, and
// repeats after another random delay. Random quantities are drawn from value
// lists with the engine's one generator. Each entry plays through a palette
// entry as a sample in the effects group.
//
// Text file: sections "[file name]" followed by name=value lines: "volume",
// "delay" (initial delay), "pause" (repeat delay), "playtime" (stop time of
// a looping sound) and "pan" take value lists such as "2, 4/6" (fixed
// values and ranges); "loop" an integer, "fade" seconds.
//
// Record (version 2): int32 version, byte active, int32 palette present and
// the palette record, int32 entry count, then per entry an int32 present
// flag and the entry record: int32 version 1, strings id and file, int32
// state, float seconds, byte loop, float fade, then for volume, pan, initial
// delay, repeat delay and stop time: float current value, int32 count and
// that many 12-byte values.
class CGAmbientSndPlayer : public CGSndTextPlayer {
    KV3_PROPERTY_INTERFACE(CEditParams)

public:
    static constexpr int32_t kClassID = 0x906;
    static constexpr int32_t kVersion = 2;
    static constexpr int32_t kEntryVersion = 1;

    CGAmbientSndPlayer() = default;
    ~CGAmbientSndPlayer() override;

    // A new player (count 1) from an ambient text file, or null when the
    // file does not open or cannot be read.
    static CGAmbientSndPlayer* LoadFromFile(const char16_t* name, CGSndManager* manager);

    void Update(float dt) override;
    bool Save(CGFile* file) override;
    bool Load(CGFile* file, CGSndManager* manager) override;
    bool LoadText(CGFile* file, CGSndManager* manager) override;
    bool WriteText(CGFile* file) override;

    // Active; builds the palette when it is empty; every entry waits its
    // initial delay, drawn now.
    void Start();
    // Inactive; every palette sound fades out (or stops). Entries keep
    // their states until the next Start.
    void Stop();

    int32_t GetEntryCount() const { return static_cast<int32_t>(m_arrEntries.size()); }
    const CGAmbientSndEntry* GetEntry(int32_t index) const;

    // One value drawn from the list; kAmbientNotSet for an empty list.
    static float DrawValue(const CGArray<SAmbientValue>& list);
    // Appends the values of a text such as "2, 4/6" to the list.
    static void ParseValueList(const char16_t* text, CGArray<SAmbientValue>& list);
    // The list as text: ", " between values, a range as "a/b", numbers "%g".
    static std::u16string FormatValueList(const CGArray<SAmbientValue>& list);
    // Applies one name=value line to the entry (names without letter case).
    static void ApplyKey(CGAmbientSndEntry& entry, const char16_t* name, const char16_t* value);
    static bool SaveEntry(CGFile& file, CGAmbientSndEntry& entry);
    static bool LoadEntry(CGFile& file, CGAmbientSndEntry& entry);

    int32_t GetClassID() override { return kClassID; }

private:
    // The player record: version, active byte, palette and
    // entries; an entry inside a block with its own version word.
    bool Transfer(CRecordTransfer& t, CGSndManager* manager);
    static bool TransferEntry(CRecordTransfer& t, CGAmbientSndEntry& entry);
    void ParseText(const std::u16string& text);
    void BuildPalette();
    void StartEntry(CGAmbientSndEntry& entry);
    void UpdateEntry(CGAmbientSndEntry& entry, float dt);
    // Draws the repeat delay and waits for it.
    static void WaitToRepeat(CGAmbientSndEntry& entry);

    std::vector<std::unique_ptr<CGAmbientSndEntry>> m_arrEntries;
};

}  // namespace KV3
