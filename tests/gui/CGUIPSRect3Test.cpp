// The particle rect: templates placed by fractions of the rect, mortal
// systems dropping out and coming back on "Reset", immortal ones staying,
// freezing while hidden, records, bad input and properties.
#include <gtest/gtest.h>

#include "effects/particles/CGeneralParticleSystem.h"
#include "foundation/CEditParamValue.h"
#include "gui/CGUIPS3.h"
#include "gui/CGUIPSRect3.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/foundation/LogCapture.h"
#include "tests/gui/GuiButtonSupport.h"

namespace KV3 {
namespace {

using kv3test::Counted;

class GuiPSRect : public guitest::ButtonWindowTest {
protected:
    void SetUp() override {
        ButtonWindowTest::SetUp();
        rect = guitest::Adopt(window.get(), new CGUIPSRect3());
        // The rect is 200 wide and 100 high with a z of 4; the positions expected in the tests are
        // fractions of these sizes.
        rect->m_rcArea = {100.0f, 50.0f, 300.0f, 150.0f, 4.0f};
    }

    // A template of one particle living half a second, once.
    CGUIPS3* AddTemplate(float x, float y, bool immortal) {
        Counted<CGeneralParticleSystem> system(new CGeneralParticleSystem(renderer.get()));
        system->m_Params.m_nParticlesCount = 1;
        system->m_Params.m_nMaxLifeCycles = 1;
        // Both ends of the lifetime range are equal, so chance plays no part: an update of one
        // second is sure to outlast the particle.
        system->m_Params.m_fLifeTime = {0.5f, 0.5f};
        Counted<CGUIPS3> entry(new CGUIPS3());
        entry->SetSystem(system.get());
        // x and y are fractions of the rect, 0 to 1, and not pixels.
        entry->m_vPos = {x, y, 0.0f};
        entry->m_blImmortal = immortal;
        rect->AddTemplate(entry.get());
        // The local reference ends on return, so the pointer is good only for as long as the rect
        // holds the template.
        return entry.get();
    }

