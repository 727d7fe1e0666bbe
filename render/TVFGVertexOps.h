#pragma once
#include <cstdint>

#include "render/TVFG.h"

namespace KV3 {

struct CGMatrix;
struct CGRect;

// Vertex-level tools of a mesh, used by the drawable geometry: hit tests,
// bounds, vertex colours and alpha painting, and axis swaps. Positions are
// transformed with the perspective divide (CGVector3::TransformCoordTo).

// The first face whose transformed triangle (x and y only) contains the
// point; a degenerate triangle never does. Null when no face does.
const CTVFGFace_* TVFG_FindFaceAt(const TVFG& mesh, float x, float y, const CGMatrix& matrix);
// The mean z of the face's three vertices transformed by the matrix.
float TVFG_FaceDepth(const CTVFGFace_& face, const CGMatrix& matrix);
// {left, top, right, bottom}: the x and y extent of every vertex
// transformed by the matrix; z: the mean of the stored vertex z values.
// False (rect untouched) without faces.
bool TVFG_GetBounds(const TVFG& mesh, const CGMatrix& matrix, CGRect& out);

// Every vertex's alpha byte := alpha x 255 truncated toward zero (low
// eight bits kept), red, green and blue kept.
void TVFG_SetVertexAlpha(TVFG& mesh, float alpha);
void TVFG_SetVertexColor(TVFG& mesh, uint32_t color);
// The mean of alpha / 255 over every vertex; 0 without faces.
float TVFG_GetMeanVertexAlpha(const TVFG& mesh);
// Paints vertex alpha in (raise) or out (lower) around (x, y): a vertex
// whose transformed position lies within the radius changes by
// (r^2 - d^2) / r^2 x strength, kept within 0..1. Returns the total change.
// A radius of 0 changes nothing.
float TVFG_RaiseAlphaInCircle(TVFG& mesh, float x, float y, const CGMatrix& matrix, float radius, float strength);
float TVFG_LowerAlphaInCircle(TVFG& mesh, float x, float y, const CGMatrix& matrix, float radius, float strength);

// Swap two coordinates of every vertex.
void TVFG_SwapXY(TVFG& mesh);
void TVFG_SwapXZ(TVFG& mesh);
void TVFG_SwapYZ(TVFG& mesh);

}  // namespace KV3
