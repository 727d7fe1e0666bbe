/*
 * Turns ambient text or records into a list of entries and plays each one through a palette item.
 * Text is split into sections and lines by the parser below, and ApplyKey stores each line in the
 * open entry; records pass through one transfer routine that both reads and writes. Start must
 * come before Update has any effect: it fills an empty palette, then sets every entry waiting.
 * Update then moves each entry between waiting and playing, drawing fresh random values at each
 * change. The entry's id ties the two halves together, since the palette item is created under it
 * and looked up by it.
 */
#include "audio/CGAmbientSndPlayer.h"

#include <cmath>
#include <cstring>

#include "audio/CGBassSound.h"
#include "audio/CGSndManager.h"
#include "audio/CGSoundCPI.h"
#include "audio/CGSoundPalette.h"
#include "audio/SoundFlags.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGDiskFile.h"
#include "foundation/MathConvert.h"
#include "foundation/RecordIO.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "platform/os/Random.h"
#include "platform/os/Text.h"

namespace KV3 {
namespace {

// The smallest entry in a player record: its present flag.
constexpr uint32_t kMinEntryBytes = 4;
// A pan this close to "not set" counts as centred.
constexpr float kPanNotSetTolerance = 0.00001f;

// "%f"; an empty or unreadable number reads 0.
float ReadNumber(const std::u16string& text) {
    float value = 0.0f;
    if (plat::ScanFloat(text.c_str(), u"%f", &value) != 1) return 0.0f;
    return value;
}

// Six significant digits at most, so 0.1234567 is written as 0.123457 and a text round trip can
// lose precision that a record keeps.
std::u16string FormatNumber(float value) { return plat::Format(u"%g", static_cast<double>(value)); }

bool IsLineSpace(char16_t unit) { return unit == u'\r' || unit == u'\n' || unit == u' ' || unit == u'\t'; }

// The end is cut first, so a text of nothing but blanks shrinks to length 0 and the second loop
// does not run.
std::u16string Trimmed(const std::u16string& text) {
    size_t first = 0;
    size_t last = text.size();
    while (last > first && IsLineSpace(text[last - 1])) --last;
    while (first < last && IsLineSpace(text[first])) ++first;
    return text.substr(first, last - first);
}

// The current value, then the counted values; a reader clears the reserved
// words of what it read.
bool TransferList(CRecordTransfer& t, CGAmbientValueList& list) {
    // The order of the two transfers is the record layout. A failure in the first skips the
    // second.
    if (!(t.Float(list.m_fCurrent) && t.ValueList(list.m_arrValues))) return false;
    if (t.IsReading()) {
        // Whatever the record held in these bytes, a later save of the list writes zeros.
        for (SAmbientValue& value : list.m_arrValues) std::memset(value.m_arrReserved, 0, sizeof value.m_arrReserved);
    }
    return true;
}

// Builds the entries of an ambient text, one unit at a time.
class CAmbientTextParser {
public:
    // The parser keeps a reference to the caller's vector, so the vector must outlive it.
    explicit CAmbientTextParser(std::vector<std::unique_ptr<CGAmbientSndEntry>>& entries) : m_Entries(entries) {}

    // Feeds the state machine, then finishes what the end of the text left open.
    void Parse(const std::u16string& text) {
        for (const char16_t unit : text) Step(unit);
        // A last line without a line break still counts, but only with both a name and a value.
        // Within the text, a line break applies even an empty value.
        if (m_State == State::Value && !m_strName.empty() && !m_strValue.empty()) ApplyLine();
        CloseEntry();
    }

private:
    // Outside lasts until the first bracket and is never entered again. After it the parser cycles
    // through FileName, LineName and Value, with '[' leading back to FileName from either of the
    // last two.
    enum class State { Outside, FileName, LineName, Value };

