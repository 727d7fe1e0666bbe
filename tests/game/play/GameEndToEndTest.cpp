// Two runs of the whole game over the sample data, driven by input scripts
// with a fixed frame step and seed, drawing with OpenGL on a headless
// context, sharing one per-user folder: the first creates a player, looks
// at the main menu's options and their about page, chooses a difficulty,
// opens the display's journal, story book, guide (its contents and a page)
// and options, and plays into the sample level (the key taken, the desk
// opened and closed, the key used on the study door, five quick misses in
// the study whose click penalty keeps the coin from being found until it
// ends, the study's hidden objects found one by one, then the map) until
// the window is closed (which saves); the second comes back as that
// player, continues the level from its save, wins the bonus scene's pipe
// game, reads the desk's letter and wins the desk's tile-swap game through
// the games' own moves (the moves read from the saved level), which
// completes the level's last goal; the level's end goes on with the story:
// the closing movie, then the menu, whose next Play offers to play again
// (refused).
// The profile and the saved files are read with the engine's readers. At
// each checkpoint (the menu with the no-sound notice, the name dialog, the
// about page, the difficulty dialog, the hub and the display's screens, the
// desk game, the study with its list, the click penalty, the map, the
// story book, a bonus puzzle, the letter, the closing movie, the end) the
// run captures its picture, which is compared with its golden picture
// (GoldenPicture.h); the runs' logs name no picture, sound or clip that
// could not be opened. A third run plays the heads-up display's buttons
// and pages: hints in the hall, the study and at the desk once the hint
// button has filled, the achievement pop-up and its big panel, the
// achievements page, and the skip, once charged, solving the desk's game.
// Two more runs at Advanced double-click the study's coin and enter the
// solved study again, then continue from the save taken in it; two others
// enter the study with a double click on its open door.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/CStrLocTable.h"
#include "foundation/DataFiles.h"
#include "game/GameMain.h"
#include "game/profiles/CProfileStore.h"
#include "game/profiles/CUserProfile.h"
#include "minigames/placement/CGGamePipeLevelObject.h"
#include "minigames/tilegrids/CGGameRottaBallsLevelObject.h"
#include "minigames/tiles/CGGameSimple15LevelObject.h"
#include "objects/CGTextStringLevelObject.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGTargetString.h"
#include "scene/LevelObjectFlags.h"
#include "gui/CGUIControlDataBlock.h"
#include "foundation/CGDiskFile.h"
#include "scene/CGLevel.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/GoldenPicture.h"
#include "platform/os/Display.h"
#include "tests/support/Counted.h"
#include "tests/support/RendererTest.h"
#include "tools/gamedata/GameData.h"
#include "tools/sampleextras/SampleExtras.h"
#include "tools/samplehud/SampleHud.h"
#include "tools/samplelevel/SampleBonusPuzzles.h"
#include "tools/samplelevel/SampleBonusScene.h"
#include "tools/samplelevel/SampleHiddenObjectScene.h"
#include "tools/samplelevel/SampleLevel.h"
#include "tools/samplelevel/SampleLevelPlay.h"
#include "tools/samplelevel/SampleScenePictures.h"
#include "tools/samplescreens/SampleScreens.h"

namespace {

// Reading small text in a capture. A pixel is ink when its brightest
// channel rises a quarter of the way from the box's background (its median)
// to its text (its brightest pixel): a stroke drawn faint by scaling still
// counts, a row the drawing dropped does not.
class InkInBox {
public:
    InkInBox(const plat::gfx::Image& picture, const plat::ScreenRect& box) : m_picture(picture), m_box(box) {
        std::vector<int32_t> levels;
        for (int32_t y = box.top; y < box.bottom; ++y) {
            for (int32_t x = box.left; x < box.right; ++x) levels.push_back(Level(x, y));
        }
        if (levels.empty()) return;
        std::sort(levels.begin(), levels.end());
        const int32_t background = levels[levels.size() / 2];
        m_threshold = background + std::max(8, (levels.back() - background) / 4);
    }

    // The strokes that the middle column of the box's first letter crosses
    // (the first run of inked columns from the left, of which no more than
    // `halfWidth` columns count, as a letter may touch the next), 0 without
    // ink.
    int32_t FirstLetterStrokes(int32_t halfWidth) const {
        int32_t x = m_box.left;
        while (x < m_box.right && !ColumnInked(x)) ++x;
        const int32_t first = x;
        while (x < m_box.right && ColumnInked(x)) ++x;
        if (first == x) return 0;
        const int32_t middle = first + std::min((x - first) / 2, halfWidth);
        int32_t strokes = 0;
        bool inStroke = false;
        for (int32_t y = m_box.top; y < m_box.bottom; ++y) {
            const bool inked = Inked(middle, y);
            strokes += inked && !inStroke ? 1 : 0;
            inStroke = inked;
        }
        return strokes;
    }
    // The runs of inked rows, top to bottom: the box's lines of text.
    std::vector<plat::ScreenRect> Lines() const {
        std::vector<plat::ScreenRect> lines;
        for (int32_t y = m_box.top; y < m_box.bottom; ++y) {
            if (!RowInked(y)) continue;
            const int32_t top = y;
            while (y < m_box.bottom && RowInked(y)) ++y;
            lines.push_back({m_box.left, top, m_box.right, y});
        }
        return lines;
    }

private:
    int32_t Level(int32_t x, int32_t y) const {
        const uint32_t pixel = m_picture.pixels[static_cast<size_t>(y) * m_picture.width + static_cast<size_t>(x)];
        return static_cast<int32_t>(std::max({(pixel >> 16) & 0xFFu, (pixel >> 8) & 0xFFu, pixel & 0xFFu}));
    }
    bool Inked(int32_t x, int32_t y) const { return Level(x, y) >= m_threshold; }
    bool ColumnInked(int32_t x) const {
        for (int32_t y = m_box.top; y < m_box.bottom; ++y) {
            if (Inked(x, y)) return true;
        }
        return false;
    }
    bool RowInked(int32_t y) const {
        for (int32_t x = m_box.left; x < m_box.right; ++x) {
            if (Inked(x, y)) return true;
        }
        return false;
    }

