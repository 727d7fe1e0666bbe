/*
 * Keeps each player's profile as a scrambled file in one folder: a CRC word followed by the
 * profile's fields. A write builds the payload in memory, puts it into a temporary file and
 * renames that over the old one; a read checks the CRC before it parses a field. The player list
 * is rebuilt from the folder at each lookup, so a pointer to an entry lasts only until the next
 * one. The clean-up removes saved games that no profile can own, and keeps them all when a profile
 * can be neither read nor set aside.
 */
#include "game/profiles/CProfileStore.h"

#include <algorithm>
#include <cerrno>

#include "foundation/CGByteBuffer.h"
#include "foundation/CGDiskFile.h"
#include "foundation/CGMemFile.h"
#include "foundation/Crc32.h"
#include "foundation/DataFiles.h"
#include "foundation/GLog.h"
#include "foundation/RecordIO.h"
#include "foundation/StrFunctions.h"
#include "game/profiles/CUserProfile.h"
#include "game/profiles/SavedGameFiles.h"
#include "platform/os/FileSystem.h"
#include "platform/os/FolderEntries.h"
#include "platform/os/Random.h"
#include "platform/os/Text.h"

using namespace KV3;

namespace {

constexpr uint32_t kReservedPayload = 4096;
constexpr int32_t kMaxStampTries = 16;

bool EndsWithProfileExtension(const std::u16string& name) {
    const std::u16string_view extension = CProfileStore::kExtension;
    // Without this check the subtraction below would wrap for a name shorter than the extension.
    // The comparison itself ignores case.
    if (name.size() < extension.size()) return false;
    return Str_ICompare(name.c_str() + name.size() - extension.size(), extension.data()) == 0;
}

// A file the player list and the start-up clean-up read: a ".udt" file not
// kept aside as damaged.
bool IsProfileFile(const std::u16string& name) {
    return EndsWithProfileExtension(name) && !SavedGameFile_IsAside(name);
}

// Lowest byte first, the order BuildPayload writes: the bytes 78 56 34 12 give 0x12345678. Needs
// at least four bytes, which ReadPayload makes sure of.
uint32_t ReadWord(const std::vector<uint8_t>& bytes) {
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

// A memory file over the payload, at the first field after the CRC word.
void FillBody(CGMemFile& file, const std::vector<uint8_t>& payload) {
    // Skips the four CRC bytes, so the payload must hold at least four.
    file.Write(payload.data() + 4, static_cast<uint32_t>(payload.size() - 4));
    file.Seek(0, FILE_BEGIN);
}

// False for a file that does not open, so an unreadable profile is not mistaken for a reserved
// name and removed.
bool IsEmptyFile(const std::string& path) {
    plat::File file;
    return file.Open(path, plat::File::kRead) && file.Size() == 0;
}

// The names the store gives profile files: "Profile" + stamp + ".udt".
bool IsProfileName(const std::u16string& name) {
    return name.starts_with(u"Profile") && EndsWithProfileExtension(name);
}

// A temporary file of a cut write: a saved-game or profile name + ".tmp".
bool IsCutWrite(const std::u16string& name) {
    // Takes the suffix off and judges the rest: "Profile" + stamp + ".udt.tmp" counts, while a
    // stranger's "notes.tmp" is left alone.
    const std::u16string_view suffix = CProfileStore::kTempSuffix;
    if (!name.ends_with(suffix)) return false;
    const std::u16string stem = name.substr(0, name.size() - suffix.size());
    return SavedGameFile_IsDeletable(stem.c_str()) || IsProfileName(stem);
}

// The system's reason of a failed file operation, for the log.
std::u16string ReasonOf(int error) { return plat::Utf8ToUtf16(plat::ErrorText(error)); }

// From which stamp on saved games may belong to a profile kept aside: its
// saves were all made after it, so no earlier than the stamp of its own
// name; a name without a stamp may own any save.
int64_t AsideOwnsFrom(std::u16string_view profileName) {
    int64_t seconds = 0;
    // Without a stamp the bound is the lowest possible value, so every save falls on or after it
    // and is kept.
    return SavedGameFile_StampSeconds(profileName, seconds) ? seconds : INT64_MIN;
}

}  // namespace

std::u16string CProfileStore::PathOf(const char16_t* name) const { return m_strFolder + u"/" + name; }

// Writes a zero word to hold the place, then the fields, and fills in the CRC last. The CRC leaves
// out its own word: for a payload of 100 bytes it covers the last 96.
bool CProfileStore::BuildPayload(CUserProfile& profile, std::vector<uint8_t>& out) {
    CGMemFile file(kReservedPayload, GENERIC_READ | GENERIC_WRITE);
    if (!Record_WriteUInt32(file, 0) || !profile.WriteFields(file)) return false;
    const uint32_t size = file.GetSize(false);
    const uint8_t* data = file.GetData();
    out.assign(data, data + size);
    const uint32_t crc = Crc32_Compute(out.data() + 4, static_cast<int32_t>(size - 4));
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(crc >> (8 * i));
    return true;
}

// Replaces the file whole: until the rename succeeds the former file stays as it was, so a write
// cut short costs no more than a temporary file. With sync the data must also reach the disk
// before the rename. The reason for a failure goes to *error when the caller passes one.
bool CProfileStore::WriteFile(const char16_t* name, const std::vector<uint8_t>& payload, bool sync,
                              int* error) const {
    int unused = 0;
    int& reason = error ? *error : unused;
    // The reason for a refused folder or name; once the file has been tried, its own error takes
    // this place.
    reason = EINVAL;
    if (m_strFolder.empty() || !name || !plat::IsConfinedRelativePath(name)) return false;
    const std::u16string finalName = PathOf(name);
    const std::u16string tempName = finalName + kTempSuffix;
    const std::string tempPath = plat::ResolvePath(m_strFolder, (std::u16string(name) + kTempSuffix).c_str());
    bool written = false;
    {
        // Lives in a block of its own so that it is gone before the file is renamed or removed;
        // its error is read while it still exists.
        CGDiskFile file;
        file.SetScrambled(true);
        if (file.Create(tempName.c_str(), GENERIC_WRITE)) {
            const auto size = static_cast<uint32_t>(payload.size());
            // The position must be just past the scramble header before the payload goes in, and a
            // short write counts as a failure.
            written = file.Tell() == FileScramble_GetHeaderSize() && file.Write(payload.data(), size) == size &&
                      (!sync || file.Sync());
        }
        reason = file.GetLastError();
    }
    if (written) {
        if (plat::RenameFile(tempPath, plat::ResolvePath(m_strFolder, name))) {
            ++m_nFilesWritten;
            return true;
        }
        // Taken at once, before RemoveFile below can change errno.
        reason = errno;
    }
    plat::RemoveFile(tempPath);
    return false;
}

bool CProfileStore::WriteProfile(const char16_t* fileName, CUserProfile& profile) const {
    // Null stands for the file name the profile itself carries.
    const char16_t* name = fileName ? fileName : profile.m_strFileName.GetText();
    std::vector<uint8_t> payload;
    int error = 0;
    if (BuildPayload(profile, payload) && WriteFile(name, payload, true, &error)) return true;
    GLog_Write(nullptr, u"WriteProfile: cannot write \"%s\": %s\n", name, ReasonOf(error).c_str());
    return false;
}

// Compares the bytes that would be written with the stored ones and leaves an equal file
// untouched. A stored file that is missing or damaged does not compare equal, so it is written
// anew.
bool CProfileStore::WriteProfileIfChanged(CUserProfile& profile) const {
    std::vector<uint8_t> payload;
    std::vector<uint8_t> stored;
    if (BuildPayload(profile, payload) && ReadPayload(profile.m_strFileName.GetText(), stored) && stored == payload) {
        return true;
    }
    return WriteProfile(nullptr, profile);
}

// True only for a scrambled file whose CRC matches. The payload is filled before the CRC is
// compared, so callers must not use it after false.
bool CProfileStore::ReadPayload(const char16_t* name, std::vector<uint8_t>& payload) const {
    if (m_strFolder.empty() || !name || !plat::IsConfinedRelativePath(name)) return false;
    CGDiskFile file;
    if (!file.Open(PathOf(name).c_str(), GENERIC_READ, false) || !file.IsScrambled()) return false;
    CGByteBuffer bytes;
    // Four bytes are the CRC word alone; fewer would put ReadWord and the size - 4 below out of
    // range.
    if (!file.ReadAll(bytes) || bytes.GetSize() < 4) return false;
    payload.assign(bytes.GetData(), bytes.GetData() + bytes.GetSize());
    return ReadWord(payload) == Crc32_Compute(payload.data() + 4, static_cast<int32_t>(payload.size() - 4));
}

bool CProfileStore::ReadProfile(const char16_t* fileName, CUserProfile& profile) const {
    // The profile takes the name over even when the read then fails.
    if (fileName) profile.m_strFileName.Assign(fileName);
    std::vector<uint8_t> payload;
    if (ReadPayload(profile.m_strFileName.GetText(), payload)) {
        CGMemFile body(static_cast<uint32_t>(payload.size()), GENERIC_READ | GENERIC_WRITE);
        FillBody(body, payload);
        if (profile.ReadFields(body)) return true;
    }
    GLog_Write(nullptr, u"ReadProfile: \"%s\" is missing or damaged\n", profile.m_strFileName.GetText());
    return false;
}

// Reads just the first two fields of each profile, the version and the player's name. A damaged
// file is left out without a word, which is why LoadPlayer treats an unlisted name as corrupt.
// Every call empties the list and so ends the life of earlier entry pointers.
int32_t CProfileStore::ListPlayers() {
    m_arrPlayers.clear();
    if (m_strFolder.empty()) return 0;
    for (const std::string& native : plat::ListRegularFiles(plat::ResolvePath(m_strFolder, u"."))) {
        const std::u16string name = plat::Utf8ToUtf16(native);
        std::vector<uint8_t> payload;
        if (!IsProfileFile(name) || !ReadPayload(name.c_str(), payload)) continue;
        CGMemFile body(static_cast<uint32_t>(payload.size()), GENERIC_READ | GENERIC_WRITE);
        FillBody(body, payload);
        int32_t version = 0;
        CPlayerListEntry entry;
        if (!Record_ReadInt32(body, version) || !Record_ReadString(body, entry.m_strName)) continue;
        entry.m_strFileName.Assign(name.c_str());
        m_arrPlayers.push_back(std::move(entry));
    }
    return GetPlayerCount();
}

// Matches the case exactly, and the result points into m_arrPlayers: it must not be kept across
// another call that lists the players.
const CPlayerListEntry* CProfileStore::FindPlayer(const char16_t* name) {
    ListPlayers();
    if (!name) return nullptr;
    for (const CPlayerListEntry& entry : m_arrPlayers) {
        if (Str_Compare(entry.m_strName.GetText(), name) == 0) return &entry;
    }
    return nullptr;
}

// Stricter than FindPlayer: beside a player "Anna" the name "anna" is not free, though FindPlayer
// would not find it.
bool CProfileStore::IsPlayerNameFree(const char16_t* name) {
    ListPlayers();
    if (!name) return true;
    for (const CPlayerListEntry& entry : m_arrPlayers) {
        if (Str_ICompare(entry.m_strName.GetText(), name) == 0) return false;
    }
    return true;
}

// Claims a name by creating the file empty, so the name is taken on the disk before the profile is
// written. When that fails, the next attempt draws a new random number and reads the time again,
// up to kMaxStampTries times.
bool CProfileStore::ReserveFileName(CGString& name, int& error) const {
    error = m_strFolder.empty() ? ENOENT : 0;
    for (int32_t attempt = 0; attempt < kMaxStampTries && !m_strFolder.empty(); ++attempt) {
        // The test values hold for the first attempt only, so a clash they force is resolved by an
        // ordinary second one.
        const bool hooked = attempt == 0 && m_nStampRandomForTests >= 0;
        const int32_t random = hooked ? m_nStampRandomForTests : plat::Random::Next();
        const int64_t seconds =
            attempt == 0 && m_nStampSecondsForTests >= 0 ? m_nStampSecondsForTests : plat::SecondsSince1970();
        CGString candidate(u"Profile");
        if (!candidate.AppendTimeStampAt(random, seconds) || !candidate.Append(kExtension)) {
            error = ENOMEM;
            return false;
        }
        if (plat::CreateNewFile(plat::ResolvePath(m_strFolder, candidate.GetText()))) {
            name = std::move(candidate);
            return true;
        }
        error = errno;
    }
    return false;
}

std::unique_ptr<CUserProfile> CProfileStore::CreatePlayer(const char16_t* name) {
    if (!name || !*name || FindPlayer(name)) return nullptr;
    auto profile = std::make_unique<CUserProfile>();
    int error = 0;
    if (!ReserveFileName(profile->m_strFileName, error)) {
        GLog_Write(nullptr, u"CreatePlayer: no new profile file for \"%s\": %s\n", name, ReasonOf(error).c_str());
        return nullptr;
    }
    profile->m_strName.Assign(name);
    if (WriteProfile(nullptr, *profile)) return profile;
    // Gives the reserved name back, otherwise an empty profile file would stay behind.
    plat::RemoveFile(plat::ResolvePath(m_strFolder, profile->m_strFileName.GetText()));
    return nullptr;
}

// A name that is not listed also counts as corrupt, since the list leaves out files that do not
// read. Only a null or empty name gives null with corrupt false.
std::unique_ptr<CUserProfile> CProfileStore::LoadPlayer(const char16_t* name, bool& corrupt) {
    corrupt = false;
    if (!name || !*name) return nullptr;
    const CPlayerListEntry* entry = FindPlayer(name);
    auto profile = std::make_unique<CUserProfile>();
    if (entry && ReadProfile(entry->m_strFileName.GetText(), *profile)) return profile;
    corrupt = true;
    return nullptr;
}

bool CProfileStore::DeletePlayer(const char16_t* name) {
    const CPlayerListEntry* entry = FindPlayer(name);
    if (!entry) return false;
    // Kept apart from the list entry, which the next listing replaces.
    const CGString fileName(entry->m_strFileName);
    CUserProfile profile;
    // The result is not looked at: a damaged profile can be deleted too.
    ReadProfile(fileName.GetText(), profile);
    for (const CSavedLevelEntry& saved : profile.m_arrSavesMain) SavedGameFile_DeleteEntry(m_strFolder, saved);
    for (const CSavedLevelEntry& saved : profile.m_arrSavesBonus) SavedGameFile_DeleteEntry(m_strFolder, saved);
    SavedGameFile_Delete(m_strFolder, profile.m_strHouseFile.GetText());
    // The profile goes last, because it is the only record here of which saves are the player's.
    // If it cannot be removed, the player stays listed and the result is false.
    if (!plat::RemoveFile(plat::ResolvePath(m_strFolder, fileName.GetText()))) return false;
    ListPlayers();
    return true;
}

// The fields are reset in memory first, so after a failed write the profile object and its file
// differ.
bool CProfileStore::ResetMainStory(CUserProfile& profile) const {
    profile.ResetMainStoryFields(m_strFolder);
    return WriteProfile(nullptr, profile);
}

bool CProfileStore::ResetBonusChapter(CUserProfile& profile) const {
    profile.ResetBonusChapterFields(m_strFolder);
    return WriteProfile(nullptr, profile);
}

// Gathers what speaks for keeping a save: the names that readable profiles list, and the earliest
// stamp of the profiles kept aside. False means that a profile neither reads nor could be set
// aside, so its saves are unknown.
bool CProfileStore::CollectOwners(const std::vector<std::u16string>& files, SaveOwners& owners) const {
    bool known = true;
    for (const std::u16string& name : files) {
        if (SavedGameFile_IsAside(name)) {
            const std::u16string former(SavedGameFile_NameBeforeAside(name));
            if (EndsWithProfileExtension(former)) {
                // A profile set aside in an earlier run still protects its saves, by the name it
                // had before.
                owners.asideFrom = std::min(owners.asideFrom, AsideOwnsFrom(former));
            }
            continue;
        }
        // An empty file must be passed over here: it would fail to read, be set aside as damaged
        // and protect saves that are not its own.
        if (!IsProfileFile(name) || IsEmptyFile(plat::ResolvePath(m_strFolder, name.c_str()))) continue;
        CUserProfile profile;
        if (ReadProfile(name.c_str(), profile)) {
            owners.named.merge(SavedGameFile_NamesOf(profile, true));
        } else if (SavedGameFile_SetAsideAny(m_strFolder, name.c_str(), u"Profile")) {
            owners.asideFrom = std::min(owners.asideFrom, AsideOwnsFrom(name));
        } else {
            known = false;
        }
    }
    return known;
}

// A named save is kept, whatever its stamp. With asideFrom at 1000, an unnamed save stamped 999
// has no owner, while one stamped 1000, or one without a stamp, may belong to the profile kept
// aside.
bool CProfileStore::SaveOwners::MayOwn(const std::u16string& name) const {
    if (named.contains(SavedGameFile_FoldedName(name))) return true;
    if (asideFrom == kNoneAside) return false;
    int64_t seconds = 0;
    return !SavedGameFile_StampSeconds(name, seconds) || seconds >= asideFrom;
}

int32_t CProfileStore::RemoveUnnamedSaves() const {
    if (m_strFolder.empty()) return 0;
    std::vector<std::u16string> files;
    for (const std::string& file : plat::ListRegularFiles(plat::ResolvePath(m_strFolder, u"."))) {
        files.push_back(plat::Utf8ToUtf16(file));
    }
    SaveOwners owners;
    // Unknown owners stop only the removal of saved games; cut writes and empty reserved profiles
    // still go below.
    const bool ownersKnown = CollectOwners(files, owners);
    if (!ownersKnown) GLog_Write(nullptr, u"RemoveUnnamedSaves: a profile does not read; no saved game is removed\n");
    int32_t removed = 0;
    for (const std::u16string& name : files) {
        const bool stray = ownersKnown && SavedGameFile_IsDeletable(name.c_str()) && !owners.MayOwn(name);
        // A creation reserves its profile name as an empty file and fills
        // it by replacing it whole; an empty one is a creation cut short.
        const bool reserved = IsProfileName(name) && IsEmptyFile(plat::ResolvePath(m_strFolder, name.c_str()));
        // Counts only files that were really removed; one that cannot be removed is left for the
        // next run.
        if ((stray || reserved || IsCutWrite(name)) && plat::RemoveFile(plat::ResolvePath(m_strFolder, name.c_str())))
            ++removed;
    }
    if (removed > 0) GLog_Write(nullptr, u"RemoveUnnamedSaves: %d files no profile names were removed\n", removed);
    return removed;
}
