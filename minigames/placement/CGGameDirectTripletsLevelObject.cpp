// The directed token exchange on seven places.
#include "minigames/placement/CGGameDirectTripletsLevelObject.h"

#include <algorithm>

#include "audio/CGBassSound.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/placement/PlacementRules.h"
#include "render/CGERTexture.h"
#include "render/CGERenderer.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

using DirectTripletsGame = CGGameDirectTripletsLevelObject;

// ExecuteEvent relies on this order: index 0 solves the game, and a match at any other index
// resets it. A third text would therefore reset too unless ExecuteEvent learns about it.
constexpr const char16_t* kCommandTexts[] = {u"skip_btn", u"reset"};
constexpr SCommandTexts kCommands{kCommandTexts, 2, false, u"skip_btn"};

constexpr int32_t kStart[DirectTripletsGame::kPlaces] = {1, 1, 1, 0, 2, 2, 2};

}  // namespace

// Reset fills the places at once, so a new object has a playable board even before a record is
// loaded.
CGGameDirectTripletsLevelObject::CGGameDirectTripletsLevelObject()
    : CGMiniGameLevelObject(kKind, u"direct_triplets_", kFlags, kAvailableFlags, {100.0f, 100.0f, 100.0f}) {
    Reset();
}

CGGameDirectTripletsLevelObject::~CGGameDirectTripletsLevelObject() { CGGameDirectTripletsLevelObject::CleanUp(); }

// The tokens are left as they are; Reset or a record sets them anew.
void CGGameDirectTripletsLevelObject::CleanUp() {
    CleanUpResettingFlags(kCleanFlags, kCleanFlags);
    m_strTexFilename.Clear();
    m_nHoverPlace = -1;
    m_pTexture.Release();
    DropSound(m_pEffectSound);
    DropSound(m_pWrongSound);
    DropContexts();
}

void CGGameDirectTripletsLevelObject::SetResourceContext(CGERenderer* renderer, CGSndManager* sound) {
    CGMiniGameLevelObject::SetResourceContext(renderer, sound);
}

// An event that is no command of this game goes on to the base class, so the common level object
// handling still applies.
void CGGameDirectTripletsLevelObject::ExecuteEvent(CGEvent* event) {
    const SGameCommand command = Placement_ReadCommand(event, kCommands);
    if (command.kind == SGameCommand::kNotCommand) {
        CGLevelObject::ExecuteEvent(event);
    } else if (command.kind == SGameCommand::kSkip || (command.kind == SGameCommand::kText && command.text == 0)) {
        Skip();
    } else if (command.kind == SGameCommand::kText) {
        Reset();
    }
}

// Just the tokens are rewritten. A token still sliding keeps its offset, and Update goes on
// settling it.
void CGGameDirectTripletsLevelObject::Reset() {
    for (int32_t i = 0; i < kPlaces; ++i) m_arrPlaces[i].token = kStart[i];
}

void CGGameDirectTripletsLevelObject::Skip() {
    for (int32_t i = 0; i < kPlaces; ++i) m_arrPlaces[i].token = i < 3 ? kSecondKind : kFirstKind;
    Complete();
    // The loop above also put a first-kind token on place 3, because 3 is not below 3. Emptying it
    // here leaves second kind on 0 to 2, the hole on 3 and first kind on 4 to 6.
    m_arrPlaces[3].token = kEmpty;
}

// Distance 1 is tried before distance 2. From the start layout a click on place 2 steps into 3, a
// click on place 1 finds 2 taken and jumps into 3, and a click on place 0 finds 1 and 2 taken and
// is refused. The kind of the token jumped over does not matter. An out-of-range place returns
// without a sound or a goal test.
void CGGameDirectTripletsLevelObject::TryMove(int32_t place) {
    if (place < 0 || place >= kPlaces) return;
    SPlace& from = m_arrPlaces[place];
    bool moved = false;
    for (int32_t d = 1; d <= 2 && !moved; ++d) {
        // An empty place matches neither kind, so its target stays -1 and the click ends as a
        // wrong action. The range tests keep a token at the end of the row from reaching outside
        // the array.
        int32_t target = -1;
        if (from.token == kFirstKind && place + d < kPlaces) target = place + d;
        if (from.token == kSecondKind && place - d >= 0) target = place - d;
        if (target < 0 || m_arrPlaces[target].token != kEmpty) continue;
        MoveToken(from, m_arrPlaces[target]);
        PlaySound(m_pEffectSound.Peek());
        // Ends the loop, so one click moves a token at most once.
        moved = true;
    }
    if (!moved) PlaySound(m_pWrongSound.Peek());
    if (Exchanged(m_arrPlaces)) Complete();
}

