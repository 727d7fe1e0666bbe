#pragma once
#include <cstdint>

#include "foundation/CGControlable.h"

namespace KV3 {

class CGMovieLayer;
struct CGMatrix;

// The container operations that a movie chunk and every movie layer offer,
// so that chunks, container layers and the path searches walk them alike.
// Each operation answers here as a node without children does (null, false,
// 0 or -1, doing nothing); the chunk and the container kinds override what
// they hold. Operations that hand out a node give it with a reference the
// caller releases.
class IGMovieLayerCAPI : public CGControlable {
public:
    virtual bool IsContainer();
    // The node holding this one, count raised; null at the top.
    virtual IGMovieLayerCAPI* GetOwner();
    virtual int32_t GetChildCount();
    virtual CGMovieLayer* GetChild(int32_t index);
    virtual bool AddChild(CGMovieLayer* layer);
    virtual bool RemoveChildAt(int32_t index);
    virtual bool RemoveChild(CGMovieLayer* layer);
    virtual int32_t IndexOfChild(CGMovieLayer* layer);
    virtual bool SwapChildren(int32_t i, int32_t j);
    // The child hit at the point with the smallest depth, count raised, its
    // depth written out; null (depth 1e38) without a hit.
    virtual CGMovieLayer* FindChildAt(float x, float y, float* depth);
    // Identity here.
    virtual void GetWorldMatrix(CGMatrix& out);
    // Lets go of what the node holds; breaks the counted cycles between a
    // chunk, its layers and the controllers that drive them.
    virtual void Detach();
};

}  // namespace KV3