    const plat::gfx::Image& m_picture;
    plat::ScreenRect m_box;
    int32_t m_threshold = 256;
};

// How many pixels of a capture one pixel of the design takes.
float DesignScale(const plat::gfx::Image& shot) {
    return static_cast<float>(gametest::DesignArea(shot).Width()) / static_cast<float>(gametest::kGoldenDesignWidth);
}

// A rectangle of the design where a capture shows it (scaled and centred).
plat::ScreenRect DesignToShot(const plat::gfx::Image& shot, float left, float top, float right, float bottom) {
    const plat::ScreenRect area = gametest::DesignArea(shot);
    const float scale = DesignScale(shot);
    const auto at = [scale](int32_t origin, float value) {
        return origin + static_cast<int32_t>(std::lround(value * scale));
    };
    return {at(area.left, left), at(area.top, top), at(area.left, right), at(area.top, bottom)};
}

// Half the width of one of the sample's letters in a capture: in its
// system font (14 pixels) 7 pixels of the design for a capital or a digit,
// 6 for a small letter; `em` scales them for a font of another size.
int32_t LetterHalfWidth(const plat::gfx::Image& shot, char16_t letter, float em = 1.0f) {
    const bool small = letter >= u'a' && letter <= u'z';
    return static_cast<int32_t>(std::lround((small ? 3.0f : 3.5f) * em * DesignScale(shot)));
}

// The pixel size of the sample's font of that key ("Font_big").
float FontPixelSize(const char16_t* key) {
    return static_cast<float>(kv3tools::GameData_FontPixelSize(plat::Utf16ToUtf8(key) + ".fnt"));
}

// The strokes down the middle of letters that lines of the sample begin
// with: E and S cross three (their bars and curves), F two, a digit 2 or 3
// three, p, o and d two (their bowl), l and 1 one.
int32_t StrokesDownTheMiddle(char16_t letter) {
    switch (letter) {
    case u'E': case u'S': case u'2': case u'3': case u's': return 3;
    case u'F': case u'p': case u'o': case u'd': return 2;
    case u'l': case u'1': return 1;
    default: return 0;
    }
}

class GameEndToEnd : public gametest::GameTest {
protected:
    void SetUp() override {
        if (const auto& reason = kv3test::GlUnavailableReason()) GTEST_SKIP() << "no OpenGL 3.3 context: " << *reason;
        // The runs show the game full screen on a display of the design's size.
        UseDisplay(1366, 768);
        GameTest::SetUp();
        // Both runs draw every frame with OpenGL on a headless context, with
        // the engine's shader effects.
        useGl = true;
        const char* testData = getenv("KV3_TEST_DATA");
        ASSERT_NE(testData, nullptr);
        exe.MakeFolder("Common/csh");
        std::filesystem::copy(std::string(testData) + "/csh", exe.Sub("Common/csh"));
        std::string error;
        ASSERT_TRUE(kv3tools::GameData_WriteSounds(exe.Path(), error)) << error;
        ASSERT_TRUE(kv3tools::GameData_WriteIntroClip(exe.Path(), error)) << error;
        ASSERT_TRUE(kv3tools::GameData_WriteFonts(exe.Path(), "/usr/share/fonts/truetype/dejavu", error)) << error;
        ASSERT_TRUE(kv3tools::SampleScreens_WriteData(exe.Path(), error)) << error;
        ASSERT_TRUE(kv3tools::SampleHud_WriteData(exe.Path(), error)) << error;
        ASSERT_TRUE(kv3tools::SampleExtras_WriteData(exe.Path(), error)) << error;
        const std::string data = exe.Sub("Common/data");
        exe.MakeFolder("Common/data/levels");
        auto* renderer = new KV3::CGERenderer();
        KV3::CGLevel* level = kv3tools::SampleLevel_Build(*renderer);
        ASSERT_TRUE(level->SaveToFile(exe.Sub16("Common/data/levels/sample.lvl").c_str(), nullptr, 0));
        level->CleanUp(nullptr);
        level->Release();
        renderer->Release();
        ASSERT_TRUE(kv3tools::SampleLevelPlay_WriteEvidence(data));
        ASSERT_TRUE(kv3tools::SampleLevel_WritePictures(data, error)) << error;
        ASSERT_TRUE(kv3tools::SampleScenes_WritePictures(data, error)) << error;
    }

    void TearDown() override {
        GameTest::TearDown();
        plat::SetVirtualDisplay(plat::VirtualDisplay{});
    }
    static void UseDisplay(int32_t width, int32_t height) {
        plat::VirtualDisplay display;
        display.desktop = {width, height, 60, 32};
        display.workArea = {0, 0, width, height - 40};
        plat::SetVirtualDisplay(display);
    }

    int32_t Run(const std::string& script, double frameStep = 1.0 / 50.0) {
        exe.WriteText("steps.txt", script);
        RunOptions options = Options();
        options.fixedFrameStep = frameStep;
        options.inputScript = exe.Sub16("steps.txt");
        const int32_t code = Harrowmere_Run(options);
        RestoreTestLogFolder();
        return code;
    }

    // The saved file of the per-user folder loads as a level (whose manor
    // or desk holds the variable true, when one is named).
    bool ReadsAsLevel(const KV3::CGString& name, const char16_t* variable = nullptr) const {
        auto* renderer = new KV3::CGERenderer();
        KV3::CGLevel* level = KV3::CGLevel::CreateFromPath(user.Sub16(plat::Utf16ToUtf8(name.GetText())).c_str(),
                                                           nullptr, renderer, nullptr);
        bool holds = level != nullptr;
        if (level && variable) {
            holds = false;
            for (const char16_t* path : {u"Root\\Manor\\", u"Root\\Manor\\Desk\\", kv3tools::kSampleBonusFrame}) {
                KV3::CGCountedRef<KV3::CGLevelFrame> frame;
                frame.Adopt(level->FindFrame(path));
                KV3::CGCountedRef<KV3::CGBasicLogicVariable> found;
                if (frame) found.Adopt(frame->FindVariable(variable));
                holds = holds || (found && found->GetValue());
            }
        }
        if (level) {
            level->CleanUp(nullptr);
            level->Release();
        }
        renderer->Release();
        return holds;
    }

