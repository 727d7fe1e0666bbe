#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/CGString.h"
#include "game/guide/CGSGPosition.h"
#include "game/profiles/CSavedLevelEntry.h"
#include "game/story/CGBookProgress.h"

namespace KV3 {
class CGFile;
}

// An achievement waiting to be announced.
struct CAchievementQueueEntry {
    int32_t m_nBits = 0;
    float m_fDelay = 0.0f;
};

// A hidden-object search under way whose scene was left before it was
// solved: the scene that runs it (its frame path), its hint and miss marks
// and the seconds since it started.
struct CSearchMarks {
    KV3::CGString m_strScene;
    bool m_bHintUsed = false;
    int32_t m_nMisses = 0;
    float m_fTaskTime = 0.0f;
};

// A mini-game started and not yet solved that is not the one under way:
// the scene it was started in (its frame path), whether it was skipped and
// the seconds since it started.
struct CGameMarks {
    KV3::CGString m_strScene;
    bool m_bSkipped = false;
    float m_fTaskTime = 0.0f;
};

// One player's profile: name, progress through both chapters, play
// statistics, achievements, story-book and guide positions, pet-house
// state, evidence and map flags and the names of the saved games.
//
// WriteFields / ReadFields carry everything after the CRC word of the
// profile file, in the file's order (version 1 first; the version read is
// ignored). The file name, the two extras values and the house list are not
// stored. After the house part comes the searches' part: int32 version 1,
// the scene of the search under way, int32 count and the searches left
// (each its scene, hint byte, int32 misses, float seconds); a file that
// ends before it has no search left, and one of another version is read
// without it. After a searches' part of version 1 comes the solved
// searches' part: int32 version 1, int32 count and the scenes; a file that
// ends before it has no search solved, and one of another version is read
// without it. After a solved searches' part of version 1 comes the
// mini-games' part: int32 version 1, the scene of the mini-game under way,
// float seconds since it started, int32 count and the mini-games left (each
// its scene, skipped byte, float seconds); a file that ends before it has
// no mini-game under way, and one of another version is read without it.
//
// Each search keeps its own marks: the search under way (m_bSearchRunning)
// is the one of m_strSearchScene, described by m_bSearchHintUsed,
// m_nMisses and m_fTaskTime; a search whose scene is left waits with its
// marks in m_arrSearchesLeft until its scene is entered again. A solved
// search is over: its marks are gone, and when the level starts a search
// in its scene again, that is a new search with marks of its own; whether
// a scene's search starts again is the level's to say.
//
// m_arrSearchesSolved holds the scenes a profile file of an earlier build
// lists as solved. That build kept a solved search from starting again by
// its scene, and the levels saved with it start the search on every entry
// of the scene, so those scenes start none while that level plays on. No
// scene is added: the list is carried as read and emptied when a level
// starts afresh.
//
// A mini-game's time, like a search's, counts from its start: levels say
// "mg_start" each time the player comes to a mini-game, so a mini-game
// started and not yet solved is known by the scene it was started in and
// keeps its own skipped mark and clock (m_strGameScene, m_bGameSkipped,
// m_fGameTime for the one under way, m_arrGamesLeft for the others). The
// task time is the searches' and mini-games' alike; a mini-game started or
// come back to sets it to its own seconds, so a search in between lends it
// neither its start nor its time. A solved mini-game is over; one started
// again in its scene starts afresh.
class CUserProfile {
public:
    static constexpr int32_t kVersion = 1;
    // A new profile reads the story book's first chapter; the others unlock
    // as the story reaches them (the scene message "book").
    static constexpr int32_t kNewProfileChapters = 1;
    static constexpr int32_t kFirstBonusStep = 100;

    CUserProfile();

    bool WriteFields(KV3::CGFile& file);
    // Total: every count is checked against the bytes left; a short read
    // fails. The lists are emptied first; what was read before a failure is
    // kept (callers discard a profile that fails).
    bool ReadFields(KV3::CGFile& file);

    // Back to the start of the main story (the main-story saved files are
    // deleted from the folder); the caller writes the profile.
    void ResetMainStoryFields(const std::u16string& userFolder);
    void ResetBonusChapterFields(const std::u16string& userFolder);
    // Empties the achievement queue and both saved-game lists.
    void ReleaseContents();

    // The scene's search is entered: the search under way goes on when it
    // is the scene's (or names no scene, as a profile of an older build
    // does); otherwise that one waits, and the scene's own search comes
    // back with its marks, or starts with none (also in a scene whose
    // search was solved before). A scene an earlier build's file lists as
    // solved starts none. True when the scene's search is under way.
    bool EnterSearch(const char16_t* scene);
    // The search under way is left: it waits with its marks.
    void LeaveSearch();
    // The search under way is solved; without one, the search of the scene
    // given. Nothing of it waits.
    void SolveSearch(const char16_t* scene);
    // Whether an earlier build's file lists the scene as solved.
    bool IsSearchSolved(std::u16string_view scene) const;
    // No search is under way, waiting or solved (a level started afresh);
    // true when there was one.
    bool ForgetSearches();

    // "mg_start" in the scene: the mini-game under way goes on when it is
    // the scene's; otherwise that one waits, and the scene's own comes back
    // with its skipped mark and seconds, or starts with none. The task time
    // becomes the mini-game's seconds.
    void StartGame(const char16_t* scene);
    // "mg_complete": the mini-game under way is over and the task time is
    // its seconds; without one (a profile of an older build, or a level
    // that never said "mg_start") the task time and skipped mark stay as
    // they are.
    void SolveGame();
    // The clocks of the mini-games started and not yet solved go on.
    void AdvanceGameClocks(float seconds);
    // No mini-game is under way or waiting (a level started afresh); true
    // when there was one.
    bool ForgetGames();

