// The scanner search game: the beep rate, finding targets, hints, the
// completion sequence through the logic machine, skip, records at every
// version gate and the depth switches of its shade plane.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "effects/particles/CGeneralParticleSystem.h"
#include "foundation/CGMemFile.h"
#include "minigames/placement/CGGameScannerLevelObject.h"
#include "objects/CGActiveRectLevelObject.h"
#include "render/CVertexCT1.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGEventArray.h"
#include "scene/CGLogicEvent.h"
#include "scene/LevelObjectFlags.h"
#include "tests/minigames/placement/PlacementTestSupport.h"
#include "tests/scene/LogicVMTestSupport.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/RecordKit.h"
#include "tests/render/TextureTestSupport.h"
#include "tests/support/RendererTest.h"

namespace KV3 {
namespace {

using kv3test::MiniGameDriver;
using placetest::Held;
using Scanner = CGGameScannerLevelObject;

constexpr int32_t kScanner = Scanner::kKind;
// The default game's world position: its position (512, 512) plus the
// centre of its active rect (0, 0).
constexpr float kO = 512.0f;

// Bursts that run for `life` seconds, or stop at the next update once told
// to die when they have no particle left.
class Burst : public CGeneralParticleSystem {
public:
    // The null stands where other systems here pass a renderer; a Burst has no particles to draw
    // and serves only as a timer.
    explicit Burst(float life) : CGeneralParticleSystem(nullptr), m_fLife(life) {}
    // Returns true once the burst is over. The life counts as used up at exactly 0, and a burst
    // told to die ends at its next update however much life is left, since it never holds a
    // particle.
    bool Update(float dt, ParticleEventCallback, void*) override {
        m_fLife -= dt;
        m_blRunning = m_fLife > 0.0f && !m_blDeadIfNoAliveParticles;
        return !m_blRunning;
    }
    // The copy starts with the life left at this moment, so a template keeps its full time only
    // while it is not updated itself.
    CEditParams* Clone() override { return new Burst(m_fLife); }
    float m_fLife;
};

Scanner* Of(const MiniGameDriver& game) { return game.As<Scanner>(); }

// A driver that cleans its game up at the end: a container and its
// children hold each other.
struct Cleaned : MiniGameDriver {
    using MiniGameDriver::MiniGameDriver;
    // Takes over a plain driver, such as the one `FromRecord` returns, so that games read from
    // bytes are cleaned up like the others.
    explicit Cleaned(MiniGameDriver&& game) : MiniGameDriver(std::move(game)) {}
    // The destructor below suppresses the implicit move constructor, and `Game` returns a Cleaned
    // by value, so the move has to be asked for.
    Cleaned(Cleaned&&) = default;
    ~Cleaned() {
        // The driver is empty when a record was refused, hence the test. The clean-up has to come
        // here, before the base class lets its reference go.
        if (get()) get()->CleanUp();
    }
};

// Whether the object came back; it is cleaned up and let go.
bool Made(CGLevelObject* object) {
    if (!object) return false;
    // Releasing alone would not free a container whose children refer back to it, so the clean-up
    // comes first.
    object->CleanUp();
    object->Release();
    return true;
}

// A shown target: an active rect of half size 16 at (x, y) of the game.
CGLevelObject* AddTarget(MiniGameDriver& game, float x, float y) {
    // `Held` drops the creating reference at the end of the function; the pointer returned is
    // borrowed and stays valid while the game keeps the child.
    Held<CGActiveRectLevelObject> target(new CGActiveRectLevelObject());
    target->m_vPos = {x, y, 0.0f};
    target->m_nFlags |= EGLevObjFlags_Visible;
    target->m_nAvailableFlags |= EGLevObjFlags_Visible;
    game->AddChild(target.get());
    return target.get();
}

// Targets become children in the order given, so child i is targets[i]. The game is not started:
// callers still need `Reset` or `NewGame`.
Cleaned Game(const std::vector<std::pair<float, float>>& targets) {
    Cleaned game(kScanner);
    for (const auto& [x, y] : targets) AddTarget(game, x, y);
    return game;
}

void Templates(MiniGameDriver& game) {
    Scanner* scanner = Of(game);
    scanner->m_pFoundPS.Adopt(new Burst(0.2f));
    // A hundred seconds is longer than any completion sequence stepped through here, so a game
    // that reaches kIdle has not waited for this burst to run out by itself.
    scanner->m_pCompletePS.Adopt(new Burst(100.0f));
    scanner->m_pPreCompleteActivatePS.Adopt(new Burst(0.2f));
    scanner->m_pTargetPointPS.Adopt(new Burst(0.3f));
    // Relative to the game's position, like the targets, and not a world position.
    scanner->m_vCompletePos = {100.0f, -50.0f};
}

// The expected rates fit 128 / (distance + 10), held at 1 or above: 128 / 10 = 12.8, 128 / 64 = 2,
// 128 / 128 = 1, and at 300 the quotient of about 0.41 is raised to 1.
TEST(ScannerGame, TheBeepRateRisesAtOnceNearAHiddenTargetAndFallsByAFortiethPerUpdate) {
    struct Case {
        float distance;
        float rate;
    };
    for (const Case& c : {Case{0.0f, 12.8f}, Case{54.0f, 2.0f}, Case{118.0f, 1.0f}, Case{300.0f, 1.0f}}) {
        // A fresh game for each case keeps the slow fall from an earlier, higher rate out of the
        // result.
        Cleaned game = Game({{0.0f, 0.0f}});
        game->Reset();
        game.MoveTo(kO + c.distance, kO);
        game.Step(0.1f);
        EXPECT_FLOAT_EQ(Of(game)->GetBeepRate(), c.rate) << c.distance;
    }
    Cleaned game = Game({{0.0f, 0.0f}});
    game->Reset();
    game.MoveTo(kO, kO);
    game.Step(0.1f);
    game.MoveTo(kO + 54.0f, kO);
    game.Step(0.1f);
    // One update closes a fortieth of the gap to the new rate: 12.8 - 10.8 * 0.025 = 12.53.
    EXPECT_FLOAT_EQ(Of(game)->GetBeepRate(), 12.8f - (12.8f - 2.0f) * 0.025f);
    // After 400 more updates the gap is 10.8 * 0.975^401, about 0.0004, which is why the next
    // check allows 0.001 and does not ask for equality.
    game.Step(0.1f, 400);
    EXPECT_NEAR(Of(game)->GetBeepRate(), 2.0f, 1e-3);
    // A click forgets the distance until the next move.
    game.Click(kO + 200.0f, kO);
    game.Step(0.1f, 400);
    EXPECT_NEAR(Of(game)->GetBeepRate(), 1.0f, 1e-3);
}

// The click at x = 5 lies within 16 of both x = 0 and x = 10, so it finds two targets at once,
// while the one at (80, 60) stays hidden and becomes the hint.
TEST(ScannerGame, OneClickFindsEveryTargetUnderItAndHintsPointAtTheFirstHiddenOne) {
    Cleaned game = Game({{0.0f, 0.0f}, {10.0f, 0.0f}, {80.0f, 60.0f}});
    Templates(game);
    game->Reset();
    EXPECT_EQ(Of(game)->GetState(), Scanner::kScanning);
    EXPECT_TRUE(game->HasHintTarget());
    EXPECT_EQ(game->GetHintPos().x, 0.0f);
    game.Click(kO + 5.0f, kO);
    EXPECT_EQ(Of(game)->Bursts().GetCount(), 2) << "two found bursts";
    EXPECT_EQ(game->GetHintPos().x, 80.0f);
    EXPECT_EQ(Of(game)->GetState(), Scanner::kScanning);
    // A target hidden by other logic no longer counts.
    CGLevelObject* third = game->GetChild(2);
    // Clears the visible flag without a click on the target. `GetChild` hands out a reference of
    // its own, which the next line gives back.
    third->SetFlags(0, EGLevObjFlags_Visible);
    third->Release();
    EXPECT_FALSE(game->HasHintTarget());
    // With nothing left to point at, the hint position falls back to x = 0, so callers have to ask
    // `HasHintTarget` first.
    EXPECT_EQ(game->GetHintPos().x, 0.0f);
    // This click hits no target, yet it moves the state on: a click also checks whether anything
    // is left to find.
    game.Click(kO - 100.0f, kO - 100.0f);
    EXPECT_EQ(Of(game)->GetState(), Scanner::kDelay);
    EXPECT_TRUE(game->CapturesMouse());
}

// The game in a frame of a logic machine, with the target-point variable
// and end events that hide the object "gate".
class ScannerInLevel : public testing::Test {
protected:
    void SetUp() override {
        // The frame is made active first because the end event below addresses its object through
        // the active frame.
        rig.Activate(rig.zoom.get());
        Held<Scanner> made(new Scanner());
        scanner = made.get();
        rig.zoom->AddChild(scanner);
        Held<objtest::NamedObject> shown(new objtest::NamedObject(u"gate"));
        gate = shown.get();
        // The gate has to start out shown, or finding it hidden later would not prove that the end
        // events ran.
        gate->m_nAvailableFlags = gate->m_nFlags = EGLevObjFlags_Visible | EGLevObjFlags_Enable;
        rig.zoom->AddChild(gate);
        variable.Adopt(new CGLogicVariable());
        // The scanner is never handed this variable; the name is the only link between them, so it
        // has to match exactly.
        variable->m_strName.Assign(u"game_scanner_.OnEventTargetPointPS");
        rig.zoom->AddVariable(variable.Peek());
        auto* hide = new CGLogicEvent();
        hide->SetAddress(EGFrameAddr_Active, EGEventHandler_LOID, u"gate");
        // Running the event takes the visible flag away from the gate.
        hide->m_nOff = EGLevObjFlags_Visible;
        scanner->m_pOnEndEvents->Add(hide);
        hide->Release();
        // The creating reference passes to the driver here; `scanner` remains a borrowed pointer
        // to the same object.
        game = std::make_unique<Cleaned>(made.release());
        for (float x : {-60.0f, 60.0f}) AddTarget(*game, x, 40.0f);
        Templates(*game);
    }
    // Steps until the state is reached (at most `steps` updates of dt).
    void StepUntil(int32_t state, float dt, int32_t steps) {
        // The state is tested before each step, so no update runs past the change. Running out of
        // steps is not reported; callers check the outcome themselves.
        for (int32_t i = 0; i < steps && scanner->GetState() != state; ++i) game->Step(dt);
    }