    // The swaps that put the desk game's shuffled board in order, read from
    // the board as the saved level holds it (a new game shuffled it anew).
    std::vector<std::pair<int32_t, int32_t>> DeskGameSwaps(const KV3::CGString& saved) const {
        auto* renderer = new KV3::CGERenderer();
        KV3::CGLevel* level = KV3::CGLevel::CreateFromPath(user.Sub16(plat::Utf16ToUtf8(saved.GetText())).c_str(),
                                                           nullptr, renderer, nullptr);
        std::vector<uint32_t> board;
        if (level) {
            KV3::CGCountedRef<KV3::CGLevelFrame> desk;
            desk.Adopt(level->FindFrame(u"Root\\Manor\\Desk\\"));
            KV3::CGCountedRef<KV3::CGLevelObject> object;
            if (desk) object.Adopt(desk->FindChildByName(kv3tools::kSampleDeskGame));
            if (auto* game = dynamic_cast<KV3::CGGameSimple15LevelObject*>(object.Peek())) {
                board.assign(game->m_arrBoard.GetItems(), game->m_arrBoard.GetItems() + game->m_arrBoard.GetCount());
            }
        }
        if (level) {
            level->CleanUp(nullptr);
            level->Release();
        }
        renderer->Release();
        std::vector<std::pair<int32_t, int32_t>> swaps;
        for (uint32_t cell = 0; cell < board.size(); ++cell) {
            for (uint32_t other = cell + 1; board[cell] != cell && other < board.size(); ++other) {
                if (board[other] != cell) continue;
                std::swap(board[cell], board[other]);
                swaps.push_back({static_cast<int32_t>(cell), static_cast<int32_t>(other)});
            }
        }
        EXPECT_FALSE(swaps.empty()) << "the board starts shuffled";
        return swaps;
    }
    // The clicks that turn the bonus pipe game's piece to sector 0, read
    // from the saved level.
    int32_t PipeTurnsHome(const KV3::CGString& saved, int32_t piece) const {
        auto* renderer = new KV3::CGERenderer();
        KV3::CGLevel* level = KV3::CGLevel::CreateFromPath(user.Sub16(plat::Utf16ToUtf8(saved.GetText())).c_str(),
                                                           nullptr, renderer, nullptr);
        int32_t turns = 0;
        if (level) {
            KV3::CGCountedRef<KV3::CGLevelFrame> bonus;
            bonus.Adopt(level->FindFrame(kv3tools::kSampleBonusFrame));
            KV3::CGCountedRef<KV3::CGLevelObject> object;
            if (bonus) object.Adopt(bonus->FindChildByName(kv3tools::kSampleBonusGame));
            auto* game = dynamic_cast<KV3::CGGamePipeLevelObject*>(object.Peek());
            if (game && piece < static_cast<int32_t>(game->m_arrPieces.size())) {
                const int32_t sectors = game->GetSectorsCount();
                turns = (sectors - static_cast<int32_t>(game->m_arrPieces[piece].m_nSector) % sectors) % sectors;
            }
            level->CleanUp(nullptr);
            level->Release();
        }
        renderer->Release();
        return turns;
    }
    // The bonus ball puzzle as the saved level holds it: the design point
    // of the ball at (row, column) (empty when there is none), or whether
    // the puzzle is solved.
    std::string BallPoint(const KV3::CGString& saved, int32_t row, int32_t column) const {
        std::string point;
        WithBalls(saved, [&](KV3::CGGameRottaBallsLevelObject& balls) {
            const int32_t place = balls.PlaceIndex(row, column);
            if (place < 0) return;
            const KV3::CGVector3 origin = balls.Origin();
            const KV3::CGVector2 home = balls.m_arrSlots[place].m_vHome;
            point = std::to_string(static_cast<int32_t>(std::lround(origin.x + home.x))) + " " +
                    std::to_string(static_cast<int32_t>(std::lround(origin.y + home.y)));
        });
        return point;
    }
    bool BallsSolved(const KV3::CGString& saved) const {
        bool solved = false;
        WithBalls(saved, [&](KV3::CGGameRottaBallsLevelObject& balls) { solved = balls.m_blSolved; });
        return solved;
    }
    template <class Use>
    void WithBalls(const KV3::CGString& saved, Use&& use) const {
        WithSavedLevel(saved, [&](KV3::CGLevel& level) {
            KV3::CGCountedRef<KV3::CGLevelFrame> bonus;
            bonus.Adopt(level.FindFrame(kv3tools::kSampleBonusFrame));
            KV3::CGCountedRef<KV3::CGLevelObject> object;
            if (bonus) object.Adopt(bonus->FindChildByName(kv3tools::kSampleBonusBalls));
            if (auto* balls = dynamic_cast<KV3::CGGameRottaBallsLevelObject*>(object.Peek())) use(*balls);
        });
    }
    // The study's search as the saved level holds it: its counters, the
    // solved and unlocked marks, the things still in the scene, the text
    // lines' counters ("g" for a greyed line), whether its target string is
    // still listed and whether the key is still in the inventory.
    std::string StudyState(const KV3::CGString& saved) const {
        std::string state = "unreadable";
        WithSavedLevel(saved, [&](KV3::CGLevel& level) {
            KV3::CGCountedRef<KV3::CGLevelFrame> study, manor, root;
            study.Adopt(level.FindFrame(kv3tools::kSampleStudyFrame));
            manor.Adopt(level.FindFrame(u"Root\\Manor\\"));
            root.Adopt(level.GetRootFrame());
            if (!study || !manor || !root) return;
            state = "found " + std::to_string(Counter(*study.Peek(), kv3tools::kSampleStudyFound)) + ", hints " +
                    std::to_string(Counter(*study.Peek(), kv3tools::kSampleStudyHints));
            state += Holds(*study.Peek(), kv3tools::kSampleStudySolved) ? ", solved" : ", unsolved";
            state += Holds(*manor.Peek(), kv3tools::kSampleStudyUnlocked) ? ", unlocked" : ", locked";
            state += ", left";
            for (const char16_t* name : kv3tools::kSampleHiddenObjects) {
                KV3::CGCountedRef<KV3::CGLevelObject> object;
                object.Adopt(study->FindChildByName(name));
                if (object) state += " " + plat::Utf16ToUtf8(name);
            }
            state += ", lines";
            KV3::CGCountedRef<KV3::CGLevelObject> items;
            items.Adopt(root->FindChildByName(kv3tools::kSampleHiddenItems));
            for (int32_t i = 0; items && i < items->GetChildCount(); ++i) {
                KV3::CGCountedRef<KV3::CGLevelObject> child;
                child.Adopt(items->GetChild(i));
                auto* line = dynamic_cast<KV3::CGTextStringLevelObject*>(child.Peek());
                if (!line) continue;
                state += " " + plat::Utf16ToUtf8(line->GetName()) + ":" + std::to_string(line->m_nCounter);
                if (line->m_nUserExecFlags & KV3::CGTextStringLevelObject::kGreyUserFlag) state += "g";
            }
            KV3::CGCountedRef<KV3::CGTargetString> target;
            target.Adopt(level.FindTargetString(kv3tools::kSampleStudyTarget));
            state += target ? ", target listed" : ", target done";
            KV3::CGCountedRef<KV3::CGLevelObject> key;
            key.Adopt(root->FindChildByName(kv3tools::kSampleKeyItem));
            state += key && (key->m_nFlags & KV3::EGLevObjFlags_Visible) ? ", key held" : ", key used";
        });
        return state;
    }
    static int32_t Counter(KV3::CGLevelFrame& frame, const char16_t* name) {
        KV3::CGCountedRef<KV3::CGBasicLogicVariable> variable;
        variable.Adopt(frame.FindVariable(name));
        auto* counter = dynamic_cast<KV3::CGRefCounterLogicVariable*>(variable.Peek());
        return counter ? counter->m_nCounter : -1;
    }
    static bool Holds(KV3::CGLevelFrame& frame, const char16_t* name) {
        KV3::CGCountedRef<KV3::CGBasicLogicVariable> variable;
        variable.Adopt(frame.FindVariable(name));
        return variable && variable->GetValue();
    }
    // Runs `use` on the saved level of the per-user folder, when it loads.
    template <class Use>
    void WithSavedLevel(const KV3::CGString& saved, Use&& use) const {
        auto* renderer = new KV3::CGERenderer();
        KV3::CGLevel* level = KV3::CGLevel::CreateFromPath(user.Sub16(plat::Utf16ToUtf8(saved.GetText())).c_str(),
                                                           nullptr, renderer, nullptr);
        if (level) {
            use(*level);
            level->CleanUp(nullptr);
            level->Release();
        }
        renderer->Release();
    }
    // The centre of a bonus pipe piece: four squares of 96 with gaps of 8
    // from x 683 - 2 x 104 of the design (kSampleLeft in the level), at y 300.
    static std::string PieceCentre(int32_t piece) {
        const float step = kv3tools::kSampleBonusPieceSize + 8.0f;
        const float x = kv3tools::kSampleLeft + 683.0f - 2.0f * step + step * (static_cast<float>(piece) + 0.5f);
        return std::to_string(static_cast<int32_t>(x)) + " " +
               std::to_string(static_cast<int32_t>(300.0f + step / 2.0f));
    }

    // The point at the centre of a cell of the desk game (at 340, 150 of
    // the design: two by two cells of 80).
    static std::string TileCentre(int32_t cell) {
        return std::to_string(static_cast<int32_t>(kv3tools::kSampleLeft) + 340 + (cell % 2) * 80 + 40) + " " +
               std::to_string(static_cast<int32_t>(kv3tools::kSampleDeskTop + kv3tools::kSampleDeskGameDrop) +
                              (cell / 2) * 80 + 40);
    }
    // The saved file is one scrambled control data block (the border window's).
    bool ReadsAsBlock(const KV3::CGString& name) const {
        KV3::CGDiskFile file;
        if (!file.Open(user.Sub16(plat::Utf16ToUtf8(name.GetText())).c_str(), KV3::GENERIC_READ, false)) return false;
        std::unique_ptr<KV3::CGUIControlDataBlock> block(KV3::CGUIControlDataBlock::ReadNew(&file));
        return file.IsScrambled() && block && block->GetType() == KV3::GUIBlock_Container;
    }

    // Every picture, sound and clip the run asked for was there.
    void ExpectEveryDataFileOpened() const {
        const std::string log = Log();
        for (const char* line : {"Can't create texture", "cannot open"}) {
            EXPECT_EQ(log.find(line), std::string::npos) << line << " in\n" << log;
        }
    }
    // The run's captures, each at half size, match their golden pictures.
    void ExpectCapturesMatch(std::initializer_list<const char*> names) const {
        for (const char* name : names) {
            plat::gfx::Image shot;
            std::string error;
            const std::string file = std::string(name) + ".png";
            ASSERT_TRUE(gametest::ReadPicture(exe.Sub(file), &shot, &error)) << file << ": " << error;
            EXPECT_TRUE(gametest::MatchesGolden(gametest::Halved(shot), gametest::GoldenFolder("play") / file));
        }
    }

    // The run's captures on the 4:3 display look like their golden pictures
    // (taken on the design's display) over the letterboxed design.
    void ExpectCapturesLookLikeGoldensAt4By3(std::initializer_list<const char*> names) const {
        for (const char* name : names) {
            const std::string file = std::string(name) + ".png";
            plat::gfx::Image shot, golden;
            std::string error;
            ASSERT_TRUE(gametest::ReadPicture(exe.Sub(file), &shot, &error)) << file << ": " << error;
            ASSERT_EQ(shot.width, 1024u);
            ASSERT_TRUE(gametest::ReadPicture(gametest::GoldenFolder("play") / file, &golden, &error)) << error;
            EXPECT_TRUE(gametest::LooksLikeGolden(shot, golden, 6.0)) << file;
        }
    }