// Only the size of the game rect counts, not its left or top: the row starts at the position
// itself. With width 760 and margin 10 the gap is (760 - 60) / 7 = 100, so place 0 is centred at x
// 50 and place 6 at 110 * 6 + 50 = 710, which is 50 from the right end.
CGRect CGGameDirectTripletsLevelObject::PlaceRect(int32_t place) const {
    const float width = m_rcGame.right - m_rcGame.left;
    const float height = m_rcGame.bottom - m_rcGame.top;
    const float gap = (width - 6.0f * m_fTileMargin) / 7.0f;
    const float x = (m_fTileMargin + gap) * static_cast<float>(place) + gap / 2.0f;
    const float y = height / 2.0f;
    return {x - m_fTileWidth / 2.0f, y - m_fTileHeight / 2.0f, x + m_fTileWidth / 2.0f, y + m_fTileHeight / 2.0f,
            0.0f};
}

int32_t CGGameDirectTripletsLevelObject::PlaceAt(float x, float y) const {
    // Brings the point into the space of PlaceRect. Only the position is taken off, as Render
    // shifts the drawing by the position alone.
    const CGVector2 point{x - m_vPos.x, y - m_vPos.y};
    for (int32_t i = 0; i < kPlaces; ++i) {
        if (PlaceRect(i).Contains(point)) return i;
    }
    return -1;
}

bool CGGameDirectTripletsLevelObject::HitTest(float x, float y, float* z) {
    if (PlaceAt(x, y) < 0) return false;
    // The caller may pass null for z; on a miss z is left untouched.
    if (z) *z = m_vPos.z;
    return true;
}

bool CGGameDirectTripletsLevelObject::OnMouseLeave(float, float, uint32_t) {
    m_nHoverPlace = -1;
    return true;
}

bool CGGameDirectTripletsLevelObject::OnMouseMove(float x, float y, uint32_t) {
    m_nHoverPlace = PlaceAt(x, y);
    // Unlike a button press, a move counts as handled only over a place.
    return m_nHoverPlace >= 0;
}

bool CGGameDirectTripletsLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    const int32_t place = PlaceAt(x, y);
    // A press between the places is still reported as handled, but it plays no wrong-action sound
    // and runs no goal test.
    if (place >= 0) TryMove(place);
    return true;
}

bool CGGameDirectTripletsLevelObject::Update(int32_t frameId, float seconds) {
    // When the base update returns true the frame ends here and the tokens do not settle.
    if (CGLevelObject::Update(frameId, seconds)) return true;
    // SettleAll takes a distance, not a time: at the default speed of 50 a frame of 0.02 seconds
    // gives a step of 1.
    const float step = m_fSpeed * seconds;
    SettleAll(m_arrPlaces, step);
    return false;
}

bool CGGameDirectTripletsLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    // With the origin moved to the position, the rects from PlaceRect can be drawn without
    // shifting them. The push needs its matching pop, so the texture test stands inside the pair.
    PushOrigin(renderer, m_vPos, true);
    if (m_pTexture) {
        DrawTokens(*renderer, m_pTexture.Peek(), QuadColor(), m_arrPlaces, m_nHoverPlace, m_nTexType, m_vUVScale,
                   [this](int32_t place) { return PlaceRect(place); });
    }
    PopOrigin(renderer);
    return true;
}

bool CGGameDirectTripletsLevelObject::LoadTexture() {
    return CGMiniGameLevelObject::LoadTexture(m_pTexture, m_strTexFilename, m_vUVScale);
}

void CGGameDirectTripletsLevelObject::ReloadSounds() {
    LoadSound(m_pEffectSound, m_strSndFilename);
    LoadSound(m_pWrongSound, m_strWrongActionSndFilename);
}

void CGGameDirectTripletsLevelObject::OnRecreateResources(CGERenderer*, int32_t type) {
    // Counterpart of OnFreeResources: the texture released there is loaded again from the name
    // that was kept.
    if (type == kManagedResources) LoadTexture();
}

void CGGameDirectTripletsLevelObject::OnFreeResources(CGERenderer*, int32_t type) {
    if (type == kManagedResources) m_pTexture.Release();
}

// ---- Records ----

