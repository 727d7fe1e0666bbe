/*
 * Turns a player's profile into a flat run of fields and back, and keeps the marks of searches and
 * mini-games left unfinished. Writers and readers come in pairs that must name the same fields in
 * the same order, since the payload has no tags. The marks of the search under way live in plain
 * fields and move to a list when another scene is entered. While m_pHeldLevelProgress is set,
 * writing takes the level's progress from that copy instead of the live fields. The resets clear a
 * chapter's fields and delete its saved files.
 */
#include "game/profiles/CUserProfile.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>

#include "foundation/RecordIO.h"
#include "foundation/WaitBounds.h"
#include "game/profiles/SavedGameFiles.h"

using namespace KV3;

namespace {

// The smallest entry: four empty strings.
constexpr uint32_t kMinEntryBytes = 16;
// Fixed size: an int32 of bits and a float of delay, 4 + 4.
constexpr uint32_t kQueueEntryBytes = 8;
// A block opens only on an exact match of its version word, so a new number here makes payloads
// with the old one lose this block and those behind it.
constexpr int32_t kSearchesVersion = 1;
// The smallest search left: an empty scene, the hint byte, misses, seconds.
constexpr uint32_t kMinSearchBytes = 13;
constexpr int32_t kSolvedSearchesVersion = 1;
// The smallest search solved: an empty scene.
constexpr uint32_t kMinSolvedSearchBytes = 4;
constexpr int32_t kGamesVersion = 1;
// The smallest mini-game left: an empty scene, the skipped byte, seconds.
constexpr uint32_t kMinGameBytes = 9;

// Opens a block that a later writer added at the payload's end: true with
// `open` set when its version word reads `version`; true with `open` clear
// when the payload ends before it or its version is another (skipped); false
// when the word is cut.
bool OpenTrailingBlock(CGFile& file, int32_t version, bool& open) {
    open = false;
    int32_t read = 0;
    // A payload that ends here is whole, only shorter: the caller keeps its emptied lists and
    // still reports success.
    if (Record_BytesLeft(file) == 0) return true;
    if (!Record_ReadInt32(file, read)) return false;
    // A block carries no length, so one of another version cannot be stepped over; the readers
    // stop there and leave the blocks behind it unread.
    open = read == version;
    return true;
}

// The order inside the braces is the order in the payload, so the matching read call must list the
// same fields in the same sequence.
bool WriteBytes(CGFile& file, std::initializer_list<bool> values) {
    for (const bool value : values) {
        if (!Record_WriteBool(file, value)) return false;
    }
    return true;
}

// The braces refuse narrowing, so a field widened past int32 stops the build instead of being cut
// in the payload.
bool WriteInts(CGFile& file, std::initializer_list<int32_t> values) {
    for (const int32_t value : values) {
        if (!Record_WriteInt32(file, value)) return false;
    }
    return true;
}

bool WriteFloats(CGFile& file, std::initializer_list<float> values) {
    for (const float value : values) {
        if (!Record_WriteFloat(file, value)) return false;
    }
    return true;
}

// Takes addresses because the elements of an initializer list are const copies. Values read before
// a failure stay overwritten.
bool ReadBytes(CGFile& file, std::initializer_list<bool*> values) {
    for (bool* value : values) {
        if (!Record_ReadBool(file, *value)) return false;
    }
    return true;
}

bool ReadInts(CGFile& file, std::initializer_list<int32_t*> values) {
    for (int32_t* value : values) {
        if (!Record_ReadInt32(file, *value)) return false;
    }
    return true;
}

bool ReadFloats(CGFile& file, std::initializer_list<float*> values) {
    for (float* value : values) {
        if (!Record_ReadFloat(file, *value)) return false;
    }
    return true;
}

// The count goes in front of the entries, the form ReadEntries takes back through Record_ReadList.
bool WriteEntries(CGFile& file, std::vector<CSavedLevelEntry>& entries) {
    if (!Record_WriteInt32(file, static_cast<int32_t>(entries.size()))) return false;
    for (CSavedLevelEntry& entry : entries) {
        if (!entry.Write(file)) return false;
    }
    return true;
}

bool ReadEntries(CGFile& file, std::vector<CSavedLevelEntry>& entries) {
    return Record_ReadList(file, kMinEntryBytes, [&entries](CGFile& in, int32_t) {
        // The entry is added first and read in place, so a failed read leaves a partly filled one
        // at the end of the list.
        entries.emplace_back();
        return entries.back().Read(in);
    });
}

}  // namespace

