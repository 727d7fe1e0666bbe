#pragma once
#include <cstdint>
#include <vector>

#include "foundation/CGArray.h"
#include "foundation/CGRefArray.h"
#include "foundation/CGString.h"
#include "foundation/FoundationCallbacks.h"
#include "foundation/PropertyRows.h"
#include "movie/IGMovieLayerCAPI.h"

namespace KV3 {

class CGERenderer;
class CGMovie;
class CGMovieLayer;
class CGMovieParamController;
class CGMovieViewport;
class CGSndManager;
struct CGRect;

// One stretch of a movie with its own clock: the layers it draws, the
// controllers that move them, a camera (viewport) and time markers the
// viewer may step to. It runs from time 0 until its latest controller has
// finished, and is the root of its layer tree for paths and links (its own
// name is "GMovieChunk").
//
// Record (no kind id): int32 version 2, int32 viewport present (any non-zero
// value) and the viewport record, int32 layer count and the layer records
// (kind first), int32 controller count and the controller records (kind
// first), then (version 2 and above) int32 marker count and the markers as
// floats in file order. Counts are checked against the bytes left; an
// unknown layer or controller kind fails the chunk.
class CGMovieChunk : public IGMovieLayerCAPI {
    KV3_PROPERTY_INTERFACE(CEditParams)
public:
    static constexpr int32_t kClassID = 0x201;
    static constexpr int32_t kVersion = 2;
    // Updates still skipped after resources are loaded or recreated.
    static constexpr int32_t kWarmUpFrames = 4;

    CGMovieChunk();
    ~CGMovieChunk() override;

    int32_t GetClassID() override { return kClassID; }
    // "GMovieChunk".
    const char16_t* GetName() override;
    // Only "m_pMovieViewport".
    bool IsControllableParam(const char16_t* name) override;
    // For "m_pMovieViewport": a setter taking a CGMovieViewport* that copies
    // its centre, aspect, width and angle into the chunk's viewport.
    ParamSetter GetParamSetter(const char16_t* name) override;

    // ---- IGMovieLayerCAPI ----
    bool IsContainer() override { return true; }
    int32_t GetChildCount() override;
    CGMovieLayer* GetChild(int32_t index) override;
    // Gives the layer this chunk and appends it; false for null.
    bool AddChild(CGMovieLayer* layer) override;
    bool RemoveChildAt(int32_t index) override;
    bool RemoveChild(CGMovieLayer* layer) override;
    int32_t IndexOfChild(CGMovieLayer* layer) override;
    bool SwapChildren(int32_t i, int32_t j) override;
    CGMovieLayer* FindChildAt(float x, float y, float* depth) override;
    // Empties the start index and the markers, resets every controller,
    // detaches every layer, releases the viewport and forgets the movie.
    void Detach() override;