    // An opaque pixel within 16 in every channel of the key's brass
    // (0xD8A93C, the colour the sample pictures draw keys in).
    static bool NearBrass(uint32_t pixel) {
        constexpr uint32_t kBrass = 0xFFD8A93Cu;
        for (int shift = 0; shift < 32; shift += 8) {
            const auto channel = [shift](uint32_t colour) { return static_cast<int>((colour >> shift) & 0xFFu); };
            if (std::abs(channel(pixel) - channel(kBrass)) > 16) return false;
        }
        return true;
    }

    // The bounding box (left, top, right, bottom; exclusive ends) of the key's
    // brass in the rect of the picture, or an empty box.
    static plat::ScreenRect BrassBox(const plat::gfx::Image& picture, const plat::ScreenRect& rect) {
        plat::ScreenRect box{rect.right, rect.bottom, rect.left, rect.top};
        for (int32_t y = rect.top; y < rect.bottom; ++y) {
            for (int32_t x = rect.left; x < rect.right; ++x) {
                const uint32_t pixel = picture.pixels[static_cast<size_t>(y) * picture.width + static_cast<size_t>(x)];
                if (!NearBrass(pixel)) continue;
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                       std::max(box.bottom, y + 1)};
            }
        }
        return box;
    }

    // The key taken in the hub stands centred on the bar's first cell, whole:
    // the HUD's bar holds one row of 64-pixel cells, the first centred at
    // (323, 718) in the design. The key's brass in the capture is where the
    // inventory picture puts it around that centre.
    void ExpectKeyCentredOnTheFirstCell(const char* capture) const {
        plat::gfx::Image shot;
        std::string error;
        ASSERT_TRUE(gametest::ReadPicture(exe.Sub(std::string(capture) + ".png"), &shot, &error)) << error;
        ASSERT_EQ(shot.width, 1366u);
        const plat::gfx::Image* icon = nullptr;
        const std::vector<kv3tools::SamplePicture> pictures = kv3tools::SampleScenes_Pictures();
        for (const kv3tools::SamplePicture& picture : pictures) {
            if (std::u16string(picture.file) == u"key_inv.png") icon = &picture.image;
        }
        ASSERT_NE(icon, nullptr);
        const plat::ScreenRect drawn = BrassBox(*icon, {0, 0, 64, 64});
        ASSERT_LT(drawn.left, drawn.right) << "the key picture shows brass";
        // The bar, below the scene.
        const plat::ScreenRect found = BrassBox(shot, {283, 678, 1083, 758});
        const plat::ScreenRect expected{323 - 32 + drawn.left, 718 - 32 + drawn.top, 323 - 32 + drawn.right,
                                        718 - 32 + drawn.bottom};
        EXPECT_NEAR(found.left, expected.left, 2);
        EXPECT_NEAR(found.top, expected.top, 2);
        EXPECT_NEAR(found.right, expected.right, 2);
        EXPECT_NEAR(found.bottom, expected.bottom, 2);
    }

    // The player's achievements, earned or still queued.
    static uint32_t EarnedOrQueued(const CUserProfile& player) {
        uint32_t bits = player.m_nAchievements;
        for (const CAchievementQueueEntry& entry : player.m_arrAchievementQueue) {
            bits |= static_cast<uint32_t>(entry.m_nBits);
        }
        return bits;
    }

    // The lines of the achievements page that begin with a letter of known
    // strokes, as the page's level holds them: their text, the point the
    // line is centred on, its width (the text is left-aligned in it) and the
    // pixel size of its font.
    struct PageLine {
        std::string text;
        float x, y, width, fontSize;
    };
    std::vector<PageLine> AchievementsPageLines() {
        KV3::FileScramble_SetVersion();
        EXPECT_TRUE(KV3::FileScramble_InitKey() && KV3::FileScramble_InitSignature());
        kv3test::Counted<KV3::CStrLocTable> strings(new KV3::CStrLocTable());
        const std::string language = std::string(kv3tools::kLanguageFolder) + "/";
        EXPECT_TRUE(KV3::CStrLocTable::Load(exe.Sub16(language + "strings.loc").c_str(), strings.get(), false));
        std::vector<PageLine> lines;
        auto* renderer = new KV3::CGERenderer();
        KV3::CGLevel* level =
            KV3::CGLevel::CreateFromPath(exe.Sub16("Common/data/levels/achievements.lvl").c_str(), nullptr, renderer,
                                         nullptr);
        EXPECT_NE(level, nullptr);
        KV3::CGLevelFrame* root = level ? level->PeekRootFrame() : nullptr;
        for (int32_t f = 0; root && f < root->GetChildFrameCount(); ++f) {
            KV3::CGCountedRef<KV3::CGLevelFrame> page;
            page.Adopt(root->GetChildFrame(f));
            for (int32_t i = 0; page && i < page->GetChildCount(); ++i) {
                KV3::CGCountedRef<KV3::CGLevelObject> child;
                child.Adopt(page->GetChild(i));
                auto* line = dynamic_cast<KV3::CGTextStringLevelObject*>(child.Peek());
                if (!line || !(line->m_nFlags & KV3::EGLevObjFlags_Visible)) continue;
                const char16_t* text = strings->GetString(line->GetName());
                if (!text || StrokesDownTheMiddle(text[0]) == 0) continue;
                lines.push_back({plat::Utf16ToUtf8(text), line->m_vPos.x, line->m_vPos.y, line->m_fTextWidth,
                                 FontPixelSize(line->m_strFontName.GetText())});
            }
        }
        if (level) {
            level->CleanUp(nullptr);
            level->Release();
        }
        renderer->Release();
        return lines;
    }

    // Small text reads whole in the run's captures, whatever the display's
    // size: the first letters of the achievements page's lines and of the
    // goal list's lines keep every stroke down their middle.
    void ExpectSmallTextWhole() {
        plat::gfx::Image page, hall;
        std::string error;
        ASSERT_TRUE(gametest::ReadPicture(exe.Sub("hud_achievements_page.png"), &page, &error)) << error;
        ASSERT_TRUE(gametest::ReadPicture(exe.Sub("hud_hint_hall.png"), &hall, &error)) << error;
        const std::vector<PageLine> lines = AchievementsPageLines();
        EXPECT_GE(lines.size(), 3u) << "lines of the page to read";
        // A line's capitals stand from 6 fourteenths of its font's size above
        // its centre to 3 below (the box stops short of a wrapped line below
        // touching it).
        for (const PageLine& line : lines) {
            const float em = line.fontSize / 14.0f;
            const float left = line.x - line.width * 0.5f - 5.0f;
            const plat::ScreenRect box =
                DesignToShot(page, left, line.y - 9.0f * em, left + 290.0f, line.y + 5.0f * em);
            const char16_t letter = line.text[0];
            const int32_t strokes = InkInBox(page, box).FirstLetterStrokes(LetterHalfWidth(page, letter, em));
            EXPECT_EQ(strokes, StrokesDownTheMiddle(letter)) << "\"" << line.text << "\" on the achievements page";
        }
        // The goal list at the hall's left, its three goals wrapped to the
        // list's width.
        const char* const goalLines[] = {"1) Put the",    "picture box in", "order",     "2) Read the", "letter on the",
                                         "desk",          "3) Unlock the",  "study and", "search it"};
        const InkInBox list(hall, DesignToShot(hall, 0.0f, 100.0f, 170.0f, 285.0f));
        const std::vector<plat::ScreenRect> found = list.Lines();
        std::string rows;
        for (const plat::ScreenRect& line : found) {
            rows += " " + std::to_string(line.top) + "-" + std::to_string(line.bottom);
        }
        ASSERT_EQ(found.size(), std::size(goalLines)) << "lines of the goal list at rows" << rows;
        for (size_t i = 0; i < found.size(); ++i) {
            const plat::ScreenRect box{found[i].left, found[i].top - 1, found[i].right, found[i].bottom + 1};
            const char16_t letter = static_cast<char16_t>(goalLines[i][0]);
            const int32_t strokes = InkInBox(hall, box).FirstLetterStrokes(LetterHalfWidth(hall, letter));
            EXPECT_EQ(strokes, StrokesDownTheMiddle(letter)) << "\"" << goalLines[i] << "\" in the goal list";
        }
    }

