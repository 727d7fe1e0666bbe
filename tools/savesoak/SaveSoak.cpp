#include "tools/savesoak/SaveSoak.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>

#include "foundation/CGDiskFile.h"
#include "foundation/CGMemFile.h"
#include "game/play/LevelFileCopy.h"
#include "game/profiles/CProfileStore.h"
#include "game/profiles/CUserProfile.h"
#include "game/profiles/SavedGameFiles.h"
#include "game/saves/CLevelSaver.h"
#include "gui/CGUIControlDataBlock.h"
#include "gui/CGUIWnd3.h"
#include "platform/os/FolderEntries.h"
#include "platform/os/Random.h"
#include "platform/os/Text.h"
#include "render/CGERenderer.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "tools/samplehud/SampleHud.h"

using namespace KV3;

namespace kv3tools {
namespace {

constexpr const char16_t* kPlayer = u"Soak";
constexpr const char16_t* kLevelName = u"levels\\soak.lvl";
constexpr int64_t kMaxChildGenerations = 1000000;
// Exit codes of a child that could not go on (a kill is the normal end).
constexpr int kNoPlayer = 2;
constexpr int kSaveFailed = 3;

// A level of a root frame and one child frame whose name carries the
// generation of the save.
class NumberedLevel {
public:
    explicit NumberedLevel(const char16_t* name) : m_pLevel(new CGLevel()) {
        auto* root = new CGLevelFrame();
        root->SetName(u"Root");
        m_pFrame = new CGLevelFrame();
        root->AddChildFrame(m_pFrame);
        m_pFrame->Release();
        m_pLevel->SetRootFrame(root);
        root->Release();
        m_pLevel->SetLevelName(name);
        m_pLevel->CreateLogicVM(nullptr);
    }
    ~NumberedLevel() {
        m_pLevel->CleanUp(nullptr);
        m_pLevel->Release();
    }
    NumberedLevel(const NumberedLevel&) = delete;
    NumberedLevel& operator=(const NumberedLevel&) = delete;

    void SetGeneration(int64_t generation) {
        std::string name("G");
        name.append(std::to_string(generation));
        m_pFrame->SetName(plat::Utf8ToUtf16(name).c_str());
    }
    CGLevel& Level() { return *m_pLevel; }

private:
    CGLevel* m_pLevel;
    CGLevelFrame* m_pFrame = nullptr;  // held by the root frame
};

void Report(int fd, char what, int64_t generation) {
    const std::string line = std::string(1, what) + " " + std::to_string(generation) + "\n";
    if (write(fd, line.data(), line.size()) < 0) _exit(kSaveFailed);
}

// What the children save, built once by the parent; each child has its
// own copy.
struct SavedScene {
    SavedScene() : border(SampleHud_Border()) {}
    ~SavedScene() {
        if (border) {
            border->Clear();
            border->Release();
        }
    }
    SavedScene(const SavedScene&) = delete;
    SavedScene& operator=(const SavedScene&) = delete;

    NumberedLevel level{kLevelName};
    NumberedLevel evidence{u"evidence"};
    NumberedLevel house{u"house"};
    CGUIWnd3* border;
};

// The child, started as the game starts: the generator seeded, the player
// read from the folder ("R n" once read). It saves generation after
// generation until it is killed, each as the game saves (the level and
// the house under one profile commit), and reports each completed level
// save ("L n") and house save ("H n"). Meanwhile it plays as the game
// does: the profile holds the level's progress for its file, and before
// each save the level's progress (the notes, set to the generation) moves
// on and the profile is written.
[[noreturn]] void RunChild(const std::u16string& folder, uint32_t seed, SavedScene& scene, int64_t first, int fd) {
    plat::Random::Seed(seed);
    CProfileStore store;
    store.SetFolder(folder);
    bool corrupt = false;
    std::unique_ptr<CUserProfile> profile = store.LoadPlayer(kPlayer, corrupt);
    if (!profile) _exit(kNoPlayer);
    CLevelSaver saver(folder, [&] { return store.WriteProfile(nullptr, *profile); });
    profile->HoldLevelProgress(profile->CopyLevelProgress());
    Report(fd, 'R', first);
    for (int64_t generation = first; generation < first + kMaxChildGenerations; ++generation) {
        for (NumberedLevel* numbered : {&scene.level, &scene.evidence, &scene.house}) {
            numbered->SetGeneration(generation);
        }
        profile->m_nNotes = static_cast<int32_t>(generation);
        if (!store.WriteProfile(nullptr, *profile)) _exit(kSaveFailed);
        const CLevelSaver::LevelParts parts{&scene.level.Level(), &scene.evidence.Level(), scene.border, nullptr};
        const CLevelSaver::Outcome saved = saver.SaveGame(*profile, &parts, &scene.house.Level());
        if (!saved.level || !saved.house) _exit(kSaveFailed);
        Report(fd, 'L', generation);
        Report(fd, 'H', generation);
    }
    _exit(0);
}

// What the parent knows of one kind of save (level or house): the
// generation it last had on the disk or was reported complete, and the
// generation the killed child had in flight: the one after its last
// report, or its first when it reported none.
struct KindProgress {
    int64_t last = 0;
    int64_t inflight = 1;
};

struct Progress {
    KindProgress level;
    KindProgress house;
    int64_t next = 1;  // the first generation of the next child
};

bool HasReport(const std::string& text, char what) {
    return text.starts_with(what) || text.find(std::string("\n") + what) != std::string::npos;
}

// Reads the child's reports into `text` until a line starting with `what`
// has come (false when the child ended first).
bool WaitForReport(int fd, char what, std::string& text) {
    char chunk[4096];
    while (!HasReport(text, what)) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got <= 0) return false;
        text.append(chunk, static_cast<size_t>(got));
    }
    return true;
}

