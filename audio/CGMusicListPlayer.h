#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/CGSndTextPlayer.h"
#include "foundation/CGString.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

class CGSoundCPI;
class CStrLocTable;

// One item of a music block.
struct CGMusicItem {
    enum EKind : int32_t {
        nMI_Delay = 0,        // silence for `m_fPause` seconds
        nMI_Track = 1,        // a sound, played `m_nLoop` passes
        nMI_JumpToTrack = 2,  // on to the first item with this track id
        nMI_JumpToFirst = 3,  // on to the first item
    };

    int32_t m_nKind = nMI_Delay;
    CGString m_strTrackID;
    CGString m_strPaletteID;
    CGString m_strFile;
    int32_t m_nLoop = 0;
    float m_fFade = 0.0f;
    float m_fVolume = 1.0f;
    float m_fPan = 0.0f;
    float m_fPause = 0.0f;
};

// Reads the attributes of a tag (name="value" pairs) from `text` (at most
// `length` units) into `table`, a later equal name replacing an earlier one,
// up to and including the first ">" outside a value. Returns the number of
// units consumed.
int32_t MusicBlock_ParseAttributes(const char16_t* text, int32_t length, CStrLocTable& table);

// Plays a music block: a text file of tracks, delays and jumps between
// "<MUSIC_BLOCK" and "</MUSIC_BLOCK>", one "<ITEM .../>" each, walked one
// item at a time on the frame clock. Each track plays as a stream in the
// music group through a palette entry named by the item's position
// ("1_id", "2_id", ...).
//
// A jump that leads to itself, or only to other jumps, stops the block on
// the jump instead of jumping for ever.
//
// Record: int32 version 1, string file name, byte active, int32 palette
// present and the palette record, int32 item count, then per item an int32
// present flag and the item record: int32 version 1, strings track id,
// palette id and file, int32 kind, int32 loop, floats fade, volume, pan and
// pause.
class CGMusicListPlayer : public CGSndTextPlayer {
    KV3_PROPERTY_INTERFACE(CEditParams)

public:
    static constexpr int32_t kClassID = 0x905;
    static constexpr int32_t kVersion = 1;

    CGMusicListPlayer() = default;
    ~CGMusicListPlayer() override;

    // A new player (count 1) of the list in that file, or null when the file
    // does not open or cannot be read.
    static CGMusicListPlayer* LoadMusicList(const char16_t* name, CGSndManager* manager);

    void Update(float dt) override;
    bool Save(CGFile* file) override;
    bool Load(CGFile* file, CGSndManager* manager) override;
    // Reads the items of the text file; attaches the manager.
    bool LoadText(CGFile* file, CGSndManager* manager) override;
    // Music blocks are not written as text: nothing is written.
    bool WriteText(CGFile* file) override;

    // Active; builds the palette when it is empty and starts the first item.
    void Start();
    // Inactive; every palette entry fades out (or stops).
    void Stop();
    // Whether the list came from that file (ASCII letters without case).
    bool IsSameList(const char16_t* name) const;
    const char16_t* GetFileName() const { return m_strFileName.GetText(); }

    int32_t GetItemCount() const { return static_cast<int32_t>(m_arrItems.size()); }
    const CGMusicItem* GetItem(int32_t index) const;
    int32_t GetCurrentIndex() const { return m_nCurrent; }
    float GetItemTime() const { return m_fItemTime; }

    static bool SaveItem(CGFile& file, CGMusicItem& item);
    static bool LoadItem(CGFile& file, CGMusicItem& item);

    int32_t GetClassID() override { return kClassID; }

private:
    void ParseBlock(const std::u16string& text);
    void AddItemFromAttributes(const CStrLocTable& attributes);
    void BuildPalette();
    CGMusicItem* CurrentItem() const;
    // The palette entry of the item, with a reference, or null.
    CGSoundCPI* EntryOf(const CGMusicItem& item) const;
    // Starts the current item, following jumps.
    void StartItem();
    void PlayTrack(const CGMusicItem& item);
    bool StopItem();
    void Next();

    int32_t m_nCurrent = 0;
    float m_fItemTime = 0.0f;
    std::vector<std::unique_ptr<CGMusicItem>> m_arrItems;
    CGString m_strFileName;
};

}  // namespace KV3
