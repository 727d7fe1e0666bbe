// The token exchange: two groups of tokens change sides.
#include "minigames/tiles/CGGameTripletsLevelObject.h"

#include <algorithm>

#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "minigames/common/GameArea.h"
#include "minigames/common/MiniGameRows.h"
#include "render/CGERTexture.h"
#include "render/CGERenderer.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

// A click travels from OnMouseLBtnDown through PlaceAt, which turns a point into a place index, to
// ClickPlace, which moves tokens in m_arrPlaces and tests for the finished exchange. Moves take
// effect in m_arrPlaces at once; Update then settles the slides frame by frame, and Render draws
// the places with the hovered one passed along. Drawing, hit testing and the bounding box all read
// the same m_rcTile rects shifted by m_vPos, so they stay in step. One Transfer method serves
// records and saved states in both directions, which makes its statement order the stored format.
bool Contains(const CGRect& r, const CGVector3& at, float x, float y) {
    return x >= at.x + r.left && x <= at.x + r.right && y >= at.y + r.top && y <= at.y + r.bottom;
}

}  // namespace

CGGameTripletsLevelObject::CGGameTripletsLevelObject()
    : CGMiniGameLevelObject(12, u"triplets_", kFlags, kAvailableFlags, {100.0f, 100.0f, 100.0f}) {
    // A virtual call in a constructor reaches this class's own Reset, so a new object starts with
    // its tokens laid out before any record is read.
    Reset();
}

// The class name is spelled out because a destructor does not dispatch to a further derived
// CleanUp.
CGGameTripletsLevelObject::~CGGameTripletsLevelObject() { CGGameTripletsLevelObject::CleanUp(); }

// Drops the texture together with its file name, so a later LoadTexture needs a name set first.
// The place rects, tokens and speed are not touched here.
void CGGameTripletsLevelObject::CleanUp() {
    CleanUpResettingFlags(kFlags, kCleanAvailableFlags);
    m_strTexFilename.Clear();
    m_nHoverPlace = -1;
    m_pTexture.Release();
    DropContexts();
}

void CGGameTripletsLevelObject::SetResourceContext(CGERenderer* renderer, CGSndManager*) { m_pRenderer = renderer; }

void CGGameTripletsLevelObject::Reset() {
    for (int32_t i = 0; i < kPlaces; ++i) {
        // Places 0 to 2 get the first kind, place 3 is empty, and places 4 to 6 get the second
        // kind. Only the token is written, so a slide under way goes on.
        m_arrPlaces[i].token = i < 3 ? kFirstKind : (i == 3 ? kEmpty : kSecondKind);
    }
}

int32_t CGGameTripletsLevelObject::PlaceAt(float x, float y) const {
    for (int32_t i = 0; i < kPlaces; ++i) {
        // The lowest index wins where rects overlap, since the scan stops at its first hit.
        if (Contains(m_rcTile[i], m_vPos, x, y)) return i;
    }
    return -1;
}

void CGGameTripletsLevelObject::ClickPlace(int32_t place) {
    if (place < 0 || place >= kPlaces) return;
    // The range is clipped to the row: place 0 looks at 0 to 2, place 3 at 1 to 5, and place 6 at
    // 4 to 6. A token may therefore pass over one neighbour of either kind.
    for (int32_t j = std::max(place - 2, 0); j <= std::min(place + 2, kPlaces - 1); ++j) {
        if (m_arrPlaces[j].token == kEmpty) MoveToken(m_arrPlaces[place], m_arrPlaces[j]);
    }
    // Tested after the move, on the new layout.
    if (Exchanged(m_arrPlaces)) Complete();
}

bool CGGameTripletsLevelObject::OnMouseLeave(float, float, uint32_t) {
    m_nHoverPlace = -1;
    return true;
}

bool CGGameTripletsLevelObject::OnMouseMove(float x, float y, uint32_t) {
    m_nHoverPlace = PlaceAt(x, y);
    // The hover index is stored even on a miss, so moving off the places clears the highlight
    // without waiting for OnMouseLeave.
    return m_nHoverPlace >= 0;
}

bool CGGameTripletsLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    const int32_t place = PlaceAt(x, y);
    if (place >= 0) ClickPlace(place);
    return true;
}

bool CGGameTripletsLevelObject::Update(int32_t frameId, float seconds) {
    // When the base returns true the slides wait for a later frame.
    if (CGLevelObject::Update(frameId, seconds)) return true;
    // Distance for this frame: at speed 50, a frame of 0.02 seconds gives a step of 1.
    const float step = m_fSpeed * seconds;
    SettleAll(m_arrPlaces, step);
    return false;
}

bool CGGameTripletsLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    // Paired with PopOrigin below. The texture test sits between the two, so a missing texture
    // skips the drawing but still restores the origin.
    PushOrigin(renderer, m_vPos, true);
    // Any layout but the strip draws from the two-by-two sheet.
    const int32_t layout = m_nTexType == kTexHorizontalLine ? kTexHorizontalLine : kTexSquare;
    if (m_pTexture) {
        DrawTokens(*renderer, m_pTexture.Peek(), QuadColor(), m_arrPlaces, m_nHoverPlace, layout, m_vTexExtent,
                   [this](int32_t place) { return m_rcTile[place]; });
    }
    PopOrigin(renderer);
    return true;
}

bool CGGameTripletsLevelObject::LoadTexture() {
    return CGMiniGameLevelObject::LoadTexture(m_pTexture, m_strTexFilename, m_vTexExtent);
}