CUserProfile::CUserProfile() { m_bookProgress.ResetUnlocked(kNewProfileChapters); }

// Without a held copy the live fields are written directly. With one, a temporary profile takes
// the held progress over, so the live fields stay as they are: with 2 misses held and 5 live, the
// payload gets 2 and play goes on with 5.
bool CUserProfile::WriteFields(CGFile& file) {
    if (!m_pHeldLevelProgress) return WriteStoredFields(file);
    CUserProfile recorded = *this;
    TakeLevelProgress(*m_pHeldLevelProgress, recorded);
    // Not WriteFields: the temporary profile carries the held pointer too, and the call would
    // repeat itself without end.
    return recorded.WriteStoredFields(file);
}

// Fixes the order of the payload. A new field belongs in a versioned block of its own behind
// WriteGames; put anywhere earlier, it would shift all the fields after it for profiles already
// stored.
bool CUserProfile::WriteStoredFields(CGFile& file) {
    if (!Record_WriteInt32(file, kVersion) || !Record_WriteString(file, m_strName) ||
        !WriteInts(file, {m_nMainStep, m_nBonusStep}) || !WriteBytes(file, {m_bGameSkipped, m_bSearchHintUsed}) ||
        !WriteInts(file, {m_nMisses, m_nSearchesNoHintMain, m_nGamesNoSkipMain, m_nChapterValue, m_nProfileValue,
                          m_nNotes}) ||
        !WriteBytes(file, {m_bSkipDialogMain, m_bChapterMark, m_bScannerHinted}) ||
        !Record_WriteUInt32(file, m_nAchievements) || !Record_WriteFloat(file, m_fTaskTime)) {
        return false;
    }
    // The three versioned blocks come last, in the order their readers call one another: searches
    // left, searches solved, mini-games.
    return WriteProgress(file) && WriteSavesAndBonus(file) && WriteHouse(file) && WriteSearches(file) &&
           WriteSolvedSearches(file) && WriteGames(file);
}

// Items 11-17: the achievement queue, the clocks, the main story's end,
// the difficulty, the story book and the guide.
bool CUserProfile::WriteProgress(CGFile& file) {
    if (!Record_WriteInt32(file, static_cast<int32_t>(m_arrAchievementQueue.size()))) return false;
    for (const CAchievementQueueEntry& entry : m_arrAchievementQueue) {
        if (!Record_WriteInt32(file, entry.m_nBits) || !Record_WriteFloat(file, entry.m_fDelay)) return false;
    }
    return WriteFloats(file, {m_fPlayTime, m_fMovieTime, m_fLevelTime}) && Record_WriteBool(file, m_bMainFinished) &&
           Record_WriteInt32(file, m_nMode) && WriteBytes(file, {m_bAskMode, m_bSearchRunning}) &&
           m_bookProgress.Write(file) && m_guidePos.WriteToSaveBuffer(file);
}

// Items 18-24: the bonus chapter's flags, both entry lists, the pending
// names, the bonus statistics, the marks and the pet's name.
bool CUserProfile::WriteSavesAndBonus(CGFile& file) {
    // The bonus list goes before the main one. Both have the same form, so swapping them on one
    // side only would still read without an error but exchange the chapters' saved games.
    return WriteBytes(file, {m_bBonusChapter, m_bBonusFinished, m_bBonusUnlocked}) &&
           WriteEntries(file, m_arrSavesBonus) && WriteEntries(file, m_arrSavesMain) &&
           Record_WriteString(file, m_strPendingState) && Record_WriteString(file, m_strPendingBorder) &&
           Record_WriteString(file, m_strPendingEvidence) &&
           WriteInts(file, {m_nSearchesNoHintBonus, m_nGamesNoSkipBonus, m_nGamesMain, m_nGamesBonus,
                            m_nSearchesMain, m_nSearchesBonus}) &&
           WriteBytes(file, {m_bSkipDialogBonus, m_bMainFlag, m_bBonusFlag, m_bReservedMark, m_bMapAvailable,
                             m_bMenuFlag, m_bPetNamed}) &&
           Record_WriteString(file, m_strPetName);
}

