#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/CGSndPlayer.h"
#include "foundation/CGString.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

class CRecordTransfer;

class CGFile;

// A sound asked to play later.
struct CGFXSndRequest {
    CGString m_strName;
    int32_t m_nGroup = 0;
    float m_fSecondsLeft = 0.0f;
    bool m_blLooped = false;
    int32_t m_nLoopLimit = -1;
};

// The manager's player of effects and voices asked for by name from
// anywhere in the game: it fills its palette on demand (each name becomes a
// sample entry with "PlayMulti") and plays requests at once or after a delay.
//
// Record: int32 version 1, byte active. The palette is not saved.
class CGFXSndPlayer : public CGSndPlayer {
    KV3_PROPERTY_INTERFACE(CEditParams)

public:
    static constexpr int32_t kClassID = 0x904;
    static constexpr int32_t kVersion = 1;

    CGFXSndPlayer() = default;
    ~CGFXSndPlayer() override;

    // Active, palette emptied, manager released, every request deleted.
    virtual void Clear();
    virtual bool Save(CGFile* file);
    virtual bool Load(CGFile* file, CGSndManager* manager);

    // Plays the entry of that name, made first when missing. False without
    // a name or when no entry can be made.
    bool PlaySound(const char16_t* name, int32_t group);
    bool PlaySoundLooped(const char16_t* name, int32_t loopLimit, int32_t group);
    // Queues the sound; a delay that is not above 0 plays it now.
    bool PlaySoundDelayed(int32_t group, const char16_t* name, float seconds);
    // Counts the requests down, from the last to the first, and plays those
    // that are due (also while the player is paused).
    void Update(float dt);
    bool StopSound(const char16_t* name);
    bool IsPlaying(const char16_t* name) const;
    void RemoveRequest(int32_t index);
    int32_t GetRequestCount() const { return static_cast<int32_t>(m_arrRequests.size()); }

    int32_t GetClassID() override { return kClassID; }
    int32_t GetPropertyClassID(const char16_t* name) override;

private:
    static bool GetPaletteRow(CGFXSndPlayer& player, CEditParamValue& value);
    bool PlayEntry(const char16_t* name, int32_t group, bool looped, int32_t loopLimit);

    std::vector<std::unique_ptr<CGFXSndRequest>> m_arrRequests;
};

}  // namespace KV3
