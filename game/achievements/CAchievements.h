#pragma once
#include <cstdint>

class CUserProfile;

// What the achievement queue needs around it: the player's profile and its
// writer, and the border window's panel.
class IAchievementDisplay {
public:
    virtual CUserProfile* PeekProfile() = 0;
    virtual bool WriteProfile() = 0;
    // A level is loaded, the border window can show a panel now and the
    // active frame allows achievements.
    virtual bool CanShowAchievement() = 0;
    virtual void ShowAchievement(int32_t bits) = 0;

protected:
    ~IAchievementDisplay() = default;
};

// The player's 32 achievements: one bit each of the profile's earned set,
// announced through a queue of {bits, delay} entries in the profile. Only
// the first entry counts down; when it runs out it is earned (unless its
// bits were earned meanwhile) and shown. Once the lower 31 are earned the
// last one, "var_AllAchievements", follows.
class CAchievements {
public:
    static constexpr int32_t kCount = 32;
    static constexpr uint32_t kAllAchievements = 0x80000000u;
    static constexpr uint32_t kLowerBits = 0x7FFFFFFFu;
    static constexpr float kDefaultDelay = 4.0f;
    static constexpr float kAllAchievementsDelay = 0.1f;
    // The queue's storage grows by this many entries at a time.
    static constexpr int32_t kQueueGrowStep = 8;

    // The name of the lowest set bit; the first name when none is set.
    static const char16_t* GetName(uint32_t bits);
    // The name of the bit at the index 0-31, else null.
    static const char16_t* GetNameAt(int32_t index);

    explicit CAchievements(IAchievementDisplay& display) : m_display(display) {}

    // False without a player or when one of the bits is earned; else the
    // entry is appended and the profile written.
    bool Queue(uint32_t bits, float delay);
    // Advances the first entry by dt (flush false) or earns every entry
    // silently (flush true).
    void Update(bool flush, float dt);
    bool HasQueued();

private:
    void Advance(CUserProfile& profile, float dt);
    void Flush(CUserProfile& profile);
    // The lower 31 earned and the last one not yet.
    static bool LacksOnlyTheLast(uint32_t earned);

    IAchievementDisplay& m_display;
};