    CGUIPSRect3* rect = nullptr;
};

TEST_F(GuiPSRect, TemplatesRunAtTheirFractionOfTheRect) {
    AddTemplate(0.5f, 0.5f, false);
    AddTemplate(1.0f, 0.0f, false);
    rect->InitSystems();
    ASSERT_EQ(rect->GetRunning().GetCount(), 2);
    // Drawing adds the rect's corner (100, 50, z): the first runs at (200, 100).
    EXPECT_EQ(rect->GetRunning().GetPosition(0), (CGVector3{100.0f, 50.0f, 0.0f}));
    EXPECT_EQ(rect->GetRunning().GetPosition(1), (CGVector3{200.0f, 0.0f, 0.0f}));
    Counted<CParticleSystem> running(rect->GetRunning().GetSystem(0));
    EXPECT_NE(running.get(), rect->PeekTemplate(0)->PeekSystem()) << "a clone runs, not the template";
}

TEST_F(GuiPSRect, MortalSystemsDropOutAndResetBringsThemBack) {
    AddTemplate(0.0f, 0.0f, false);
    AddTemplate(0.0f, 0.0f, true);
    rect->InitSystems();
    // The two updates add up to 1.01 seconds, past the half second that the particles live. Both
    // systems are then finished, and only the immortal flag decides which one stays in the running
    // list.
    rect->Update(0.01f);
    rect->Update(1.0f);
    ASSERT_EQ(rect->GetRunning().GetCount(), 1) << "the immortal one stays";
    // The count goes back to 2 and not to 3: a reset starts again from the templates, so the
    // immortal system still running is replaced and not joined by a second one.
    EXPECT_TRUE(rect->OnMessage(u"psrect_", GUIMsg_Command, GUISysCmd_Reset, nullptr, 0));
    EXPECT_EQ(rect->GetRunning().GetCount(), 2);
    EXPECT_FALSE(rect->OnMessage(u"other", GUIMsg_Command, GUISysCmd_Reset, nullptr, 0));
}

TEST_F(GuiPSRect, AHiddenRectFreezesItsSystems) {
    AddTemplate(0.0f, 0.0f, false);
    rect->InitSystems();
    rect->Update(0.01f);
    // One second would end the system if it were visible. It is still there after the hidden
    // update, and the same step once shown removes it, so hidden time does not count towards its
    // life.
    rect->SetVisibleFlag(false);
    rect->Update(1.0f);
    EXPECT_EQ(rect->GetRunning().GetCount(), 1);
    rect->SetVisibleFlag(true);
    rect->Update(1.0f);
    EXPECT_EQ(rect->GetRunning().GetCount(), 0);
}

TEST_F(GuiPSRect, SwappingTemplatesWaitsForTheNextInit) {
    AddTemplate(0.0f, 0.0f, false);
    AddTemplate(1.0f, 1.0f, false);
    rect->InitSystems();
    // The swap reorders the templates alone. The running systems keep their places until
    // InitSystems rebuilds them, after which the template at (1, 1) comes first and runs at (200,
    // 100).
    ASSERT_TRUE(rect->SwapArrayElements(u"m_arrPS", 0, 1));
    EXPECT_EQ(rect->GetRunning().GetPosition(0), (CGVector3{0.0f, 0.0f, 0.0f}));
    rect->InitSystems();
    EXPECT_EQ(rect->GetRunning().GetPosition(0), (CGVector3{200.0f, 100.0f, 0.0f}));
    // The return value is the new element's index, 2 after the two existing ones. The element has
    // no system yet, so there is nothing to run for it.
    EXPECT_EQ(rect->AddNewArrayElement(u"m_arrPS"), 2);
    EXPECT_EQ(rect->GetRunning().GetCount(), 2) << "a template without a system is skipped";
    // Unlike a swap, clearing the array takes effect on the running systems at once.
    EXPECT_TRUE(rect->ClearArray(u"m_arrPS"));
    EXPECT_EQ(rect->GetRunning().GetCount(), 0);
}

TEST_F(GuiPSRect, RecordRoundTripsAndInitialisesOnRead) {
    AddTemplate(0.25f, 0.5f, true);
    AddTemplate(0.0f, 0.0f, false);
    for (bool init : {true, false}) {
        SCOPED_TRACE(init);
        // This flag is stored with the record and decides whether reading starts the systems: with
        // two templates the copy has 2 running or none.
        rect->m_blNeedInit = init;
        Counted<CGUIControl3> read(guitest::ReadRecord(guitest::RecordOf(rect, true)));
        auto* copy = dynamic_cast<CGUIPSRect3*>(read.get());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->m_rcArea, rect->m_rcArea);
        ASSERT_EQ(copy->GetTemplateCount(), 2);
        EXPECT_TRUE(copy->PeekTemplate(0)->m_blImmortal);
        EXPECT_EQ(copy->PeekTemplate(0)->m_vPos, (CGVector3{0.25f, 0.5f, 0.0f}));
        EXPECT_EQ(copy->GetRunning().GetCount(), init ? 2 : 0);
        copy->Clear();
    }
}

TEST_F(GuiPSRect, BadRecordsFailWithALogLine) {
    AddTemplate(0.5f, 0.5f, false);
    const std::vector<uint8_t> bytes = guitest::RecordOf(rect);
    // An empty rect's record ends with the four-byte template count and one more byte, so its size
    // less 5 is where the count begins. This holds for the filled record as long as whatever comes
    // before the count has the same length in both; a new field after the count would move it.
    const size_t countAt = guitest::RecordOf(Counted<CGUIPSRect3>(new CGUIPSRect3()).get()).size() - 5;
    struct Case {
        const char* name;
        size_t at;
        int32_t word;
    };
    const Case cases[] = {
        {"count -1", countAt, -1},
        {"count past the bytes", countAt, 0x7FFFFFFF},
        {"unknown system kind", countAt + 12, 77},
    };
    // A count of -1, a count far larger than the data and an unknown system kind must each make
    // the read return null. The kind lies 12 bytes on from the start of the count.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bad = bytes;
        // memcpy is used because the offset need not be aligned for an int32.
        std::memcpy(&bad[c.at], &c.word, 4);
        LogCapture log;
        Counted<CGUIControl3> read(guitest::ReadRecord(bad));
        EXPECT_EQ(read.get(), nullptr);
        EXPECT_NE(log.Text().find("CGUIPSRect3::Read"), std::string::npos);
    }
    // The steps of 7 make the cuts fall at varying places inside the four-byte words, and not just
    // between fields. The loop stops short of the full size, which would read well.
    for (size_t cut = countAt; cut < bytes.size(); cut += 7) {
        Counted<CGUIControl3> read(guitest::ReadRecord({bytes.begin(), bytes.begin() + static_cast<long>(cut)}));
        EXPECT_EQ(read.get(), nullptr) << cut;
    }
}

TEST_F(GuiPSRect, PropertiesConform) {
    AddTemplate(0.5f, 0.5f, false);
    testing_support::ExpectEditParamsConformance(*rect);
    testing_support::ExpectEditParamsConformance(*rect->PeekTemplate(0));
    CEditParamValue value;
    // Writing true to this property acts as a command: the one template is started without the
    // test calling InitSystems.
    value.SetBool(true);
    ASSERT_TRUE(rect->SetProperty(u"m_cmdInit", value));
    EXPECT_EQ(rect->GetRunning().GetCount(), 1);
}

}  // namespace
}  // namespace KV3
