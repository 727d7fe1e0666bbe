/*
 * Puts a simulated device through loss, reset and mode switches and checks how the renderer brings
 * itself and its clients back. Present() notices a failed frame and hands over to Restore(), which
 * waits, pumps messages and calls ResetDevice() when the device allows it. The attached clients
 * write to one shared event log, so the order of releases and re-creations can be compared as a
 * list. The last tests cover frame counting, the frame-rate text and the cursor overlay.
 */
#include <gtest/gtest.h>

#include <vector>

#include "render/CGERBaseVB.h"
#include "render/CGERenderer.h"
#include "tests/render/RendererTestSupport.h"

namespace KV3 {
namespace {

using kv3test::EventLog;
using plat::gfx::Result;

// A renderer with every kind of resource client attached, a clock that
// only moves when told and a sleep that only counts.
class RendererLossTest : public kv3test::RendererTest {
protected:
    // The renderer has to exist before hooks and clients can be attached. The queue and the event
    // log are cleared last, so that a test sees nothing of this preparation.
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_TRUE(Create());
        renderer->SetTimeHooks(CGERTimeHooks{[this](uint32_t ms) { OnSleep(ms); }, [this] { return now; }});
        renderer->SetTextureManager(std::make_unique<kv3test::NotingTextureManager>(&events));
        renderer->SetEffectCache(std::make_unique<kv3test::FakeResourceCache>("effects", &events));
        font = new kv3test::FakeSystemFont(&events);
        renderer->SetSystemFont(font);
        renderer->SetCursorOverlay(&cursor);
        plat::ClearMessageQueue();
        events.clear();
    }
    // The base tears down first, while the test still holds its reference to the font; that
    // reference is given back afterwards. The null check covers a SetUp that stopped before making
    // the font.
    void TearDown() override {
        RendererTest::TearDown();
        if (font != nullptr) font->Release();
    }

    // Records the wait, then tells the test how many there have been, counting from 1. Tests
    // change the device's state from here, since Restore() does not return to them while the
    // device stays lost.
    void OnSleep(uint32_t ms) {
        sleeps.push_back(ms);
        if (onSleep) onSleep(static_cast<int>(sleeps.size()));
    }