    // The current player as the settings name it, read with the profile reader.
    std::unique_ptr<CUserProfile> CurrentPlayer() {
        // The run shut the file layer down; its scramble keys come back.
        KV3::FileScramble_SetVersion();
        EXPECT_TRUE(KV3::FileScramble_InitKey() && KV3::FileScramble_InitSignature());
        CProfileStore store;
        store.SetFolder(user.Path16());
        kv3test::Counted<KV3::CStrLocTable> settings(new KV3::CStrLocTable());
        KV3::CStrLocTable::Load(user.Sub16("settings.cfg").c_str(), settings.get(), false);
        store.ListPlayers();
        bool corrupt = false;
        return store.LoadPlayer(settings->GetString(u"CurUserProfile"), corrupt);
    }
};

// The start of every run: logos, the logo movie and the intro skipped, up
// to the notice of a start without sound output, and the notice answered.
constexpr const char* kStart =
    "wait state 7 1000\n"
    "key Escape\nkey Escape\nkey Escape\n"
    "wait window wnd_movie 1000\n"
    "key Escape\nkey Escape\nkey Escape\n"
    "wait window wnd_msgbox 1000\n";
constexpr const char* kAnswerNotice = "click control wnd_msgbox\\btn_ok\n";
constexpr const char* kPlay =
    "wait frames 100\n"
    "click control wnd_mainmenu\\container_buttons\\btn_play\n";

// In the hall, the screens the display opens besides the map and the
// journal: the story book, the guide with its contents and one of its
// pages, and the options with their sliders from the pause menu; each
// closed again.
constexpr const char* kHudScreens =
    "click control wnd_border\\container_left\\btn_book\n"
    "wait window wnd_story\n"
    "wait frames 90\n"
    "capture hud_story\n"
    "click control wnd_story\\btn_btm_ok\n"
    "wait frames 90\n"
    "click control wnd_border\\container_left\\btn_guide\n"
    "wait window wnd_strategyguide\n"
    "wait frames 90\n"
    "capture guide\n"
    "# the contents' second line, \"The desk\"\n"
    "click point 475 244\n"
    "wait frames 10\n"
    "click control wnd_strategyguide\\container_ch\\btn_next\n"
    "wait frames 10\n"
    "capture guide_page\n"
    "click control wnd_strategyguide\\btn_close\n"
    "wait frames 90\n"
    "click control wnd_border\\btn_menu\n"
    "wait window wnd_pause\n"
    "wait frames 20\n"
    "click control wnd_pause\\btn_options\n"
    "wait window wnd_options\n"
    "wait frames 90\n"
    "capture options\n"
    "click control wnd_options\\btn_ok\n"
    "wait frames 90\n"
    "click control wnd_pause\\btn_continue\n"
    "wait frames 90\n";

// The main menu's options and their page about the game, closed again.
constexpr const char* kAbout =
    "wait frames 30\n"
    "click control wnd_mainmenu\\container_buttons\\btn_options\n"
    "wait window wnd_options\n"
    "wait frames 40\n"
    "click control wnd_options\\btn_about\n"
    "wait window wnd_about\n"
    "wait frames 50\n"
    "capture about\n"
    "click control wnd_about\\btn_back\n"
    "wait frames 40\n"
    "click control wnd_options\\btn_ok\n"
    "wait frames 40\n";

// The coin, the quill and the lens found in the study, one by one.
constexpr const char* kThreeFindsInTheStudy =
    "click object Root\\Manor\\Study coin_1\n"
    "wait frames 5\n"
    "click object Root\\Manor\\Study quill_1\n"
    "wait frames 5\n"
    "click object Root\\Manor\\Study lens_1\n"
    "wait frames 20\n";

// The first run: the player is named, chooses the difficulty, opens the
// display's screens and plays into the level until the window is closed.
std::string FirstRun() {
    return std::string(kStart) +
           "wait frames 30\n"
           "capture menu_no_sound\n" + kAnswerNotice +
           "# the first start asks for a name\n"
           "wait window wnd_entername 600\n"
           "click control wnd_entername\\edit_name\n"
           "text Ann\n"
           "wait frames 30\n"
           "capture name_dialog\n"
           "click control wnd_entername\\btn_yes\n"
           "wait state 10 600\n" + kAbout + kPlay +
           "# a new player chooses the difficulty\n"
           "wait window wnd_mode\n"
           "wait frames 30\n"
           "click control wnd_mode\\chkbox_advanced\n"
           "wait frames 5\n"
           "capture difficulty_dialog\n"
           "click control wnd_mode\\btn_ok\n"
           "wait state 14\n"
           "wait frames 60\n"
           "capture hub\n" + kHudScreens +
           "# the key is taken (it flies into the inventory)\n"
           "click object Root\\Manor manor_key\n"
           "wait frames 20\n"
           "# the desk is opened and closed (run 2 opens it again from the save)\n"
           "click object Root\\Manor desk_area\n"
           "wait frames 60\n"
           "capture desk_game\n"
           "click object Root\\Manor\\Desk desk_close\n"
           "wait frames 60\n"
           "# the key, picked up from the inventory, unlocks the study door\n"
           "click object Root key_inv\n"
           "wait frames 5\n"
           "click object Root\\Manor study_door\n"
           "wait frames 5\n"
           "# the study: its objects found one by one (the hint button is still\n"
           "# filling: no hint)\n"
           "click object Root\\Manor study_door\n"
           "wait frames 40\n"
           "capture study\n"
           "# five quick misses on the shelves start the click penalty: the scene\n"
           "# takes no clicks (the coin stays) until its effect has faded away\n"
           "click point 129 160\nwait frames 5\n"
           "click point 429 60\nwait frames 5\n"
           "click point 629 160\nwait frames 5\n"
           "click point 329 250\nwait frames 5\n"
           "check penalty 0\n"
           "click point 529 350\nwait frames 5\n"
           "check penalty 1\n"
           "click object Root\\Manor\\Study coin_1\n"
           "wait frames 20\n"
           "capture click_penalty\n"
           "check penalty 1\n"
           "wait frames 120\n"
           "check penalty 0\n" +
           std::string(kThreeFindsInTheStudy) +
           "click object Root\\Manor\\Study study_close\n"
           "wait frames 20\n"
           "# the study was entered: the map shows the hall and the study\n"
           "click control wnd_border\\container_left\\btn_map\n"
           "wait window wnd_map\n"
           "wait frames 30\n"
           "capture map\n"
           "click control wnd_map\\btn_close\n"
           "wait frames 30\n"
           "# the journal with its goals (input the script posts does not reach\n"
           "# the journal's loop, so the window is closed over it)\n"
           "click control wnd_border\\container_left\\btn_evidence\n"
           "wait window wnd_evidence\n"
           "wait frames 90\n"
           "capture journal\n"
           "# closing the window during play saves the level\n"
           "close\n";
}
constexpr std::initializer_list<const char*> kFirstRunCaptures = {
    "menu_no_sound", "name_dialog", "about", "difficulty_dialog", "hub",  "hud_story", "guide",
    "guide_page",    "options",     "desk_game", "study", "click_penalty", "map", "journal"};

