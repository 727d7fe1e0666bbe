#pragma once
// Drawing, hits, bounds and resources the scene kinds share that draw one
// of their simple geometries placed by their position, scale and angle
// (the plain picture, the silhouette), with an optional active rectangle
// that replaces the picture in hit tests and can be outlined.
#include <cstdint>
#include <functional>
#include <initializer_list>

#include "foundation/CGMatrix.h"
#include "foundation/CGRect.h"
#include "foundation/CGVector3.h"
#include "foundation/CRefCounter.h"

namespace KV3 {

class CGERenderer;
class CGFile;
class CGString;
class CGExpSimpleGeometryR;
class CGLevelObject;

using GeometryObjectList = std::initializer_list<CGExpSimpleGeometryR*>;

// Every geometry of the list that exists takes the alpha.
void GeometryObject_SetAlpha(GeometryObjectList geometries, float alpha);
// Every geometry of the list that exists makes its vertex buffers.
void GeometryObject_CreateVB(GeometryObjectList geometries, CGERenderer* renderer);
// Every geometry of the list that exists, in order, makes or frees its
// resources of the type.
void GeometryObject_CreateResources(GeometryObjectList geometries, CGERenderer* renderer, int32_t type);
void GeometryObject_ReleaseResources(GeometryObjectList geometries, CGERenderer* renderer, int32_t type);

// Where the geometry's own placement moved the origin to; none for no
// geometry.
CGVector3 GeometryObject_PlacementOffset(const CGExpSimpleGeometryR* geometry);
// Reads a geometry record into `field`: a record that gives no drawable
// geometry leaves the field empty; one that does gives its name to `name`
// when one is given. False when the record does not read.
bool GeometryObject_ReadGeometry(CGFile& file, CGCountedRef<CGExpSimpleGeometryR>& field, CGERenderer* renderer,
                                 CGString* name);

// The geometry's least depth under `local`; 1e38 without a geometry.
float GeometryObject_Z(CGExpSimpleGeometryR* geometry, const CGMatrix& local);
// The active rectangle's bounds under `local` (edges in, z left alone) when
// enabled, else the geometry's face under the point.
bool GeometryObject_HitTest(CGExpSimpleGeometryR* geometry, bool rectEnabled, const CGRect& rect,
                            const CGMatrix& local, float x, float y, float* z);
// The geometry's bounds under `m` united with the enabled rectangle's; `out`
// keeps what the geometry leaves (no geometry and no rectangle: unchanged).
// The depth is the geometry's, or without one the rectangle's own.
void GeometryObject_Bounds(CGExpSimpleGeometryR* geometry, bool rectEnabled, const CGRect& rect, const CGMatrix& m,
                           CGRect& out);

// Draws over the geometry just drawn, given the geometry's own placement
// and the alpha it was drawn at.
using GeometryObjectOverlay = std::function<void(const CGMatrix& placement, float alpha)>;

// The object's drawing: the geometry, its placement multiplied by `render`
// for this drawing only, at `pos` plus the object's vibration and at the
// object's alpha; then the overlay (when given) and the active rectangle's
// outline (when shown). The geometry's drawing answers.
bool GeometryObject_Render(CGLevelObject& object, CGERenderer* renderer, CGExpSimpleGeometryR* geometry,
                           const CGVector3& pos, const CGMatrix& render, bool showRect, const CGRect& rect,
                           uint32_t rectColor, const GeometryObjectOverlay& overlay = nullptr);

}  // namespace KV3