// Items 25-29: the pet house and the last evidence flags.
bool CUserProfile::WriteHouse(CGFile& file) {
    return WriteInts(file, {m_nHouseAction, m_nHouseValue1, m_nHouseValue2}) &&
           WriteFloats(file, {m_fHappiness, m_fHouseClock}) &&
           WriteBytes(file, {m_bEvidenceFlag1, m_bEvidenceFlag2}) && Record_WriteFloat(file, m_fActionTime) &&
           WriteBytes(file, {m_bActionRunning, m_bEvidenceFlag3}) && Record_WriteString(file, m_strHouseFile);
}

// The search under way gives only its scene here; its hint, misses and time are among the first
// fields of the payload, and its running flag is written by WriteProgress. A search left carries
// its own marks, 4 + 1 + 4 + 4 = 13 bytes when its scene is empty.
bool CUserProfile::WriteSearches(CGFile& file) {
    if (!Record_WriteInt32(file, kSearchesVersion) || !Record_WriteString(file, m_strSearchScene) ||
        !Record_WriteInt32(file, static_cast<int32_t>(m_arrSearchesLeft.size()))) {
        return false;
    }
    for (CSearchMarks& search : m_arrSearchesLeft) {
        if (!Record_WriteString(file, search.m_strScene) || !Record_WriteBool(file, search.m_bHintUsed) ||
            !Record_WriteInt32(file, search.m_nMisses) || !Record_WriteFloat(file, search.m_fTaskTime)) {
            return false;
        }
    }
    return true;
}

bool CUserProfile::WriteSolvedSearches(CGFile& file) {
    if (!Record_WriteInt32(file, kSolvedSearchesVersion) ||
        !Record_WriteInt32(file, static_cast<int32_t>(m_arrSearchesSolved.size()))) {
        return false;
    }
    for (CGString& scene : m_arrSearchesSolved) {
        if (!Record_WriteString(file, scene)) return false;
    }
    return true;
}

// The mini-game under way gives its scene and clock here, while its skipped mark travels as
// m_bGameSkipped among the first fields.
bool CUserProfile::WriteGames(CGFile& file) {
    if (!Record_WriteInt32(file, kGamesVersion) || !Record_WriteString(file, m_strGameScene) ||
        !Record_WriteFloat(file, m_fGameTime) ||
        !Record_WriteInt32(file, static_cast<int32_t>(m_arrGamesLeft.size()))) {
        return false;
    }
    for (CGameMarks& game : m_arrGamesLeft) {
        if (!Record_WriteString(file, game.m_strScene) || !Record_WriteBool(file, game.m_bSkipped) ||
            !Record_WriteFloat(file, game.m_fTaskTime)) {
            return false;
        }
    }
    return true;
}

// A failure part-way leaves the fields read so far in place beside older values, so the profile
// then matches no payload.
bool CUserProfile::ReadFields(CGFile& file) {
    // The list readers append, so without this a second read would add the stored saves and awards
    // to those already held.
    ReleaseContents();
    int32_t version = 0;
    if (!Record_ReadInt32(file, version) || !Record_ReadString(file, m_strName) ||
        !ReadInts(file, {&m_nMainStep, &m_nBonusStep}) || !ReadBytes(file, {&m_bGameSkipped, &m_bSearchHintUsed}) ||
        !ReadInts(file, {&m_nMisses, &m_nSearchesNoHintMain, &m_nGamesNoSkipMain, &m_nChapterValue,
                         &m_nProfileValue, &m_nNotes}) ||
        !ReadBytes(file, {&m_bSkipDialogMain, &m_bChapterMark, &m_bScannerHinted}) ||
        !Record_ReadUInt32(file, m_nAchievements) || !Record_ReadFloat(file, m_fTaskTime)) {
        return false;
    }
    return ReadProgress(file) && ReadSavesAndBonus(file) && ReadHouse(file) && ReadSearches(file);
}

