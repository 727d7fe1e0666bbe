// The painting puzzle: regions painted with paints picked from a palette.
#include "minigames/placement/CGGamePaintingLevelObject.h"

#include "audio/CGBassSound.h"
#include "effects/particles/CParticleSystem.h"
#include "foundation/CGColor.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/placement/PlacementRules.h"
#include "render/CGERTexture.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "objects/ObjectMath.h"

namespace KV3 {
namespace {

// The smallest region and paint of the level record and of a saved
// state's first stream.
constexpr uint32_t kElementBytes = 20;
// Sums the fixed fields of a version 1 paint: version, colour and index take 12 bytes, the hot
// point 12, and the file name and three swatch entries at least 4 each, so 12 + 12 + 16 = 40. The
// cursor geometry is left out because records before version 2 lack it.
constexpr uint32_t kPaintBytes = 40;
// Version, own paint, current paint and colour at 4 bytes each. The geometry goes to the resource
// stream, so it does not count here.
constexpr uint32_t kStateElementBytes = 16;
constexpr uint32_t kStatePaintBytes = 28;

// A null name matches nothing; it is turned away before the comparison.
bool IsGeometryName(const char16_t* name, std::initializer_list<const char16_t*> names) {
    if (!name) return false;
    for (const char16_t* known : names) {
        if (Str_Compare(name, known) == 0) return true;
    }
    return false;
}

}  // namespace

// ---- Regions ----

CGPaintingElement::CGPaintingElement() = default;
CGPaintingElement::~CGPaintingElement() = default;

// The name must match the one in the geometry row of GetPropertyRows; other names answer 0.
int32_t CGPaintingElement::GetPropertyClassID(const char16_t* name) {
    return IsGeometryName(name, {u"m_pGeometry"}) ? CGExpSimpleGeometryR::kClassID : 0;
}

// Sets the target at once and leaves StepFade to bring the displayed colour there. The old target
// has to be saved before it is overwritten. A fade begun while another is running starts from the
// earlier target, not from the mix then on show.
void CGPaintingElement::FadeTo(uint32_t color) {
    m_dwPreviousColor = m_dwCurrentColor;
    m_dwDisplayedColor = m_dwCurrentColor;
    m_fFadeTime = kFadeSeconds;
    m_dwCurrentColor = color;
}

void CGPaintingElement::StepFade(float seconds) {
    // A time of zero or less means no fade is running; the negated test also turns away a time
    // that is not a number.
    if (!(m_fFadeTime > 0.0f)) return;
    m_fFadeTime -= seconds;
    if (m_fFadeTime <= 0.0f) {
        // The last step takes the target colour itself rather than a mix, so no rounding is left
        // over, and -1 marks the region as idle.
        m_dwDisplayedColor = m_dwCurrentColor;
        m_fFadeTime = -1.0f;
        return;
    }
    // The old colour's share is twice the seconds left: 1 at 0.5 s, and at 0.1 s it is 0.2, so the
    // new colour weighs 0.8. Changing the fade's length means changing this factor too, or the
    // share would not start at 1.
    const float t = 2.0f * m_fFadeTime;
    CGColor previous;
    CGColor current;
    CGColor::FromARGB(previous, m_dwPreviousColor);
    CGColor::FromARGB(current, m_dwCurrentColor);
    const CGColor mixed{t * previous.r + (1.0f - t) * current.r, t * previous.g + (1.0f - t) * current.g,
                        t * previous.b + (1.0f - t) * current.b, t * previous.a + (1.0f - t) * current.a};
    m_dwDisplayedColor = mixed.ToARGB();
}

const CPropertyRowTable& CGPaintingElement::GetPropertyRows() {
    using O = CGPaintingElement;
    using R = TPropertyRows<O>;
    using G = TGameObjectRows<O>;
    static constexpr SPropertyRow kRows[] = {
        R::Field<nEPT_Int, &O::m_nPaintIndex>(u"m_nPaintIndex", u"True Paint Index"),
        G::Geometry<&O::m_pGeometry>(u"m_pGeometry", u"Normal Geometry"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- Paints ----

CGPaintData::CGPaintData() = default;
CGPaintData::~CGPaintData() = default;

// These are the names of the four geometry rows in GetPropertyRows; a new geometry row needs its
// name here as well.
int32_t CGPaintData::GetPropertyClassID(const char16_t* name) {
    const bool geometry = IsGeometryName(
        name, {u"m_pCursorGeometry", u"m_pPaintNormalGeometry", u"m_pPaintOverGeometry", u"m_pPaintSelectGeometry"});
    return geometry ? CGExpSimpleGeometryR::kClassID : 0;
}

// Pressed wins over hovered when both bits are set. There is no fallback to the normal picture: a
// paint without a geometry for its present state yields null, and Render then skips it.
CGExpSimpleGeometryR* CGPaintData::Swatch() const {
    if (m_nState & kPressed) return m_pPaintSelectGeometry.Peek();
    if (m_nState & kHovered) return m_pPaintOverGeometry.Peek();
    return m_pPaintNormalGeometry.Peek();
}

namespace {

using Paint = CGPaintData;

bool GetCursorFile(Paint& o, CEditParamValue& value) {
    value.SetString(o.m_strCursorFilename.GetText());
    return true;
}

// Only stores the name. The texture follows when LoadCursorTexture next runs for this paint.
bool SetCursorFile(Paint& o, const CEditParamValue& value) {
    o.m_strCursorFilename.Assign(value.m_strValue);
    return true;
}

}  // namespace

const CPropertyRowTable& CGPaintData::GetPropertyRows() {
    using O = CGPaintData;
    using R = TMiniGameRows<O>;
    using G = TGameObjectRows<O>;
    static constexpr SPropertyRow kRows[] = {
        R::Field<nEPT_Int, &O::m_nPaintIndex>(u"m_nPaintIndex", u"Paint Index"),
        R::PackedColor<&O::m_dwColor>(u"m_dwColor", u"Color"),
        R::Custom<nEPT_FileName, &GetCursorFile, &SetCursorFile>(u"m_strCursorFilename", u"Cursor Filename"),
        R::Field<nEPT_Vector3, &O::m_vCursorHotPoint>(u"m_vCursorHotPoint", u"Cursor HotPoint"),
        G::Geometry<&O::m_pCursorGeometry>(u"m_pCursorGeometry", u"Cursor Geometry"),
        G::Geometry<&O::m_pPaintNormalGeometry>(u"m_pPaintNormalGeometry", u"Normal Geometry"),
        G::Geometry<&O::m_pPaintOverGeometry>(u"m_pPaintOverGeometry", u"Over Geometry"),
        G::Geometry<&O::m_pPaintSelectGeometry>(u"m_pPaintSelectGeometry", u"Select Geometry"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- Game ----

CGGamePaintingLevelObject::CGGamePaintingLevelObject()
    : CGMiniGameLevelObject(kKind, u"game_painting_", kFlags, kAvailableFlags, {}) {}

CGGamePaintingLevelObject::~CGGamePaintingLevelObject() { CGGamePaintingLevelObject::CleanUp(); }

// Gives back what the game holds: the hovered paint, both lists, the effect with its running
// bursts, and the sound. The stored renderer is cleared too, so a later load has to set it again
// before geometries are transferred.
void CGGamePaintingLevelObject::CleanUp() {
    m_pHovered.Release();
    m_arrElements.Free();
    m_arrPaints.Free();
    m_pPSEffect.Release();
    m_Bursts.RemoveAll();
    DropSound(m_pEffectSound);
    DropContexts();
    m_pGeometryRenderer = nullptr;
    CleanUpKeepingFlags();
}

int32_t CGGamePaintingLevelObject::GetPropertyClassID(const char16_t* name) {
    if (name && Str_Compare(name, u"m_pPSEffect") == 0) return 1;
    return CGMiniGameLevelObject::GetPropertyClassID(name);
}

void CGGamePaintingLevelObject::SetResourceContext(CGERenderer* renderer, CGSndManager* sound) {
    CGMiniGameLevelObject::SetResourceContext(renderer, sound);
}

// Answers null for a name that belongs to neither list.
IElementArray* CGGamePaintingLevelObject::FindElementArray(const char16_t* name) {
    if (m_ElementArray.Names(name)) return &m_ElementArray;
    return m_PaintArray.Names(name) ? &m_PaintArray : nullptr;
}

void CGGamePaintingLevelObject::LoadCursorTexture(CGPaintData& paint) {
    // When no texture is loaded, the rectangle and texture scale keep their earlier values, and
    // the null texture is not touched.
    if (!LoadTexture(paint.m_pCursorTexture, paint.m_strCursorFilename)) return;
    CGERTexture* texture = paint.m_pCursorTexture.Peek();
    // The halving is done in whole pixels, so an image 33 wide gets a half width of 16 and a
    // rectangle from -16 to 16. The rectangle is centred on zero; Render shifts it into place.
    const auto halfWidth = static_cast<float>(texture->GetImageWidth() / 2);
    const auto halfHeight = static_cast<float>(texture->GetImageHeight() / 2);
    paint.m_rcCursor = {-halfWidth, -halfHeight, halfWidth, halfHeight, 0.0f};
    paint.m_vCursorUV = texture->GetUVScale();
}

void CGGamePaintingLevelObject::LoadCursorTextures() {
    for (CGPaintData* paint : m_arrPaints) LoadCursorTexture(*paint);
}

// ---- Play ----

void CGGamePaintingLevelObject::SelectPaint(int32_t slot) {
    // The slot is not checked here, so callers must pass one inside the list. Index and colour are
    // copied, so a later edit of the paint reaches the brush only when the paint is selected
    // again.
    CGPaintData* paint = m_arrPaints.GetItems()[slot];
    m_nSelectedSlot = slot;
    m_nSelectedPaint = paint->m_nPaintIndex;
    m_dwSelectedColor = paint->m_dwColor;
}

// Regions without an own paint are painted but never counted as wrong.
void CGGamePaintingLevelObject::Reset() {
    // The count is rebuilt from zero: with no region painted, each region that has an own paint is
    // wrong. Five regions, two of them with index -1, give 3. If no region has an own paint the
    // count stays 0 and OnMouseLBtnDown refuses clicks.
    m_nWrongElementsCount = 0;
    for (CGPaintingElement* element : m_arrElements) {
        element->m_nCurrentPaint = -1;
        element->m_dwCurrentColor = m_dwDefaultColor;
        element->m_dwDisplayedColor = m_dwDefaultColor;
        if (element->m_nPaintIndex != -1) ++m_nWrongElementsCount;
    }
    if (m_arrPaints.GetCount() > 0) SelectPaint(0);
}

// Searches from the end because Render goes through the list from the front, so where regions
// overlap the one drawn later is found first. Regions without geometry cannot be hit; -1 means
// none was.
int32_t CGGamePaintingLevelObject::ElementAt(const CGVector2& point) {
    for (int32_t i = m_arrElements.GetCount() - 1; i >= 0; --i) {
        CGExpSimpleGeometryR* geometry = m_arrElements.GetItems()[i]->m_pGeometry.Peek();
        if (geometry && geometry->HitTest(point.x, point.y, nullptr)) return i;
    }
    return -1;
}

// Tests the normal geometry whichever swatch is on show, so the clickable area does not change
// with hovering or pressing. A paint without a normal geometry cannot be picked.
int32_t CGGamePaintingLevelObject::PaintAt(const CGVector2& point) {
    for (int32_t i = m_arrPaints.GetCount() - 1; i >= 0; --i) {
        CGExpSimpleGeometryR* geometry = m_arrPaints.GetItems()[i]->m_pPaintNormalGeometry.Peek();
        if (geometry && geometry->HitTest(point.x, point.y, nullptr)) return i;
    }
    return -1;
}

// Keeps m_nWrongElementsCount in step with one change of paint instead of recounting the regions,
// and completes the game when it reaches zero.
void CGGamePaintingLevelObject::PaintElement(int32_t index, const CGVector2& point) {
    CGPaintingElement& element = *m_arrElements.GetItems()[index];
    // Painting with the same paint again does nothing: no sound, no burst, no new fade. The count
    // below relies on this, since past this point a region that was right is sure to become wrong.
    if (element.m_nCurrentPaint == m_nSelectedPaint) return;
    // Take a region whose own paint is 2. Going from 5 to 2 lowers the count, from 2 to 5 raises
    // it, and from 5 to 7 leaves it alone, as the region was wrong before and after. Regions with
    // -1 do not take part.
    if (element.m_nPaintIndex != -1) {
        if (element.m_nCurrentPaint == element.m_nPaintIndex) {
            ++m_nWrongElementsCount;
        } else if (m_nSelectedPaint == element.m_nPaintIndex) {
            --m_nWrongElementsCount;
        }
    }
    element.m_nCurrentPaint = m_nSelectedPaint;
    element.FadeTo(m_dwSelectedColor);
    if (m_pEffectSound) m_pEffectSound->Play(true);
    if (m_pPSEffect) {
        // Each stroke gets its own copy of the effect, so bursts can overlap and take different
        // tints while the designer's effect stays as it was set.
        auto* burst = dynamic_cast<CParticleSystem*>(m_pPSEffect->Clone());
        if (burst) {
            CGColor tint;
            burst->SetColor(CGColor::FromARGB(tint, m_dwSelectedColor));
            m_Bursts.Add({point.x, point.y, -m_vPos.z}, burst, nullptr, false);
            // Drops the reference that came with the clone; this has to follow Add, so that the
            // burst list already holds the burst.
            burst->Release();
        }
    }
    if (m_nWrongElementsCount == 0) Complete();
}

bool CGGamePaintingLevelObject::OnMouseMove(float x, float y, uint32_t) {
    m_blCursorInside = true;
    const CGVector2 point = BoardPoint(x, y);
    const int32_t slot = PaintAt(point);
    CGPaintData* paint = slot < 0 ? nullptr : m_arrPaints.GetItems()[slot];
    // Moving off a swatch onto empty board does not end the hover. The last swatch stays hovered
    // until another one is entered or the mouse leaves the game.
    if (paint && paint != m_pHovered.Peek()) {
        // Clears the pressed bit along with the hovered one, so a swatch left with the button held
        // does not stay pressed.
        if (m_pHovered) m_pHovered->m_nState = 0;
        m_pHovered.Assign(paint);
        paint->m_nState |= CGPaintData::kHovered;
    }
    m_vCursor = point;
    return true;
}

bool CGGamePaintingLevelObject::OnMouseLeave(float, float, uint32_t) {
    m_blCursorInside = false;
    // The state has to be cleared before the reference goes, because the paint lives on in the
    // list and would otherwise keep its hovered look.
    if (m_pHovered) m_pHovered->m_nState = 0;
    m_pHovered.Release();
    return true;
}

bool CGGamePaintingLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    // Zero wrong regions means the game is solved or skipped, or has nothing to solve; neither
    // painting nor choosing a paint is possible then.
    if (m_nWrongElementsCount == 0) return false;
    const CGVector2 point = BoardPoint(x, y);
    const int32_t element = ElementAt(point);
    // Regions are tried before swatches, so a region lying over a swatch takes the click. A hit
    // answers true even when PaintElement finds the paint unchanged, whereas choosing a paint
    // answers false, just as a miss does.
    if (element >= 0) {
        PaintElement(element, point);
        return true;
    }
    const int32_t slot = PaintAt(point);
    if (slot < 0) return false;
    SelectPaint(slot);
    // The pressed look goes to the hovered paint, which OnMouseMove set, and not to the slot just
    // found; without a hovered paint the selection changes but no swatch looks pressed.
    if (m_pHovered) m_pHovered->m_nState |= CGPaintData::kPressed;
    return false;
}

bool CGGamePaintingLevelObject::OnMouseLBtnUp(float, float, uint32_t) {
    if (!m_pHovered) return false;
    m_pHovered->m_nState &= ~CGPaintData::kPressed;
    return true;
}

// Every region fades to the colour of the first paint of its own index;
// the regions' paint indexes stay as they are.
void CGGamePaintingLevelObject::Skip() {
    for (CGPaintingElement* element : m_arrElements) {
        for (CGPaintData* paint : m_arrPaints) {
            // A region whose index no paint carries keeps its colour. When several paints share an
            // index, the first in the list gives the colour.
            if (paint->m_nPaintIndex != element->m_nPaintIndex) continue;
            element->FadeTo(paint->m_dwColor);
            break;
        }
    }
    // Set directly because Skip leaves m_nCurrentPaint alone, so a recount would still find wrong
    // regions. The zero also stops further clicks.
    m_nWrongElementsCount = 0;
    Complete();
}

bool CGGamePaintingLevelObject::Update(int32_t frameId, float seconds) {
    // The base's answer is not used. Fades and bursts go on without a look at the wrong count, so
    // the last region still fades to its colour after the game is solved.
    CGMiniGameLevelObject::Update(frameId, seconds);
    for (CGPaintingElement* element : m_arrElements) element->StepFade(seconds);
    m_Bursts.Update(seconds);
    return false;
}

// ---- Drawing and resources ----

bool CGGamePaintingLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    CGVector3 origin = BoardOrigin();
    const CGVector2 shake = DrawVibrationOffset();
    origin.x += shake.x;
    origin.y += shake.y;
    CGMatrix game = Translation(origin);
    // Scaling only the diagonal leaves the translation part of the matrix alone, so the board
    // grows and shrinks about its origin.
    game.m[0][0] = m_fFadeScale * m_fHoverScale;
    game.m[1][1] = m_fFadeScale * m_fHoverScale;
    // Once this matrix is pushed the method has to run through to PopOrigin at the end; an early
    // return in between would leave the stack unbalanced.
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(game);
    renderer->ApplyTransforms();
    const float alpha = GetEffectiveAlpha();
    // Regions, then swatches, in runs of pictures that draw alike.
    const auto draw = [&](CGExpSimpleGeometryR& geometry) {
        if (!m_Runs.Add(renderer, geometry)) geometry.Render(renderer);
    };
    for (CGPaintingElement* element : m_arrElements) {
        if (!element->m_pGeometry) continue;
        element->m_pGeometry->SetAlpha(alpha);
        element->m_pGeometry->SetColor(element->m_dwDisplayedColor);
        draw(*element->m_pGeometry.Peek());
    }
    for (CGPaintData* paint : m_arrPaints) {
        CGExpSimpleGeometryR* swatch = paint->Swatch();
        if (!swatch) continue;
        swatch->SetAlpha(alpha);
        draw(*swatch);
    }
    // Draws the pictures still collected in runs. This must come before the bursts and the cursor,
    // which would otherwise end up beneath the regions and swatches.
    m_Runs.Draw(renderer);
    m_Bursts.Render(renderer, 1.0f);
    // The selection is kept as a slot number, which can outlive a change to the list of paints, so
    // its range is checked again before the paint is fetched.
    const bool cursor = m_blCursorInside && m_nSelectedSlot >= 0 && m_nSelectedSlot < m_arrPaints.GetCount();
    if (cursor) {
        CGPaintData& paint = *m_arrPaints.GetItems()[m_nSelectedSlot];
        // The hot point is the spot of the cursor that lies under the mouse: with the mouse at x
        // 100 and a hot point of 8, drawing starts at 92.
        const CGVector3 at{m_vCursor.x - paint.m_vCursorHotPoint.x, m_vCursor.y - paint.m_vCursorHotPoint.y,
                           -paint.m_vCursorHotPoint.z};
        renderer->PushWorldMatrix();
        if (CGERTexture* texture = paint.m_pCursorTexture.Peek()) {
            const CGRect& rect = paint.m_rcCursor;
            // The rectangle is centred on zero, so moving it by half its size puts its corner on
            // the wanted point. A texture 32 wide spans -16 to 16; with the point at 92 it is
            // moved to 108 and covers 92 to 124.
            renderer->MultiplyWorldMatrix(
                Translation({at.x + (rect.right - rect.left) / 2.0f, at.y + (rect.bottom - rect.top) / 2.0f, at.z}));
            renderer->ApplyTransforms();
            renderer->DrawTexturedRect(texture, rect, ColorARGB_ScaleAlpha(0xFFFFFFFFu, alpha), 0.0f, 0.0f,
                                       paint.m_vCursorUV.x, paint.m_vCursorUV.y);
        } else if (paint.m_pCursorGeometry) {
            // A cursor geometry is used only when there is no texture. It is placed by its own
            // origin, without the shift by half its size.
            renderer->MultiplyWorldMatrix(Translation(at));
            paint.m_pCursorGeometry->SetAlpha(alpha);
            paint.m_pCursorGeometry->Render(renderer);
        }
        renderer->PopWorldMatrix();
    }
    PopOrigin(renderer);
    return true;
}

namespace {

// Creating, releasing and loading resources share this walk, so a new geometry field on a paint
// has to be added here to be reached by all three. Fields without a geometry are skipped.
template <class Each>
void ForEachGeometry(CGRefArray<CGPaintingElement>& elements, CGRefArray<CGPaintData>& paints, Each&& each) {
    for (CGPaintingElement* element : elements) {
        if (element->m_pGeometry) each(*element->m_pGeometry.Peek());
    }
    for (CGPaintData* paint : paints) {
        for (auto* geometry : {paint->m_pCursorGeometry.Peek(), paint->m_pPaintNormalGeometry.Peek(),
                               paint->m_pPaintOverGeometry.Peek(), paint->m_pPaintSelectGeometry.Peek()}) {
            if (geometry) each(*geometry);
        }
    }
}

}  // namespace

void CGGamePaintingLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    ForEachGeometry(m_arrElements, m_arrPaints,
                    [&](CGExpSimpleGeometryR& geometry) { geometry.OnCreateResources(renderer, type); });
    LoadCursorTextures();
    if (m_pPSEffect) m_pPSEffect->OnCreateResources(type);
    m_Bursts.OnCreateResources(type);
}

void CGGamePaintingLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    ForEachGeometry(m_arrElements, m_arrPaints,
                    [&](CGExpSimpleGeometryR& geometry) { geometry.OnReleaseResources(renderer, type); });
    // The cursor textures are dropped only with the managed resources; the file names stay, and
    // LoadCursorTextures uses them to load the textures again.
    if (type == kManagedResources) {
        for (CGPaintData* paint : m_arrPaints) paint->m_pCursorTexture.Release();
    }
    if (m_pPSEffect) m_pPSEffect->OnReleaseResources(type);
    m_Bursts.OnReleaseResources(type);
}

void CGGamePaintingLevelObject::OnLoadResources() {
    // Uses the renderer that Load or LoadState stored, as this call brings none of its own.
    ForEachGeometry(m_arrElements, m_arrPaints,
                    [&](CGExpSimpleGeometryR& geometry) { geometry.CreateVB(m_pGeometryRenderer); });
    if (m_pPSEffect) m_pPSEffect->CreateVBs();
    m_Bursts.RecreateMaterials();
}

// ---- Records ----

bool CGGamePaintingLevelObject::TransferScalars(CRecordTransfer& t) {
    // Both the level record and the saved state begin with these fields, so a change here alters
    // both formats. The same calls read and write, which makes their order the layout.
    Placement_RecordHead(t, *this);
    t.UInt32(m_dwDefaultColor);
    return TransferNumber(t, m_nWrongElementsCount);
}

// A region of the level record: version, geometry, own paint, current
// paint and colour.
bool CGGamePaintingLevelObject::TransferElement(CRecordTransfer& t, CGPaintingElement& element, bool loadResources) {
    int32_t version = 1;
    t.Int32(version);
    t.Check(Placement_GeometryEntry(t, element.m_pGeometry, m_pGeometryRenderer, loadResources));
    t.Int32(element.m_nPaintIndex);
    t.Int32(element.m_nCurrentPaint);
    t.UInt32(element.m_dwCurrentColor);
    // A running fade is not stored, so a region that is read back shows its target colour at once.
    element.m_dwDisplayedColor = element.m_dwCurrentColor;
    return t.Ok();
}

// A region of a saved state: version and the three numbers in the first
// stream, version and geometry in the resource stream when there is one.
bool CGGamePaintingLevelObject::TransferElementState(CRecordTransfer& t, CRecordTransfer* resources,
                                                     CGPaintingElement& element, bool loadResources) {
    int32_t version = 1;
    t.Int32(version);
    t.Int32(element.m_nPaintIndex);
    t.Int32(element.m_nCurrentPaint);
    t.UInt32(element.m_dwCurrentColor);
    element.m_dwDisplayedColor = element.m_dwCurrentColor;
    if (!resources) return t.Ok();
    int32_t resourceVersion = 1;
    resources->Int32(resourceVersion);
    // The result of the resource stream is put into the first transfer, because ReadList watches
    // only that one and would otherwise go on after a failure here.
    return t.Check(Placement_GeometryEntry(*resources, element.m_pGeometry, m_pGeometryRenderer, loadResources));
}

// A paint of the level record: version (2), the three swatches, cursor
// file, colour, hot point, index and [2] the cursor geometry.
bool CGGamePaintingLevelObject::TransferPaint(CRecordTransfer& t, CGPaintData& paint, bool loadResources) {
    // A writer stores this value; a reader replaces it with the one in the record. A version 1
    // paint therefore skips the cursor geometry below, and the reader stays in step with the bytes
    // that follow.
    int32_t version = kPaintVersion;
    t.Int32(version);
    auto entry = [&](CGCountedRef<CGExpSimpleGeometryR>& field) {
        t.Check(Placement_GeometryEntry(t, field, m_pGeometryRenderer, loadResources));
    };
    entry(paint.m_pPaintNormalGeometry);
    entry(paint.m_pPaintOverGeometry);
    entry(paint.m_pPaintSelectGeometry);
    t.String(paint.m_strCursorFilename);
    t.UInt32(paint.m_dwColor);
    t.Vector3(paint.m_vCursorHotPoint);
    t.Int32(paint.m_nPaintIndex);
    if (version >= 2) entry(paint.m_pCursorGeometry);
    return t.Ok();
}

// A paint of a saved state: version, cursor file, colour, hot point and
// index in the first stream; version and the normal, over, select and
// cursor geometries in the resource stream when there is one.
bool CGGamePaintingLevelObject::TransferPaintState(CRecordTransfer& t, CRecordTransfer* resources, CGPaintData& paint,
                                                   bool loadResources) {
    int32_t version = 1;
    t.Int32(version);
    t.String(paint.m_strCursorFilename);
    t.UInt32(paint.m_dwColor);
    t.Vector3(paint.m_vCursorHotPoint);
    t.Int32(paint.m_nPaintIndex);
    if (!resources) return t.Ok();
    int32_t resourceVersion = 1;
    resources->Int32(resourceVersion);
    for (auto* field : {&paint.m_pPaintNormalGeometry, &paint.m_pPaintOverGeometry, &paint.m_pPaintSelectGeometry,
                        &paint.m_pCursorGeometry}) {
        t.Check(Placement_GeometryEntry(*resources, *field, m_pGeometryRenderer, loadResources));
    }
    return t.Ok();
}

namespace {

// `count` new items read by `read`; the list is replaced only when all were.
template <class T, class Read>
bool ReadList(CRecordTransfer& t, int32_t count, T* (*make)(), CGRefArray<T>& list, Read&& read) {
    // New items are gathered in a list of their own, so a failure halfway leaves the caller's list
    // as it was. A count of zero succeeds and empties it.
    CGRefArray<T> items;
    for (int32_t i = 0; i < count && t.Ok(); ++i) {
        T* item = make();
        items.Add(item);
        // The list holds the item by now, so the reference from its making can go; the item then
        // lives as long as the lists that hold it.
        item->Release();
        read(*item);
    }
    if (!t.Ok()) return false;
    list.Free();
    for (T* item : items) list.Add(item);
    return true;
}

}  // namespace

void CGGamePaintingLevelObject::AfterRead(CGERenderer* renderer, CGSndManager* sound, bool selectFirst,
                                          int32_t selected) {
    // A stored zero in a game that does not show its completion is checked against the regions: if
    // two differ from their own paint, the count becomes 2. A completed game keeps its zero, which
    // matters after Skip, where the current paints do not match.
    if (m_nWrongElementsCount == 0 && !ShowsCompletion()) {
        for (const CGPaintingElement* element : m_arrElements) {
            if (element->m_nPaintIndex != -1 && element->m_nCurrentPaint != element->m_nPaintIndex) {
                ++m_nWrongElementsCount;
            }
        }
    }
    // The context comes first because loading the sound and the cursor textures depends on it.
    SetResourceContext(renderer, sound);
    ReloadSound();
    LoadCursorTextures();
    // The value is -1 when the record stores no slot. A slot outside the list is ignored too, and
    // the first paint is taken instead if the caller asked for that.
    if (selected >= 0 && selected < m_arrPaints.GetCount()) {
        SelectPaint(selected);
        return;
    }
    if (selectFirst && m_arrPaints.GetCount() > 0) SelectPaint(0);
}

bool CGGamePaintingLevelObject::PlayUnderWay() const {
    // Looks only at the selection, not at painted regions. Slot 0, or -1 without paints, is what
    // loading arrives at by itself, so only another slot needs to be stored.
    return m_nSelectedSlot != (m_arrPaints.GetCount() > 0 ? 0 : -1);
}

bool CGGamePaintingLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    // The version depends on the selection: the slot at the end is written only under the play
    // version, and a game with the usual selection keeps the plain record.
    CRecordTransfer t = CRecordTransfer::Writer(*file, PlayUnderWay() ? kPlayRecordVersion : kRecordVersion);
    t.Version();
    TransferScalars(t);
    GameFields_Particles(t, m_pPSEffect, nullptr, false);
    t.String(m_strSndFilename);
    // The transfer takes a variable it could also read into, so the count goes through a local
    // copy.
    int32_t elements = m_arrElements.GetCount();
    t.Int32(elements);
    for (CGPaintingElement* element : m_arrElements) TransferElement(t, *element, false);
    int32_t paints = m_arrPaints.GetCount();
    t.Int32(paints);
    for (CGPaintData* paint : m_arrPaints) TransferPaint(t, *paint, false);
    if (t.From(kPlayRecordVersion)) t.Int32(m_nSelectedSlot);
    return t.Ok();
}

bool CGGamePaintingLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    // Must be set before the lists are read, since TransferElement and TransferPaint hand this
    // renderer to their geometries.
    m_pGeometryRenderer = renderer;
    // The hovered paint belongs to the list about to be replaced; kept, it would go on receiving
    // state changes though it is no longer drawn.
    m_pHovered.Release();
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    int32_t elements = 0;
    int32_t paints = 0;
    // The chain stops at the first failure, and its order is the layout Save writes. A list
    // replaced before a later failure is no trouble, as ReadIntactOrCleanUp deals with the whole
    // game.
    bool read = t.Version() && TransferScalars(t) && GameFields_Particles(t, m_pPSEffect, renderer, loadResources) &&
                t.String(m_strSndFilename) && t.Count(elements, kElementBytes) &&
                t.Check(Placement_ListCountFits(elements)) &&
                ReadList(t, elements, &MakeElement, m_arrElements,
                         [&](CGPaintingElement& e) { TransferElement(t, e, loadResources); });
    read = read && t.Count(paints, kPaintBytes) && t.Check(Placement_ListCountFits(paints)) &&
           ReadList(t, paints, &MakePaint, m_arrPaints, [&](CGPaintData& p) { TransferPaint(t, p, loadResources); });
    // A game under way: the paint the player had selected.
    int32_t selected = -1;
    if (read && t.From(kPlayRecordVersion)) read = t.Int32(selected);
    if (!ReadIntactOrCleanUp(read)) return false;
    AfterRead(renderer, sound, true, selected);
    return true;
}

bool CGGamePaintingLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, kStateVersion);
    t.Version();
    TransferScalars(t);
    t.String(m_strSndFilename);
    int32_t elements = m_arrElements.GetCount();
    int32_t paints = m_arrPaints.GetCount();
    // Here both counts come before both lists, unlike the level record, where each count stands
    // directly before its list. LoadState reads them in the same order.
    t.Int32(elements);
    t.Int32(paints);
    const bool resources = IsOpen(second);
    // A transfer needs some file, so without an open second stream it is tied to the first but not
    // used: the pointer passed on below is null, and the regions and paints then write no
    // geometry.
    CRecordTransfer r = CRecordTransfer::Writer(resources ? *second : *state, 1);
    if (resources) {
        r.Version();
        GameFields_Particles(r, m_pPSEffect, nullptr, false);
    }
    CRecordTransfer* rp = resources ? &r : nullptr;
    for (CGPaintingElement* element : m_arrElements) TransferElementState(t, rp, *element, false);
    for (CGPaintData* paint : m_arrPaints) TransferPaintState(t, rp, *paint, false);
    t.Int32(m_nSelectedSlot);
    return t.Ok() && r.Ok();
}

