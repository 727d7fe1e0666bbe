#pragma once
// The picture controls' texture loading: a shared A8R8G8B8 texture of a
// file in the data folder, with the part of it the image covers.
#include "foundation/CRefCounter.h"

namespace KV3 {

class CGERenderer;
class CGERTexture;
class CGString;

// Releases the texture held and sets the scales to 1; then, with a renderer
// and a name, loads the file (the name confined by the texture loader) and
// takes the texture's UV scale (image size over surface size). True when a
// texture is held afterwards.
bool GUITexture_LoadShared(CGERenderer* renderer, const CGString& name, CGCountedRef<CGERTexture>& texture,
                           float& scaleU, float& scaleV);

}  // namespace KV3