    void Step(char16_t unit) {
        switch (m_State) {
            case State::Outside:
                // Text before the first section is skipped.
                if (unit != u'[') return;
                BeginEntry();
                m_State = State::FileName;
                return;
            case State::FileName:
                if (unit == u']') {
                    m_strName.clear();
                    m_State = State::LineName;
                    return;
                }
                // Later sections reach this state with no entry open, because CloseEntry has moved
                // the previous one away. The first unit of the file name opens the new one; for
                // the units after it the call does nothing.
                BeginEntry();
                m_pEntry->m_strFile.AppendChar(unit);
                return;
            case State::LineName:
                if (unit == u'[') {
                    // A name still without '=' when a section opens is dropped.
                    m_strName.clear();
                    CloseEntry();
                    m_State = State::FileName;
                } else if (unit == u'=') {
                    m_strValue.clear();
                    m_State = State::Value;
                } else {
                    // Line breaks and blanks are collected too. After "volume=2\n\r" the '\n' ends
                    // the value and the '\r' becomes the start of the next name, which is why
                    // ApplyKey trims.
                    m_strName.push_back(unit);
                }
                return;
            case State::Value:
                // Either unit ends the value, so "\r\n", "\n\r" and a single break all work.
                if (unit == u'\n' || unit == u'\r') {
                    ApplyLine();
                    m_State = State::LineName;
                } else if (unit == u'[') {
                    // A bracket ends the value even in the middle of a line, so no value can
                    // contain '['.
                    ApplyLine();
                    CloseEntry();
                    m_State = State::FileName;
                } else {
                    m_strValue.push_back(unit);
                }
                return;
        }
    }

    // A new entry, named by the count of entries begun, unless one is open.
    void BeginEntry() {
        if (m_pEntry) return;
        m_pEntry = std::make_unique<CGAmbientSndEntry>();
        // Ids run "0", "1", "2" in the order entries are begun. BuildPalette names the palette
        // items by them, which lets two sections use the same sound file and still be told apart.
        m_pEntry->m_strID.AppendInt(m_nBegun++);
    }

    // The open entry joins the player when it names a file; without a file
    // it stays open for the next section.
    void CloseEntry() {
        if (!m_pEntry || !m_pEntry->m_strFile.IsNotEmpty()) return;
        // The move leaves the pointer null, and that is what makes the next BeginEntry create a
        // new entry.
        m_Entries.push_back(std::move(m_pEntry));
    }

    void ApplyLine() {
        // With no entry open the line is dropped. This happens after a closed entry is followed by
        // "[]", since an empty file name opens nothing.
        if (m_pEntry) CGAmbientSndPlayer::ApplyKey(*m_pEntry, m_strName.c_str(), m_strValue.c_str());
        m_strName.clear();
        m_strValue.clear();
    }