void ReadReports(int fd, std::string& text, Progress& progress) {
    char chunk[4096];
    for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<size_t>(got));
    progress.level.inflight = progress.house.inflight = progress.next;
    size_t at = 0;
    for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        if (end - at < 3 || (text[at] != 'L' && text[at] != 'H')) continue;
        const int64_t generation = std::stoll(text.substr(at + 2, end - at - 2));
        KindProgress& kind = text[at] == 'L' ? progress.level : progress.house;
        kind.last = std::max(kind.last, generation);
        kind.inflight = std::max(kind.inflight, generation + 1);
    }
}

class Checker {
public:
    Checker(const SaveSoakOptions& options, SaveSoakReport& report)
        : m_folder(plat::Utf8ToUtf16(options.folder)), m_report(report), m_pRenderer(new CGERenderer()) {
        m_store.SetFolder(m_folder);
    }
    ~Checker() { m_pRenderer->Release(); }
    Checker(const Checker&) = delete;
    Checker& operator=(const Checker&) = delete;

    // The folder after kill number `kill`; the progress takes the
    // generations found.
    void Check(int32_t kill, Progress& progress) {
        m_nKill = kill;
        bool corrupt = false;
        std::unique_ptr<CUserProfile> profile = m_store.LoadPlayer(kPlayer, corrupt);
        if (!profile) return Fault("the player does not load");
        CheckLevel(*profile, progress);
        CheckHouse(*profile, progress);
        m_report.removedFiles += m_store.RemoveUnnamedSaves();
        CheckNoStrayFiles(*profile);
        progress.next = std::max({progress.next, progress.level.inflight + 1, progress.house.inflight + 1});
    }

private:
    void Fault(const std::string& what) {
        m_report.faults.push_back("after kill " + std::to_string(m_nKill) + ": " + what);
    }

    // The generation of a saved level file, -1 when it does not load.
    int64_t Generation(const CGString& name) {
        CGDiskFile file;
        CGMemFile memory(1u << 16, GENERIC_READ | GENERIC_WRITE);
        if (!file.Open((m_folder + u"/" + name.GetText()).c_str(), GENERIC_READ, false) ||
            !LevelFile_CopyToMemory(file, memory)) {
            return -1;
        }
        auto* level = new CGLevel();
        int64_t generation = -1;
        if (level->Load(m_pRenderer, nullptr, &memory, nullptr, nullptr, nullptr, 0) && level->PeekRootFrame()) {
            if (CGLevelFrame* frame = level->PeekRootFrame()->GetChildFrame(0)) {
                const std::string text = plat::Utf16ToUtf8(frame->GetName());
                if (text.size() > 1 && text[0] == 'G') generation = std::stoll(text.substr(1));
                frame->Release();
            }
        }
        level->CleanUp(nullptr);
        level->Release();
        return generation;
    }

    bool BlockLoads(const CGString& name) {
        CGDiskFile file;
        if (!file.Open((m_folder + u"/" + name.GetText()).c_str(), GENERIC_READ, false)) return false;
        std::unique_ptr<CGUIControlDataBlock> block(CGUIControlDataBlock::ReadNew(&file));
        return block != nullptr;
    }

