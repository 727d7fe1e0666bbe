#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "effects/particles/CGeneralParticleSystem.h"
#include "effects/particles/CParticleSystem.h"
#include "effects/particles/S3StateParticleParams.h"
#include "foundation/CGMemFile.h"
#include "platform/os/Random.h"
#include "render/CGERenderer.h"
#include "tests/effects/sprites/SpriteTestSupport.h"
#include "tests/foundation/LogCapture.h"
#include "tests/support/Counted.h"
#include "tests/support/RecordKit.h"
#include "tests/support/MemFileKit.h"

namespace KV3::particletest {

using testing_support::kReadWrite;

// Releases a counted object at the end of a scope.
using kv3test::Held;

// The engine generator's sequence after a seed, worked out from its formula.
inline std::vector<int> Draws(uint32_t seed, int count) {
    std::vector<int> out;
    uint32_t state = seed;
    for (int i = 0; i < count; ++i) {
        state = state * 214013u + 2531011u;
        out.push_back(static_cast<int>((state >> 16) & 0x7FFF));
    }
    return out;
}
inline double U(int draw) { return draw / 32768.0; }
inline double S(int draw) { return 2.0 * draw / 32768.0 - 1.0; }

// Every birth and death a system reports.
struct EventLog {
    std::vector<SParticleEvent> events;
    static void Record(const SParticleEvent* event, void* user) {
        static_cast<EventLog*>(user)->events.push_back(*event);
    }
    int Count(int32_t kind) const {
        int n = 0;
        for (const SParticleEvent& e : events) n += e.event == kind ? 1 : 0;
        return n;
    }
};

inline void Rewind(CGFile& file) { file.Seek(0, FILE_BEGIN); }

// The system written as its record and as its two-stream state, each read
// back into a new system (null where the reader refused it).
struct ReadBothWays {
    Held<CParticleSystem> record;
    Held<CParticleSystem> state;
};
inline ReadBothWays ReadBackBothWays(CParticleSystem& system, CGERenderer* renderer) {
    CGMemFile file(4096, kReadWrite);
    CGMemFile first(256, kReadWrite);
    CGMemFile second(4096, kReadWrite);
    EXPECT_TRUE(system.Save(&file));
    EXPECT_TRUE(system.SaveState(&first, &second));
    for (CGMemFile* f : {&file, &first, &second}) Rewind(*f);
    return {Held<CParticleSystem>(CParticleSystem::ReadFromStream(&file, renderer, false)),
            Held<CParticleSystem>(CParticleSystem::CreateAndLoadState(&first, renderer, &second, false))};
}

// A renderer and one system of the kind on it.
template <class System>
class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer.p = new CGERenderer();
        system.p = new System(renderer.get());
    }
    // The system's one particle, just born, with age 0 and a life of 8.
    auto& OneParticle() {
        system->m_Params.m_nParticlesCount = 1;
        plat::Random::Seed(5);
        system->Reset();
        system->Update(0.0f, nullptr, nullptr);
        auto& q = system->EditParticle(0);
        q.fAge = 0.0f;
        q.fLife = 8.0f;
        return q;
    }
    Held<CGERenderer> renderer;
    Held<System> system;
};

// Every parameter the three-state and extended blocks both have, away from
// its default.
template <class Params>
void ChangeSharedParams(Params& p) {
    p.m_nParticlesCount = 5;
    p.m_fLifeTime = {1.0f, 2.0f};
    p.m_fBornWaiting = {0.5f, 0.75f};
    p.m_nMaxLifeCycles = 9;
    p.m_fMass = {2.0f, 3.0f};
    p.m_fViscosity = {0.25f, 0.5f};
    p.m_fStartSize = {4.0f, 5.0f};
    p.m_fMidSize = {6.0f, 7.0f};
    p.m_fEndSize = {8.0f, 9.0f};
    p.m_fSizeMidPercent = {0.125f, 0.25f};
    p.m_fInitAngelVelocity = -4.0f;
    p.m_vInitVelocity = {1.0f, 2.0f, 3.0f};
    p.m_vInitVelocityDisp = {4.0f, 5.0f, 6.0f};
    p.m_vInitAccel = {7.0f, 8.0f, 9.0f};
    p.m_vInitAccelDisp = {10.0f, 11.0f, 12.0f};
    p.m_rcBornArea = {-1.0f, -2.0f, 3.0f, 4.0f, 5.0f};
    p.m_nClipRectEnable = 1;
    p.m_rcClipRect = {-6.0f, -7.0f, 8.0f, 9.0f, 10.0f};
    p.m_vGlobalForce = {1.0f, -2.0f, 3.0f};
}