bool CUserProfile::ReadProgress(CGFile& file) {
    const bool queue = Record_ReadList(file, kQueueEntryBytes, [this](CGFile& in, int32_t) {
        CAchievementQueueEntry entry;
        if (!Record_ReadInt32(in, entry.m_nBits) || !Record_ReadFloat(in, entry.m_fDelay)) return false;
        // The queue shows its awards one after another, each after its
        // delay: a stored delay beyond the longest would hold back every
        // award behind it for good.
        entry.m_fDelay = Wait_Delay(entry.m_fDelay);
        // Reached only when both values were read, so a cut entry never enters the queue.
        m_arrAchievementQueue.push_back(entry);
        return true;
    });
    return queue && ReadFloats(file, {&m_fPlayTime, &m_fMovieTime, &m_fLevelTime}) &&
           Record_ReadBool(file, m_bMainFinished) && Record_ReadInt32(file, m_nMode) &&
           ReadBytes(file, {&m_bAskMode, &m_bSearchRunning}) && m_bookProgress.Read(file) &&
           m_guidePos.ReadFromSaveBuffer(file);
}

bool CUserProfile::ReadSavesAndBonus(CGFile& file) {
    return ReadBytes(file, {&m_bBonusChapter, &m_bBonusFinished, &m_bBonusUnlocked}) &&
           ReadEntries(file, m_arrSavesBonus) && ReadEntries(file, m_arrSavesMain) &&
           Record_ReadString(file, m_strPendingState) && Record_ReadString(file, m_strPendingBorder) &&
           Record_ReadString(file, m_strPendingEvidence) &&
           ReadInts(file, {&m_nSearchesNoHintBonus, &m_nGamesNoSkipBonus, &m_nGamesMain, &m_nGamesBonus,
                           &m_nSearchesMain, &m_nSearchesBonus}) &&
           ReadBytes(file, {&m_bSkipDialogBonus, &m_bMainFlag, &m_bBonusFlag, &m_bReservedMark, &m_bMapAvailable,
                            &m_bMenuFlag, &m_bPetNamed}) &&
           Record_ReadString(file, m_strPetName);
}

bool CUserProfile::ReadHouse(CGFile& file) {
    return ReadInts(file, {&m_nHouseAction, &m_nHouseValue1, &m_nHouseValue2}) &&
           ReadFloats(file, {&m_fHappiness, &m_fHouseClock}) &&
           ReadBytes(file, {&m_bEvidenceFlag1, &m_bEvidenceFlag2}) && Record_ReadFloat(file, m_fActionTime) &&
           ReadBytes(file, {&m_bActionRunning, &m_bEvidenceFlag3}) && Record_ReadString(file, m_strHouseFile);
}

// The scene and lists are emptied one by one because ForgetSearches would also clear
// m_bSearchRunning, which ReadProgress has just read. This comes before the version check, so a
// payload without the blocks leaves nothing behind from an earlier read.
bool CUserProfile::ReadSearches(CGFile& file) {
    m_strSearchScene.Assign(u"");
    m_arrSearchesLeft.clear();
    m_arrSearchesSolved.clear();
    ForgetGames();
    bool open = false;
    if (!OpenTrailingBlock(file, kSearchesVersion, open)) return false;
    // Such a payload can still say that a search is running, then without a scene; EnterSearch
    // takes it for the search of the scene entered next.
    if (!open) return true;
    if (!Record_ReadString(file, m_strSearchScene)) return false;
    const bool left = Record_ReadList(file, kMinSearchBytes, [this](CGFile& in, int32_t) {
        CSearchMarks search;
        if (!Record_ReadString(in, search.m_strScene) || !Record_ReadBool(in, search.m_bHintUsed) ||
            !Record_ReadInt32(in, search.m_nMisses) || !Record_ReadFloat(in, search.m_fTaskTime)) {
            return false;
        }
        m_arrSearchesLeft.push_back(std::move(search));
        return true;
    });
    // The next block starts where this one ends, so it can be read only after this one was read
    // whole.
    return left && ReadSolvedSearches(file);
}

bool CUserProfile::ReadSolvedSearches(CGFile& file) {
    bool open = false;
    if (!OpenTrailingBlock(file, kSolvedSearchesVersion, open)) return false;
    if (!open) return true;
    const bool solved = Record_ReadList(file, kMinSolvedSearchBytes, [this](CGFile& in, int32_t) {
        CGString scene;
        if (!Record_ReadString(in, scene)) return false;
        m_arrSearchesSolved.push_back(std::move(scene));
        return true;
    });
    return solved && ReadGames(file);
}

