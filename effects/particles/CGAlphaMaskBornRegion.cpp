/*
 * Gives birth at random listed pixels of a mask, placed in the area rect and then moved by the
 * region matrix. The file name and the renderer feed ReloadMask, which hands the loaded image to
 * SetMask, which fills the point set that GetRandomPoint draws from. The renderer therefore has to
 * be set before a reload can have an effect. Loading, copying and setting the file name property
 * all end in a reload, while the area rect is applied only when a point is drawn.
 */
#include "effects/particles/CGAlphaMaskBornRegion.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/MathConvert.h"
#include "foundation/MathFunctions.h"
#include "foundation/RecordIO.h"
#include "render/CGImg8.h"

namespace KV3 {

namespace {

enum ERow : int32_t { kBegin, kFileName, kArea, kEnd };

constexpr SEditPropertyInfo kRows[] = {
    {u"Alpha Region", nEPT_GroupBegin, nullptr},
    {u"m_strAlphaMaskFilename", nEPT_FileName, u"AlphaMaskFilename"},
    {u"m_rcArea", nEPT_Rect, u"Area Rect"},
    {u"__Alpha Region", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kBlock(kRows);

}  // namespace

CGAlphaMaskBornRegion::CGAlphaMaskBornRegion() : CGPSBornRegion(kKindAlphaMask) {}

CGAlphaMaskBornRegion::~CGAlphaMaskBornRegion() { CGAlphaMaskBornRegion::Clear(); }

// The file name and area rect survive, but ReloadMask does nothing until a renderer is assigned
// again.
void CGAlphaMaskBornRegion::Clear() {
    m_PointSet.Clear();
    m_pRenderer.Release();
}

bool CGAlphaMaskBornRegion::RenderDebug(CGERenderer* renderer) { return renderer && IsDrawingEnabled(); }

CGVector3& CGAlphaMaskBornRegion::GetRandomPoint(CGVector3& out) {
    CGVector3 point{kNoPointCoordinate, kNoPointCoordinate, 0.0f};
    const int32_t count = m_PointSet.GetCount();
    int32_t index = 0;
    // If the set is empty or GetAt refuses the drawn position, the point keeps kNoPointCoordinate
    // and still goes through the region matrix.
    if (count > 0 && m_PointSet.GetAt(Math_TruncToInt(Math_Random01() * static_cast<float>(count)), index)) {
        const int32_t width = m_PointSet.GetWidth();
        const float column = static_cast<float>(index % width);
        const float row = static_cast<float>(index / width);
        // Takes the pixel's left top corner, so the right and bottom edges are not reached. In a
        // mask 4 wide and 2 high, index 6 is column 2, row 1; an area from 0 to 100 across and 0
        // to 50 down gives x = 50, y = 25.
        point.x = m_rcArea.left + column / static_cast<float>(width) * (m_rcArea.right - m_rcArea.left);
        point.y = m_rcArea.top + row / static_cast<float>(m_PointSet.GetHeight()) * (m_rcArea.bottom - m_rcArea.top);
    }
    return point.TransformCoordTo(out, GetMatrix());
}

void CGAlphaMaskBornRegion::ReloadMask() {
    if (!m_pRenderer) return;
    m_pRenderer->ChangeToDataFolder();
    CGImg8* image = m_pRenderer->LoadMaskImage(m_strAlphaMaskFilename.GetText());
    // A mask that fails to load leaves the earlier points in place.
    if (!image) return;
    SetMask(image);
    // The points are indices rather than pointers into the image, so the image can go once SetMask
    // returns.
    image->Release();
}

void CGAlphaMaskBornRegion::SetMask(CGImg8* image) {
    if (!image) return;
    if (!m_PointSet.Init(image->GetWidth(), image->GetHeight())) return;
    const uint8_t* pixels = image->GetPixels();
    const int32_t total = image->GetWidth() * image->GetHeight();
    for (int32_t index = 0; index < total; ++index) {
        // The loop meets each index once, so no pixel can be listed twice here. The pixels are
        // read as rows of exactly the image's width, one byte each, which is what lets
        // GetRandomPoint split an index by width.
        if (pixels[index] != 0) m_PointSet.AddPoint(index, false);
    }
}

bool CGAlphaMaskBornRegion::AddPoint(int32_t index) { return m_PointSet.AddPoint(index, true); }

bool CGAlphaMaskBornRegion::Save(CGFile* file) {
    if (!CGPSBornRegion::Save(file)) return false;
    CGFile& f = *file;
    return Record_WriteInt32(f, kRecordVersion) && Record_WriteString(f, m_strAlphaMaskFilename) &&
           Record_WriteRect(f, m_rcArea);
}

bool CGAlphaMaskBornRegion::Load(CGFile* file, CGERenderer* renderer) {
    if (!CGPSBornRegion::Load(file, renderer)) return false;
    CGFile& f = *file;
    int32_t version = 0;
    if (!Record_ReadInt32(f, version) || !Record_ReadString(f, m_strAlphaMaskFilename) ||
        !Record_ReadRect(f, m_rcArea)) {
        return false;
    }
    // ReloadMask returns at once without a renderer, so it is assigned first. The reload reports
    // nothing, so a missing mask image does not make Load fail.
    m_pRenderer.Assign(renderer);
    ReloadMask();
    return true;
}

void CGAlphaMaskBornRegion::CopyFrom(CGPSBornRegion* other) {
    CGPSBornRegion::CopyFrom(other);
    if (!other || other->GetKind() != GetKind()) return;
    const auto* mask = static_cast<CGAlphaMaskBornRegion*>(other);
    m_strAlphaMaskFilename.Assign(mask->m_strAlphaMaskFilename);
    m_pRenderer.Assign(mask->m_pRenderer.Peek());
    // The points come from the file and not from the other region, so pixels added there with
    // AddPoint are not carried over.
    ReloadMask();
}

int32_t CGAlphaMaskBornRegion::GetPropertyCount() { return kBasePropertyCount + kBlock.GetCount(); }

const char16_t* CGAlphaMaskBornRegion::GetPropertyName(int32_t index) {
    // Indices below kBasePropertyCount belong to the base class; the rest are shifted down to
    // start at row 0 of this block.
    if (index < kBasePropertyCount) return CGPSBornRegion::GetPropertyName(index);
    return kBlock.GetName(index - kBasePropertyCount);
}

int32_t CGAlphaMaskBornRegion::GetPropertyType(const char16_t* name) {
    const int32_t type = kBlock.GetType(name);
    return type != nEPT_None ? type : CGPSBornRegion::GetPropertyType(name);
}

const char16_t* CGAlphaMaskBornRegion::GetPropertyCaption(const char16_t* name) {
    const char16_t* caption = kBlock.GetCaption(name);
    return caption ? caption : CGPSBornRegion::GetPropertyCaption(name);
}

bool CGAlphaMaskBornRegion::SetProperty(const char16_t* name, const CEditParamValue& value) {
    const int32_t row = kBlock.Find(name);
    if (row < 0) return CGPSBornRegion::SetProperty(name, value);
    // The value's type must equal the row's type; nothing is converted.
    if (value.m_nType != kRows[row].type) return false;
    switch (row) {
        case kFileName:
            m_strAlphaMaskFilename.Assign(value.m_strValue);
            ReloadMask();
            return true;
        // No reload is needed, because the points are stored as pixel indices and mapped into the
        // rect at each draw.
        case kArea: m_rcArea = value.m_rcRect; return true;
        default: return false;
    }
}

bool CGAlphaMaskBornRegion::GetProperty(const char16_t* name, CEditParamValue& value) {
    static constexpr uint8_t kNoFilters[kFilterBytes] = {};
    switch (kBlock.Find(name)) {
        // Find gives -1 for a name outside this block, which goes to the base class; the two group
        // rows fall to the default and have no value.
        case -1: return CGPSBornRegion::GetProperty(name, value);
        case kFileName: value.SetFileName(m_strAlphaMaskFilename.GetText(), kNoFilters, kFilterBytes); return true;
        case kArea: value.SetRect(m_rcArea); return true;
        default: return false;
    }
}

}  // namespace KV3