TEST_F(GameEndToEnd, APlayerStartsTheStoryComesBackAndFinishesIt) {
    const std::string first = FirstRun();
    ASSERT_EQ(Run(first), 0) << Log();
    ExpectEveryDataFileOpened();
    ExpectCapturesMatch(kFirstRunCaptures);
    ExpectKeyCentredOnTheFirstCell("desk_game");
    EXPECT_EQ(Count(Log(), "Level loading time = "), 1u);
    // The journal open at the close saves as it closes, then the window's
    // close saves the level.
    EXPECT_EQ(Count(Log(), "UserSaveCurLevel() time = "), 2u) << Log();

    std::unique_ptr<CUserProfile> player = CurrentPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_STREQ(plat::Utf16ToUtf8(player->m_strName.GetText()).c_str(), "Ann");
    EXPECT_EQ(player->m_nMode, 1);
    EXPECT_FALSE(player->m_bAskMode);
    EXPECT_EQ(player->m_nMainStep, 0) << "a level step keeps its number";
    ASSERT_EQ(player->m_arrSavesMain.size(), 1u);
    const CSavedLevelEntry saved = player->m_arrSavesMain[0];
    EXPECT_STREQ(plat::Utf16ToUtf8(saved.m_strLevel.GetText()).c_str(), "levels\\sample.lvl");
    // The saved scene and evidence levels read back with the level reader,
    // the border state with the block reader.
    for (const KV3::CGString* name : {&saved.m_strStateFile, &saved.m_strEvidenceFile}) {
        EXPECT_TRUE(ReadsAsLevel(*name)) << plat::Utf16ToUtf8(name->GetText());
    }
    EXPECT_TRUE(ReadsAsLevel(saved.m_strStateFile, u"key_found")) << "the key stays found";
    EXPECT_TRUE(ReadsAsLevel(saved.m_strStateFile, u"desk_seen")) << "the desk was opened";
    EXPECT_TRUE(ReadsAsBlock(saved.m_strBorderFile));
    // The study's search: every object found and gone from the scene, its
    // line greyed at 0, the search solved and its target struck off, no
    // hint asked, the key used up on the door.
    const std::string searched =
        "found 3, hints 0, solved, unlocked, left, lines coin_i:0g quill_i:0g lens_i:0g, target done, key used";
    EXPECT_EQ(StudyState(saved.m_strStateFile), searched);
    EXPECT_EQ(player->m_nSearchesMain, 1);
    EXPECT_FALSE(player->m_bSearchRunning);
    EXPECT_EQ(player->m_nSearchesNoHintMain, 1);
    // The search's achievements, earned or still queued: quick and without
    // a hint; the five misses cost the one without a miss.
    EXPECT_EQ(EarnedOrQueued(*player) & 0x7u, 0x5u);
    EXPECT_EQ(player->m_nMisses, 5);

    // Run 2: the player comes back from the settings (no name, no
    // difficulty asked), "btn_play" continues the level from its save, the
    // desk's tile-swap game is won by its own moves read from its board,
    // the level completes and is saved, and the story goes on to its end:
    // the closing movie, once, then the menu.
    std::string second = std::string(kStart) + kAnswerNotice + "wait state 10 600\n" +
        "# the menu's story book, for the player who plays\n"
        "wait frames 100\n"
        "click control wnd_mainmenu\\container_buttons\\btn_story\n"
        "wait window wnd_story\n"
        "wait frames 30\n"
        "capture story_book\n"
        "click control wnd_story\\btn_btm_ok\n"
        "wait frames 30\n" + kPlay +
        "wait state 14\n"
        "wait frames 60\n"
        "check state 14\n"
        "# the bonus scene's pipe game, won by turning each piece home\n"
        "click object Root\\Manor bonus_chest\n"
        "wait frames 60\n"
        "capture bonus\n";
    int32_t pipeClicks = 0;
    for (int32_t piece = 0; piece < 4; ++piece) {
        for (int32_t turn = 0; turn < PipeTurnsHome(saved.m_strStateFile, piece); ++turn, ++pipeClicks) {
            second += "click point " + PieceCentre(piece) + "\nwait frames 20\n";
        }
    }
    EXPECT_GT(pipeClicks, 0) << "the pipe game starts unsolved";
    // The hexagonal ball puzzle, two turns from solved: around (2, 2), then (1, 2).
    EXPECT_FALSE(BallsSolved(saved.m_strStateFile));
    second += "# the bonus scene's ball puzzle, won by its two turns\n";
    for (const auto& [row, column] : {std::pair{2, 2}, std::pair{1, 2}}) {
        const std::string point = BallPoint(saved.m_strStateFile, row, column);
        ASSERT_FALSE(point.empty());
        second += "click point " + point + "\nwait frames 20\n";
    }
    second += "wait frames 30\n"
              "click object Root\\Manor\\Bonus bonus_close\n"
              "wait frames 60\n"
              "# the desk: the letter read close up and put down\n"
              "click object Root\\Manor desk_area\n"
              "wait frames 60\n"
              "click object Root\\Manor\\Desk desk_letter\n"
              "wait frames 60\n"
              "capture letter\n"
              "click object Root\\Manor\\Desk\\Letter letter_close\n"
              "wait frames 60\n"
              "# the desk's tile-swap game, the last goal\n";
    for (const auto& [a, b] : DeskGameSwaps(saved.m_strStateFile)) {
        second += "click point " + TileCentre(a) + "\nwait frames 5\n";
        second += "click point " + TileCentre(b) + "\nwait frames 40\n";
    }
    second += "# the last goal: the level's achievements show in the scene, then the level ends, is\n"
              "# saved, and the story goes on with its next step: the closing movie says the story is\n"
              "# over, then the story ends and the menu follows\n"
              "wait window wnd_movie 3000\n"
              "check state 15\n"
              "wait frames 150\n"
              "capture the_end\n"
              "wait state 10 3000\n" + std::string(kPlay) +
              "# the next Play offers to start the story again; No keeps it finished\n"
              "wait window wnd_msgbox 600\n"
              "wait frames 30\n"
              "capture game_over\n"
              "click control wnd_msgbox\\btn_no\n"
              "wait frames 30\n"
              "check state 10\n"
              "close\n";
    ASSERT_EQ(Run(second), 0) << Log();
    ExpectEveryDataFileOpened();
    ExpectCapturesMatch({"story_book", "bonus", "letter", "the_end", "game_over"});
    EXPECT_EQ(Count(Log(), "Level loading time = "), 1u);
    EXPECT_EQ(Count(Log(), "OnLevelComplete()"), 1u);
    player = CurrentPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->m_nMainStep, 2) << "past the closing movie's step: the story's end";
    EXPECT_TRUE(player->m_bMainFinished);
    EXPECT_TRUE(player->m_bBonusUnlocked);
    EXPECT_EQ(player->m_nGamesMain, 1);
    EXPECT_EQ(player->m_nGamesNoSkipMain, 1);
    EXPECT_EQ(player->m_nAchievements & 0xC0u, 0xC0u) << "a quick mini-game without skipping";
    // The closing film watched to its end earned its award by the story's
    // end: the player holds every award the sample's achievements page
    // lists but the search's one without a miss, which the five misses cost,
    // and the page lists no other.
    EXPECT_EQ(player->m_nAchievements, kv3tools::kSampleAchievementsGiven & ~0x2u);
    EXPECT_TRUE(player->m_arrAchievementQueue.empty());
    ASSERT_EQ(player->m_arrSavesMain.size(), 1u);
    const CSavedLevelEntry last = player->m_arrSavesMain[0];
    for (const auto field : {&CSavedLevelEntry::m_strStateFile, &CSavedLevelEntry::m_strEvidenceFile,
                             &CSavedLevelEntry::m_strBorderFile}) {
        EXPECT_NE(std::u16string((last.*field).GetText()), (saved.*field).GetText());
        EXPECT_FALSE(user.Exists(plat::Utf16ToUtf8((saved.*field).GetText()))) << "the first save is gone";
        EXPECT_TRUE(user.Exists(plat::Utf16ToUtf8((last.*field).GetText())));
    }
    EXPECT_TRUE(ReadsAsLevel(last.m_strStateFile, kv3tools::kSampleDeskGameSolved));
    EXPECT_TRUE(ReadsAsLevel(last.m_strStateFile, kv3tools::kSampleBonusSolved));
    EXPECT_TRUE(ReadsAsLevel(last.m_strStateFile, kv3tools::kSampleBonusBallsSolved));
    EXPECT_TRUE(BallsSolved(last.m_strStateFile)) << "the saved level holds the solved ball puzzle";
    EXPECT_EQ(StudyState(last.m_strStateFile), searched) << "the finds stay found";
}

// Five quick clicks on nothing on the study's shelves, then whether the
// click penalty runs.
constexpr const char* kFiveQuickClicksInTheStudy =
    "click point 129 160\nwait frames 5\n"
    "click point 429 60\nwait frames 5\n"
    "click point 629 160\nwait frames 5\n"
    "click point 329 250\nwait frames 5\n"
    "click point 529 350\nwait frames 5\n"
    "check penalty 0\n";