// Appends to a list that ReadSearches has already emptied through ForgetGames.
bool CUserProfile::ReadGames(CGFile& file) {
    bool open = false;
    if (!OpenTrailingBlock(file, kGamesVersion, open)) return false;
    if (!open) return true;
    if (!Record_ReadString(file, m_strGameScene) || !Record_ReadFloat(file, m_fGameTime)) return false;
    return Record_ReadList(file, kMinGameBytes, [this](CGFile& in, int32_t) {
        CGameMarks game;
        if (!Record_ReadString(in, game.m_strScene) || !Record_ReadBool(in, game.m_bSkipped) ||
            !Record_ReadFloat(in, game.m_fTaskTime)) {
            return false;
        }
        m_arrGamesLeft.push_back(std::move(game));
        return true;
    });
}

// Makes the scene's search the running one with its own marks; false when it is solved, and then
// no search runs. A null scene counts as an empty name. Example: search A has 2 misses and 30
// seconds when B is entered; A's marks go to the list and B starts at 0. Entering A again stores
// B's marks and brings back 2 and 30.
bool CUserProfile::EnterSearch(const char16_t* scene) {
    const std::u16string_view entered(scene ? scene : u"");
    // A view into m_strSearchScene, so it must not be read once that string is assigned or
    // StopSearch has run.
    const std::u16string_view current(m_strSearchScene.GetText());
    // A running search without a name counts as this scene's, since its marks name no other owner.
    const bool underWayHere = m_bSearchRunning && (current.empty() || current == entered);
    if (IsSearchSolved(entered)) {
        // The marks of the solved scene itself are dropped; those of another scene go to the list,
        // to be taken up later.
        if (underWayHere) {
            StopSearch();
        } else {
            LeaveSearch();
        }
        return false;
    }
    if (underWayHere) {
        // The marks and time go on untouched; this matters only when the running search had no
        // name yet.
        m_strSearchScene.Assign(scene ? scene : u"");
        return true;
    }
    // Must come before the flag and scene are set, as it stores the current marks under the old
    // name.
    LeaveSearch();
    m_bSearchRunning = true;
    m_strSearchScene.Assign(scene ? scene : u"");
    const auto left = std::find_if(m_arrSearchesLeft.begin(), m_arrSearchesLeft.end(),
                                   [&](const CSearchMarks& s) { return s.m_strScene.GetText() == entered; });
    if (left == m_arrSearchesLeft.end()) {
        m_bSearchHintUsed = false;
        m_nMisses = 0;
        m_fTaskTime = 0.0f;
        return true;
    }
    m_bSearchHintUsed = left->m_bHintUsed;
    m_nMisses = left->m_nMisses;
    m_fTaskTime = left->m_fTaskTime;
    // The marks now live in the plain fields, so the list gives up its entry and a scene is not
    // held in both places. The erase ends the iterator's validity, hence the copies first.
    m_arrSearchesLeft.erase(left);
    return true;
}

// Stores the marks under the current scene for EnterSearch to find. Without a running search the
// plain fields hold no one's marks, so nothing is stored.
void CUserProfile::LeaveSearch() {
    if (!m_bSearchRunning) return;
    m_arrSearchesLeft.push_back({m_strSearchScene, m_bSearchHintUsed, m_nMisses, m_fTaskTime});
    StopSearch();
}

void CUserProfile::SolveSearch(const char16_t* scene) {
    std::u16string solved(m_strSearchScene.GetText());
    // The running search's own name wins; the argument serves only when no search runs or the
    // running one has no name.
    if (!m_bSearchRunning || solved.empty()) solved = scene ? scene : u"";
    std::erase_if(m_arrSearchesLeft, [&](const CSearchMarks& s) { return s.m_strScene.GetText() == solved; });
    StopSearch();
}

// Compares whole names, letter case included.
bool CUserProfile::IsSearchSolved(std::u16string_view scene) const {
    return std::any_of(m_arrSearchesSolved.begin(), m_arrSearchesSolved.end(),
                       [&](const CGString& solved) { return solved.GetText() == scene; });
}

// Leaves the hint, misses and time as they are; EnterSearch sets all three when it starts or takes
// up a search.
void CUserProfile::StopSearch() {
    m_bSearchRunning = false;
    m_strSearchScene.Assign(u"");
}

bool CUserProfile::ForgetSearches() {
    // Taken before the clearing, so the result tells whether there was anything to forget.
    const bool any = m_bSearchRunning || !m_arrSearchesLeft.empty() || !m_arrSearchesSolved.empty();
    StopSearch();
    m_arrSearchesLeft.clear();
    m_arrSearchesSolved.clear();
    return any;
}

