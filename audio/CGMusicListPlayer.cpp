/*
 * Turns a text block of tracks, delays and jumps into an item list and steps through it on the
 * frame clock. LoadText fills the list, Start builds the sound palette if it is empty and starts
 * item 0, and Update calls Next when the current pause has run out or the track has ended or made
 * its passes. These methods share the current index and the item time; StartItem resets the time
 * and follows jumps until it reaches a track or delay. An index past the last item leaves the
 * player idle. Save and Load carry items and palette, but neither index nor time.
 */
#include "audio/CGMusicListPlayer.h"

#include <cmath>
#include <string>

#include "audio/CGBassSound.h"
#include "audio/CGSndManager.h"
#include "audio/CGSoundCPI.h"
#include "audio/CGSoundPalette.h"
#include "audio/SoundFlags.h"
#include "foundation/CEditParamValue.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/CGDiskFile.h"
#include "foundation/CStrLocTable.h"
#include "foundation/GLog.h"
#include "foundation/RecordIO.h"
#include "foundation/StrFunctions.h"

namespace KV3 {
namespace {

constexpr std::u16string_view kBlockBegin = u"<MUSIC_BLOCK";
constexpr std::u16string_view kBlockEnd = u"</MUSIC_BLOCK>";
constexpr std::u16string_view kItemBegin = u"<ITEM";
constexpr std::u16string_view kItemShortEnd = u"/>";
constexpr std::u16string_view kItemEnd = u"</ITEM>";

// The smallest item in a player record: its present flag.
constexpr uint32_t kMinItemBytes = 4;

bool IsAttributeSpace(char16_t unit) { return unit == u'\t' || unit == u'\n' || unit == u'\r' || unit == u' '; }

// The next occurrence of a pattern at or after a position that only grows.
// A match found once stays valid until the position passes it, so a text is
// searched once however many items it holds.
class CForwardFinder {
public:
    CForwardFinder(const std::u16string& text, std::u16string_view pattern) : m_Text(text), m_Pattern(pattern) {}