    // The notifications of one release (or create) of the renderer.
    static EventLog Released(const std::string& type) {
        // The application lets go first and the texture manager last; unused textures and effects
        // are freed before the caches release the rest.
        return {"app free " + type,     "cursor release " + type,  "font release " + type,
                "texture free unused",  "effects free unused",     "effects release " + type,
                "texture release " + type};
    }
    // Effects come back before the font and cursor, and the application is told last, when these
    // are available again. The texture manager logs nothing here.
    static EventLog Created(const std::string& type) {
        return {"effects create " + type, "font create " + type, "cursor create " + type, "app recreate " + type};
    }
    static EventLog Join(std::initializer_list<EventLog> parts) {
        EventLog all;
        for (const EventLog& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    }

    // Milliseconds, as the frame-rate test shows; time stands still unless a test adds to it.
    uint32_t now = 1000;
    std::vector<uint32_t> sleeps;
    // May stay empty; OnSleep then just records the wait.
    std::function<void(int)> onSleep;
    kv3test::FakeSystemFont* font = nullptr;
    kv3test::FakeCursorOverlay cursor{&events};
};

// The device stays lost for three waits of 50 ms, then reports that it can be reset. Present()
// returns true because the restore succeeded, even though its own frame was lost.
TEST_F(RendererLossTest, LostDeviceIsWaitedForThenResetWhenItCanBe) {
    Device().SimulateStatus(Result::DeviceLost);
    onSleep = [this](int count) {
        if (count == 3) Device().SimulateStatus(Result::DeviceNotReset);
    };
    EXPECT_TRUE(renderer->Present(false, false));
    EXPECT_EQ(sleeps, (std::vector<uint32_t>{50, 50, 50}));
    EXPECT_EQ(renderer->GetRestoreCallDepth(), 0);
    EXPECT_EQ(Device().TestCooperativeLevel(), Result::Ok);
    // The failed frame drew its cursor before the device refused it.
    EXPECT_EQ(events, Join({{"cursor draw"}, Released("pure"), {"device init"}, Created("pure")}));
    // The reset needs the dynamic buffers released, so finding them here means they were made
    // again.
    for (int i = 0; i < CGERenderer::kDynamicVBCount; ++i) EXPECT_NE(renderer->GetDynamicVB(i), nullptr);

    const std::string text = log.Text();
    for (const char* line : {"CGERenderer::Present() ->> failed hr = D3DERR_DEVICELOST\r\n",
                             "CGERenderer::Restore() started...\r\n",
                             "\tCGERenderer::Restore() ->> hr = D3DERR_DEVICENOTRESET\r\n",
                             "\tCGERenderer::Restore() ->> CALL ResetDevice()\n\r\n",
                             "\tCGERenderer::ResetDevice() started...\r\n",
                             "\tCGERenderer::ResetDevice() Successful...\n\r\n",
                             "\tCGERenderer::Restore() ->> hr = D3D_OK\r\n",
                             "CGERenderer::Restore() sucessfull...\r\n"}) {
        EXPECT_EQ(kv3test::CountOf(text, line), 1) << line;
    }
}

// A lost device costs one wait per report, a device that is not reset costs one reset, and any
// other error ends the attempt. For example, lost followed by not reset gives one wait and one
// reset.
TEST_F(RendererLossTest, StatesAfterTheLossDecideWhatRestoreDoes) {
    const struct {
        std::vector<Result> statuses;
        bool restored;
        int sleeps;
        int resets;
    } cases[] = {
        {{Result::DeviceLost, Result::DeviceLost, Result::Ok}, true, 2, 0},
        {{Result::DeviceNotReset}, true, 0, 1},
        {{Result::DeviceLost, Result::DeviceNotReset}, true, 1, 1},
        {{Result::DeviceLost, Result::DeviceRemoved}, false, 1, 0},
        {{Result::DriverInternalError}, false, 0, 0},
        {{Result::OutOfVideoMemory}, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.statuses.size() << " " << static_cast<int32_t>(c.statuses.back()));
        // Each row needs a new renderer: after a failed restore the depth guard stays at 1 and
        // would block the next row.
        ASSERT_TRUE(Create());
        renderer->SetTimeHooks(CGERTimeHooks{[this](uint32_t ms) { OnSleep(ms); }, nullptr});
        sleeps.clear();
        const int initsBefore = callback->deviceInits;
        Device().SimulateStatus(Result::DeviceLost);
        Device().ScheduleStatus(c.statuses);
        EXPECT_EQ(renderer->Restore(), c.restored);
        EXPECT_EQ(static_cast<int>(sleeps.size()), c.sleeps);
        // Initializations are counted as a difference because Create() has already caused one.
        EXPECT_EQ(callback->deviceInits - initsBefore, c.resets);
        EXPECT_EQ(renderer->GetRestoreCallDepth(), c.restored ? 0 : 1);
    }
}

// The guard raised by Restore() is lowered on success alone, so one failure makes later calls
// return false at once.
TEST_F(RendererLossTest, FailedRestoreKeepsEveryLaterRestoreFromRunning) {
    Device().SimulateStatus(Result::DeviceRemoved);
    EXPECT_FALSE(renderer->Restore());
    EXPECT_EQ(kv3test::CountOf(log.Text(), "CGERenderer::Restore() ->> failed...\r\n"), 1);
    // Present does not restore a removed device.
    EXPECT_FALSE(renderer->Present(false, false));
    Device().SimulateStatus(Result::DeviceLost);
    EXPECT_FALSE(renderer->Present(false, false));
    EXPECT_FALSE(renderer->Restore());
    // Two refusals: one from Present() on the lost device, one from the direct call. The removed
    // device added none, as Present() did not try to restore it.
    EXPECT_EQ(kv3test::CountOf(log.Text(), "CGERenderer::Restore(),   m_nRestoreCallDepth = 1\r\n"), 2);
    EXPECT_TRUE(sleeps.empty());
}

// The device can be reset straight away, so the events match those of the lost device but there is
// no wait.
TEST_F(RendererLossTest, NotResetDeviceIsResetByPresent) {
    Device().SimulateStatus(Result::DeviceNotReset);
    EXPECT_TRUE(renderer->Present(false, false));
    EXPECT_TRUE(sleeps.empty());
    EXPECT_EQ(events, Join({{"cursor draw"}, Released("pure"), {"device init"}, Created("pure")}));
    EXPECT_EQ(kv3test::CountOf(log.Text(), "CGERenderer::Present() ->> failed hr = D3DERR_DEVICENOTRESET\r\n"), 1);
}

// A quit message must reach the program's main loop, so the wait stops and leaves it in the queue
// with its exit code.
TEST_F(RendererLossTest, QuitWhileLostEndsRestoreAndStaysQueued) {
    const int indent = GLog_GetIndent();
    Device().SimulateStatus(Result::DeviceLost);
    plat::PostQuitMessage(7);
    EXPECT_TRUE(renderer->Present(false, false));
    // Restore ends at once: its log indent and depth guard stay raised.
    EXPECT_EQ(GLog_GetIndent(), indent + 1);
    // The indent is shared by the whole log, so the test gives back the level that Restore() kept,
    // or later tests would inherit it.
    GLog_Unindent();
    plat::Message message;
    ASSERT_TRUE(plat::PeekMessage(&message));
    EXPECT_EQ(message.kind, plat::MessageKind::Quit);
    EXPECT_EQ(message.exitCode, 7);
    EXPECT_EQ(renderer->GetRestoreCallDepth(), 1);
    EXPECT_FALSE(renderer->Restore());
}

// The window's procedure is called from within the wait, so the window keeps answering while the
// device is lost. Other kinds of message are not counted.
TEST_F(RendererLossTest, MessagesArriveWhileTheDeviceIsLost) {
    int delivered = 0;
    window->SetProcedure([&delivered](const plat::Message& m) {
        if (m.kind == plat::MessageKind::User) ++delivered;
    });
    plat::Message user;
    user.kind = plat::MessageKind::User;
    user.window = window.get();
    plat::PostMessage(user);
    plat::PostMessage(user);
    Device().SimulateStatus(Result::DeviceLost);
    onSleep = [this](int count) {
        if (count == 3) Device().SimulateStatus(Result::Ok);
    };
    EXPECT_TRUE(renderer->Restore());
    EXPECT_EQ(delivered, 2);
    // One message per device test: the device was tested after each.
    EXPECT_EQ(sleeps.size(), 3u);
}

// Direct3D refuses a reset while a default-pool resource exists. This buffer belongs to the test,
// so the renderer's own release cannot free it.
TEST_F(RendererLossTest, ResetFailsWhileADefaultPoolResourceIsAlive) {
    std::unique_ptr<plat::gfx::VertexBuffer> leaked;
    ASSERT_EQ(Device().CreateVertexBuffer(64, plat::gfx::kUsageDynamic, 0, plat::gfx::Pool::Default, &leaked),
              Result::Ok);
    EXPECT_FALSE(renderer->ResetDevice());
    const std::string text = log.Text();
    EXPECT_EQ(kv3test::CountOf(text, "CGERenderer::ResetDevice() ->> hr = D3DERR_INVALIDCALL\r\n"), 1);
    EXPECT_EQ(kv3test::CountOf(text, "CGERenderer::ResetDevice() ->> failed...\n\r\n"), 1);

    // Restore keeps trying, waiting between failed resets, until the
    // resource is gone.
    onSleep = [&leaked](int count) {
        // Two resets fail and are each followed by a wait; the buffer goes during the second wait
        // and the third reset succeeds.
        if (count == 2) leaked.reset();
    };
    EXPECT_TRUE(renderer->Restore());
    EXPECT_EQ(sleeps.size(), 2u);
}

TEST_F(RendererLossTest, TheBatchBufferIsGivenBackForAResetAndMadeAgainAtItsSize) {
    // 4,000 triangles: more than one of the four dynamic buffers holds.
    const std::vector<CVertexCT1> triangles(12000, CVertexCT1{1.0f, 2.0f, 0.0f, 0xFF00FF00u, 0.0f, 0.0f});
    // Draws the triangles and checks that they went out as one draw call reading from the batch
    // buffer, identified by its id. An ASSERT that fails in here leaves the lambda, not the whole
    // test.
    const auto drawOnce = [&] {
        Device().ClearRecord();
        EXPECT_TRUE(renderer->BeginScene());
        EXPECT_TRUE(renderer->DrawTriangles(4000, triangles.data()));
        EXPECT_TRUE(renderer->EndScene());
        const auto draws = Draws();
        ASSERT_EQ(draws.size(), 1u);
        ASSERT_NE(renderer->GetBatchVB(), nullptr);
        EXPECT_EQ(draws[0].state.streamBuffer, renderer->GetBatchVB()->GetD3DBuffer()->Id());
    };
    drawOnce();
    const uint32_t size = renderer->GetBatchVB()->GetSize();
    // The reset fails while a default-pool buffer is alive.
    ASSERT_TRUE(renderer->ResetDevice());
    ASSERT_NE(renderer->GetBatchVB(), nullptr);
    // The size is remembered across the reset, so the next large draw does not have to grow the
    // buffer again.
    EXPECT_EQ(renderer->GetBatchVB()->GetSize(), size);
    drawOnce();
    EXPECT_EQ(renderer->GetBatchVB()->GetSize(), size);

    // Given back for a reset, none is made by a draw before the reset.
    renderer->OnReleaseResources(nEDXRT_Pure);
    EXPECT_EQ(renderer->GetBatchVB(), nullptr);
    EXPECT_TRUE(renderer->BeginScene());
    // The draw fails instead of making a buffer that would then block the reset, while the scene
    // itself still opens and closes normally.
    EXPECT_FALSE(renderer->DrawTriangles(4000, triangles.data()));
    EXPECT_TRUE(renderer->EndScene());
    EXPECT_EQ(renderer->GetBatchVB(), nullptr);
    EXPECT_TRUE(renderer->ResetDevice());
}

// The pure resources are released and created twice, because the switch cleans up itself and the
// reset then does its own round; the managed ones go through this once.
TEST_F(RendererLossTest, ModeSwitchReleasesBothKindsAndRecreatesThem) {
    EXPECT_TRUE(renderer->SwitchToFullscreen());
    const EventLog expected = Join({Released("managed"), Released("pure"),          // mode switch clean-up
                                    Released("pure"), {"device init"}, Created("pure"),  // reset
                                    {"device init"}, Created("pure"), Created("managed")});  // final tasks
    EXPECT_EQ(events, expected);
    EXPECT_TRUE(window->IsFullscreen());
    EXPECT_EQ(renderer->GetSettings().blWindowed, 0);
    EXPECT_EQ(renderer->GetPresentParameters().backBufferWidth, 1920u);
    EXPECT_EQ(renderer->GetClientSize(), (CGERSize{1365, 768}));
    EXPECT_EQ(renderer->GetViewport(), (CGERViewport{0, 0, 1920, 1080, 0.0f, 1.0f}));
    // Switching to the mode already in use is refused, and the same holds for windowed mode below.
    EXPECT_FALSE(renderer->SwitchToFullscreen());

    events.clear();
    EXPECT_TRUE(renderer->SwitchToWindowed());
    EXPECT_EQ(events, expected);
    EXPECT_FALSE(window->IsFullscreen());
    EXPECT_EQ(window->ClientWidth(), 1366);
    // The window's back buffer takes the client size at the reset.
    EXPECT_EQ(renderer->GetPresentParameters().backBufferWidth, 0u);
    // The renderer leaves the width at 0 and the device fills in the client width of the window,
    // so the two sets of parameters differ on purpose.
    EXPECT_EQ(Device().GetPresentParameters().backBufferWidth, 1366u);
    EXPECT_EQ(renderer->GetViewport(), (CGERViewport{0, 0, 1366, 768, 0.0f, 1.0f}));
    EXPECT_FALSE(renderer->SwitchToWindowed());

    const std::string text = log.Text();
    EXPECT_EQ(kv3test::CountOf(text, "CGERenderer::SwitchToFullscreen() ->> started...\r\n"), 1);
    EXPECT_EQ(kv3test::CountOf(text, "CGERenderer::SwitchToWindowed() ->> ended...\n\r\n"), 1);
    EXPECT_EQ(kv3test::CountOf(text, "CGERenderer::CleanBeforeModeSwitching() ended...\n\r\n"), 2);
}

// All three stacks get one entry, so the depth of 1 left on the view stack shows that it was
// passed over. The moved world matrix must be back at identity, not just popped.
TEST_F(RendererLossTest, ModeSwitchEmptiesTheWorldAndProjectionStacksOnly) {
    CGMatrix moved;
    moved.SetTranslation(5.0f, 6.0f, 0.0f);
    renderer->SetWorldMatrix(moved);
    renderer->PushWorldMatrix();
    renderer->PushViewMatrix();
    renderer->PushProjMatrix();
    EXPECT_TRUE(renderer->SwitchToFullscreen());
    EXPECT_EQ(renderer->GetWorldStack().GetDepth(), 0);
    EXPECT_EQ(renderer->GetProjStack().GetDepth(), 0);
    EXPECT_EQ(renderer->GetViewStack().GetDepth(), 1);
    EXPECT_TRUE(kv3test::SameMatrix(renderer->GetWorldMatrix(), CGMatrix::Identity()));
}

// The rate is frames times 1000 over elapsed milliseconds. The single frame here and the 99 below
// make 100 in 2000 ms, which gives 50.
TEST_F(RendererLossTest, PresentCountsFramesAndDrawsTheCounter) {
    ASSERT_EQ(renderer->GetFpsTextPos().x, 1337.0f);
    const uint32_t frames = renderer->GetFrameCounter();
    EXPECT_TRUE(renderer->Present(false, false));
    EXPECT_EQ(renderer->GetFrameCounter(), frames + 1);
    EXPECT_EQ(events, (EventLog{"cursor draw"}));
    events.clear();

    // Measured once more than 99 frames were presented: 100 frames in 2 s.
    now += 2000;
    for (int i = 0; i < 99; ++i) EXPECT_TRUE(renderer->Present(true, true));
    EXPECT_EQ(renderer->GetFps(), 50);
    EXPECT_EQ(std::u16string(renderer->GetFpsText()), u"50");
    // Two events per frame: the counter is drawn first and the cursor over it.
    EXPECT_EQ(events.size(), 99u * 2);
    EXPECT_EQ(events[0], "font draw 000 at 1337,746 colour 4294967295");
    EXPECT_EQ(events[1], "cursor draw");
    // The hundredth frame triggers the measurement and already draws the new text, so the text is
    // updated before it is drawn in the same call.
    EXPECT_EQ(events[98 * 2], "font draw 50 at 1337,746 colour 4294967295");
    EXPECT_EQ(renderer->GetFrameCounter(), frames + 100);

    // Frames within one millisecond count as one millisecond.
    for (int i = 0; i < 100; ++i) renderer->Present(true, false);
    // The clock has not moved, so the elapsed 0 ms is taken as 1: 100 * 1000 / 1 = 100000. The
    // text keeps its old value because these frames do not ask for the counter.
    EXPECT_EQ(renderer->GetFps(), 100000);
    EXPECT_EQ(std::u16string(renderer->GetFpsText()), u"50");
}

// Update() takes seconds and passes whole milliseconds on to the cursor, so 0.25 arrives as 250.
// Time adds up to 0.75, while the last step is replaced by 0.5.
TEST_F(RendererLossTest, CursorIsAdvancedByUpdateAndHiddenWhileSuppressed) {
    renderer->Update(0.25f);
    renderer->Update(0.5f);
    EXPECT_FLOAT_EQ(renderer->GetTime(), 0.75f);
    EXPECT_EQ(renderer->GetLastFrameStep(), 0.5f);
    renderer->SetCursorDrawSuppressed(true);
    renderer->Present(false, false);
    renderer->SetCursorDrawSuppressed(false);
    renderer->Present(false, false);
    // Two frames were presented but one draw is logged: the suppressed frame left the cursor out.
    EXPECT_EQ(events, (EventLog{"cursor advance 250", "cursor advance 500", "cursor draw"}));

    // The renderer's own blank frames after a reset never draw the cursor:
    // only the failed frame itself did.
    events.clear();
    Device().SimulateStatus(Result::DeviceNotReset);
    renderer->Present(false, false);
    EXPECT_EQ(std::count(events.begin(), events.end(), "cursor draw"), 1);
    // The suppression used for the blank frames must be lifted again, or the cursor would stay
    // hidden after a reset.
    EXPECT_FALSE(renderer->IsCursorDrawSuppressed());
}

}  // namespace
}  // namespace KV3