// Goes on with the scene's mini-game when it is already under way, else changes over to it. Either
// way m_fTaskTime, which the searches use too, is set from the mini-game's own clock.
void CUserProfile::StartGame(const char16_t* scene) {
    const std::u16string_view entered(scene ? scene : u"");
    // An empty m_strGameScene means that no mini-game is under way, so two empty names do not
    // count as a match.
    const bool underWayHere = m_strGameScene.IsNotEmpty() && m_strGameScene.GetText() == entered;
    if (!underWayHere) SwitchGame(scene ? scene : u"");
    m_fTaskTime = m_fGameTime;
}

// Stores the mini-game under way, then brings back the new scene's marks or starts it at 0.
// Example: A's clock reads 40 when B starts; 10 seconds later B has 10 and the stored A 50, so
// returning to A goes on from 50.
void CUserProfile::SwitchGame(const char16_t* scene) {
    // Comes before the lookup, because adding to the vector can move its elements and would
    // invalidate the iterator found.
    if (m_strGameScene.IsNotEmpty()) m_arrGamesLeft.push_back({m_strGameScene, m_bGameSkipped, m_fGameTime});
    m_strGameScene.Assign(scene);
    const std::u16string_view entered(scene);
    const auto left = std::find_if(m_arrGamesLeft.begin(), m_arrGamesLeft.end(),
                                   [&](const CGameMarks& g) { return g.m_strScene.GetText() == entered; });
    if (left == m_arrGamesLeft.end()) {
        m_bGameSkipped = false;
        m_fGameTime = 0.0f;
        return;
    }
    m_bGameSkipped = left->m_bSkipped;
    m_fGameTime = left->m_fTaskTime;
    m_arrGamesLeft.erase(left);
}

void CUserProfile::SolveGame() {
    if (!m_strGameScene.IsNotEmpty()) return;
    // The final time must be taken before the clock is zeroed below. Without a mini-game under way
    // the early return keeps m_fTaskTime as it was.
    m_fTaskTime = m_fGameTime;
    m_strGameScene.Assign(u"");
    m_fGameTime = 0.0f;
}

// Mini-games left go on counting along with the one under way; searches left are not touched here.
// m_fTaskTime does not move either: StartGame and SolveGame copy the clock into it.
void CUserProfile::AdvanceGameClocks(float seconds) {
    if (m_strGameScene.IsNotEmpty()) m_fGameTime += seconds;
    for (CGameMarks& left : m_arrGamesLeft) left.m_fTaskTime += seconds;
}

// Leaves m_bGameSkipped alone, which ReadSearches relies on: that field has already been read when
// it calls this.
bool CUserProfile::ForgetGames() {
    const bool any = m_strGameScene.IsNotEmpty() || !m_arrGamesLeft.empty();
    m_strGameScene.Assign(u"");
    m_fGameTime = 0.0f;
    m_arrGamesLeft.clear();
    return any;
}

// The result is a whole profile, but only the fields TakeLevelProgress copies come from this one;
// the others hold a new profile's values.
std::shared_ptr<const CUserProfile> CUserProfile::CopyLevelProgress() const {
    auto progress = std::make_shared<CUserProfile>();
    TakeLevelProgress(*this, *progress);
    return progress;
}

// Puts the held values back into the live fields, dropping level progress made since the copy, and
// lets the copy go, so WriteFields writes the live fields again.
void CUserProfile::ReleaseLevelProgress() {
    if (!m_pHeldLevelProgress) return;
    TakeLevelProgress(*m_pHeldLevelProgress, *this);
    m_pHeldLevelProgress.reset();
}