    // Members are destroyed in reverse order, so `game` cleans up the scanner while the rig and
    // the variable still exist. `scanner` and `gate` own nothing.
    vmtest::Rig rig;
    Scanner* scanner = nullptr;
    CGLevelObject* gate = nullptr;
    CGCountedRef<CGLogicVariable> variable;
    std::unique_ptr<Cleaned> game;
};

TEST_F(ScannerInLevel, FindingEveryTargetFliesTheBurstsToTheCompletionPointAndCompletesOnce) {
    game->NewGame(1);
    for (float x : {-60.0f, 60.0f}) {
        game->MoveTo(kO + x, kO + 40.0f);
        // The mouse is right on a target, but the rate is worked out in updates and none has run
        // since the move, so it is still 1.
        EXPECT_EQ(scanner->GetBeepRate(), 1.0f);
        game->Click(kO + x, kO + 40.0f);
    }
    EXPECT_EQ(scanner->GetState(), Scanner::kDelay);
    // Two half-second updates leave the delay running; the third starts the flight.
    game->Step(0.5f, 2);
    EXPECT_EQ(scanner->GetState(), Scanner::kDelay);
    game->Step(0.5f);
    ASSERT_EQ(scanner->GetState(), Scanner::kFlight);
    for (int32_t i = 0; i < 2; ++i) {
        CGLevelObject* target = game->get()->GetChild(i);
        EXPECT_FALSE(target->IsShown()) << "found targets are hidden when the flight starts";
        target->Release();
    }
    // Halfway: each "fly" burst has come half the way from its target.
    game->Step(1.75f);
    int32_t flying = 0;
    for (int32_t i = 0; i < scanner->Bursts().GetCount(); ++i) {
        const char16_t* name = scanner->Bursts().GetName(i);
        // Other bursts may be in the list at the same time, and a name may be null, so only the
        // "fly" entries are measured.
        if (!name || std::u16string(name) != u"fly") continue;
        ++flying;
        const CGVector3 start = scanner->Bursts().GetPosition(i);
        Held<CParticleSystem> system(scanner->Bursts().GetSystem(i));
        // `GetPosition` gives the starting point and the system's own position is the offset from
        // it: from (-60, 40) towards (100, -50), half the way is (80, -45).
        EXPECT_FLOAT_EQ(system->m_vPos.x, 0.5f * (100.0f - start.x));
        EXPECT_FLOAT_EQ(system->m_vPos.y, 0.5f * (-50.0f - start.y));
    }
    EXPECT_EQ(flying, 2);
    game->Step(1.75f);
    // At exactly 3.5 seconds the flight still counts as running; the next update ends it and sets
    // the variable.
    EXPECT_EQ(scanner->GetState(), Scanner::kFlight);
    EXPECT_FALSE(variable->GetValue());
    game->Step(0.1f);
    EXPECT_EQ(scanner->GetState(), Scanner::kFinishing);
    EXPECT_TRUE(variable->GetValue());
    // Completion is not reported when the flight ends but only after the finishing state, when the
    // end events run too.
    EXPECT_EQ(game->CompletionBits(), 0u);
    StepUntil(Scanner::kIdle, 0.1f, 20);
    EXPECT_EQ(game->CompletionBits(), 0xC1u);
    EXPECT_FALSE(gate->IsShown()) << "the end events ran";
    EXPECT_EQ(scanner->Bursts().GetCount(), 0);
    // Further updates must leave the finished game idle and not start the sequence again.
    game->Step(0.1f, 5);
    EXPECT_EQ(scanner->GetState(), Scanner::kIdle);
}

TEST_F(ScannerInLevel, SkipFromScanningReachesTheSameEnd) {
    game->NewGame(1);
    EXPECT_TRUE(game->Command(13));
    // Skip does not jump to the end: it enters the same delay as the last found target, so the
    // flight, the variable and the end events still follow.
    EXPECT_EQ(scanner->GetState(), Scanner::kDelay);
    StepUntil(Scanner::kIdle, 0.25f, 100);
    EXPECT_EQ(game->CompletionBits(), 0xC1u);
    EXPECT_TRUE(variable->GetValue());
    EXPECT_FALSE(gate->IsShown());
    // Skip outside state 1 does nothing, but the command is still taken.
    EXPECT_TRUE(game->CommandText(u"skip_btn"));
    EXPECT_EQ(scanner->GetState(), Scanner::kIdle);
}

TEST(ScannerGame, ABurstThatNeverDiesEndsTheGameTenSecondsAfterTheFlight) {
    Cleaned game = Game({});
    // In a float, 1e9 - 0.5 rounds back to 1e9, so this burst's life never shrinks.
    Of(game)->m_pTargetPointPS.Adopt(new Burst(1e9f));
    game->Reset();
    game.Button(u"Skip");
    // Three updates for the delay, seven for the 3.5 seconds of flight and one more to leave it
    // make eleven.
    game.Step(0.5f, 11);
    ASSERT_EQ(Of(game)->GetState(), Scanner::kFinishing);
    // Nineteen updates are 9.5 seconds, still under the limit; the two after them pass ten seconds
    // and end the game with the burst still running.
    game.Step(0.5f, 19);
    EXPECT_EQ(Of(game)->GetState(), Scanner::kFinishing);
    game.Step(0.5f, 2);
    EXPECT_EQ(Of(game)->GetState(), Scanner::kIdle);
    EXPECT_EQ(game.CompletionBits(), 0xC1u);
}

// ---- Records ----

// A scanner with a target and every optional part set.
std::vector<uint8_t> FullRecord() {
    // The size and divider set below differ from the values a scanner has by default, so a field
    // that was not read back shows up.
    Cleaned game = Game({{3.0f, 4.0f}});
    Scanner* scanner = Of(game);
    auto* shown = new CGLogicEvent();
    shown->m_nOn = EGLevObjFlags_Visible;
    scanner->m_pOnFoundEvents->Add(shown);
    shown->Release();
    scanner->m_pScannerRectGeom.Adopt(placetest::Piece(0.0f, 0.0f, 30.0f).release());
    // A real particle system and not a Burst, since this one is written to the record and has to
    // be created again from it.
    scanner->m_pFoundPS.Adopt(new CGeneralParticleSystem(placetest::GeometryRenderer()));
    scanner->m_vScannerRectSize = {40.0f, 50.0f};
    scanner->m_fDistanceDivider = 7.0f;
    // The state is set directly, without `Reset`, so the record holds exactly the values given
    // here.
    scanner->m_nState = Scanner::kScanning;
    return game.Record();
}

TEST(ScannerGame, RecordsWithTheirTargetsCopyByteForByteAndEveryCutFails) {
    const std::vector<uint8_t> bytes = FullRecord();
    Cleaned back(MiniGameDriver::FromRecord(bytes, placetest::GeometryRenderer()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back.Record(), bytes);
    EXPECT_EQ(back->GetChildCount(), 1);
    EXPECT_EQ(Of(back)->m_vScannerRectSize.y, 50.0f);
    EXPECT_EQ(Of(back)->m_pOnFoundEvents->GetCount(), 1);
    EXPECT_NE(back->m_nFlags & Scanner::kHintInside, 0u);
    // `Made` turns each attempt into a yes or no, and frees an object that comes back in spite of
    // the cut.
    testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& file) {
        return Made(CGLevelObject::CreateFromFile(&file, placetest::GeometryRenderer(), nullptr, false));
    });
    // Saved state is tried with and without the second file. Without it the numbers and the state
    // still come back, but the window's geometry does not.
    for (bool second : {true, false}) {
        SCOPED_TRACE(second);
        CGMemFile a(256, eventtest::kReadWrite);
        CGMemFile b(256, eventtest::kReadWrite);
        ASSERT_TRUE(back->SaveState(&a, second ? &b : nullptr));
        const std::vector<uint8_t> state = testing_support::RecordKitBytes(a);
        const std::vector<uint8_t> resources = testing_support::RecordKitBytes(b);
        CGMemFile c(256, eventtest::kReadWrite);
        CGMemFile d(256, eventtest::kReadWrite);
        testing_support::RecordKitFill(c, state, state.size());
        testing_support::RecordKitFill(d, resources, resources.size());
        Cleaned restored(CGLevelObject::CreateFromStateFile(&c, second ? &d : nullptr, placetest::GeometryRenderer(),
                                                            nullptr, false));
        ASSERT_TRUE(restored);
        EXPECT_EQ(Of(restored)->GetState(), Scanner::kScanning);
        EXPECT_EQ(Of(restored)->m_fDistanceDivider, 7.0f);
        EXPECT_EQ(static_cast<bool>(Of(restored)->m_pScannerRectGeom), second);
        // Only the state bytes are cut, and they are read without a resource file or renderer in
        // both rounds.
        testing_support::ExpectEveryTruncationFails(state, [](CGFile& file) {
            return Made(CGLevelObject::CreateFromStateFile(&file, nullptr, nullptr, nullptr, false));
        });
    }
}

// The offset of the own version word: after the container's record.
size_t OwnVersionOffset(MiniGameDriver& game) {
    // The qualified call bypasses the scanner's own `Save` and writes just the container part,
    // whose length is where the scanner's version word starts. The result holds only for this game
    // with its present children.
    CGMemFile file(256, eventtest::kReadWrite);
    EXPECT_TRUE(Of(game)->CGContainerLevelObject::Save(&file));
    return testing_support::RecordKitBytes(file).size();
}

TEST(ScannerGame, EachVersionGateReadsItsFieldsAndUnknownStatesAreRefused) {
    Cleaned game = Game({{3.0f, 4.0f}});
    Scanner* scanner = Of(game);
    scanner->m_nState = Scanner::kFlight;
    scanner->m_vScannerRectSize = {40.0f, 50.0f};
    scanner->m_fDistanceDivider = 7.0f;
    const std::vector<uint8_t> full = game.Record();
    const size_t version = OwnVersionOffset(game);
    // The fields each version adds lie at the end in version order; with
    // no optional objects and empty event lists (version and count words):
    // 2 the found events (12 bytes), 3 the window size (8), 4 two event
    // lists and two absent objects (32), 5 the divider (4), 6 an absent
    // burst (4).
    const size_t added[7] = {0, 0, 12, 8, 32, 4, 4};
    for (int32_t v = 1; v <= 6; ++v) {
        SCOPED_TRACE(v);
        size_t later = 0;
        // Sums what versions after v appended: for v = 4 that is 4 + 4 = 8 bytes, for v = 1 it is
        // 60, and for v = 6 nothing is cut.
        for (int32_t w = v + 1; w <= 6; ++w) later += added[w];
        std::vector<uint8_t> bytes(full.begin(), full.end() - static_cast<std::ptrdiff_t>(later));
        // The cut record must also claim version v, or the reader would go on to ask for the
        // fields just removed.
        std::memcpy(&bytes[version], &v, 4);
        Cleaned back(MiniGameDriver::FromRecord(bytes));
        ASSERT_TRUE(back);
        // A field missing from an older record keeps its default, 250 for the height and 10 for
        // the divider.
        EXPECT_EQ(Of(back)->m_vScannerRectSize.y, v >= 3 ? 50.0f : 250.0f);
        EXPECT_EQ(Of(back)->m_fDistanceDivider, v >= 5 ? 7.0f : 10.0f);
        EXPECT_EQ(back->GetChildCount(), 1);
        // Recorded before the step below, which changes the state. Whatever version was read,
        // saving and reading once more must give the same bytes.
        const std::vector<uint8_t> again = back.Record();
        EXPECT_EQ(Cleaned(MiniGameDriver::FromRecord(again)).Record(), again);
        if (v == 6) {
            EXPECT_EQ(again, full);
        }
        // A game saved in flight ends its flight at the next update.
        back.Step(0.01f);
        EXPECT_EQ(Of(back)->GetState(), Scanner::kFinishing);
    }
    for (int32_t state : {3, -1, 6}) {
        std::vector<uint8_t> bytes = full;
        // The state word follows the version, the rect and four floats.
        std::memcpy(&bytes[version + 4 + 20 + 16], &state, 4);
        EXPECT_FALSE(Cleaned(MiniGameDriver::FromRecord(bytes))) << state;
    }
}

// ---- Drawing ----

class ScannerDrawTest : public kv3test::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_NE(Create(), nullptr);
    }
};