    size_t From(size_t from) {
        if (!m_blSearched || (m_nAt != std::u16string::npos && m_nAt < from)) {
            // A failed search is final too: positions only grow, so npos is returned from then on
            // without another scan.
            m_nAt = m_Text.find(m_Pattern, from);
            m_blSearched = true;
        }
        return m_nAt;
    }

private:
    const std::u16string& m_Text;
    std::u16string_view m_Pattern;
    size_t m_nAt = std::u16string::npos;
    bool m_blSearched = false;
};

// A float attribute; values that are not numbers read as the default.
float FloatAttribute(const CStrLocTable& attributes, const char16_t* name, float defaultValue) {
    const float value = attributes.GetFloat(name, defaultValue);
    // NaN has to stop here: Update compares the item time with the pause, and against NaN that
    // test is never true, so the delay would not end.
    return std::isnan(value) ? defaultValue : value;
}

// A text attribute; missing ones read as an empty text.
const char16_t* TextAttribute(const CStrLocTable& attributes, const char16_t* name) {
    const char16_t* value = attributes.GetString(name);
    return value ? value : u"";
}

}  // namespace

// Walks the text one unit at a time through five states and stores a pair when its closing quote
// is met. For the 11 units of  pan="0.5"> with its leading space it stores pan as 0.5 and returns
// 11, the position just after the bracket. A null unit ends the text early.
int32_t MusicBlock_ParseAttributes(const char16_t* text, int32_t length, CStrLocTable& table) {
    enum class State { Between, Name, AfterName, BeforeValue, Value };
    State state = State::Between;
    std::u16string name;
    std::u16string value;
    int32_t i = 0;
    for (; i < length && text[i]; ++i) {
        const char16_t unit = text[i];
        switch (state) {
            case State::Between:
                if (IsAttributeSpace(unit) || unit == u'=') break;
                if (unit == u'>') return i + 1;
                name.assign(1, unit);
                state = State::Name;
                break;
            case State::Name:
                if (IsAttributeSpace(unit)) {
                    state = State::AfterName;
                } else if (unit == u'=') {
                    state = State::BeforeValue;
                } else if (unit == u'>') {
                    return i + 1;
                } else {
                    name.push_back(unit);
                }
                break;
            case State::AfterName:
                if (unit == u'=') state = State::BeforeValue;
                if (unit == u'>') return i + 1;
                break;
            case State::BeforeValue:
                // Units between the equals sign and the opening quote are skipped, so a value
                // without quotes is not stored.
                if (unit == u'"') {
                    value.clear();
                    state = State::Value;
                }
                if (unit == u'>') return i + 1;
                break;
            // A closing bracket or a space is plain text in here; nothing but a quote ends the
            // value, and a quote cannot be escaped. An empty pair of quotes stores an empty text.
            case State::Value:
                if (unit == u'"') {
                    table.SetString(name.c_str(), value.c_str());
                    state = State::Between;
                } else {
                    value.push_back(unit);
                }
                break;
        }
    }
    // Reached when the units run out before a closing bracket, as for items cut at their short
    // end; a name or value still open is dropped.
    return i;
}

CGMusicListPlayer::~CGMusicListPlayer() = default;

CGMusicListPlayer* CGMusicListPlayer::LoadMusicList(const char16_t* name, CGSndManager* manager) {
    if (!name || !manager) return nullptr;
    CGDiskFile file;
    if (!OpenDataFile(file, name)) return nullptr;
    auto* player = new CGMusicListPlayer();
    if (!player->LoadText(&file, manager)) {
        player->Release();
        return nullptr;
    }
    player->m_strFileName.Assign(name);
    return player;
}

const CGMusicItem* CGMusicListPlayer::GetItem(int32_t index) const {
    // Next moves the index past the last item at the end of the list; the null returned here is
    // how StartItem and Update notice it.
    if (index < 0 || index >= GetItemCount()) return nullptr;
    return m_arrItems[static_cast<size_t>(index)].get();
}

CGMusicItem* CGMusicListPlayer::CurrentItem() const { return const_cast<CGMusicItem*>(GetItem(m_nCurrent)); }

bool CGMusicListPlayer::IsSameList(const char16_t* name) const {
    return name && m_strFileName.IsNotEmpty() && Str_ICompare(m_strFileName.GetText(), name) == 0;
}

// Text ------------------------------------------------------------------------------

bool CGMusicListPlayer::LoadText(CGFile* file, CGSndManager* manager) {
    SndPlayer_SetManager(this, manager);
    std::u16string text;
    if (!ReadText(file, text)) return false;
    ParseBlock(text);
    return true;
}

void CGMusicListPlayer::ParseBlock(const std::u16string& text) {
    const size_t blockAt = text.find(kBlockBegin);
    if (blockAt == std::u16string::npos) return;
    const size_t endAt = text.find(kBlockEnd, blockAt);
    if (endAt == std::u16string::npos) return;
    auto* attributes = new CStrLocTable();
    // The block tag's own attributes are read past and not used.
    size_t at = blockAt + kBlockBegin.size();
    at += static_cast<size_t>(
        MusicBlock_ParseAttributes(text.data() + at, static_cast<int32_t>(text.size() - at), *attributes));
    CForwardFinder shortEnd(text, kItemShortEnd);
    CForwardFinder endTag(text, kItemEnd);
    while (at < endAt) {
        const size_t itemAt = text.find(kItemBegin, at);
        if (itemAt == std::u16string::npos) break;
        // The close position is just an upper bound for the attribute reader, which stops earlier
        // at a closing bracket outside a value. The long end tag is looked for when no short end
        // remains in the text. With neither, the item is incomplete and the loop ends.
        size_t closeAt = shortEnd.From(itemAt);
        if (closeAt == std::u16string::npos) closeAt = endTag.From(itemAt);
        if (closeAt == std::u16string::npos) break;
        // Attributes of the previous tag would otherwise fill gaps in this item, such as a missing
        // loop or pan.
        attributes->Clear();
        const size_t start = itemAt + kItemBegin.size();
        at = start + static_cast<size_t>(MusicBlock_ParseAttributes(
                         text.data() + start, static_cast<int32_t>(closeAt - start), *attributes));
        AddItemFromAttributes(*attributes);
    }
    attributes->Release();
}

// Chooses the item kind from cmd, ignoring case. A tag without cmd, or with an unknown one, adds
// nothing and so takes no position in the list or in the palette numbering.
void CGMusicListPlayer::AddItemFromAttributes(const CStrLocTable& attributes) {
    const char16_t* command = attributes.GetString(u"cmd");
    if (!command) return;
    auto item = std::make_unique<CGMusicItem>();
    item->m_strTrackID.Assign(TextAttribute(attributes, u"track_id"));
    if (Str_ICompare(command, u"TRACK") == 0) {
        item->m_nKind = CGMusicItem::nMI_Track;
        item->m_strFile.Assign(TextAttribute(attributes, u"file"));
        item->m_fFade = FloatAttribute(attributes, u"fade", 0.0f);
        item->m_fPan = FloatAttribute(attributes, u"pan", 0.0f);
        item->m_fVolume = FloatAttribute(attributes, u"volume", 0.0f);
        item->m_nLoop = attributes.GetInt(u"loop", 0);
    } else if (Str_ICompare(command, u"DELAY") == 0) {
        item->m_nKind = CGMusicItem::nMI_Delay;
        item->m_fPause = FloatAttribute(attributes, u"pause", 0.0f);
    } else if (Str_ICompare(command, u"LOOP") == 0) {
        item->m_nKind = item->m_strTrackID.IsNotEmpty() ? CGMusicItem::nMI_JumpToTrack : CGMusicItem::nMI_JumpToFirst;
    } else {
        return;
    }
    m_arrItems.push_back(std::move(item));
}

bool CGMusicListPlayer::WriteText(CGFile* file) { return file && file->IsOpen(); }

// Playing ------------------------------------------------------------------------------

void CGMusicListPlayer::BuildPalette() {
    m_pPalette->Clear();
    m_pPalette->SetManager(m_Manager.Peek());
    // Numbers run over all items, not just those with a file, so the id matches the list position.
    // For a track, a delay and a track the entries are 1_id and 3_id; the delay keeps 2_id without
    // an entry.
    int32_t number = 1;
    for (const auto& item : m_arrItems) {
        item->m_strPaletteID.Clear();
        item->m_strPaletteID.AppendInt(number++);
        item->m_strPaletteID.Append(u"_id");
        if (!item->m_strFile.IsNotEmpty()) continue;
        CGSoundCPI* entry = CGSoundCPI::Create(m_Manager.Peek(), item->m_strPaletteID.GetText(),
                                               item->m_strFile.GetText(), nSndGroup_Music, 0);
        if (!entry) continue;
        m_pPalette->Add(entry);
        entry->Release();
    }
}

CGSoundCPI* CGMusicListPlayer::EntryOf(const CGMusicItem& item) const {
    return m_pPalette->FindByName(item.m_strPaletteID.GetText());
}

void CGMusicListPlayer::Start() {
    m_blActive = true;
    // Has to come before StartItem, which looks its sound up in the palette. Entries restored by
    // Load are kept.
    if (m_pPalette->GetCount() == 0) BuildPalette();
    m_nCurrent = 0;
    if (!m_arrItems.empty()) StartItem();
}

void CGMusicListPlayer::Stop() {
    // With the flag off Update returns at once, so the index and item time stay put. Start does
    // not resume from them; it goes back to the first item.
    m_blActive = false;
    m_pPalette->Stop(nullptr);
}

void CGMusicListPlayer::StartItem() {
    // Every jump moves to another item, so more jumps than there are items
    // means the jumps lead only to each other.
    for (int32_t jumps = 0;; ++jumps) {
        CGMusicItem* item = CurrentItem();
        if (!item) return;
        if (item->m_nKind == CGMusicItem::nMI_Delay || item->m_nKind == CGMusicItem::nMI_Track) {
            m_fItemTime = 0.0f;
            if (item->m_nKind == CGMusicItem::nMI_Track) PlayTrack(*item);
            return;
        }
        if (item->m_nKind != CGMusicItem::nMI_JumpToTrack && item->m_nKind != CGMusicItem::nMI_JumpToFirst) return;
        // With three items this lets four jumps through and stops at the fifth; a chain that
        // reaches a track passes each jump at most once and stays below that.
        if (jumps > GetItemCount()) {
            GLog_Write(nullptr, u"CGMusicListPlayer: the jumps of music block %s lead to no track; the block stops",
                       m_strFileName.GetText());
            return;
        }
        int32_t target = 0;
        if (item->m_nKind == CGMusicItem::nMI_JumpToTrack) {
            target = -1;
            // Takes the first match. Jump items carry the id of their target too, so the target
            // has to stand before the jumps that name it.
            for (int32_t i = 0; i < GetItemCount() && target < 0; ++i) {
                const CGString& id = m_arrItems[static_cast<size_t>(i)]->m_strTrackID;
                if (id.IsNotEmpty() && Str_Compare(id.GetText(), item->m_strTrackID.GetText()) == 0) target = i;
            }
            // No item has the id: the index stays on the jump, a kind Update does nothing for, and
            // the list rests there.
            if (target < 0) return;
        }
        m_nCurrent = target;
        m_fItemTime = 0.0f;
    }
}

void CGMusicListPlayer::PlayTrack(const CGMusicItem& item) {
    CGSoundCPI* entry = EntryOf(item);
    if (!entry) return;
    entry->SetOwnVolume(item.m_fVolume);
    entry->SetPan(item.m_fPan);
    if (item.m_fFade > 0.0f) {
        entry->EnableFades();
        entry->SetFadeTimes(item.m_fFade, item.m_fFade);
    }
    CGBassSound* sound = entry->GetSound();
    // Counts 0 and 1 mean one pass, so the track ends by itself. A count of 3 loops until Update
    // has seen three passes; a negative one loops without end, as Update checks passes for
    // positive counts only.
    if (item.m_nLoop != 0 && item.m_nLoop != 1) {
        entry->SetSndFlags(entry->GetSndFlags() | kSndCPI_PlayLooping);
        if (sound) sound->SetLoop(true);
    }
    // Passes from an earlier visit to this track must not count towards the new one.
    if (sound) sound->SetPassCount(0);
    entry->Play();
    entry->Release();
}

bool CGMusicListPlayer::StopItem() {
    const CGMusicItem* item = CurrentItem();
    if (!item) return false;
    CGSoundCPI* entry = EntryOf(*item);
    if (!entry) return false;
    if (item->m_fFade > 0.0f) {
        // The track leaves ten times faster than by its own fade: 2 seconds become 0.2. PlayTrack
        // sets the full times again on the next visit.
        const auto fade = static_cast<float>(item->m_fFade * 0.1);
        entry->EnableFades();
        entry->SetFadeTimes(fade, fade);
    }
    entry->SetSndFlags(entry->GetSndFlags() & ~kSndCPI_PlayLooping);
    if (CGBassSound* sound = entry->GetSound()) {
        sound->SetLoop(false);
        sound->SetPassCount(0);
    }
    entry->FadeOut();
    entry->Release();
    return true;
}

void CGMusicListPlayer::Next() {
    // The old item must be stopped while the index still points at it. Its fade-out is not waited
    // for, so the end of one track can overlap the start of the next.
    StopItem();
    ++m_nCurrent;
    StartItem();
}

void CGMusicListPlayer::Update(float dt) {
    if (!m_blActive) return;
    const CGMusicItem* item = CurrentItem();
    if (!item) return;
    m_fItemTime += dt;
    if (item->m_nKind == CGMusicItem::nMI_Delay) {
        // StartItem set the time to 0, so a pause of 2 seconds at 0.5 per call ends on the fourth
        // call. Any excess is not carried over.
        if (m_fItemTime >= item->m_fPause) Next();
        return;
    }
    if (item->m_nKind != CGMusicItem::nMI_Track) return;
    CGSoundCPI* entry = EntryOf(*item);
    if (!entry) return;
    const CGBassSound* sound = entry->GetSound();
    const bool playing = entry->IsPlaying();
    // The pass count kept by the sound's end sync ends a looping track, which would otherwise go
    // on playing.
    const bool passesDone = item->m_nLoop > 0 && sound && sound->GetPassCount() >= item->m_nLoop;
    // Both results are taken before this Release, because the sound was reached through the entry.
    entry->Release();
    if (!playing || passesDone) Next();
}

// Records ------------------------------------------------------------------------------

bool CGMusicListPlayer::SaveItem(CGFile& file, CGMusicItem& item) {
    // The field order is the record format and LoadItem has to mirror it; the chain stops at the
    // first failed write.
    return Record_WriteInt32(file, kVersion) && Record_WriteString(file, item.m_strTrackID) &&
           Record_WriteString(file, item.m_strPaletteID) && Record_WriteString(file, item.m_strFile) &&
           Record_WriteInt32(file, item.m_nKind) && Record_WriteInt32(file, item.m_nLoop) &&
           Record_WriteFloat(file, item.m_fFade) && Record_WriteFloat(file, item.m_fVolume) &&
           Record_WriteFloat(file, item.m_fPan) && Record_WriteFloat(file, item.m_fPause);
}

bool CGMusicListPlayer::LoadItem(CGFile& file, CGMusicItem& item) {
    int32_t version = 0;
    return Record_ReadInt32(file, version) && Record_ReadString(file, item.m_strTrackID) &&
           Record_ReadString(file, item.m_strPaletteID) && Record_ReadString(file, item.m_strFile) &&
           Record_ReadInt32(file, item.m_nKind) && Record_ReadInt32(file, item.m_nLoop) &&
           Record_ReadFloat(file, item.m_fFade) && Record_ReadFloat(file, item.m_fVolume) &&
           Record_ReadFloat(file, item.m_fPan) && Record_ReadFloat(file, item.m_fPause);
}

bool CGMusicListPlayer::Save(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    if (!Record_WriteInt32(*file, kVersion) || !Record_WriteString(*file, m_strFileName) ||
        !Record_WriteBool(*file, m_blActive) || !Record_WritePresentFlag(*file, true) || !m_pPalette->Save(file) ||
        !Record_WriteInt32(*file, GetItemCount())) {
        return false;
    }
    for (const auto& item : m_arrItems) {
        if (!Record_WritePresentFlag(*file, true) || !SaveItem(*file, *item)) return false;
    }
    return true;
}

bool CGMusicListPlayer::Load(CGFile* file, CGSndManager* manager) {
    if (!file || !file->IsOpen()) return false;
    SndPlayer_SetManager(this, manager);
    int32_t version = 0;
    bool active = true;
    bool hasPalette = false;
    if (!Record_ReadInt32(*file, version) || !Record_ReadString(*file, m_strFileName) ||
        !Record_ReadBool(*file, active) || !Record_ReadPresentFlag(*file, hasPalette)) {
        return false;
    }
    m_blActive = active;
    // A record without a palette leaves the present one as it is, and Start builds the entries if
    // there are none.
    if (hasPalette && !m_pPalette->Load(file, manager)) return false;
    return Record_ReadList(*file, kMinItemBytes, [&](CGFile& in, int32_t) {
        bool present = false;
        if (!Record_ReadPresentFlag(in, present)) return false;
        // An absent item is skipped without an error. Later items move up a place but still find
        // their sounds, because each brings its palette id from the record.
        if (!present) return true;
        auto item = std::make_unique<CGMusicItem>();
        if (!LoadItem(in, *item)) return false;
        m_arrItems.push_back(std::move(item));
        return true;
    });
}

// Properties ----------------------------------------------------------------------------

// The player lists only its group markers.
const CPropertyRowTable& CGMusicListPlayer::GetPropertyRows() {
    using R = TPropertyRows<CGMusicListPlayer>;
    static constexpr SPropertyRow kRows[] = {R::Group(u"CGMusicListPlayer"), R::End(u"__CGMusicListPlayer")};
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