// Every three-state parameter away from its default.
inline void ChangeParams(S3StateParticleParams& p) {
    ChangeSharedParams(p);
    p.m_vColorStart = {0.5f, 0.25f, 0.125f, 1.0f};
    p.m_vColorMid = {0.1f, 0.2f, 0.3f, 0.4f};
    p.m_vColorEnd = {0.0f, 1.0f, 0.0f, 0.5f};
    p.m_fColorMidPercent = {0.3f, 0.6f};
    p.m_blAngelVelocityOneDirection = 1;
}

// Every three-state parameter of one block equals the other's.
inline void ExpectSameParams(const S3StateParticleParams& a, const S3StateParticleParams& b) {
    EXPECT_EQ(a.m_nParticlesCount, b.m_nParticlesCount);
    EXPECT_EQ(a.m_fLifeTime, b.m_fLifeTime);
    EXPECT_EQ(a.m_fBornWaiting, b.m_fBornWaiting);
    EXPECT_EQ(a.m_nMaxLifeCycles, b.m_nMaxLifeCycles);
    EXPECT_EQ(a.m_fMass, b.m_fMass);
    EXPECT_EQ(a.m_fViscosity, b.m_fViscosity);
    EXPECT_EQ(a.m_fStartSize, b.m_fStartSize);
    EXPECT_EQ(a.m_fMidSize, b.m_fMidSize);
    EXPECT_EQ(a.m_fEndSize, b.m_fEndSize);
    EXPECT_EQ(a.m_fSizeMidPercent, b.m_fSizeMidPercent);
    EXPECT_EQ(a.m_vColorStart, b.m_vColorStart);
    EXPECT_EQ(a.m_vColorMid, b.m_vColorMid);
    EXPECT_EQ(a.m_vColorEnd, b.m_vColorEnd);
    EXPECT_EQ(a.m_fColorMidPercent, b.m_fColorMidPercent);
    EXPECT_EQ(a.m_fInitAngelVelocity, b.m_fInitAngelVelocity);
    EXPECT_EQ(a.m_blAngelVelocityOneDirection, b.m_blAngelVelocityOneDirection);
    EXPECT_EQ(a.m_vInitVelocity, b.m_vInitVelocity);
    EXPECT_EQ(a.m_vInitVelocityDisp, b.m_vInitVelocityDisp);
    EXPECT_EQ(a.m_vInitAccel, b.m_vInitAccel);
    EXPECT_EQ(a.m_vInitAccelDisp, b.m_vInitAccelDisp);
    EXPECT_EQ(a.m_rcBornArea, b.m_rcBornArea);
    EXPECT_EQ(a.m_nClipRectEnable, b.m_nClipRectEnable);
    EXPECT_EQ(a.m_rcClipRect, b.m_rcClipRect);
    EXPECT_EQ(a.m_vGlobalForce, b.m_vGlobalForce);
}

// The record checks every particle kind owes, through the kind-tagged
// stream: writing, reading and writing again gives the same bytes; and no
// proper prefix of the record loads as the whole of it. Kinds that fail a
// short record (those given a `cutLog`) give null for every prefix and log
// that line once for each prefix holding the kind word; the others may load
// a prefix, the fields it lacks keeping their defaults, so that writing it
// again never gives the whole record back.
inline void ExpectParticleRecordKit(CParticleSystem& system, CGERenderer* renderer,
                                    const char* cutLog = nullptr) {
    using testing_support::RecordBytes;
    auto write = [&](CGFile& f) { return CParticleSystem::WriteToStream(&system, &f); };
    testing_support::ExpectRecordRoundTrip(write, [&](CGFile& in, CGFile& out) {
        Held<CParticleSystem> loaded(CParticleSystem::ReadFromStream(&in, renderer, false));
        return loaded.get() && CParticleSystem::WriteToStream(loaded.get(), &out);
    });
    const std::vector<uint8_t> whole = RecordBytes(write);
    LogCapture log;
    testing_support::ExpectEveryTruncationFails(whole, [&](CGFile& prefix) {
        Held<CParticleSystem> loaded(CParticleSystem::ReadFromStream(&prefix, renderer, false));
        if (!loaded.get()) return false;
        EXPECT_EQ(cutLog, nullptr) << "a prefix of " << prefix.GetSize(false) << " bytes loaded";
        return RecordBytes([&](CGFile& f) { return CParticleSystem::WriteToStream(loaded.get(), &f); }) == whole;
    });
    if (cutLog) {
        EXPECT_EQ(spritetest::CountOf(log.Text(), cutLog), static_cast<int>(whole.size()) - 4);
    }
}

}  // namespace KV3::particletest
