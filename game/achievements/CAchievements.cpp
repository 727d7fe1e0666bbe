/*
 * Keeps earned achievements as bits in the player's profile and lets new ones wait there in a
 * queue. Queue appends an entry; Update either counts the first one down and shows it or, when
 * flushing, earns the whole queue without a panel. These calls fetch the profile anew and do
 * nothing without one. A queued or earned entry is written out at once, while the ticking delay
 * changes only in memory.
 */
#include "game/achievements/CAchievements.h"

#include "game/profiles/CUserProfile.h"

namespace {

// In bit order: entry i is the name of bit 1 << i.
constexpr const char16_t* kNames[CAchievements::kCount] = {
    u"var_HO_Quick",      u"var_HO_Sniper",     u"var_HO_NoHint_1",   u"var_HO_NoHint_5",
    u"var_HO_NoHint_10",  u"var_HO_NoHint_All", u"var_MG_Quick",      u"var_MG_NoSkip_1",
    u"var_MG_NoSkip_5",   u"var_MG_NoSkip_10",  u"var_MG_NoSkip_All", u"var_Video",
    u"var_Tutorial",      u"var_AllNotes",      u"var_NoHintGame",    u"var_5Hours",
    u"var_Casual",        u"var_Advanced",      u"var_Hardcore",      u"var_Animals",
    u"var_Dialogs",       u"var_Martin",        u"var_Oboroten",      u"var_Gladriel",
    u"var_SimLife",       u"var_SimDead",       u"var_Dragon",        u"var_Kuznets",
    u"var_BomberMan",     u"var_Malus",         u"var_Amulet_NoHint", u"var_AllAchievements",
};

}  // namespace

const char16_t* CAchievements::GetNameAt(int32_t index) {
    return index >= 0 && index < kCount ? kNames[index] : nullptr;
}

const char16_t* CAchievements::GetName(uint32_t bits) {
    for (int32_t i = 0; i < kCount; ++i) {
        if (bits & (1u << i)) return kNames[i];
    }
    return kNames[0];
}

// 0x7FFFFFFF gives true. 0xFFFFFFFF, with the last bit already there, gives false, and so does a
// set with a lower bit still open.
bool CAchievements::LacksOnlyTheLast(uint32_t earned) {
    return earned != 0xFFFFFFFFu && (earned & kLowerBits) == kLowerBits;
}

bool CAchievements::Queue(uint32_t bits, float delay) {
    CUserProfile* profile = m_display.PeekProfile();
    if (!profile || (profile->m_nAchievements & bits) != 0) return false;
    std::vector<CAchievementQueueEntry>& queue = profile->m_arrAchievementQueue;
    // Reserving by hand asks for steps of 8 entries, from 0 to 8 to 16, where push_back alone
    // would choose its own growth.
    if (queue.size() == queue.capacity()) queue.reserve(queue.capacity() + kQueueGrowStep);
    queue.push_back({static_cast<int32_t>(bits), delay});
    m_display.WriteProfile();
    return true;
}

bool CAchievements::HasQueued() {
    const CUserProfile* profile = m_display.PeekProfile();
    return profile && !profile->m_arrAchievementQueue.empty();
}

void CAchievements::Update(bool flush, float dt) {
    CUserProfile* profile = m_display.PeekProfile();
    if (!profile) return;
    if (flush) {
        Flush(*profile);
        return;
    }
    if (m_display.CanShowAchievement()) Advance(*profile, dt);
}

void CAchievements::Advance(CUserProfile& profile, float dt) {
    std::vector<CAchievementQueueEntry>& queue = profile.m_arrAchievementQueue;
    if (!queue.empty()) {
        CAchievementQueueEntry& first = queue.front();
        // Time left over is not passed on: with 0.1 s to go and a dt of 0.25 this entry is done,
        // and the next one starts its full delay on a later call.
        first.m_fDelay -= dt;
        if (first.m_fDelay <= 0.0f) {
            // The bits are copied out before the erase, after which the reference to the first
            // entry is no longer valid.
            const uint32_t bits = static_cast<uint32_t>(first.m_nBits);
            queue.erase(queue.begin());
            if ((profile.m_nAchievements & bits) == 0) {
                profile.m_nAchievements |= bits;
                m_display.WriteProfile();
                m_display.ShowAchievement(static_cast<int32_t>(bits));
            }
        }
    }
    if (LacksOnlyTheLast(profile.m_nAchievements)) Queue(kAllAchievements, kAllAchievementsDelay);
}

void CAchievements::Flush(CUserProfile& profile) {
    std::vector<CAchievementQueueEntry>& queue = profile.m_arrAchievementQueue;
    for (auto entry = queue.rbegin(); entry != queue.rend(); ++entry) {
        const uint32_t bits = static_cast<uint32_t>(entry->m_nBits);
        if ((profile.m_nAchievements & bits) == 0) profile.m_nAchievements |= bits;
    }
    queue.clear();
    // The last achievement is set directly, since a new queue entry would need later updates to
    // run out.
    if (LacksOnlyTheLast(profile.m_nAchievements)) profile.m_nAchievements |= kAllAchievements;
    m_display.WriteProfile();
}