// A new player named `name` starts a game at Advanced: the level is shown.
std::string NewPlayerAtAdvanced(const char* name) {
    return std::string(kStart) + "wait frames 8\n" + kAnswerNotice +
           "wait window wnd_entername 600\n"
           "click control wnd_entername\\edit_name\n"
           "text " + name + "\n"
           "click control wnd_entername\\btn_yes\n"
           "wait state 10 600\n"
           "wait frames 20\n"
           "click control wnd_mainmenu\\container_buttons\\btn_play\n"
           "wait window wnd_mode\n"
           "wait frames 8\n"
           "click control wnd_mode\\chkbox_advanced\n"
           "wait frames 5\n"
           "click control wnd_mode\\btn_ok\n"
           "wait state 14\n";
}

// A new player named `name` starts a game at Advanced, takes the key and
// unlocks the study door with it.
std::string StudyUnlockedAtAdvanced(const char* name) {
    return NewPlayerAtAdvanced(name) +
           "wait frames 60\n"
           "click object Root\\Manor manor_key\n"
           "wait frames 20\n"
           "click object Root key_inv\n"
           "wait frames 5\n"
           "click object Root\\Manor study_door\n"
           "wait frames 5\n";
}

// A player at Advanced double-clicks the coin, finds the quill and the
// lens, closes the solved study and enters it again, clicks quickly on
// nothing there and closes the window in it (which saves).
std::string SolvedStudyRun() {
    return StudyUnlockedAtAdvanced("Cid") +
           "click object Root\\Manor study_door\n"
           "wait frames 40\n"
           "# the coin double-clicked: its second press lands where it was\n"
           "double-click object Root\\Manor\\Study coin_1\n"
           "wait frames 5\n"
           "click object Root\\Manor\\Study quill_1\n"
           "wait frames 5\n"
           "click object Root\\Manor\\Study lens_1\n"
           "wait frames 20\n"
           "click object Root\\Manor\\Study study_close\n"
           "wait frames 20\n"
           "# the solved study entered again\n"
           "click object Root\\Manor study_door\n"
           "wait frames 40\n" +
           kFiveQuickClicksInTheStudy + "close\n";
}

// The double-clicked coin costs no award: the search, solved without a
// miss, earns the one without a miss. The solved study entered again, and
// continued from the save taken in it, starts no search: quick clicks on
// nothing there at Advanced start no click penalty and count no miss, and
// the profile records no search under way in the study its save holds
// solved.
TEST_F(GameEndToEnd, ADoubleClickedFindAndTheSolvedStudyEnteredAgainCountNoMiss) {
    ASSERT_EQ(Run(SolvedStudyRun()), 0) << Log();
    ExpectEveryDataFileOpened();
    const std::string searched =
        "found 3, hints 0, solved, unlocked, left, lines coin_i:0g quill_i:0g lens_i:0g, target done, key used";
    const auto expectSolvedAndClean = [&](const char* when) {
        SCOPED_TRACE(when);
        std::unique_ptr<CUserProfile> player = CurrentPlayer();
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->m_nMode, 1);
        EXPECT_EQ(player->m_nSearchesMain, 1);
        EXPECT_FALSE(player->m_bSearchRunning);
        EXPECT_EQ(player->m_nMisses, 0);
        EXPECT_EQ(EarnedOrQueued(*player) & 0x2u, 0x2u) << "the search without a miss";
        ASSERT_EQ(player->m_arrSavesMain.size(), 1u);
        const KV3::CGString saved = player->m_arrSavesMain[0].m_strStateFile;
        EXPECT_EQ(StudyState(saved), searched);
        std::u16string active;
        WithSavedLevel(saved, [&](KV3::CGLevel& level) {
            KV3::CGString path;
            if (KV3::CGLevelFrame* frame = level.PeekActiveFrame()) frame->GetPath(path, u"\\");
            active = path.GetText();
        });
        EXPECT_EQ(active, kv3tools::kSampleStudyFrame) << "saved in the study";
    };
    expectSolvedAndClean("entered again");

    const std::string second = std::string(kStart) + kAnswerNotice + "wait state 10 600\n" + kPlay +
                               "wait state 14\n"
                               "wait frames 60\n" +
                               kFiveQuickClicksInTheStudy + "close\n";
    ASSERT_EQ(Run(second), 0) << Log();
    expectSolvedAndClean("continued from its save");
}

// A player at Advanced opens the study door with the key and enters the
// study with a double click on the open door; then, when `missLater`, waits
// past the double-click time and clicks where the door was (on nothing in
// the study); then finds the coin, the quill and the lens, and closes the
// window (which saves).
std::string DoorDoubleClickRun(const char* name, bool missLater) {
    return StudyUnlockedAtAdvanced(name) +
           "# the open door double-clicked: its second press lands in the study\n"
           "double-click object Root\\Manor study_door\n"
           "wait frames 40\n" +
           std::string(missLater ? "# a click on nothing where the door was, 0.6 s after the double click\n"
                                   "click point 709 290\n"
                                   "wait frames 5\n"
                                 : "") +
           kThreeFindsInTheStudy + "close\n";
}

// A double click on the open door is one act: its second press, which
// lands in the study just entered, is no wrong click, so the three clean
// finds earn the quick search, the one without a miss and the one without
// a hint. A real click on nothing later than the double-click time, at the
// same place, still counts as a miss and costs the one without a miss.
TEST_F(GameEndToEnd, ADoubleClickOnTheOpenDoorCountsNoMiss) {
    const struct {
        const char* name;
        bool missLater;
        int32_t misses;
        uint32_t awards;
    } cases[] = {
        {"Dee", false, 0, 0x7u},
        {"Eve", true, 1, 0x5u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each run starts afresh, as a new player in an empty per-user folder.
        for (const auto& entry : std::filesystem::directory_iterator(user.Path())) {
            std::filesystem::remove_all(entry.path());
        }
        ASSERT_EQ(Run(DoorDoubleClickRun(c.name, c.missLater)), 0) << Log();
        std::unique_ptr<CUserProfile> player = CurrentPlayer();
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->m_nMode, 1);
        EXPECT_EQ(player->m_nSearchesMain, 1) << "the search is solved";
        EXPECT_EQ(player->m_nMisses, c.misses);
        EXPECT_EQ(EarnedOrQueued(*player) & 0x7u, c.awards);
    }
}

// The heads-up display as a player uses it, on quarter-second frames so
// that its buttons fill in a few hundred frames: a casual player (hint
// after 55 s, skip after 60 s at a puzzle) asks a hint in the hall, takes
// the key, opens the study and asks one there, finds everything (the
// search's achievements pop up; "More" opens the big panel), looks at the
// achievements page from the pause menu, then at the desk asks a hint (the
// letter) and skips the picture box once the skip button has filled.
std::string HudRun() {
    return std::string(kStart) + "wait frames 8\n" + kAnswerNotice +
           "wait window wnd_entername 600\n"
           "click control wnd_entername\\edit_name\n"
           "text Bea\n"
           "click control wnd_entername\\btn_yes\n"
           "wait state 10 600\n"
           "wait frames 20\n"
           "click control wnd_mainmenu\\container_buttons\\btn_play\n"
           "wait window wnd_mode\n"
           "wait frames 8\n"
           "click control wnd_mode\\btn_ok\n"
           "wait state 14\n"
           "# the hint button fills, then points at something to do in the hall\n"
           "wait frames 230\n"
           "click control wnd_border\\container_right\\fillbtn_hint\n"
           "wait frames 4\n"
           "capture hud_hint_hall\n"
           "click object Root\\Manor manor_key\n"
           "wait frames 8\n"
           "click object Root key_inv\n"
           "wait frames 2\n"
           "click object Root\\Manor study_door\n"
           "wait frames 2\n"
           "click object Root\\Manor study_door\n"
           "wait frames 230\n"
           "click control wnd_border\\container_right\\fillbtn_hint\n"
           "wait frames 4\n"
           "capture hud_hint_study\n"
           "click object Root\\Manor\\Study coin_1\n"
           "wait frames 2\n"
           "click object Root\\Manor\\Study quill_1\n"
           "wait frames 2\n"
           "click object Root\\Manor\\Study lens_1\n"
           "# the search's achievements are shown one after another\n"
           "wait frames 24\n"
           "capture hud_achievement\n"
           "click control wnd_border\\hidepanel_achievements\\btn_show_achiev\n"
           "wait frames 6\n"
           "capture hud_achievement_more\n"
           "wait frames 60\n"
           "click object Root\\Manor\\Study study_close\n"
           "wait frames 8\n"
           "# the achievements page of the pause menu\n"
           "click control wnd_border\\btn_menu\n"
           "wait window wnd_pause\n"
           "wait frames 4\n"
           "click control wnd_pause\\btn_achievements\n"
           "wait window wnd_achievements\n"
           "wait frames 8\n"
           "capture hud_achievements_page\n"
           "click control wnd_achievements\\btn_ok\n"
           "# the page fades to black and the pause menu back in\n"
           "wait frames 24\n"
           "click control wnd_pause\\btn_continue\n"
           "wait frames 4\n"
           "# the desk: a hint points at the letter\n"
           "click object Root\\Manor desk_area\n"
           "wait frames 250\n"
           "click control wnd_border\\container_right\\fillbtn_hint\n"
           "wait frames 4\n"
           "capture hud_hint_desk\n"
           "# the skip, charged by now, solves the picture box\n"
           "click control wnd_border\\container_right\\fillbtn_skip\n"
           "wait frames 8\n"
           "capture hud_skip_desk\n"
           "close\n";
}
constexpr std::initializer_list<const char*> kHudCaptures = {
    "hud_hint_hall", "hud_hint_study", "hud_achievement", "hud_achievement_more", "hud_achievements_page",
    "hud_hint_desk", "hud_skip_desk"};