bool CGGamePaintingLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                          bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    m_pGeometryRenderer = renderer;
    m_pHovered.Release();
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    int32_t elements = 0;
    int32_t paints = 0;
    bool read = t.Version() && TransferScalars(t) && t.String(m_strSndFilename) &&
                t.Count(elements, kStateElementBytes) && t.Check(Placement_ListCountFits(elements)) &&
                t.Count(paints, kStatePaintBytes) && t.Check(Placement_ListCountFits(paints));
    const bool resources = IsOpen(second);
    CRecordTransfer r = CRecordTransfer::Reader(resources ? *second : *state);
    if (read && resources) {
        // A failure in the resource stream is recorded in the first transfer as well, so one
        // result decides whether the state was read.
        read = t.Check(r.Version() && GameFields_Particles(r, m_pPSEffect, renderer, loadResources));
    }
    CRecordTransfer* rp = resources ? &r : nullptr;
    read = read &&
           ReadList(t, elements, &MakeElement, m_arrElements,
                    [&](CGPaintingElement& e) { TransferElementState(t, rp, e, loadResources); }) &&
           ReadList(t, paints, &MakePaint, m_arrPaints,
                    [&](CGPaintData& p) { TransferPaintState(t, rp, p, loadResources); });
    // From version 2 the state ends with the paint the player had selected.
    int32_t selected = -1;
    if (read && t.From(2)) read = t.Int32(selected);
    if (!ReadIntactOrCleanUp(read)) return false;
    // Without a resource stream the first paint is not chosen by default; if the state names no
    // valid slot either, the selection stays as it was.
    AfterRead(renderer, sound, resources, selected);
    return true;
}

