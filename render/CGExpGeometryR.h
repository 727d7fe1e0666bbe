#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGString.h"
#include "foundation/CRefCounter.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

class CEditParamValue;
class CGERenderer;
class CGExpGeometry;
struct CGMatrix;
struct CGRect;

// The drawable geometry's common part: a counted renderer, the kind (0
// base, 1 simple) and the name, shown as the group "Common properties"
// ("m_nCLSID": the class name, read only; "m_strID": the name). The simple
// kind (CGExpSimpleGeometryR) does the drawing.
class CGExpGeometryR : public CEditParams {
    KV3_PROPERTY_INTERFACE(CEditParams)

public:
    static constexpr int32_t kKindBase = 0;
    static constexpr int32_t kKindSimple = 1;

    ~CGExpGeometryR() override;

    // Empties the name and releases the renderer.
    virtual void Clear();
    // Kind and name from the record, renderer held; false without record or
    // renderer.
    virtual bool InitFromExpGeometry(CGExpGeometry* geometry, CGERenderer* renderer, bool createNow);
    virtual bool CreateVB(CGERenderer* renderer) = 0;
    virtual bool OnCreateResources(CGERenderer* renderer, int32_t resourceType) = 0;
    virtual bool OnReleaseResources(CGERenderer* renderer, int32_t resourceType) = 0;
    virtual bool Render(CGERenderer* renderer) = 0;

    int32_t GetKind() const { return m_nKind; }
    const CGString& GetName() const { return m_strID; }
    // A null text empties the name.
    bool SetName(const char16_t* name);
    CGERenderer* PeekRenderer() const { return m_pRenderer.Peek(); }

    virtual float GetMinDepthTransformed(const CGMatrix& matrix) = 0;
    virtual float GetMinDepth() = 0;
    virtual bool HitTestTransformed(float x, float y, float* z, const CGMatrix& matrix) = 0;
    virtual bool HitTest(float x, float y, float* z) = 0;
    virtual bool GetBoundsTransformed(CGRect& out, const CGMatrix& matrix) = 0;
    virtual bool GetBounds(CGRect& out) = 0;
    virtual void SetAlpha(float alpha) = 0;
    virtual void SetColor(uint32_t color) = 0;
    virtual void SetMaterialFiltered(bool filtered) = 0;


protected:
    explicit CGExpGeometryR(int32_t kind);

    static bool GetKindRow(CGExpGeometryR& geometry, CEditParamValue& value);

    CGCountedRef<CGERenderer> m_pRenderer;
    int32_t m_nKind;
    CGString m_strID;
};

}  // namespace KV3