constexpr double kHudFrameStep = 0.25;

TEST_F(GameEndToEnd, TheHudsHintSkipAndPagesWorkAsShown) {
    ASSERT_EQ(Run(HudRun(), kHudFrameStep), 0) << Log();
    ExpectEveryDataFileOpened();
    ExpectCapturesMatch(kHudCaptures);
    ExpectSmallTextWhole();
    std::unique_ptr<CUserProfile> player = CurrentPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->m_nSearchesMain, 1);
    EXPECT_EQ(player->m_nSearchesNoHintMain, 0) << "a hint was asked during the search";
    // The skipped picture box counts as a game played, not as one won
    // without skipping, and the level closed over it holds it solved.
    EXPECT_EQ(player->m_nGamesMain, 1);
    EXPECT_EQ(player->m_nGamesNoSkipMain, 0);
    EXPECT_EQ(EarnedOrQueued(*player) & 0xC0u, 0u) << "no quick or no-skip game achievement";
    ASSERT_EQ(player->m_arrSavesMain.size(), 1u);
    EXPECT_TRUE(ReadsAsLevel(player->m_arrSavesMain[0].m_strStateFile, kv3tools::kSampleDeskGameSolved));
}

// The picture box's minute, on tenth-of-a-second frames: the level says
// "mg_start" each time the desk is opened. A new player starts the level
// and closes the window at once (which saves it, the box's shuffled board
// with it); from that save the player then opens the desk, stays there,
// closes it, opens it again (after a while in the hall, or in a later run
// continued from a save taken in the hall) and solves the box at once by
// its own moves. The box is quick only within a minute of the desk's first
// opening.
constexpr double kMinuteFrameStep = 0.1;

std::string NewPlayerInTheHall(const char* name) { return NewPlayerAtAdvanced(name) + "wait frames 20\n"; }

// The player comes back and "btn_play" continues the level from its save.
std::string ContinuedInTheHall() {
    return std::string(kStart) + kAnswerNotice + "wait state 10 600\n" + kPlay + "wait state 14\nwait frames 20\n";
}

std::string Seconds(int32_t seconds) {
    return std::to_string(static_cast<int32_t>(std::lround(seconds / kMinuteFrameStep)));
}

TEST_F(GameEndToEnd, ThePictureBoxIsQuickOnlyWithinAMinuteOfTheDesksFirstOpening) {
    ASSERT_EQ(Run(NewPlayerInTheHall("Fay") + "close\n", kMinuteFrameStep), 0) << Log();
    std::unique_ptr<CUserProfile> player = CurrentPlayer();
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(player->m_arrSavesMain.size(), 1u);
    std::string solve = "# the box solved at once by its own moves\n";
    for (const auto& [a, b] : DeskGameSwaps(player->m_arrSavesMain[0].m_strStateFile)) {
        solve += "click point " + TileCentre(a) + "\nwait frames 1\n";
        solve += "click point " + TileCentre(b) + "\nwait frames 8\n";
    }
    // The per-user folder as the first run left it (the log aside).
    namespace fs = std::filesystem;
    kv3test::TempFolder kept("kv3gamekept");
    const auto copyFiles = [](const std::string& from, const std::string& to) {
        for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
            if (entry.is_regular_file() && entry.path().extension() != ".log") {
                fs::copy_file(entry.path(), fs::path(to) / entry.path().filename(),
                              fs::copy_options::overwrite_existing);
            }
        }
    };
    copyFiles(user.Path(), kept.Path());
    const struct {
        const char* what;
        int32_t atTheDesk;  // seconds at the first opening
        bool saved;         // the window closed in the hall and the game continued
        uint32_t awards;    // of the quick game and the game without a skip
    } cases[] = {
        {"left after 70 s", 70, false, 0x80u},
        {"left after 20 s", 20, false, 0xC0u},
        {"left after 70 s, saved and continued", 70, true, 0x80u},
        {"left after 20 s, saved and continued", 20, true, 0xC0u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const fs::directory_entry& entry : fs::directory_iterator(user.Path())) {
            if (entry.path().extension() != ".log") fs::remove_all(entry.path());
        }
        copyFiles(kept.Path(), user.Path());
        std::string script = ContinuedInTheHall() +
                             "click object Root\\Manor desk_area\n"
                             "wait frames " + Seconds(c.atTheDesk) + "\n"
                             "click object Root\\Manor\\Desk desk_close\n"
                             "wait frames " + Seconds(10) + "\n";
        if (c.saved) {
            ASSERT_EQ(Run(script + "close\n", kMinuteFrameStep), 0) << Log();
            script = ContinuedInTheHall();
        }
        script += "click object Root\\Manor desk_area\n"
                  "wait frames 10\n" + solve + "wait frames 20\nclose\n";
        ASSERT_EQ(Run(script, kMinuteFrameStep), 0) << Log();
        player = CurrentPlayer();
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->m_nGamesMain, 1) << "the box is solved";
        EXPECT_EQ(player->m_nGamesNoSkipMain, 1);
        EXPECT_EQ(EarnedOrQueued(*player) & 0xC0u, c.awards);
    }
}

// The first run on a 4:3 display of 1024 x 768 (the game
// full screen, the back buffer the display's size): the design
// is drawn whole between black bars, and every checkpoint looks like its
// golden picture there, GUI windows included, while the clicks posted where
// things are drawn still land on them.
TEST_F(GameEndToEnd, OnA4By3DisplayTheCheckpointsLookTheSame) {
    UseDisplay(1024, 768);
    ASSERT_EQ(Run(FirstRun()), 0) << Log();
    ExpectCapturesLookLikeGoldensAt4By3(kFirstRunCaptures);
}

// The heads-up display's run on the 4:3 display: the pop-ups, pages and
// markers are where the design puts them, inside the letterbox. The design
// is drawn at three quarters of its size there, small text too: the
// achievements page and the hall with its goal list match their own golden
// pictures of that size (whole, not halved), and their letters keep every
// stroke.
TEST_F(GameEndToEnd, OnA4By3DisplayTheHudLooksTheSame) {
    UseDisplay(1024, 768);
    ASSERT_EQ(Run(HudRun(), kHudFrameStep), 0) << Log();
    ExpectCapturesLookLikeGoldensAt4By3(kHudCaptures);
    ExpectSmallTextWhole();
    for (const char* name : {"hud_achievements_page", "hud_hint_hall"}) {
        plat::gfx::Image shot;
        std::string error;
        ASSERT_TRUE(gametest::ReadPicture(exe.Sub(std::string(name) + ".png"), &shot, &error)) << error;
        const std::string golden = std::string(name) + "_1024x768.png";
        EXPECT_TRUE(gametest::MatchesGolden(shot, gametest::GoldenFolder("play") / golden));
    }
}

}  // namespace
