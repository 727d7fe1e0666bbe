/*
 * Feeds a mouse-following light effect with two colours, a radius and the mouse position, and
 * exposes the colours and the radius as named properties. The record holds those settings and
 * Begin reads them afresh at each draw, so a changed property needs no recreation. Init makes sure
 * there is a record and takes the effect; OnCreateResources then looks up the handles that Begin
 * writes through. With no texture to load, the create and release steps deal with the effect and
 * its handles alone.
 */
#include "render/CGERSpotLightMaterial.h"

#include <iterator>

#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "render/CGERenderer.h"
#include "render/CGExpMaterial.h"
#include "render/GERTypes.h"

namespace KV3 {
namespace {

// Matches the handle enum in the class by position: kColorDark, kColorLight, kRadiusParams,
// kMouseCoords. Change both together, or Begin writes values to the wrong parameters.
constexpr const char* kERSpotLightMaterialParamNames[] = {"g_vColorDark", "g_vColorLight", "g_vRadiusParams",
                                                          "g_vMouseCoordsXY_NDC"};

// Values are row positions in kERSpotLightMaterialRows, for example nSLP_Radius is 4 and row 4 is
// "m_fRadius". The range tests in SetProperty and GetProperty also need the editable rows to stay
// between nSLP_ClassID and nSLP_End.
enum ESpotProperty : int32_t {
    nSLP_Begin,
    nSLP_ClassID,
    nSLP_ColorDark,
    nSLP_ColorLight,
    nSLP_Radius,
    nSLP_End,
};

constexpr SEditPropertyInfo kERSpotLightMaterialRows[] = {
    {u"Material properties", nEPT_GroupBegin, nullptr},
    {u"m_nClassID", nEPT_String, u"Class ID"},
    {u"m_vColorDark", nEPT_Color, u"Plane-Color "},
    {u"m_vColorLight", nEPT_Color, u"Light-Color"},
    {u"m_fRadius", nEPT_Float, u"Radius"},
    {u"__Material properties", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kERSpotLightMaterialBlock(kERSpotLightMaterialRows);

// Multiplies channel by channel, alpha included: red 0.5 times red 0.5 gives 0.25, and white
// leaves the other colour unchanged.
CGColor Modulate(const CGColor& a, const CGColor& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// A length over a size in pixels; 0 for an empty size.
float OverSize(float length, int32_t size) { return size > 0 ? length / static_cast<float>(size) : 0.0f; }

}  // namespace

CGERSpotLightMaterial::CGERSpotLightMaterial() : CGERFXMaterial(EGEM_GERSpotLightMaterial) {}

CGERSpotLightMaterial::~CGERSpotLightMaterial() { Clear(); }

bool CGERSpotLightMaterial::Init(CGERenderer* renderer, CGExpMaterial* material, int32_t pool, bool createNow) {
    // Null passes here and gets a fresh record below; a record of another type is refused before
    // the static_cast could misread it.
    if (material && material->GetType() != CGExpMaterial::kTypeSpotLight) return false;
    if (!SetRenderer(renderer)) return false;
    ReleaseEffect();
    TakeEffect();
    if (material) {
        m_pMaterial.Assign(static_cast<CGSpotLightExpMaterial*>(material));
    } else {
        m_pMaterial.Adopt(new CGSpotLightExpMaterial());
    }
    // White is neutral in Modulate, so Begin starts out with the record's own colours.
    m_vColor = CGColor{1.0f, 1.0f, 1.0f, 1.0f};
    m_nPool = pool;
    // The pool does not matter to this step, because there is no pooled texture to create.
    if (createNow) OnCreateResources(nEDXRT_Pure);
    return true;
}

void CGERSpotLightMaterial::Clear() {
    m_pMaterial.Release();
    CGERFXMaterial::Clear();
}

// The order matters: the release drops the effect and resets the handles, and the create takes the
// effect and looks them up again. The other way round the material would end without an effect,
// and Begin would return 0.
bool CGERSpotLightMaterial::RecreateResources() {
    OnReleaseResources(nEDXRT_Pure);
    OnCreateResources(nEDXRT_Pure);
    return true;
}

int32_t CGERSpotLightMaterial::Begin() {
    const CGSpotLightExpMaterial* material = m_pMaterial.Peek();
    CGERenderer* renderer = m_pRenderer.Peek();
    if (!PeekEffect() || !renderer || !material) return 0;
    SetColor(m_hParams[kColorDark], Modulate(material->m_vColorDark, m_vColor));
    SetColor(m_hParams[kColorLight], Modulate(material->m_vColorLight, m_vColor));
    const CGERSize& client = renderer->GetClientSize();
    // The radius is in pixels and is divided by width and height separately: 120 on an 800 x 600
    // client gives 0.15 and 0.2. A client with no width or height gives 0 instead of a division by
    // zero.
    SetVector(m_hParams[kRadiusParams], OverSize(material->m_fRadius, client.cx),
              OverSize(material->m_fRadius, client.cy), 0.0f, 0.0f);
    const CGVector2& mouse = renderer->GetMousePosNormalised();
    SetVector(m_hParams[kMouseCoords], mouse.x, mouse.y, 0.0f, 1.0f);
    return BeginEffect();
}

bool CGERSpotLightMaterial::SaveExpMaterial(CGFile* file) {
    if (!file || !file->IsOpen() || !m_pMaterial) return false;
    return m_pMaterial->Save(file);
}

// The resource type is ignored, so any create notification may take the effect, while the release
// acts on nEDXRT_Pure alone.
bool CGERSpotLightMaterial::OnCreateResources(int32_t) {
    if (TakeEffect()) {
        LookUpHandles(kERSpotLightMaterialParamNames, m_hParams, std::size(kERSpotLightMaterialParamNames));
        SelectTechnique();
    }
    return true;
}

bool CGERSpotLightMaterial::OnReleaseResources(int32_t resourceType) {
    if (resourceType != nEDXRT_Pure) return true;
    ReleaseEffect();
    // Handles are meaningless once their effect is gone; OnCreateResources fills them again.
    for (plat::gfx::EffectHandle& handle : m_hParams) handle = plat::gfx::kNoEffectHandle;
    return true;
}

const CEditPropertyBlock& CGERSpotLightMaterial::PropertyBlock() const { return kERSpotLightMaterialBlock; }

CGExpMaterial* CGERSpotLightMaterial::PeekExpMaterial() const { return m_pMaterial.Peek(); }

bool CGERSpotLightMaterial::SetProperty(const char16_t* name, const CEditParamValue& value) {
    const int32_t index = kERSpotLightMaterialBlock.Find(name);
    // Group rows, the class ID and names outside this block go to the base class. Past this line
    // the index is the dark colour, the light colour or the radius.
    if (index <= nSLP_ClassID || index >= nSLP_End) return CGERFXMaterial::SetProperty(name, value);
    CGSpotLightExpMaterial* material = m_pMaterial.Peek();
    if (!material) return false;
    if (index == nSLP_Radius) {
        if (value.m_nType != nEPT_Float) return false;
        material->m_fRadius = value.m_fValue;
        return true;
    }
    if (value.m_nType != nEPT_Color) return false;
    if (index == nSLP_ColorLight) {
        material->m_vColorLight = value.m_Color;
        return true;
    }
    material->m_vColorDark = value.m_Color;
    m_vColor = value.m_Color;
    return true;
}

bool CGERSpotLightMaterial::GetProperty(const char16_t* name, CEditParamValue& value) {
    const int32_t index = kERSpotLightMaterialBlock.Find(name);
    if (index <= nSLP_ClassID || index >= nSLP_End) return CGERFXMaterial::GetProperty(name, value);
    const CGSpotLightExpMaterial* material = m_pMaterial.Peek();
    if (!material) return false;
    if (index == nSLP_Radius) {
        value.SetFloat(material->m_fRadius);
    } else {
        // Reads the record's colours as stored, without the forced colour that Begin multiplies
        // in.
        value.SetColor(index == nSLP_ColorLight ? material->m_vColorLight : material->m_vColorDark);
    }
    return true;
}

}  // namespace KV3