    std::vector<std::unique_ptr<CGAmbientSndEntry>>& m_Entries;
    // Owned here until CloseEntry hands it over. An entry that never gets a file name is freed
    // with the parser.
    std::unique_ptr<CGAmbientSndEntry> m_pEntry;
    State m_State = State::Outside;
    std::u16string m_strName;
    std::u16string m_strValue;
    int32_t m_nBegun = 0;
};

}  // namespace

CGAmbientSndPlayer::~CGAmbientSndPlayer() = default;

CGAmbientSndPlayer* CGAmbientSndPlayer::LoadFromFile(const char16_t* name, CGSndManager* manager) {
    if (!name || !manager) return nullptr;
    CGDiskFile file;
    if (!OpenDataFile(file, name)) return nullptr;
    auto* player = new CGAmbientSndPlayer();
    // On failure the new player's single reference is released here, so the caller gets null and
    // owns nothing.
    if (!player->LoadText(&file, manager)) {
        player->Release();
        return nullptr;
    }
    return player;
}

// The pointer is borrowed: the player keeps ownership of the entry.
const CGAmbientSndEntry* CGAmbientSndPlayer::GetEntry(int32_t index) const {
    if (index < 0 || index >= GetEntryCount()) return nullptr;
    return m_arrEntries[static_cast<size_t>(index)].get();
}

// Value lists ---------------------------------------------------------------------

float CGAmbientSndPlayer::DrawValue(const CGArray<SAmbientValue>& list) {
    const int32_t count = list.GetCount();
    // Callers give the not-set value their own meaning: a start without delay, a centred pan, no
    // repeat or no time limit.
    if (count <= 0) return kAmbientNotSet;
    const float unit = static_cast<float>(plat::Random::Next()) * (1.0f / 32768.0f);
    // Each value has the same chance. With three values and a random number of 20000, unit is
    // about 0.61, the product about 1.83 and the index 1.
    int32_t index = Math_TruncToInt(unit * static_cast<float>(count));
    // Keeps the index inside the list should the product reach the count.
    if (index >= count) index = count - 1;
    const SAmbientValue& value = list.GetItems()[index];
    // A fixed value uses one random number and a range uses two, so changing a list also shifts
    // the sequence later draws see.
    if (!value.m_btRange) return value.m_fA;
    const float x = static_cast<float>(plat::Random::Next()) * (1.0f / 32768.0f);
    // Blends linearly between the ends: for 4/6 and x = 0.25 the result is 4.5. The ends may stand
    // in either order.
    return (1.0f - x) * value.m_fA + x * value.m_fB;
}

// Values are added to what the list already holds. An empty text still adds one fixed value of 0,
// because the loop handles an item before it looks for the end.
void CGAmbientSndPlayer::ParseValueList(const char16_t* text, CGArray<SAmbientValue>& list) {
    if (!text) return;
    const std::u16string all(text);
    size_t start = 0;
    for (;;) {
        const size_t comma = all.find(u',', start);
        // For "2, 4/6" the first item is "2" and the second " 4/6". The blank needs no trimming,
        // since "%f" skips leading white space.
        const std::u16string item =
            all.substr(start, comma == std::u16string::npos ? std::u16string::npos : comma - start);
        SAmbientValue value;
        const size_t slash = item.find(u'/');
        if (slash == std::u16string::npos) {
            value.m_fA = ReadNumber(item);
        } else {
            value.m_btRange = 1;
            // The text before the slash is the range's first end and the text after it the second,
            // so " 4/6" gives 4 and 6.
            value.m_fA = ReadNumber(item.substr(0, slash));
            value.m_fB = ReadNumber(item.substr(slash + 1));
        }
        list.AppendValue(value);
        if (comma == std::u16string::npos) return;
        start = comma + 1;
    }
}

// Writes the form that ParseValueList reads back.
std::u16string CGAmbientSndPlayer::FormatValueList(const CGArray<SAmbientValue>& list) {
    std::u16string text;
    for (const SAmbientValue& value : list) {
        if (!text.empty()) text += u", ";
        text += FormatNumber(value.m_fA);
        if (!value.m_btRange) continue;
        text += u'/';
        text += FormatNumber(value.m_fB);
    }
    return text;
}

// Names that match none of the keys are ignored without an error. A null name or value leaves the
// entry unchanged.
void CGAmbientSndPlayer::ApplyKey(CGAmbientSndEntry& entry, const char16_t* name, const char16_t* value) {
    if (!name || !value) return;
    // The parser leaves line breaks and blanks around both parts; without trimming, "\rvolume"
    // would match no key.
    const std::u16string key = Trimmed(name);
    const std::u16string text = Trimmed(value);
    const char16_t* k = key.c_str();
    if (Str_ICompare(k, u"volume") == 0) {
        // List keys add up: two "volume" lines in one section give one list with the values of
        // both. The loop and fade keys replace the earlier value instead.
        ParseValueList(text.c_str(), entry.m_Volume.m_arrValues);
    } else if (Str_ICompare(k, u"delay") == 0) {
        ParseValueList(text.c_str(), entry.m_InitialDelay.m_arrValues);
    } else if (Str_ICompare(k, u"pause") == 0) {
        ParseValueList(text.c_str(), entry.m_RepeatDelay.m_arrValues);
    } else if (Str_ICompare(k, u"playtime") == 0) {
        ParseValueList(text.c_str(), entry.m_StopTime.m_arrValues);
    } else if (Str_ICompare(k, u"pan") == 0) {
        ParseValueList(text.c_str(), entry.m_Pan.m_arrValues);
    } else if (Str_ICompare(k, u"loop") == 0) {
        int32_t loop = 0;
        // A value that is not a number turns looping off.
        if (plat::ScanInt(text.c_str(), u"%d", &loop) != 1) loop = 0;
        entry.m_blLoop = loop != 0;
    } else if (Str_ICompare(k, u"fade") == 0) {
        entry.m_fFade = ReadNumber(text);
    }
}

// Text -------------------------------------------------------------------------------

bool CGAmbientSndPlayer::LoadText(CGFile* file, CGSndManager* manager) {
    // The manager is set before reading, so it stays set even when the text cannot be read.
    SndPlayer_SetManager(this, manager);
    std::u16string text;
    if (!ReadText(file, text)) return false;
    // Parsed entries are added after those the player already has.
    ParseText(text);
    return true;
}

void CGAmbientSndPlayer::ParseText(const std::u16string& text) { CAmbientTextParser(m_arrEntries).Parse(text); }

bool CGAmbientSndPlayer::WriteText(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    std::u16string text;
    // The break is written as '\n' then '\r'. The parser ends the value at the first and trims the
    // second from the next name.
    const auto line = [&text](const char16_t* name, const std::u16string& value) {
        text += name;
        text += u"=";
        text += value;
        text += u"\n\r";
    };
    for (const auto& entry : m_arrEntries) {
        text += u"\n\r[";
        text += entry->m_strFile.GetText();
        text += u"]\n\r";
        // An empty list gets no line at all. Written as "volume=" it would read back as a list
        // holding 0, where an empty list draws the not-set value. The same holds for the other
        // lists below.
        if (entry->m_Volume.m_arrValues.GetCount()) line(u"volume", FormatValueList(entry->m_Volume.m_arrValues));
        if (entry->m_InitialDelay.m_arrValues.GetCount()) {
            line(u"delay", FormatValueList(entry->m_InitialDelay.m_arrValues));
        }
        if (entry->m_RepeatDelay.m_arrValues.GetCount()) {
            line(u"pause", FormatValueList(entry->m_RepeatDelay.m_arrValues));
        }
        line(u"loop", entry->m_blLoop ? u"1" : u"0");
        line(u"fade", FormatNumber(entry->m_fFade));
        if (entry->m_StopTime.m_arrValues.GetCount()) {
            line(u"playtime", FormatValueList(entry->m_StopTime.m_arrValues));
        }
        if (entry->m_Pan.m_arrValues.GetCount()) line(u"pan", FormatValueList(entry->m_Pan.m_arrValues));
    }
    // One write, so a scrambled file reads back whole.
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() * 2);
    for (const char16_t unit : text) {
        // Low byte first whatever the machine's own order, so the unit 0x0416 becomes the bytes 16
        // 04.
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    // A player without entries has nothing to write, which counts as success.
    if (bytes.empty()) return true;
    // A short write is reported as failure.
    return file->Write(bytes.data(), static_cast<uint32_t>(bytes.size())) == bytes.size();
}

// Playing ------------------------------------------------------------------------------

void CGAmbientSndPlayer::BuildPalette() {
    // Old items go first, so no two items end up under one id.
    m_pPalette->Clear();
    m_pPalette->SetManager(m_Manager.Peek());
    for (const auto& entry : m_arrEntries) {
        // The entry's id becomes the item's name, the key StartEntry and UpdateEntry search by.
        CGSoundCPI* sound = CGSoundCPI::Create(m_Manager.Peek(), entry->m_strID.GetText(), entry->m_strFile.GetText(),
                                               nSndGroup_FX, kSndCPI_Static);
        // An entry whose sound cannot be created gets no item, but the others are still added.
        if (!sound) continue;
        m_pPalette->Add(sound);
        // Gives back the reference held here once the palette has been handed the sound.
        sound->Release();
    }
}

void CGAmbientSndPlayer::Start() {
    m_blActive = true;
    // The palette is kept between starts, and one loaded from a record is used as it is.
    if (m_pPalette->GetCount() == 0) BuildPalette();
    for (const auto& entry : m_arrEntries) {
        entry->m_fSeconds = 0.0f;
        entry->m_nState = CGAmbientSndEntry::nAS_InitialWait;
        // An empty list draws -1000, which is below any elapsed time, so the entry starts at the
        // first Update.
        entry->m_InitialDelay.m_fCurrent = DrawValue(entry->m_InitialDelay.m_arrValues);
    }
}

void CGAmbientSndPlayer::Stop() {
    // Update returns at once from now on, which freezes the entries' clocks.
    m_blActive = false;
    m_pPalette->Stop(nullptr);
}

void CGAmbientSndPlayer::StartEntry(CGAmbientSndEntry& entry) {
    entry.m_Volume.m_fCurrent = DrawValue(entry.m_Volume.m_arrValues);
    entry.m_Pan.m_fCurrent = DrawValue(entry.m_Pan.m_arrValues);
    // Without this an entry with no pan values would pass -1000 on, and SetPan would clamp it to
    // the far end, -1.
    if (std::fabs(entry.m_Pan.m_fCurrent - kAmbientNotSet) <= kPanNotSetTolerance) entry.m_Pan.m_fCurrent = 0.0f;
    CGSoundCPI* item = m_pPalette->FindByName(entry.m_strID.GetText());
    // The state has not changed yet, so the next update comes here again and draws again.
    if (!item) return;
    CGBassSound* sound = item->GetSound();
    // Set before the item plays, because SetOwnVolume only stores the volume and CGBassSound::Play
    // is what puts it on the channel.
    if (sound) {
        // An unset volume (-1000) clamps to silence.
        sound->SetOwnVolume(entry.m_Volume.m_fCurrent);
        sound->SetPan(entry.m_Pan.m_fCurrent);
    }
    if (entry.m_fFade > 0.0f) {
        item->EnableFades();
        // One time serves for fading in and fading out.
        item->SetFadeTimes(entry.m_fFade, entry.m_fFade);
    }
    if (entry.m_blLoop) {
        // Drawn only for looping entries; a sound that plays once ends by itself.
        entry.m_StopTime.m_fCurrent = DrawValue(entry.m_StopTime.m_arrValues);
        item->SetSndFlags(item->GetSndFlags() | kSndCPI_PlayLooping);
        // UpdateEntry asks the sound, not the entry, whether it loops, so the sound must be told
        // as well as the item.
        if (sound) sound->SetLoop(true);
    }
    // Play time is counted from here, which the stop time is compared with.
    entry.m_fSeconds = 0.0f;
    entry.m_nState = CGAmbientSndEntry::nAS_Playing;
    item->Play();
    // Balances the reference from FindByName, as at the end of the playing case in UpdateEntry.
    item->Release();
}

void CGAmbientSndPlayer::WaitToRepeat(CGAmbientSndEntry& entry) {
    // An empty list draws -1000, and the negative delay ends the entry at the next update.
    entry.m_RepeatDelay.m_fCurrent = DrawValue(entry.m_RepeatDelay.m_arrValues);
    entry.m_nState = CGAmbientSndEntry::nAS_WaitRepeat;
    entry.m_fSeconds = 0.0f;
}

void CGAmbientSndPlayer::UpdateEntry(CGAmbientSndEntry& entry, float dt) {
    // The clock advances before the tests, and a call makes at most one change of state. Time
    // beyond the limit is not carried over, because each new state starts again from 0.
    entry.m_fSeconds += dt;
    switch (entry.m_nState) {
        case CGAmbientSndEntry::nAS_InitialWait:
            // With a delay of 2 and updates of 0.5 seconds the sound starts at the fourth update.
            if (entry.m_InitialDelay.m_fCurrent <= entry.m_fSeconds) StartEntry(entry);
            return;
        case CGAmbientSndEntry::nAS_Playing: {
            CGSoundCPI* item = m_pPalette->FindByName(entry.m_strID.GetText());
            if (!item) return;
            const CGBassSound* sound = item->GetSound();
            const float stopTime = entry.m_StopTime.m_fCurrent;
            // Reached when a sound that plays once has ended, or when something else stopped it.
            if (!item->IsPlaying()) {
                WaitToRepeat(entry);
            } else if (sound && sound->IsLooped() && stopTime > 0.0f && stopTime <= entry.m_fSeconds) {
                // The repeat delay starts together with the fade-out, not after it. A delay
                // shorter than the fade lets StartEntry run while the old playback is still
                // fading.
                item->FadeOut();
                WaitToRepeat(entry);
            }
            item->Release();
            return;
        }
        case CGAmbientSndEntry::nAS_WaitRepeat:
            // A negative delay means no repeat, so an entry without "pause" values plays once and
            // rests until the next Start.
            if (entry.m_RepeatDelay.m_fCurrent < 0.0f) {
                entry.m_nState = CGAmbientSndEntry::nAS_Stopped;
                entry.m_fSeconds = 0.0f;
            } else if (entry.m_RepeatDelay.m_fCurrent <= entry.m_fSeconds) {
                StartEntry(entry);
            }
            return;
        // Stopped entries stay as they are; only their clock keeps counting.
        default:
            return;
    }
}

void CGAmbientSndPlayer::Update(float dt) {
    // While inactive no time is added, so entries resume nothing by themselves.
    if (!m_blActive) return;
    for (const auto& entry : m_arrEntries) UpdateEntry(*entry, dt);
}

// Records ------------------------------------------------------------------------------

bool CGAmbientSndPlayer::TransferEntry(CRecordTransfer& t, CGAmbientSndEntry& entry) {
    // The entry has a version word of its own, so its layout can change apart from the player's.
    CRecordTransfer own = t.Sub(kEntryVersion);
    // The sequence of calls is the record layout, shared by reading and writing; reordering it
    // would make existing records unreadable. The chain stops at the first failure, and a reader
    // keeps the fields it had filled by then.
    return t.Check(own.Version() && own.String(entry.m_strID) && own.String(entry.m_strFile) &&
                   own.Int32(entry.m_nState) && own.Float(entry.m_fSeconds) && own.Bool(entry.m_blLoop) &&
                   own.Float(entry.m_fFade) && TransferList(own, entry.m_Volume) && TransferList(own, entry.m_Pan) &&
                   TransferList(own, entry.m_InitialDelay) && TransferList(own, entry.m_RepeatDelay) &&
                   TransferList(own, entry.m_StopTime));
}

bool CGAmbientSndPlayer::SaveEntry(CGFile& file, CGAmbientSndEntry& entry) {
    // Writes the bare entry record, without the present flag that Transfer puts before each entry.
    CRecordTransfer t = CRecordTransfer::Writer(file);
    return TransferEntry(t, entry);
}

bool CGAmbientSndPlayer::LoadEntry(CGFile& file, CGAmbientSndEntry& entry) {
    CRecordTransfer t = CRecordTransfer::Reader(file);
    return TransferEntry(t, entry);
}

// Version 1 holds nothing after its version word. The writer always stores
// the palette and every entry; a reader appends the entries present.
bool CGAmbientSndPlayer::Transfer(CRecordTransfer& t, CGSndManager* manager) {
    if (!t.Version()) return false;
    if (!t.From(2)) return true;
    // Read into a copy, so a record that ends within these two flags leaves the player's state
    // alone.
    bool active = m_blActive;
    bool hasPalette = true;
    if (!(t.Bool(active) && t.Bool32(hasPalette))) return false;
    m_blActive = active;
    if (hasPalette && !t.Check(t.IsWriting() ? m_pPalette->Save(&t.File()) : m_pPalette->Load(&t.File(), manager))) {
        return false;
    }
    // A writer supplies its own count here; a reader gets the stored one through the same
    // variable.
    int32_t count = GetEntryCount();
    return t.List(count, kMinEntryBytes, [&](int32_t i) {
        bool present = true;
        return t.Optional(present, [&] {
            if (t.IsWriting()) return TransferEntry(t, *m_arrEntries[i]);
            // The entry is filled aside and joins the list only when it was read whole. Entries
            // read before a failure stay in the player.
            auto entry = std::make_unique<CGAmbientSndEntry>();
            if (!TransferEntry(t, *entry)) return false;
            m_arrEntries.push_back(std::move(entry));
            return true;
        });
    });
}

bool CGAmbientSndPlayer::Save(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kVersion);
    // No manager is needed, because only the reading branch passes it on.
    return Transfer(t, nullptr);
}

bool CGAmbientSndPlayer::Load(CGFile* file, CGSndManager* manager) {
    if (!file || !file->IsOpen()) return false;
    // Set before the transfer, so it is in place even if the record fails to read.
    SndPlayer_SetManager(this, manager);
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return Transfer(t, manager);
}

// Properties ----------------------------------------------------------------------------

// The player lists only its group markers.
const CPropertyRowTable& CGAmbientSndPlayer::GetPropertyRows() {
    using R = TPropertyRows<CGAmbientSndPlayer>;
    // Both objects are static because the function returns a reference to the table, which is
    // built over the rows.
    static constexpr SPropertyRow kRows[] = {R::Group(u"CGAmbientSndPlayer"), R::End(u"__CGAmbientSndPlayer")};
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
