#pragma once
#include <cstdint>

#include "foundation/CGRefArray.h"
#include "foundation/CGString.h"
#include "foundation/FoundationCallbacks.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

class CGBassSound;
class CGERenderer;
class CGFile;
class CGImgFontR;
class CGMovieChunk;
class CGSndManager;
class CStrLocTable;
class IGEffectGUIServices;
struct CGVector2;
struct CGRect;

// One cut-scene movie: chunks played one after another, each a timeline of
// layers driven by controllers, plus an optional soundtrack. The host calls
// Update and Render once a frame; the movie moves from chunk to chunk by
// itself and says through Update's result when the last chunk has finished.
// Fonts and localised strings come from its own string table, then from its
// resource holder, else from its GUI manager: both are the font-and-string
// interface the GUI implements.
//
// File (".vs", no kind id): int32 version 1 (any version reads), the
// soundtrack name string, uint32 sound flags, int32 sound type, int32 chunk
// count (checked against the bytes left), then the chunk records.
class CGMovie : public CEditParams {
    KV3_PROPERTY_INTERFACE(CEditParams)
public:
    static constexpr int32_t kClassID = 0x202;
    static constexpr int32_t kVersion = 1;
    // Frames Update skips after a load or a chunk change.
    static constexpr int32_t kWarmUpFrames = 2;
    // Results of Update, NextChunk and PreviousChunk.
    static constexpr int32_t kEnded = 0;
    static constexpr int32_t kRunning = 1;
    static constexpr int32_t kNoRenderer = 2;
    static constexpr int32_t kFirstChunk = 3;
    static constexpr int32_t kNotPlaying = 4;

    // Opens the name (search folders, then its disguised form; names leaving
    // their folder are refused) and loads a new movie from it. Null, with a
    // log line, when nothing opens or the load fails.
    static CGMovie* LoadFromFile(const char16_t* name, CGERenderer* renderer, CGSndManager* soundManager,
                                 IGEffectGUIServices* guiManager, LoadProgressCallback progress, int32_t context);
    static void SetDefaultSize(CGMovie* movie);

    CGMovie();
    ~CGMovie() override;

    int32_t GetClassID() override { return kClassID; }
    CEditParams* QueryInterface(int32_t id) override;
    int32_t GetEnumCount(const char16_t* name) override;
    int32_t GetEnumValueType(const char16_t* name) override;
    const char16_t* const* GetEnumNames(const char16_t* name) override;
    const int32_t* GetEnumValues(const char16_t* name) override;
    int32_t GetFlagCount(const char16_t* name) override;
    const char16_t* const* GetFlagNames(const char16_t* name) override;
    const int32_t* GetFlagValues(const char16_t* name) override;

    // Stops and lets go of everything: the soundtrack, the chunks (each
    // detached), the string table and the services.
    virtual void Clear();
    virtual uint32_t ConvertFlags(uint32_t flags);
    virtual void SetResourceHolder(IGEffectGUIServices* holder);
    virtual void SetGUIManager(IGEffectGUIServices* manager);
    virtual void SetRenderer(CGERenderer* renderer);
    virtual void SetSoundOwner(CGSndManager* manager);
    // Counts raised.
    virtual IGEffectGUIServices* GetResourceHolder();
    virtual IGEffectGUIServices* GetGUIManager();
    virtual CGERenderer* GetRenderer();
    virtual CGSndManager* GetSoundOwner();
    virtual bool StepForward();
    virtual bool StepBack();
    // The holder's font when a holder is set, else the manager's; counted.
    virtual CGImgFontR* GetFont(const char16_t* name);
    // Creates the own table when missing and loads the named table into it;
    // false only when the table cannot be made.
    virtual bool LoadStringTable(const char16_t* fileName, int32_t flag);
    virtual const char16_t* Localize(const char16_t* key);
    virtual void OnCreateResources(CGERenderer* renderer, int32_t type);
    virtual void OnReleaseResources(CGERenderer* renderer, int32_t type);
    virtual bool Save(CGFile* file);
    virtual bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* soundManager,
                      IGEffectGUIServices* guiManager, LoadProgressCallback progress, int32_t context,
                      const char16_t* stringTable);
    virtual bool LoadWithResourceHolder(CGFile* file, CGERenderer* renderer, CGSndManager* soundManager,
                                        IGEffectGUIServices* holder, LoadProgressCallback progress,
                                        int32_t context, const char16_t* stringTable);
    virtual bool RenderOverview(CGERenderer* renderer);
    virtual bool Render(CGERenderer* renderer, const CGRect& target);
    virtual int32_t Update(float dt);
    virtual void Play();
    virtual void Stop();
    virtual void Pause();
    virtual int32_t Next() { return NextChunk(); }
    virtual int32_t Previous() { return PreviousChunk(); }
    virtual int32_t NextChunk();
    virtual int32_t PreviousChunk();
    virtual bool RestartChunk(int32_t index);
    virtual bool SelectChunk(int32_t index);
    virtual int32_t GetCurrentChunkIndex() { return m_nCurrentChunk; }
    virtual void SetHostAlpha(float alpha);
    virtual void SetHostColor(uint32_t color);
    virtual CGMovie* GetMovie() { return this; }

    int32_t GetChunkCount() const { return m_arrChunks.GetCount(); }
    // Without a reference of its own, or null.
    CGMovieChunk* PeekChunk(int32_t index) const;
    // Appends a chunk (counted) and makes this movie its owner.
    bool AddChunk(CGMovieChunk* chunk);
    bool IsPlaying() const { return m_blPlaying; }
    int32_t GetWarmUpFrames() const { return m_nWarmUpFrames; }
    CGBassSound* PeekSound() const { return m_Sound.Peek(); }
    void ReloadSound();
    void StartSound();
    void StopSound();

    CGString m_strFilename;
    uint32_t m_dwSndFlags = 0;
    int32_t m_dwSndType = 2;
    bool m_blFullScreen = false;
    int32_t m_ivViewportWidth = 1366;
    int32_t m_ivViewportHeight = 768;

private:
    bool LoadCommon(CGFile& file, CGERenderer* renderer, CGSndManager* soundManager, LoadProgressCallback progress,
                    int32_t context, const char16_t* stringTable);
    // False, leaving the renderer as it was, for a view without extent.
    static bool SetClippedView(CGERenderer* renderer, const CGVector2& topLeft, const CGVector2& bottomRight, float w,
                               float h);
    bool PlayCommand();
    bool StopCommand();
    CGMovieChunk* CurrentChunk() const { return PeekChunk(m_nCurrentChunk); }

    CGRefArray<CGMovieChunk> m_arrChunks{8};
    CGCountedRef<CStrLocTable> m_StringTable;
    CGCountedRef<IGEffectGUIServices> m_ResourceHolder;
    CGCountedRef<IGEffectGUIServices> m_GUIManager;
    CGCountedRef<CGERenderer> m_Renderer;
    CGCountedRef<CGSndManager> m_SoundManager;
    CGCountedRef<CGBassSound> m_Sound;
    bool m_blPlaying = false;
    bool m_blEndFadeArmed = false;
    int32_t m_nWarmUpFrames = 0;
    int32_t m_nCurrentChunk = -1;
};

}  // namespace KV3
