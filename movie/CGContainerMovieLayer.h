#pragma once
#include <cstdint>

#include "foundation/CGRefArray.h"
#include "movie/CGVisualMovieLayer.h"

namespace KV3 {

// A group of child layers under one transform: its position, scale, turn,
// visibility and alpha apply to everything inside it, and the chunk and the
// controllers reach the children by "<container ID>\<child ID>".
//
// Own record after the common one: int32 version 1 (any version reads the
// same fields), the visual block, int32 child count and each child's whole
// layer record, kind id first. Containers nest at most kMaxNesting deep in
// a record; a deeper one fails the read with a log line.
class CGContainerMovieLayer : public CGVisualMovieLayer {
    KV3_PROPERTY_INTERFACE(CGVisualMovieLayer)
public:
    static constexpr int32_t kClassID = 0x210;
    static constexpr int32_t kVersion = 1;
    static constexpr int32_t kMaxNesting = 64;
    static constexpr float kMinAlpha = 0.002f;
    // The depth written out when nothing is hit.
    static constexpr float kNoHit = 1e38f;

    CGContainerMovieLayer();
    ~CGContainerMovieLayer() override;

    int32_t GetClassID() override { return kClassID; }
    CEditParams* Clone() override;

    bool IsContainer() override { return true; }
    int32_t GetChildCount() override { return m_arrChildren.GetCount(); }
    // Count raised; null out of range.
    CGMovieLayer* GetChild(int32_t index) override { return m_arrChildren.GetAt(index); }
    // The child without a reference of its own; null out of range.
    CGMovieLayer* PeekChild(int32_t index) const;
    // Gives the child this layer's chunk (when it has one) and this layer
    // as its parent, and appends it.
    bool AddChild(CGMovieLayer* layer) override;
    // Takes the child's chunk and parent away, then removes it.
    bool RemoveChildAt(int32_t index) override;
    bool RemoveChild(CGMovieLayer* layer) override;
    int32_t IndexOfChild(CGMovieLayer* layer) override;
    bool SwapChildren(int32_t i, int32_t j) override;
    // The hit child of the smallest depth (the earlier on equal depths),
    // count raised; the point is taken as it is.
    CGMovieLayer* FindChildAt(float x, float y, float* depth) override;

    // Draws the children inside the local matrix (visibility not asked).
    bool Render(CGERenderer* renderer) override;
    // Draws the children into the rect when visible; in viewport space the
    // local matrix replaces the world matrix under an orthographic
    // projection over the rect's size.
    bool RenderInRect(CGERenderer* renderer, const CGRect& target) override;
    void Update(float dt) override;
    // Passed on to the children so that the texts inside show.
    void Localize() override;
    // Detaches every child, then the base Detach.
    void Detach() override;
    bool Write(CGFile* file) override;
    bool Read(CGFile* file, CGMovieChunk* chunk, CGERenderer* renderer, CGSndManager* soundManager) override;
    using CGMovieLayer::Read;
    // Any child hit at the point less the position (neither scale nor turn
    // taken off); the depth is the smallest child depth plus the position's
    // z, kNoHit plus that z without a hit.
    bool HitTest(float x, float y, float* depth) override;
    // The union of the children's rects in their own coordinates, the depth
    // the first one's; false and a zero rect without any.
    bool GetBoundRect(CGRect& out) override;
    bool LoadResources(CGERenderer* renderer) override;
    void OnCreateResources(CGERenderer* renderer, int32_t type) override;
    void OnReleaseResources(CGERenderer* renderer, int32_t type) override;

protected:
    explicit CGContainerMovieLayer(int32_t kind);
    // The container's own record after the common one.
    bool TransferOwn(CRecordTransfer& t, CGMovieChunk* chunk, CGERenderer* renderer, CGSndManager* soundManager);
    void CopyContainerFrom(CGContainerMovieLayer& other);
    void ClearContent() override;

private:
    bool ReadChildren(CRecordTransfer& t, CGMovieChunk* chunk, CGERenderer* renderer, CGSndManager* soundManager);
    void DetachChildren();

    CGRefArray<CGMovieLayer> m_arrChildren{8};
};

}  // namespace KV3
