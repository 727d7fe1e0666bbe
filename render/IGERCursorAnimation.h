#pragma once
#include <cstdint>

#include "foundation/CRefCounter.h"

namespace KV3 {

class CGERenderer;
struct CGRect;

// An animated cursor picture as the cursor list drives it: advanced by the
// frame step, drawn at the world matrix the list sets, told of device
// releases and re-creations. The animation code above the renderer
// implements it and hands the list a loader for cursor animation files.
class IGERCursorAnimation : public CRefCounter {
public:
    virtual bool Update(float frameStep) = 0;
    virtual bool Render(CGERenderer* renderer) = 0;
    virtual void OnCreateResources(CGERenderer* renderer, int32_t resourceType) = 0;
    virtual void OnReleaseResources(CGERenderer* renderer, int32_t resourceType) = 0;
    virtual void SetDrawFiltered(bool filtered) = 0;
    // The rectangle every frame covers; false when nothing is drawn.
    virtual bool GetBoundRect(CGRect* out) = 0;
};

// Loads the cursor animation file of that name; null when there is none.
// The caller owns the result.
using CursorAnimationLoader = IGERCursorAnimation* (*)(const char16_t* fileName, CGERenderer* renderer);

}  // namespace KV3