// The window is drawn first, at depth 0 with depth writing on. The shade plane then lies behind it
// at 100, so the depth test rejects it there and the scene shows through. Changing the order of
// these commands would close the window.
TEST_F(ScannerDrawTest, TheWindowWritesDepthAndTheShadePlaneIsTestedAgainstItAtDepth100) {
    Cleaned game = Game({});
    Scanner* scanner = Of(game);
    scanner->m_blShadePlaneEnable = true;
    game->Reset();
    game.MoveTo(kO, kO);
    ASSERT_TRUE(renderer->BeginScene());
    // Drops what the device recorded during set-up, so that the sequence holds the commands of
    // `Render` alone.
    Device().ClearRecord();
    ASSERT_TRUE(game->Render(renderer.get()));
    std::vector<std::string> sequence;
    for (const plat::gfx::Command& command : Device().Record()) {
        if (const auto* state = std::get_if<plat::gfx::cmd::SetRenderState>(&command)) {
            if (state->state == plat::gfx::RenderState::ZEnable) {
                sequence.push_back(state->value ? "z on" : "z off");
            }
            if (state->state == plat::gfx::RenderState::ZWriteEnable) {
                sequence.push_back(state->value ? "write on" : "write off");
            }
        } else if (const auto* draw = std::get_if<plat::gfx::cmd::Draw>(&command)) {
            CVertexCT1 first;
            // Makes sure a whole vertex is there before it is copied. The first vertex's depth
            // stands for the entire draw.
            ASSERT_GE(draw->vertices.size(), sizeof(first));
            std::memcpy(&first, draw->vertices.data(), sizeof(first));
            sequence.push_back("draw at z " + std::to_string(static_cast<int>(first.z)));
        }
    }
    EXPECT_EQ(sequence, (std::vector<std::string>{"z on", "write on", "draw at z 0", "write off", "draw at z 100",
                                                  "z off"}));
    // The plane is drawn at depth 100 without that value being written back to the rect.
    EXPECT_EQ(scanner->m_rcActiveRect.z, 0.0f) << "the stored rect keeps its depth";
    // Away from the game the window is not cut and nothing writes depth.
    game.Leave(0.0f, 0.0f);
    Device().ClearRecord();
    game->Render(renderer.get());
    renderer->EndScene();
    int32_t draws = 0;
    for (const plat::gfx::Command& command : Device().Record()) {
        draws += std::holds_alternative<plat::gfx::cmd::Draw>(command) ? 1 : 0;
    }
    // The one draw left is the shade plane, now without a window before it.
    EXPECT_EQ(draws, 1);
}