bool CGGameDirectTripletsLevelObject::Transfer(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound,
                                                bool loadResources) {
    // One body serves reading and writing, so the order of these calls is the record format. A new
    // field needs a version test like the one for the sound names.
    Placement_RecordHead(t, *this);
    t.Float(m_fTileWidth);
    t.Float(m_fTileHeight);
    t.Float(m_fTileMargin);
    t.Float(m_fSpeed);
    t.String(m_strTexFilename);
    t.Int32(m_nTexType);
    if (t.IsReading() && t.Ok()) {
        // The contexts must be in place before the texture and, further down, the sounds are
        // loaded.
        SetResourceContext(renderer, sound);
        if (loadResources) LoadTexture();
    }
    TransferPlaces(t, m_arrPlaces, m_fSpeed);
    if (!t.From(2)) {
        if (t.IsReading()) {
            // Records before version 2 hold no sound names. Clearing them keeps names from an
            // earlier load from staying in the object.
            m_strSndFilename.Clear();
            m_strWrongActionSndFilename.Clear();
        }
        return t.Ok();
    }
    t.String(m_strSndFilename);
    t.String(m_strWrongActionSndFilename);
    if (t.IsReading() && t.Ok()) ReloadSounds();
    return t.Ok();
}

bool CGGameDirectTripletsLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    return t.Version() && Transfer(t, nullptr, nullptr, false);
}

bool CGGameDirectTripletsLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound,
                                           bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    // A failed read may have filled some of the fields, so the object is cleaned up before the
    // failure is reported.
    if (ReadIntact(t.Version() && Transfer(t, renderer, sound, loadResources))) return true;
    CleanUp();
    return false;
}

bool CGGameDirectTripletsLevelObject::SaveState(CGFile* state, CGFile* second) {
    // The state begins with the word 1 while the fields are written in the layout of
    // kRecordVersion, so the sound names are included.
    return SaveStateWithWord(state, second, 1, kRecordVersion,
                             [this](CRecordTransfer& t) { return Transfer(t, nullptr, nullptr, false); });
}

bool CGGameDirectTripletsLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer,
                                                CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    int32_t version = 0;
    // Every field is there whatever the state's version word says.
    t.Int32(version);
    t.SetVersion(kRecordVersion);
    // Passes false so that the texture is not loaded inside Transfer; it follows below, once both
    // streams have been read and only if the second one is open.
    bool read = Transfer(t, renderer, sound, false);
    if (read && IsOpen(second)) read = ReadSecondStreamWord(*second);
    if (!ReadIntactOrCleanUp(read)) return false;
    if (IsOpen(second) && loadResources) LoadTexture();
    return true;
}

// ---- Properties ----

const SEditChoices* CGGameDirectTripletsLevelObject::FindEnum(const char16_t* name) {
    // The game's own choices win over a base class entry of the same name.
    const SEditChoices* own = EditChoices_Find(kTripletsTexTypeChoices, name);
    return own ? own : CGLevelObject::FindEnum(name);
}

const CPropertyRowTable& CGGameDirectTripletsLevelObject::GetPropertyRows() {
    using O = CGGameDirectTripletsLevelObject;
    using R = TMiniGameRows<O>;
    // The Skip and Reset buttons run the same methods as the text commands.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"GameDirectTriplets Level Object"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Rect, &O::m_rcGame>(u"m_rcGame", u"Game Rect"),
        R::Field<nEPT_Float, &O::m_fTileWidth>(u"m_fTileWidth", u"Tile Width"),
        R::Field<nEPT_Float, &O::m_fTileHeight>(u"m_fTileHeight", u"Tile Height"),
        R::Field<nEPT_Float, &O::m_fTileMargin>(u"m_fTileMargin", u"Tile Margin"),
        R::ImageFile<&O::m_strTexFilename, &O::LoadTexture>(u"m_strTexFilename", u"Texture"),
        EditRow_ShownAs(R::Field<nEPT_Int, &O::m_nTexType>(u"m_nTexType", u"Tex Type"), nEPT_Enum),
        R::Field<nEPT_Float, &O::m_fSpeed>(u"m_fSpeed", u"Tile Speed"),
        R::SoundFile<&O::m_strSndFilename, &O::ReloadSounds>(u"m_strSndFilename", u"Effect sound"),
        R::SoundFile<&O::m_strWrongActionSndFilename, &O::ReloadSounds>(u"m_strWrongActionSndFilename",
                                                                         u"Wrong Action Snd Filename"),
        R::Button<&O::Skip>(u"m_btnSkip", u"Skip"),
        R::Button<&O::Reset>(u"m_btnReset", u"Reset"),
        R::End(u"__GameDirectTriplets Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