    // ---- time markers through the property interface ----
    int32_t GetArrayElementType(const char16_t* name) override;
    int32_t GetArraySize(const char16_t* name) override;
    bool SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) override;
    bool GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) override;
    // The index of an equal marker, else -1; adds nothing.
    int32_t AddArrayValue(const char16_t* name, const CEditParamValue& value) override;
    // Inserts 0 at its sorted place (an equal marker gives its index).
    int32_t AddNewArrayElement(const char16_t* name) override;
    bool RemoveArrayElement(const char16_t* name, int32_t index) override;
    bool ClearArray(const char16_t* name) override;
    // Sorts the markers again.
    void OnPropertiesChanged() override;

    // ---- the chunk's own operations ----
    virtual void OnCreateResources(CGERenderer* renderer, int32_t type);
    virtual void OnReleaseResources(CGERenderer* renderer, int32_t type);
    // Every layer's LoadResources, then four warm-up frames; false without
    // a renderer.
    virtual bool LoadResources(CGERenderer* renderer);
    // The owner, not counted.
    void SetMovie(CGMovie* movie) { m_pMovie = movie; }
    CGMovie* GetMovie() const { return m_pMovie; }
    float GetTime() const { return m_fTime; }
    // Sets the clock to 0 without seeking the controllers.
    void RewindClock() { m_fTime = 0.0f; }
    // Seeks: the earliest controller on each parameter writes its start
    // value, every controller recomputes its value at t, then Update(0).
    virtual void SetTime(float t);
    virtual bool NextMarker();
    virtual bool PrevMarker();
    // Seeks to 0 first.
    bool Write(CGFile* file) override;
    // Stores the movie first. With a movie and a callback the progress is
    // reported after the viewport, each layer, each controller and at the
    // end; -1 fails the read (what was read stays in the chunk).
    virtual bool Read(CGFile* file, CGERenderer* renderer, CGSndManager* soundManager, CGMovie* movie,
                      LoadProgressCallback progress, int32_t context);
    using CGControlable::Read;
    virtual bool Render(CGERenderer* renderer);
    virtual bool RenderInRect(CGERenderer* renderer, const CGRect& target);
    // 1 while running or skipping a warm-up frame, 0 once the time has
    // reached the duration.
    virtual int32_t Update(float dt);
    // The greatest start delay + action time of the controllers, 0 without.
    virtual float ComputeDuration();
    // Links every controller's stored links afresh to the objects found by
    // their names (a name not found drops its link), then ComputeDuration.
    virtual void BindLinks();
    // The chunk, a top-level layer, a controller, the viewport, or a layer
    // inside top-level containers by "container\layer" paths; count raised,
    // or null.
    virtual CGControlable* FindByPath(const char16_t* name);
    virtual void SetHostAlpha(float alpha);
    virtual void SetHostColor(uint32_t color);
    // Count raised, or null.
    virtual CGMovieLayer* FindLayer(const char16_t* name);
    virtual CGMovieLayer* FindSubtitlesLayer();

    // The camera without a reference of its own, or null.
    CGMovieViewport* PeekViewport() const;
    // Replaces the camera (counted; null leaves none).
    void SetViewport(CGMovieViewport* viewport);
    int32_t GetControllerCount() const { return m_arrControllers.GetCount(); }
    // Without a reference of its own, or null.
    CGMovieParamController* PeekController(int32_t index) const;
    // Appends a controller (counted); false for null.
    bool AddController(CGMovieParamController* controller);
    CGMovieLayer* PeekLayer(int32_t index) const;
    int32_t GetMarkerCount() const { return m_arrTimeMarkers.GetCount(); }
    float GetMarker(int32_t index) const { return m_arrTimeMarkers.GetAt(index); }
    // Inserts at the sorted place unless an equal marker is there; its index.
    int32_t AddMarker(float t);
    float GetDuration() const { return m_fDuration; }
    int32_t GetWarmUpFrames() const { return m_nWarmUpFrames; }

private:
    struct SParamStart {
        CGCountedRef<CGControlable> object;
        CGString param;
        float start = 0.0f;
    };

    bool ReadBody(CGFile& file, int32_t version, CGERenderer* renderer, CGSndManager* soundManager,
                  LoadProgressCallback progress, int32_t context);
    bool Report(CGFile& file, LoadProgressCallback progress, int32_t context) const;
    SParamStart* FindParamStart(CGControlable* object, const char16_t* param);
    // The index of the marker equal to t (within 0.0001 s), else of the
    // first marker after it; the count when none is.
    int32_t MarkerPosition(float t) const;
    void SortMarkers();
    // Detach without holding the chunk (the destructor runs it).
    void ReleaseAll();
    static void ApplyViewport(CEditParams* target, const void* value);

    CGMovie* m_pMovie = nullptr;
    CGCountedRef<CGMovieViewport> m_Viewport;
    CGRefArray<CGMovieLayer> m_arrLayers{8};
    CGRefArray<CGMovieParamController> m_arrControllers{8};
    std::vector<SParamStart> m_ParamStarts;
    CGArray<float> m_arrTimeMarkers{16};
    int32_t m_nFrameCounter = 5;
    int32_t m_nWarmUpFrames = 0;
    float m_fDuration = 0.0f;
    float m_fTime = 0.0f;
};

// Whether two time markers count as equal: (a - b) x 10000 truncated is 0.
int32_t MovieChunk_CompareMarkers(float a, float b);

}  // namespace KV3