    // A generation found on the disk must be the last completed one or the
    // one that was in flight.
    void CheckGeneration(const char* what, int64_t found, KindProgress& kind) {
        if (found != kind.last && found != kind.inflight) {
            Fault(std::string(what) + " is generation " + std::to_string(found) + ", the last completed " +
                  std::to_string(kind.last) + ", the one in flight " + std::to_string(kind.inflight));
        }
        kind.last = std::max(kind.last, found);
    }

    void CheckLevel(CUserProfile& profile, Progress& progress) {
        const CSavedLevelEntry* entry = nullptr;
        for (const CSavedLevelEntry& saved : profile.m_arrSavesMain) {
            if (std::u16string_view(saved.m_strLevel.GetText()) == kLevelName) entry = &saved;
        }
        if (!entry || !entry->m_strStateFile.IsNotEmpty()) {
            if (progress.level.last > 0) Fault("the profile lost the level's save");
            return;
        }
        const int64_t level = Generation(entry->m_strStateFile);
        const int64_t evidence = Generation(entry->m_strEvidenceFile);
        if (level < 0 || evidence < 0) return Fault("a saved level file the profile names does not load");
        if (evidence != level) Fault("the evidence level is of another generation than the level");
        if (profile.m_nNotes != level) {
            Fault("the profile records the progress of generation " + std::to_string(profile.m_nNotes) +
                  ", its saved level is generation " + std::to_string(level));
        }
        if (!BlockLoads(entry->m_strBorderFile)) Fault("the border file the profile names does not load");
        CheckGeneration("the level", level, progress.level);
    }

    void CheckHouse(CUserProfile& profile, Progress& progress) {
        if (!profile.m_strHouseFile.IsNotEmpty()) {
            if (progress.house.last > 0) Fault("the profile lost the house save");
            return;
        }
        const int64_t house = Generation(profile.m_strHouseFile);
        if (house < 0) return Fault("the house file the profile names does not load");
        CheckGeneration("the house", house, progress.house);
    }

    void CheckNoStrayFiles(const CUserProfile& profile) {
        const std::set<std::u16string> named = SavedGameFile_NamesOf(profile, true);
        for (const std::string& native : plat::ListRegularFiles(plat::Utf16ToUtf8(m_folder))) {
            const std::u16string name = plat::Utf8ToUtf16(native);
            if (name.ends_with(CProfileStore::kExtension) || named.contains(SavedGameFile_FoldedName(name))) continue;
            Fault("\"" + native + "\" is left that no profile names");
        }
    }

    std::u16string m_folder;
    SaveSoakReport& m_report;
    CGERenderer* m_pRenderer;
    CProfileStore m_store;
    int32_t m_nKill = 0;
};

}  // namespace

SaveSoakReport SaveSoak_Run(const SaveSoakOptions& options) {
    SaveSoakReport report;
    const std::u16string folder = plat::Utf8ToUtf16(options.folder);
    CProfileStore store;
    store.SetFolder(folder);
    if (!store.CreatePlayer(kPlayer)) {
        report.faults.push_back("no player can be made in \"" + options.folder + "\"");
        return report;
    }
    Checker checker(options, report);
    SavedScene scene;
    Progress progress;
    std::mt19937 delays(options.seed);
    std::uniform_int_distribution<uint32_t> delay(0, options.maxDelayMicros);
    for (int32_t round = 1; round <= options.kills; ++round) {
        int fds[2];
        if (pipe(fds) != 0) break;
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            RunChild(folder, options.seed, scene, progress.next, fds[1]);
        }
        close(fds[1]);
        if (child < 0) {
            close(fds[0]);
            report.faults.push_back("no child process");
            break;
        }
        // The kill falls at a random moment of the saves; the first child
        // completes one level save first, so every soak has one to keep.
        std::string reports;
        if (WaitForReport(fds[0], round == 1 ? 'L' : 'R', reports)) usleep(delay(delays));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ReadReports(fds[0], reports, progress);
        close(fds[0]);
        if (!WIFSIGNALED(status)) {
            report.faults.push_back("kill " + std::to_string(round) + ": the child ended itself, code " +
                                    std::to_string(WEXITSTATUS(status)));
        }
        report.kills = round;
        checker.Check(round, progress);
    }
    report.levelGenerations = progress.level.last;
    return report;
}

}  // namespace kv3tools