// On OpenGL: a green scene under a scanner whose blue shade plane covers
// its active rect but for the window at the mouse.
class ScannerGlTest : public kv3test::RendererTest {
protected:
    static constexpr uint32_t kWidth = 128;
    static constexpr uint32_t kHeight = 96;
    void SetUp() override {
        RendererTest::SetUp();
        UseGlPixelWindow(kWidth, kHeight);
        // A skip raised in the helper returns from the helper only, so set-up has to stop here
        // itself or it would still create a device.
        if (IsSkipped()) return;
        ASSERT_NE(Create(), nullptr);
    }
};

TEST_F(ScannerGlTest, TheWindowLeavesTheSceneVisibleInsideTheShadedRect) {
    if (IsSkipped()) return;
    Cleaned game = Game({});
    Scanner* scanner = Of(game);
    scanner->m_vPos = {64.0f, 48.0f, 0.0f};
    // Relative to the position: on screen the rect covers x from 24 to 104 and y from 18 to 78.
    scanner->m_rcActiveRect = {-40.0f, -30.0f, 40.0f, 30.0f, 0.0f};
    // These reach to each side of the mouse: the probe at (58, 42) is 6 pixels off both ways and
    // still inside, which a window 10 pixels wide in all would not cover.
    scanner->m_vScannerRectSize = {10.0f, 10.0f};
    scanner->m_blShadePlaneEnable = true;
    scanner->m_vShadePlaneColor = 0xFF0000FFu;
    game->Reset();
    game.MoveTo(64.0f, 48.0f);
    // The depth buffer is cleared along with the colour, since the window is cut out by a depth
    // test and old depths would disturb it.
    ASSERT_TRUE(renderer->ClearBackBuffer(1.0f));
    ASSERT_TRUE(renderer->BeginScene());
    ASSERT_TRUE(renderer->ApplyTransforms());
    // The green scene goes in before the game, so that green pixels inside the rect can only mean
    // the plane was kept out there.
    ASSERT_TRUE(renderer->DrawTexturedRect(nullptr, {0.0f, 0.0f, 128.0f, 96.0f, 0.0f}, 0xFF00FF00u, 0, 0, 1, 1));
    ASSERT_TRUE(game->Render(renderer.get()));
    ASSERT_TRUE(renderer->EndScene());
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(Device().ReadBackBuffer(&pixels));
    ASSERT_EQ(pixels.size(), size_t{kWidth} * kHeight);
    struct Probe {
        uint32_t x, y, colour;
    } probes[] = {
        {64, 48, 0x00FF00u},  // inside the window
        {58, 42, 0x00FF00u},  //
        {39, 48, 0x0000FFu},  // shaded: in the rect, outside the window
        {64, 25, 0x0000FFu},  //
        {100, 70, 0x0000FFu}, //
        {10, 10, 0x00FF00u},  // outside the active rect
        {120, 48, 0x00FF00u}, //
    };
    for (const Probe& p : probes) {
        // Pixels are stored row by row, kWidth to a row; the mask drops the alpha byte, which the
        // probes do not state.
        const uint32_t rgb = pixels[p.y * kWidth + p.x] & 0x00FFFFFFu;
        EXPECT_TRUE(kv3test::NearColour(rgb, p.colour, 3)) << p.x << "," << p.y << ": " << std::hex << rgb;
    }
}

}  // namespace
}  // namespace KV3