    // What the played level changes in the profile (its searches and
    // mini-games with their counts and marks, the notes, book pages, map,
    // evidence marks, pet's name and the achievements it earned) is the
    // level's progress. While a level is played the file records the
    // progress the level's last save holds, so that the profile and the
    // saved level agree whenever the game is cut off; the rest of the
    // profile is recorded as it is.
    //
    // The progress as it is now (a level started, or its save taken).
    std::shared_ptr<const CUserProfile> CopyLevelProgress() const;
    // From now on the file records this progress.
    void HoldLevelProgress(std::shared_ptr<const CUserProfile> progress) {
        m_pHeldLevelProgress = std::move(progress);
    }
    const std::shared_ptr<const CUserProfile>& GetHeldLevelProgress() const { return m_pHeldLevelProgress; }
    // The level is left: its progress goes back to what its last save
    // holds, and the file records the profile as it is again.
    void ReleaseLevelProgress();

    KV3::CGString m_strName;
    KV3::CGString m_strFileName;
    int32_t m_nMainStep = 0;
    int32_t m_nBonusStep = kFirstBonusStep;
    bool m_bBonusChapter = false;
    float m_fPlayTime = 0.0f;
    float m_fMovieTime = 0.0f;
    float m_fLevelTime = 0.0f;
    bool m_bGameSkipped = false;
    bool m_bSearchHintUsed = false;
    int32_t m_nMisses = 0;
    int32_t m_nSearchesNoHintMain = 0;
    int32_t m_nGamesNoSkipMain = 0;
    int32_t m_nSearchesNoHintBonus = 0;
    int32_t m_nGamesNoSkipBonus = 0;
    int32_t m_nGamesMain = 0;
    int32_t m_nGamesBonus = 0;
    int32_t m_nSearchesMain = 0;
    int32_t m_nSearchesBonus = 0;
    int32_t m_nChapterValue = 0;
    int32_t m_nProfileValue = 0;
    int32_t m_nNotes = 0;
    bool m_bSkipDialogMain = false;
    bool m_bSkipDialogBonus = false;
    bool m_bMainFlag = false;
    bool m_bBonusFlag = false;
    bool m_bChapterMark = false;
    bool m_bScannerHinted = false;
    int32_t m_nExtrasA = 1;
    int32_t m_nExtrasB = 1;
    bool m_bBonusUnlocked = false;
    bool m_bMenuFlag = false;
    bool m_bPetNamed = false;
    KV3::CGString m_strPetName;
    int32_t m_nHouseAction = -1;
    int32_t m_nHouseValue1 = 0;
    int32_t m_nHouseValue2 = 0;
    float m_fHappiness = 0.0f;
    float m_fHouseClock = 0.0f;
    float m_fActionTime = 0.0f;
    KV3::CGString m_strHouseFile;
    bool m_bActionRunning = false;
    std::vector<int32_t> m_arrHouseList;
    bool m_bEvidenceFlag1 = true;
    bool m_bEvidenceFlag2 = false;
    bool m_bEvidenceFlag3 = false;
    uint32_t m_nAchievements = 0;
    float m_fTaskTime = 0.0f;
    std::vector<CAchievementQueueEntry> m_arrAchievementQueue;
    std::vector<CSavedLevelEntry> m_arrSavesMain;
    std::vector<CSavedLevelEntry> m_arrSavesBonus;
    KV3::CGString m_strPendingState;
    KV3::CGString m_strPendingEvidence;
    KV3::CGString m_strPendingBorder;
    bool m_bMainFinished = false;
    bool m_bBonusFinished = false;
    bool m_bReservedMark = false;
    int32_t m_nMode = 0;
    bool m_bAskMode = true;
    bool m_bSearchRunning = false;
    KV3::CGString m_strSearchScene;
    std::vector<CSearchMarks> m_arrSearchesLeft;
    std::vector<KV3::CGString> m_arrSearchesSolved;
    // The scene of the mini-game under way (empty: none) and its seconds.
    KV3::CGString m_strGameScene;
    float m_fGameTime = 0.0f;
    std::vector<CGameMarks> m_arrGamesLeft;
    bool m_bMapAvailable = false;
    CGBookProgress m_bookProgress;
    CGSGPosition m_guidePos;

private:
    // Copies the level's progress from one profile to another.
    static void TakeLevelProgress(const CUserProfile& from, CUserProfile& to);
    // No search is under way.
    void StopSearch();
    // The mini-game under way waits; the scene's own comes back, or starts
    // with no marks.
    void SwitchGame(const char16_t* scene);
    bool WriteStoredFields(KV3::CGFile& file);
    bool WriteProgress(KV3::CGFile& file);
    bool WriteSavesAndBonus(KV3::CGFile& file);
    bool WriteHouse(KV3::CGFile& file);
    bool WriteSearches(KV3::CGFile& file);
    bool WriteSolvedSearches(KV3::CGFile& file);
    bool WriteGames(KV3::CGFile& file);
    bool ReadProgress(KV3::CGFile& file);
    bool ReadSavesAndBonus(KV3::CGFile& file);
    bool ReadHouse(KV3::CGFile& file);
    bool ReadSearches(KV3::CGFile& file);
    bool ReadSolvedSearches(KV3::CGFile& file);
    bool ReadGames(KV3::CGFile& file);

    // Not stored; copies of the profile share it.
    std::shared_ptr<const CUserProfile> m_pHeldLevelProgress;
};
