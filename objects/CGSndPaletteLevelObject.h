#pragma once
#include <cstdint>

#include "foundation/CGString.h"
#include "foundation/PropertyRows.h"
#include "scene/CGLevelObject.h"

namespace KV3 {

class CGSoundPalette;

// Factory id 58: an invisible object holding a sound palette whose entries
// sound events play and stop by name; as music content, playing an entry
// fades out the other entries of its group first.
//
// Own record after the common one: int32 version 1 (not looked at), name,
// music byte, int32 present flag and the palette's record. The saved state
// holds the same items, and int32 1 in the second stream.
class CGSndPaletteLevelObject : public CGLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kClassID = 0x46E;
    static constexpr int32_t kOwnVersion = 1;

    CGSndPaletteLevelObject();
    ~CGSndPaletteLevelObject() override;

    int32_t GetClassID() override { return kClassID; }
    const char16_t* GetName() override { return m_strID.GetText(); }
    void SetName(const char16_t* name) override { m_strID.Assign(name); }
    // Sound events: play (exclusively as music content) or stop the named
    // entry and mark the event processed; other commands leave it as it is.
    void ExecuteEvent(CGEvent* event) override;
    void CleanUp() override;
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    void Pause() override;
    void Resume() override;
    bool Save(CGFile* file) override;
    bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) override;
    bool SaveState(CGFile* state, CGFile* second) override;
    bool LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                   bool loadResources) override;

    CGString m_strID;
    bool m_blMusicContent = true;
    CGCountedRef<CGSoundPalette> m_pSndPalette;

private:
    struct Rows;
    bool Transfer(CRecordTransfer& t, CGSndManager* sound);
};

}  // namespace KV3