void CGGameTripletsLevelObject::OnRecreateResources(CGERenderer*, int32_t type) {
    // m_strTexFilename outlives OnFreeResources, which is what lets the texture be loaded again
    // here.
    if (type == kManagedResources) LoadTexture();
}

void CGGameTripletsLevelObject::OnFreeResources(CGERenderer*, int32_t type) {
    if (type == kManagedResources) m_pTexture.Release();
}

bool CGGameTripletsLevelObject::HitTest(float x, float y, float* z) {
    const int32_t place = PlaceAt(x, y);
    if (place < 0) return false;
    // z is optional; on a miss it is left as the caller had it.
    if (z) *z = m_rcTile[place].z + m_vPos.z;
    return true;
}

bool CGGameTripletsLevelObject::GetRect(CGRect& out, bool world) {
    // Starting from a real place instead of a zero rect keeps the origin from stretching the box.
    CGRect box = m_rcTile[0];
    for (const CGRect& r : m_rcTile) GameArea_Enclose(box, r);
    // The place rects are relative, so the same box serves both spaces and only the added position
    // differs.
    const CGVector3 at = world ? GetWorldPosition() : m_vPos;
    out = {box.left + at.x, box.top + at.y, box.right + at.x, box.bottom + at.y, box.z + at.z};
    return true;
}

// ---- Records ----

// The fields after the version word; a reader takes the render context
// (and, when asked, the texture) before the places.
bool CGGameTripletsLevelObject::Transfer(CRecordTransfer& t, CGERenderer* renderer, bool loadResources) {
    t.String(m_strName);
    t.Vector3(m_vPos);
    t.Float(m_fSpeed);
    for (CGRect& r : m_rcTile) t.Rect(r);
    t.String(m_strTexFilename);
    // Version 1 records lack this word; reading one keeps the current m_nTexType and goes straight
    // on to the places.
    if (t.From(2)) t.Int32(m_nTexType);
    if (t.IsReading() && t.Ok()) {
        // The context must be in place before LoadTexture, which takes no renderer argument. The
        // Ok test above keeps a broken read from loading a texture by a damaged name.
        SetResourceContext(renderer, nullptr);
        if (loadResources) LoadTexture();
    }
    TransferPlaces(t, m_arrPlaces, m_fSpeed);
    return t.Ok();
}

bool CGGameTripletsLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    // Writing never enters the reading branch of Transfer, so the null renderer is not stored.
    return t.Version() && Transfer(t, nullptr, false);
}

bool CGGameTripletsLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    // The common record comes first in the file, so the base has to consume it before this class
    // reads its own version word.
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (RecordVersionRefused(t, kRecordVersion)) return false;
    return ReadIntact(Transfer(t, renderer, loadResources));
}

bool CGGameTripletsLevelObject::SaveState(CGFile* state, CGFile* second) {
    // The same field list as Save, so a field added to Transfer enters the saved state as well and
    // changes both formats.
    return SaveStateWithWord(state, second, kStateVersion, kRecordVersion,
                             [this](CRecordTransfer& t) { return Transfer(t, nullptr, false); });
}

// Every field is there, the texture layout included.
bool CGGameTripletsLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                          bool loadResources) {
    return LoadStateWithWord(
        state, second, renderer, sound, loadResources, kStateVersion, kRecordVersion,
        [&](CRecordTransfer& t) { return ReadIntact(Transfer(t, renderer, false)); }, [this] { LoadTexture(); });
}

// ---- Properties ----

const SEditChoices* CGGameTripletsLevelObject::FindEnum(const char16_t* name) {
    // The game's own choices are looked up first, and names it does not know go to the base.
    const SEditChoices* own = EditChoices_Find(kTripletsTexTypeChoices, name);
    return own ? own : CGLevelObject::FindEnum(name);
}

const CPropertyRowTable& CGGameTripletsLevelObject::GetPropertyRows() {
    using O = CGGameTripletsLevelObject;
    using R = TMiniGameRows<O>;
    // The rects need one row each because the index is a template argument, so a change of kPlaces
    // needs matching rows here. The texture row names LoadTexture along with the file name, and
    // the button row is bound to Reset.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"GameTriplets Level Object"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::RectAt<&O::m_rcTile, 0>(u"m_rcTile[0]", u"Game Rect [0]"),
        R::RectAt<&O::m_rcTile, 1>(u"m_rcTile[1]", u"Game Rect [1]"),
        R::RectAt<&O::m_rcTile, 2>(u"m_rcTile[2]", u"Game Rect [2]"),
        R::RectAt<&O::m_rcTile, 3>(u"m_rcTile[3]", u"Game Rect [3]"),
        R::RectAt<&O::m_rcTile, 4>(u"m_rcTile[4]", u"Game Rect [4]"),
        R::RectAt<&O::m_rcTile, 5>(u"m_rcTile[5]", u"Game Rect [5]"),
        R::RectAt<&O::m_rcTile, 6>(u"m_rcTile[6]", u"Game Rect [6]"),
        R::ImageFile<&O::m_strTexFilename, &O::LoadTexture>(u"m_strTexFilename", u"Texture"),
        EditRow_ShownAs(R::Field<nEPT_Int, &O::m_nTexType>(u"m_nTexType", u"Tex Type"), nEPT_Enum),
        R::Field<nEPT_Float, &O::m_fSpeed>(u"m_fSpeed", u"Tile Speed"),
        R::Button<&O::Reset>(u"m_btnReset", u"Reset"),
        R::End(u"__GameTriplets Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