// Settles what counts as level progress for the copy, the held write and the release alike. A
// field not named here, such as the steps, the play time, the saved games or the pet house, is
// written live even while a copy is held and is not turned back on release.
void CUserProfile::TakeLevelProgress(const CUserProfile& from, CUserProfile& to) {
    // Searches and mini-games: marks, clocks and counts.
    to.m_bGameSkipped = from.m_bGameSkipped;
    to.m_bSearchHintUsed = from.m_bSearchHintUsed;
    to.m_nMisses = from.m_nMisses;
    to.m_fTaskTime = from.m_fTaskTime;
    to.m_bSearchRunning = from.m_bSearchRunning;
    to.m_strSearchScene = from.m_strSearchScene;
    to.m_arrSearchesLeft = from.m_arrSearchesLeft;
    to.m_arrSearchesSolved = from.m_arrSearchesSolved;
    to.m_strGameScene = from.m_strGameScene;
    to.m_fGameTime = from.m_fGameTime;
    to.m_arrGamesLeft = from.m_arrGamesLeft;
    to.m_nSearchesNoHintMain = from.m_nSearchesNoHintMain;
    to.m_nSearchesNoHintBonus = from.m_nSearchesNoHintBonus;
    to.m_nGamesNoSkipMain = from.m_nGamesNoSkipMain;
    to.m_nGamesNoSkipBonus = from.m_nGamesNoSkipBonus;
    to.m_nGamesMain = from.m_nGamesMain;
    to.m_nGamesBonus = from.m_nGamesBonus;
    to.m_nSearchesMain = from.m_nSearchesMain;
    to.m_nSearchesBonus = from.m_nSearchesBonus;
    to.m_bSkipDialogMain = from.m_bSkipDialogMain;
    to.m_bSkipDialogBonus = from.m_bSkipDialogBonus;
    to.m_bScannerHinted = from.m_bScannerHinted;
    // What the level's messages and the border window record.
    to.m_nNotes = from.m_nNotes;
    to.m_bookProgress = from.m_bookProgress;
    to.m_bMapAvailable = from.m_bMapAvailable;
    to.m_bEvidenceFlag1 = from.m_bEvidenceFlag1;
    to.m_bEvidenceFlag2 = from.m_bEvidenceFlag2;
    to.m_bEvidenceFlag3 = from.m_bEvidenceFlag3;
    to.m_bPetNamed = from.m_bPetNamed;
    to.m_strPetName = from.m_strPetName;
    // The achievements earned in play and those waiting to be shown.
    to.m_nAchievements = from.m_nAchievements;
    to.m_arrAchievementQueue = from.m_arrAchievementQueue;
}

// Clears the story in memory and deletes its saved files, but does not write the profile. The
// caller has to do that, or the stored profile goes on naming files that are gone.
void CUserProfile::ResetMainStoryFields(const std::u16string& userFolder) {
    m_nMainStep = 0;
    m_bChapterMark = m_bScannerHinted = m_bSkipDialogMain = m_bMainFlag = false;
    m_nSearchesNoHintMain = m_nGamesNoSkipMain = m_nGamesMain = m_nSearchesMain = m_nChapterValue = 0;
    m_bookProgress.ResetUnlocked(1);
    m_guidePos.Init();
    m_bMainFinished = m_bReservedMark = m_bMapAvailable = false;
    m_nMode = 0;
    m_bAskMode = true;
    // Searches and mini-games carry no mark of their chapter, so either chapter's reset forgets
    // them all.
    ForgetSearches();
    ForgetGames();
    // The entries hold the files' names, so the files must go before the list is cleared.
    for (const CSavedLevelEntry& entry : m_arrSavesMain) SavedGameFile_DeleteEntry(userFolder, entry);
    m_arrSavesMain.clear();
}

// The chapter mark, the scanner hint, the chapter value and the guide position are shared, so both
// resets clear them. m_bBonusChapter and m_bBonusUnlocked keep their values.
void CUserProfile::ResetBonusChapterFields(const std::u16string& userFolder) {
    m_nBonusStep = kFirstBonusStep;
    m_bChapterMark = m_bScannerHinted = m_bSkipDialogBonus = m_bBonusFlag = false;
    m_nSearchesNoHintBonus = m_nGamesNoSkipBonus = m_nGamesBonus = m_nSearchesBonus = m_nChapterValue = 0;
    m_guidePos.Init();
    m_bBonusFinished = m_bActionRunning = false;
    ForgetSearches();
    ForgetGames();
    for (const CSavedLevelEntry& entry : m_arrSavesBonus) SavedGameFile_DeleteEntry(userFolder, entry);
    m_arrSavesBonus.clear();
}

// Empties just the lists that ReadProgress and ReadSavesAndBonus append to; ReadSearches empties
// its own. Unlike the resets, it deletes no saved files.
void CUserProfile::ReleaseContents() {
    m_arrAchievementQueue.clear();
    m_arrSavesMain.clear();
    m_arrSavesBonus.clear();
}
