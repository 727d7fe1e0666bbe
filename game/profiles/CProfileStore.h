#pragma once
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/CGString.h"

class CUserProfile;

// One player found in the per-user folder.
struct CPlayerListEntry {
    KV3::CGString m_strName;
    KV3::CGString m_strFileName;
};

// The players' profiles in the per-user folder: each is one file "Profile"
// + time stamp + ".udt", written with the scramble header; its payload is
// the CRC-32 of the rest, then the profile's fields. Files are written to a
// temporary file of the folder, flushed and renamed over the old one, so a
// failed write keeps the previous profile. Players are listed by content:
// every regular file whose name ends in ".udt" (any letter case) that opens,
// carries the header and whose CRC matches, but for files kept aside as
// damaged ("damaged_" + name).
class CProfileStore {
public:
    static constexpr const char16_t* kExtension = u".udt";
    static constexpr const char16_t* kTempSuffix = u".tmp";

    void SetFolder(const std::u16string& folder) { m_strFolder = folder; }
    const std::u16string& GetFolder() const { return m_strFolder; }

    // The payload of a profile file: the CRC word, then the fields.
    static bool BuildPayload(CUserProfile& profile, std::vector<uint8_t>& out);
    // Writes the payload to `name` in the folder (temporary file, flush,
    // rename); `sync` false skips the flush (benchmarks measure it apart).
    // On failure `error`, when given, takes the system's error number.
    bool WriteFile(const char16_t* name, const std::vector<uint8_t>& payload, bool sync = true,
                   int* error = nullptr) const;

    // Null name: the profile's own file name. With a name, the name becomes
    // the profile's file name first (reading). False (logged) on failure.
    bool WriteProfile(const char16_t* fileName, CUserProfile& profile) const;
    // Writes the profile to its own file unless that file already holds
    // exactly its fields: a profile unchanged since its last write costs
    // no write.
    bool WriteProfileIfChanged(CUserProfile& profile) const;
    // The profile files written whole so far.
    uint32_t GetFilesWritten() const { return m_nFilesWritten; }
    bool ReadProfile(const char16_t* fileName, CUserProfile& profile) const;

    // Rebuilds the list; the count.
    int32_t ListPlayers();
    int32_t GetPlayerCount() const { return static_cast<int32_t>(m_arrPlayers.size()); }
    const CPlayerListEntry& GetPlayer(int32_t index) const { return m_arrPlayers[index]; }
    // The first entry of exactly that name after a rebuild, or null.
    const CPlayerListEntry* FindPlayer(const char16_t* name);
    // False when a listed name equals it ignoring the case of A-Z.
    bool IsPlayerNameFree(const char16_t* name);
    // Null without a name or when a player of exactly that name exists. The
    // file is created exclusively: an existing name takes a new stamp.
    std::unique_ptr<CUserProfile> CreatePlayer(const char16_t* name);
    // Null (corrupt set) when the player is not listed or fails to read.
    std::unique_ptr<CUserProfile> LoadPlayer(const char16_t* name, bool& corrupt);
    // Deletes the player's saved games, house file and profile file.
    bool DeletePlayer(const char16_t* name);
    // Start a chapter anew and write the profile.
    bool ResetMainStory(CUserProfile& profile) const;
    bool ResetBonusChapter(CUserProfile& profile) const;
    // Empties the list.
    void ReleaseList() { m_arrPlayers.clear(); }
    // At start-up: removes what kills left behind, the files of the save
    // families (plain names, see SavedGameFiles.h) that no profile of the
    // folder can own, and the temporary files of writes cut short (a save
    // family's or a profile's name + ".tmp"), and the empty profile files
    // of creations cut short. A profile that reads owns the names it holds,
    // pending names included. An empty profile file names nothing; any
    // other profile file that does not read is kept aside as "damaged_" +
    // its name (logged), and its names are unknown: a profile kept aside,
    // now or at an earlier start, may own every save stamped no earlier
    // than its own name's stamp (every save when its name has none), and
    // those stay for the player. Only when such a file cannot be moved are
    // all saves left alone; the temporary and empty files still go. The
    // count of files removed.
    int32_t RemoveUnnamedSaves() const;

    // Test hooks for the first stamp a creation tries: its random part and
    // its time (-1: the generator and the clock). Later tries of the same
    // creation take the generator and the clock.
    int32_t m_nStampRandomForTests = -1;
    int64_t m_nStampSecondsForTests = -1;

private:
    std::u16string PathOf(const char16_t* name) const;
    // Reads and checks a profile file: the payload after the header whose
    // CRC matches, else false.
    bool ReadPayload(const char16_t* name, std::vector<uint8_t>& payload) const;
    // Creates a new empty profile file with a fresh stamp; its name, else
    // false with the system's error number of the last try.
    bool ReserveFileName(KV3::CGString& name, int& error) const;
    // Who can own the saved games of the folder: the folded names the
    // readable profiles hold, and the earliest stamp a save of a profile
    // kept aside can carry (kNoneAside without such a profile).
    struct SaveOwners {
        static constexpr int64_t kNoneAside = INT64_MAX;
        std::set<std::u16string> named;
        int64_t asideFrom = kNoneAside;
        bool MayOwn(const std::u16string& name) const;
    };
    // The owners among `files`; a profile file that is not empty and does
    // not read is kept aside. False when one such file cannot be moved.
    bool CollectOwners(const std::vector<std::u16string>& files, SaveOwners& owners) const;

    std::u16string m_strFolder;
    std::vector<CPlayerListEntry> m_arrPlayers;
    mutable uint32_t m_nFilesWritten = 0;
};
