/*
 * Supplies the defaults shared by the material kinds: pool and notification rules, cloning, and
 * property lookup over a table of rows. The lookups go through the virtual PropertyBlock, so a
 * kind that returns its own table gets names, types and captions without overriding those methods.
 * Clone likewise depends on NewOfSameKind, PeekExpMaterial and Init, and the base versions of
 * these make it return null. Most other defaults do nothing and report either success or no
 * support.
 */
#include "render/CGERMaterial.h"

#include "foundation/CEditParamValue.h"
#include "render/CGERenderer.h"
#include "render/CGExpMaterial.h"
#include "render/GERTypes.h"

namespace KV3 {
namespace {

// Indexed directly by the EGEM value, so the order must match the enum: kind 5 gives the mask
// material's name. A new kind also needs the upper bound in GetKindName raised.
constexpr const char16_t* kKindNames[] = {
    u"EGEM_GERMaterial",         u"EGEM_GERFontMaterial",     u"EGEM_GERFXMaterial",
    u"EGEM_GERSimpleMaterial",   u"EGEM_GERParticleMaterial", u"EGEM_GERMaskMaterial",
    u"EGEM_GERElectricMaterial", u"EGEM_GERSpotLightMaterial", u"EGEM_GERWaveMaterial",
};

// Pairs of description and pattern, each NUL-terminated; the literal's own
// terminator is the empty text that ends the list.
constexpr char16_t kImageFileFilter[] =
    u"Image file *.jpg,*.bmp,*.png,*.tga\0*.jpg;*.bmp;*.png;*.tga\0All files *.*\0*.*\0";

constexpr SEditPropertyInfo kBaseRows[] = {
    {u"Material properties", nEPT_GroupBegin, nullptr},
    {u"m_nClassID", nEPT_String, u"Class ID"},
    {u"__Material properties", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kBaseBlock(kBaseRows);

}  // namespace

const char16_t* CGERMaterial::GetKindName(int32_t kind) {
    if (kind < EGEM_GERMaterial || kind > EGEM_GERWaveMaterial) return nullptr;
    return kKindNames[kind];
}

int32_t CGERMaterial::ResourceTypeOfPool(int32_t pool) { return pool == kPoolDefault ? nEDXRT_Pure : nEDXRT_Managed; }

// Stricter than ResourceTypeOfPool: a pool value of 3 maps to nEDXRT_Managed there, but goes with
// neither type here.
bool CGERMaterial::PoolGoesWith(int32_t pool, int32_t resourceType) {
    if (pool == kPoolDefault) return resourceType == nEDXRT_Pure;
    return (pool == kPoolManaged || pool == kPoolSystemMemory) && resourceType == nEDXRT_Managed;
}

CGERMaterial::CGERMaterial(int32_t kind) : m_nKind(kind) {}

CGERMaterial::~CGERMaterial() = default;

bool CGERMaterial::Init(CGERenderer*, CGExpMaterial*, int32_t, bool) { return false; }

CGERMaterial* CGERMaterial::Clone() {
    CGERMaterial* copy = NewOfSameKind();
    if (!copy) return nullptr;
    // The record is shared, not copied, so a later edit to it through either material is seen by
    // both. On failure the Release gives up the only count held here.
    if (!copy->Init(m_pRenderer.Peek(), PeekExpMaterial(), m_nPool, true)) {
        copy->Release();
        return nullptr;
    }
    return copy;
}

// A kind that overrides this releases its own objects first and calls the base last, so the
// renderer is still held while they go.
void CGERMaterial::Clear() { m_pRenderer.Release(); }

bool CGERMaterial::RecreateResources() {
    // Both releases come before either create, so objects of the two types are gone before new
    // ones are made. The results are ignored and true is returned regardless.
    OnReleaseResources(nEDXRT_Pure);
    OnReleaseResources(nEDXRT_Managed);
    OnCreateResources(nEDXRT_Pure);
    OnCreateResources(nEDXRT_Managed);
    return true;
}

CGExpMaterial* CGERMaterial::GetExpMaterial() {
    CGExpMaterial* material = PeekExpMaterial();
    // The added count belongs to the caller, who must release it; PeekExpMaterial gives the same
    // pointer without one.
    if (material) material->AddRef();
    return material;
}

void CGERMaterial::SetFiltered(bool) {}

int32_t CGERMaterial::GetTextureWidth() { return 0; }

int32_t CGERMaterial::GetTextureHeight() { return 0; }

bool CGERMaterial::SaveExpMaterial(CGFile*) { return false; }

bool CGERMaterial::OnCreateResources(int32_t) { return true; }

bool CGERMaterial::OnReleaseResources(int32_t) { return true; }

bool CGERMaterial::SetRenderer(CGERenderer* renderer) {
    // A null renderer is stored as well, so a false result also means that the former renderer was
    // let go.
    m_pRenderer.Assign(renderer);
    return renderer != nullptr;
}

CGERMaterial* CGERMaterial::NewOfSameKind() const { return nullptr; }

const CEditPropertyBlock& CGERMaterial::PropertyBlock() const { return kBaseBlock; }

CGExpMaterial* CGERMaterial::PeekExpMaterial() const { return nullptr; }

// Property reflection -----------------------------------------------------------

int32_t CGERMaterial::GetClassID() { return 0; }

int32_t CGERMaterial::GetPropertyCount() { return PropertyBlock().GetCount(); }

const char16_t* CGERMaterial::GetPropertyName(int32_t index) { return PropertyBlock().GetName(index); }

int32_t CGERMaterial::GetPropertyType(const char16_t* name) { return PropertyBlock().GetType(name); }

const char16_t* CGERMaterial::GetPropertyCaption(const char16_t* name) { return PropertyBlock().GetCaption(name); }

// Kinds pass the names they do not handle down to here, which is what keeps the class ID
// read-only.
bool CGERMaterial::SetProperty(const char16_t*, const CEditParamValue&) { return false; }

bool CGERMaterial::GetProperty(const char16_t* name, CEditParamValue& value) {
    // Both tests together leave only m_nClassID: the group markers are in the base table but are
    // not strings, and a kind's own rows are not in the base table.
    if (PropertyBlock().GetType(name) != nEPT_String || !kBaseBlock.Lookup(name)) return false;
    value.SetString(GetKindName(m_nKind));
    return true;
}

void CGERMaterial::FillImageFileName(CEditParamValue& value, const char16_t* text) {
    // The size is in bytes and includes the embedded and final terminators; a length taken by
    // scanning would stop after the first description.
    value.SetFileName(text, kImageFileFilter, static_cast<int32_t>(sizeof(kImageFileFilter)));
}

bool CGERMaterial::IsFileNameValue(const CEditParamValue& value) {
    // Plain strings are accepted besides file-name values, so a caller can set a path without
    // supplying the filter list.
    return value.m_nType == nEPT_FileName || value.m_nType == nEPT_String;
}

}  // namespace KV3
