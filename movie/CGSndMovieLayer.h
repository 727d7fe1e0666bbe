#pragma once
#include <cstdint>

#include "foundation/CGString.h"
#include "movie/CGMovieLayer.h"

namespace KV3 {

class CGBassSound;

// A sound of a movie chunk: fetched from the movie's sound manager, started,
// stopped or moved when its play parameter "m_dwSndPlay" is set (by a sound
// controller or the editor's commands). It draws nothing, and keeps playing
// across chunks until something stops it or the layer is detached.
//
// Own record after the common one: int32 version 1 (any version reads), the
// file name string, uint32 flags, int32 sound type. The play command is not
// stored.
class CGSndMovieLayer : public CGMovieLayer {
    KV3_PROPERTY_INTERFACE(CGMovieLayer)
public:
    static constexpr int32_t kClassID = 0x20c;
    // Values of m_dwSndPlay.
    static constexpr int32_t kPlayNone = 1;
    static constexpr int32_t kPlayStart = 2;
    static constexpr int32_t kPlayStop = 4;

    CGSndMovieLayer();
    ~CGSndMovieLayer() override;

    int32_t GetClassID() override { return kClassID; }
    CEditParams* Clone() override;
    bool IsControllableParam(const char16_t* name) override;
    ParamSetter GetParamSetter(const char16_t* name) override;

    int32_t GetEnumCount(const char16_t* name) override;
    int32_t GetEnumValueType(const char16_t* name) override;
    const char16_t* const* GetEnumNames(const char16_t* name) override;
    const int32_t* GetEnumValues(const char16_t* name) override;
    int32_t GetFlagCount(const char16_t* name) override;
    const char16_t* const* GetFlagNames(const char16_t* name) override;
    const int32_t* GetFlagValues(const char16_t* name) override;

    // Stops the sound at once and lets it go, puts the flags, type and play
    // command back, then the base Detach.
    void Detach() override;
    bool Write(CGFile* file) override;
    // The common part, the chunk at once, the own record; then the sound is
    // fetched and, with "AutoPlay", started.
    bool Read(CGFile* file, CGMovieChunk* chunk, CGERenderer* renderer, CGSndManager* soundManager) override;
    using CGMovieLayer::Read;

    // The conversion of the movie's soundtrack flags.
    virtual uint32_t ConvertFlags(uint32_t flags);
    // The setter controllers cache: 2 starts, 4 stops, anything else does
    // nothing; the command is not stored.
    static void ApplyPlayCommand(CEditParams* layer, const void* command);

    void ReloadSound();
    void StartSound();
    void StopSound();
    void SeekSound(float seconds);
    // The layer's sound without a reference of its own, or null.
    CGBassSound* PeekSound() const { return m_Sound.Peek(); }

    CGString m_strFilename;
    uint32_t m_dwSndFlags = 0;
    int32_t m_dwSndType = 2;
    int32_t m_dwSndPlay = kPlayNone;

protected:
    void ClearContent() override;

private:
    bool TransferOwn(CRecordTransfer& t);
    bool SetPlayValue(const CEditParamValue& value);
    bool StartCommand();
    bool StopCommand();

    CGCountedRef<CGBassSound> m_Sound;
};

}  // namespace KV3