// ---- Properties ----

namespace {

using Game = CGGamePaintingLevelObject;

bool GetEffect(Game& o, CEditParamValue& value) {
    value.SetObjectRef(o.m_pPSEffect.Peek());
    return true;
}

bool SetEffect(Game& o, const CEditParamValue& value) { return GameFields_TakeParticles(value, o.m_pPSEffect); }

bool GetSound(Game& o, CEditParamValue& value) {
    value.SetString(o.m_strSndFilename.GetText());
    return true;
}

// The name has to be stored before ReloadSound, which works from the stored name.
bool SetSound(Game& o, const CEditParamValue& value) {
    o.m_strSndFilename.Assign(value.m_strValue);
    o.ReloadSound();
    return true;
}

// The row for this value has no setter, so the editor can show the count but not change it; it
// follows from painting, Reset, Skip and loading.
bool GetWrong(Game& o, CEditParamValue& value) {
    value.SetInt(o.m_nWrongElementsCount);
    return true;
}

// The key of the editor's help text.
constexpr char16_t kPaintingHelpKey[] = u"CGGamePaintingLevelObject::str_object_help";

}  // namespace

const CPropertyRowTable& CGGamePaintingLevelObject::GetPropertyRows() {
    using O = CGGamePaintingLevelObject;
    using R = TMiniGameRows<O>;
    // The two list rows only name the arrays, whose items are reached through FindElementArray.
    // The effect's name is also compared in GetPropertyClassID, so renaming that row means
    // changing both places.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Painting Game"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Rect, &O::m_rcGame>(u"m_rcGame", u"Game Rect"),
        R::PackedColor<&O::m_dwDefaultColor>(u"m_dwDefaultColor", u"Default Color"),
        R::Plain(u"m_arrElements", nEPT_Array, u"Elements"),
        R::Plain(u"m_arrPaints", nEPT_Array, u"Paints"),
        R::Custom<nEPT_Object, &GetEffect, &SetEffect>(u"m_pPSEffect", u"PS Effect"),
        R::Custom<nEPT_FileName, &GetSound, &SetSound>(u"m_strSndFilename", u"Sound Effect"),
        R::Button<&O::Reset>(u"m_btnInit", u"Init"),
        R::Button<&O::Skip>(u"m_btnSkip", u"Skip"),
        R::Custom<nEPT_Int, &GetWrong>(u"m_nWrongElementsCount", u"Wrong Elements[Read Only]"),
        R::HelpText<kPaintingHelpKey>(u"str_object_help", u"Minigame Help"),
        R::End(u"__Painting Game"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
