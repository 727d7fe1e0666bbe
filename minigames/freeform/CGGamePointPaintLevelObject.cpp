// The point-paint puzzle.
#include "minigames/freeform/CGGamePointPaintLevelObject.h"

#include <algorithm>
#include <limits>

#include "audio/CGSndManager.h"
#include "effects/particles/CGAlphaMaskBornRegion.h"
#include "effects/particles/CParticleSystem.h"
#include "foundation/CGColor.h"
#include "foundation/CGFile.h"
#include "foundation/CGMemFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/MathConvert.h"
#include "foundation/RecordIO.h"
#include "foundation/StrFunctions.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "render/CGERTexture.h"
#include "render/CGERenderer.h"
#include "render/CGImg32.h"
#include "render/CGImg8.h"

namespace KV3 {
namespace {

using Paint = CGGamePointPaintLevelObject;

constexpr int32_t kParticleClassID = 1;
// These must match the names of the particle rows in the property table, because
// GetPropertyClassID recognises a system by its row name.
constexpr const char16_t* kSystemNames[] = {u"m_pOnCursorPS", u"m_pPSPaint", u"m_pPSPattern", u"m_pOnFailPS"};
// The file-name rows carry filter lists without text: every unit zero.
constexpr char16_t kImageNoFilter[78] = {};
constexpr char16_t kSoundNoFilter[71] = {};
// Brush corners beyond this distance from the canvas touch nothing; it
// keeps the corner arithmetic far from overflow.
constexpr int32_t kFarAway = 1 << 29;

bool Named(const char16_t* name, const char16_t* what) { return name && Str_Compare(name, what) == 0; }

// Whether the system read from `start` to the file's position was whole.
// A particle record keeps its defaults for fields its file lacks, so a cut
// one still reads; written again, a record of the current version takes
// exactly the bytes it was read from.
bool ReadWhole(CGFile& file, uint32_t start, CParticleSystem& system) {
    const uint32_t end = file.Tell();
    int32_t version = 0;
    // The version is read back from four bytes into the record, after its first word.
    file.Seek(static_cast<int32_t>(start + 4), FILE_BEGIN);
    const bool versioned = Record_ReadInt32(file, version);
    // The position is put back before any return, so the caller goes on reading right after the
    // record whatever the verdict.
    file.Seek(static_cast<int32_t>(end), FILE_BEGIN);
    if (!versioned) return false;
    // A record of another version may take a different number of bytes when written today, so its
    // length proves nothing and it is accepted.
    if (version != CParticleSystem::kRecordVersion) return true;
    CGMemFile again(256, GENERIC_READ | GENERIC_WRITE);
    // Lengths are compared, not contents: a record read from offset 100 to 340 has to come out as
    // 240 bytes again.
    return CParticleSystem::WriteToStream(&system, &again) && again.Tell() == end - start;
}

// A present word, then the system's record; a system read is kept as read.
bool TransferSystem(CRecordTransfer& t, CGCountedRef<CParticleSystem>& field, CGERenderer* renderer,
                    bool loadResources) {
    bool present = static_cast<bool>(field);
    return t.Optional(present, [&] {
        if (t.IsWriting()) return CParticleSystem::WriteToStream(field.Peek(), &t.File());
        // The start is noted before reading because ReadWhole needs it to find the version and the
        // length.
        const uint32_t start = t.File().Tell();
        CGCountedRef<CParticleSystem> system;
        system.Adopt(CParticleSystem::ReadFromStream(&t.File(), renderer, loadResources));
        if (!system || !ReadWhole(t.File(), start, *system.Peek())) return false;
        // The field is replaced only once a whole system has been read. A failed or absent one
        // leaves the previous system in place, which LoadState relies on.
        field = system;
        return true;
    });
}

void MoveSystem(CParticleSystem* system, float x, float y) {
    if (system) system->m_vPos = {x, y, 0.0f};
}

}  // namespace

CGGamePointPaintLevelObject::CGGamePointPaintLevelObject()
    : CGPuzzleGameLevelObject(kKind, u"game_point_paint_", kFlags, kAvailableFlags, kOriginPosition) {
    // The origin is the position itself and the rectangle starts at (0, 0), so a scene point minus
    // the position is directly a place inside the game area.
    m_vPos = {100.0f, 100.0f, 100.0f};
    m_rcGame = {0.0f, 0.0f, 512.0f, 512.0f, 0.0f};
}

CGGamePointPaintLevelObject::~CGGamePointPaintLevelObject() { CGGamePointPaintLevelObject::CleanUp(); }

int32_t CGGamePointPaintLevelObject::GetPropertyClassID(const char16_t* name) {
    for (const char16_t* system : kSystemNames) {
        if (Named(name, system)) return kParticleClassID;
    }
    return CGLevelObject::GetPropertyClassID(name);
}

const SPuzzleCommands& CGGamePointPaintLevelObject::Commands() const {
    static constexpr SPuzzleCommand kTexts[] = {{kSkipText, kActionSkip}};
    static constexpr SPuzzleCommands kCommands{kTexts, 1, false, false};
    return kCommands;
}

// Gives up this object's references to systems and images, ends any stroke, and then lets the base
// class clean up. The flags are set last, since the base clean-up leaves them as they were.
void CGGamePointPaintLevelObject::CleanUp() {
    m_pMaskTexture.Release();
    for (CGCountedRef<CParticleSystem>* system : {&m_pOnCursorPS, &m_pPSPaint, &m_pPSPattern, &m_pOnFailPS}) {
        system->Release();
    }
    m_pMask.Release();
    m_pPen.Release();
    m_pCanvas.Release();
    m_pMaskImage.Release();
    m_blPainting = false;
    CleanUpKeepingFlags();
    DropContexts();
    m_nFlags = kCleanFlags;
    m_nAvailableFlags = kCleanAvailableFlags;
}

// ---- Images ----

bool CGGamePointPaintLevelObject::LoadImages() {
    // Makes just the parts that are absent, in dependency order: mask, canvas, pen, picture,
    // texture. Calling it again is cheap, and a caller that wants a part remade releases it first,
    // as ReloadMask does. The result says whether there was a renderer, not whether each file was
    // found.
    if (!m_pRenderer) return false;
    if (!m_pMask && m_strMaskFilename.IsNotEmpty()) {
        // The folder is set just before each load because the image is given by file name and the
        // current folder may have changed since.
        m_pRenderer->ChangeToDataFolder();
        m_pMask.Adopt(m_pRenderer->LoadMaskImage(m_strMaskFilename.GetText()));
    }
    if (m_pMask && !m_pCanvas) {
        // Built in a local reference and kept only if Create succeeds, so m_pCanvas is either null
        // or has the mask's size.
        CGCountedRef<CGImg8> canvas;
        canvas.Adopt(new CGImg8());
        if (canvas->Create(m_pMask->GetWidth(), m_pMask->GetHeight())) m_pCanvas = canvas;
    }
    if (!m_pPen && m_strPenFilename.IsNotEmpty()) {
        m_pRenderer->ChangeToDataFolder();
        m_pPen.Adopt(m_pRenderer->LoadMaskImage(m_strPenFilename.GetText()));
    }
    if (m_blDrawMask && m_pMask && !m_pMaskImage) {
        // The picture is plain white and takes its alpha from the mask, so it shows the shape to
        // be painted.
        CGCountedRef<CGImg32> image;
        image.Adopt(new CGImg32());
        if (image->Create(m_pMask->GetWidth(), m_pMask->GetHeight(), 0xFFFFFFFFu) &&
            image->SetAlphaFromMask(m_pMask.Peek())) {
            m_pMaskImage = image;
        }
    }
    // Kept apart from the picture above: the texture can be released with the device resources
    // while the picture stays, and is then made again from it without reading the file.
    if (m_blDrawMask && !m_pMaskTexture && m_pMaskImage) {
        m_pMaskTexture.Adopt(m_pRenderer->CreateTextureFromImage(m_pMaskImage.Peek(), 1, plat::gfx::Format::A8R8G8B8));
        if (m_pMaskTexture) m_vMaskUV = m_pMaskTexture->GetUVScale();
    }
    return true;
}

void CGGamePointPaintLevelObject::ReloadMask() {
    m_pMask.Release();
    m_pMaskTexture.Release();
    // The canvas and the picture have the mask's size: a new mask makes
    // them again.
    m_pCanvas.Release();
    m_pMaskImage.Release();
    LoadImages();
}

// The canvas does not depend on the pen, so paint already laid down survives a change of pen.
void CGGamePointPaintLevelObject::ReloadPen() {
    m_pPen.Release();
    LoadImages();
}

// ---- Rules ----

CGAlphaMaskBornRegion* CGGamePointPaintLevelObject::PaintRegion() const {
    // Null both without a paint system and with one whose particles are born from another kind of
    // region; callers must test the result.
    if (!m_pPSPaint) return nullptr;
    return dynamic_cast<CGAlphaMaskBornRegion*>(m_pPSPaint->PeekBornRegion());
}

// Starts the puzzle over on the images at hand. LoadImages has to run before it, since the canvas
// is wiped and the mask counted here.
void CGGamePointPaintLevelObject::Init() {
    m_fSndTimer = 0.0f;
    m_nGoodCount = 0;
    m_blSolved = false;
    if (m_pCanvas) m_pCanvas->FillRect(nullptr, 0, nullptr);
    m_nShapeCount = m_pMask ? m_pMask->CountNonZero() : 0;
    // The two totals are the bases for the completion and failure shares. A 512 x 512 mask with
    // 60000 non-zero pixels gives 262144 - 60000 = 202144 outside pixels; without a mask both are
    // 0.
    m_nOutsideCount = m_pMask ? m_pMask->GetWidth() * m_pMask->GetHeight() - m_nShapeCount : 0;
    m_nWrongCount = 0;
    for (CParticleSystem* system : {m_pPSPattern.Peek(), m_pPSPaint.Peek(), m_pOnFailPS.Peek()}) {
        auto* region = system ? dynamic_cast<CGAlphaMaskBornRegion*>(system->PeekBornRegion()) : nullptr;
        // The birth areas follow the game rectangle, so a rectangle changed in the editor reaches
        // the systems at the next Init.
        if (region) region->m_rcArea = m_rcGame;
    }
    // During play the paint particles are born from the canvas, that is, where the player has
    // painted; completion switches the region to the mask.
    if (CGAlphaMaskBornRegion* region = PaintRegion()) region->SetMask(m_pCanvas.Peek());
    MoveSystem(m_pOnCursorPS.Peek(), kAway, kAway);
}

void CGGamePointPaintLevelObject::PaintAt(float x, float y) {
    // Turns the scene point into a canvas pixel by taking off the position and the rectangle's
    // corner, one scene unit to a pixel. With a position of 100 and a left edge of 0, x = 260.7
    // becomes pixel 160. The game rectangle's size plays no part in this.
    const int32_t px = std::clamp(Math_TruncToInt(x - m_vPos.x - m_rcGame.left), -kFarAway, kFarAway);
    const int32_t py = std::clamp(Math_TruncToInt(y - m_vPos.y - m_rcGame.top), -kFarAway, kFarAway);
    if (!m_pCanvas) return;
    CGImgRect touched;
    if (m_pPen) {
        // The pen is centred on the point: a pen 40 pixels wide at pixel 160 starts at 140. The
        // area touched comes back in the last argument, so that counting can be confined to it.
        m_pCanvas->AddBrush(px - m_pPen->GetWidth() / 2, py - m_pPen->GetHeight() / 2, m_pPen.Peek(), &touched);
    } else {
        // Without a pen a full-strength square stands in for the brush, so the puzzle can still be
        // painted.
        const CGImgRect square{px - kSquareSide / 2, py - kSquareSide / 2, kSquareSide, kSquareSide};
        m_pCanvas->FillRect(&square, 255, &touched);
    }
    CountStroke(touched);
    // Too much paint outside the shape fails the stroke while the button is still down. With
    // 200000 outside pixels and a share of 0.25, 50000 wrong pixels are tolerated and 50001 are
    // not. The painting flag stays set, so further moves paint on the wiped canvas.
    if (static_cast<float>(m_nOutsideCount) * m_fWrongValue < static_cast<float>(m_nWrongCount)) FailStroke();
}

// Updates the good and wrong counts from the area one stamp touched instead of scanning the whole
// canvas, which would be costly on each mouse move.
void CGGamePointPaintLevelObject::CountStroke(const CGImgRect& rect) {
    if (!m_pMask || !m_pCanvas) return;
    const int32_t width = std::min(m_pMask->GetWidth(), m_pCanvas->GetWidth());
    const int32_t height = std::min(m_pMask->GetHeight(), m_pCanvas->GetHeight());
    // Leaves early when the area starts beyond the right or bottom edge; one beyond the left or
    // top ends up with an empty range in the loops.
    if (rect.x >= width || rect.y >= height) return;
    const int32_t left = std::max(rect.x, 0);
    const int32_t top = std::max(rect.y, 0);
    // The sum is made in 64 bits so it cannot overflow before it is cut to the width. An area from
    // -10 with a width of 40 is clipped to columns 0 up to, but not including, 30.
    const int32_t right = static_cast<int32_t>(std::min<int64_t>(int64_t{rect.x} + rect.width, width));
    const int32_t bottom = static_cast<int32_t>(std::min<int64_t>(int64_t{rect.y} + rect.height, height));
    CGAlphaMaskBornRegion* region = PaintRegion();
    const uint8_t* mask = m_pMask->GetPixels();
    const uint8_t* canvas = m_pCanvas->GetPixels();
    const int32_t maskWidth = m_pMask->GetWidth();
    const int32_t canvasWidth = m_pCanvas->GetWidth();
    // Neither count passes the canvas's pixels, the bound a record's counts
    // are read within: a stroke loaded at it counts on to no more.
    const auto pixels = static_cast<int32_t>(
        std::min<int64_t>(int64_t{canvasWidth} * m_pCanvas->GetHeight(), std::numeric_limits<int32_t>::max()));
    for (int32_t y = top; y < bottom; ++y) {
        for (int32_t x = left; x < right; ++x) {
            // AddPoint turns down a point the region already has, which keeps overlapping stamps
            // from counting the same pixel again.
            if (region && !region->AddPoint(y * maskWidth + x)) continue;
            if (canvas[y * canvasWidth + x] == 0) continue;
            // The mask decides which count a painted pixel belongs to: non-zero is inside the
            // shape, zero is outside.
            int32_t& count = mask[y * maskWidth + x] != 0 ? m_nGoodCount : m_nWrongCount;
            count = std::min(count + 1, pixels);
        }
    }
}

bool CGGamePointPaintLevelObject::CheckComplete() {
    // With 60000 shape pixels and a share of 0.75, 45000 good pixels are enough and 44999 are not.
    // Wrong pixels do not matter here, as PaintAt deals with them.
    if (static_cast<float>(m_nShapeCount) * m_fCompleteValue > static_cast<float>(m_nGoodCount)) return false;
    m_blSolved = true;
    CompleteGame(false);
    return true;
}

void CGGamePointPaintLevelObject::PlayNamed(const CGString& name) {
    if (m_pSound && name.IsNotEmpty()) m_pSound->PlaySound(name.GetText());
}

// Ends an attempt, either from PaintAt for too much paint outside or from EndStroke for too little
// inside. Canvas, region points and counts must be reset together, or the next attempt would begin
// with numbers that do not match its canvas.
void CGGamePointPaintLevelObject::FailStroke() {
    if (m_pOnFailPS) {
        auto* region = dynamic_cast<CGAlphaMaskBornRegion*>(m_pOnFailPS->PeekBornRegion());
        // The fail system gets the canvas and restarts before the wipe below, while the canvas
        // still holds the stroke.
        if (region) region->SetMask(m_pCanvas.Peek());
        m_pOnFailPS->Reset();
    }
    PlayNamed(m_strOnFailSnd);
    if (m_pCanvas) m_pCanvas->FillRect(nullptr, 0, nullptr);
    // Handing over the wiped canvas starts the region's points afresh, so that pixels painted in
    // the failed attempt count again in the next.
    if (CGAlphaMaskBornRegion* region = PaintRegion()) region->SetMask(m_pCanvas.Peek());
    m_nGoodCount = 0;
    m_nWrongCount = 0;
    m_fSndTimer = 0.0f;
}

void CGGamePointPaintLevelObject::CompleteGame(bool restart) {
    SetCompleted();
    if (CGAlphaMaskBornRegion* region = PaintRegion()) {
        region->m_rcArea = m_rcGame;
        // From here on the particles are born from the whole mask, so the finished picture is
        // complete even where the player left gaps within the allowed share.
        region->SetMask(m_pMask.Peek());
    }
    // CheckComplete passes false, so when a stroke finishes the puzzle the paint particles run on
    // instead of starting over.
    if (restart && m_pPSPaint) m_pPSPaint->Reset();
    m_blSolved = true;
}

// The look of CompleteGame without SetCompleted, for AfterRead: loading a puzzle that was already
// solved must not complete it a second time.
void CGGamePointPaintLevelObject::ShowSolved() {
    if (CGAlphaMaskBornRegion* region = PaintRegion()) {
        region->m_rcArea = m_rcGame;
        region->SetMask(m_pMask.Peek());
    }
    m_blSolved = true;
}

// ---- Mouse ----

void CGGamePointPaintLevelObject::HideCursor() {
    if (!m_pOnCursorPS) return;
    // Besides being moved away, the system stops bearing particles; the next button press switches
    // births on again.
    MoveSystem(m_pOnCursorPS.Peek(), kAway, kAway);
    m_pOnCursorPS->SetParticleBornEnabled(false);
}

void CGGamePointPaintLevelObject::EndStroke() {
    m_blPainting = false;
    if (m_blSolved) return;
    // The whole shape has to be painted in one held stroke: letting go, or leaving the area,
    // before the share is reached wipes the canvas. A stroke that ends after the puzzle is solved
    // returns above and keeps the picture.
    if (!CheckComplete()) FailStroke();
}

bool CGGamePointPaintLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    if (m_blSolved) return false;
    // A timer at zero makes the first Update of the stroke play the paint sound without waiting
    // for the delay.
    m_fSndTimer = 0.0f;
    m_blPainting = true;
    if (m_pOnCursorPS) {
        m_pOnCursorPS->SetParticleBornEnabled(true);
        m_pOnCursorPS->Reset();
    }
    if (m_pPSPaint) m_pPSPaint->Reset();
    // Painting on the press itself lets a click without movement leave a mark. This may already
    // fail the attempt, through PaintAt.
    PaintAt(x, y);
    return true;
}

bool CGGamePointPaintLevelObject::OnMouseMove(float x, float y, uint32_t) {
    if (m_blSolved) return false;
    // The position is noted even when no stroke is under way; painting and moving the cursor
    // system are left to strokes.
    m_vMouse = {x, y};
    if (!m_blPainting) return false;
    MoveSystem(m_pOnCursorPS.Peek(), x, y);
    PaintAt(x, y);
    return true;
}

bool CGGamePointPaintLevelObject::OnMouseLBtnUp(float, float, uint32_t) {
    EndStroke();
    HideCursor();
    return true;
}

bool CGGamePointPaintLevelObject::OnMouseLeave(float x, float y, uint32_t) {
    m_vMouse = {x, y};
    // Leaving the area counts as letting go, but just for a stroke under way; otherwise passing
    // over the puzzle would trigger the fail effect and sound.
    if (m_blPainting) EndStroke();
    HideCursor();
    return true;
}

// ---- Frames ----

bool CGGamePointPaintLevelObject::Update(int32_t frameId, float seconds) {
    if (CGLevelObject::Update(frameId, seconds)) return true;
    // The systems are advanced before the stroke test, so their particles keep moving on an idle
    // or solved puzzle.
    for (CParticleSystem* system : {m_pOnCursorPS.Peek(), m_pPSPaint.Peek(), m_pPSPattern.Peek(), m_pOnFailPS.Peek()}) {
        if (system) system->Update(seconds, nullptr, nullptr);
    }
    if (!m_blPainting || m_blSolved) return false;
    m_fSndTimer -= seconds;
    if (m_fSndTimer > 0.0f) return false;
    PlayNamed(m_strSndFilename);
    // Set to the full delay, not added to what is left, so a long frame does not cause a burst of
    // catch-up sounds. With a delay of 0.5 and frames of 0.25 seconds, the sound plays on the
    // first frame and then on every second one; a delay of 0 plays it on each frame.
    m_fSndTimer = m_fSndDelay;
    return false;
}

bool CGGamePointPaintLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    PushFadedOrigin(renderer);
    const float alpha = GetEffectiveAlpha();
    if (m_blDrawMask && m_pMaskTexture) {
        renderer->DrawTexturedRect(m_pMaskTexture.Peek(), m_rcGame, CGColor{1.0f, 1.0f, 1.0f, alpha}.ToARGB(), 0.0f,
                                   0.0f, m_vMaskUV.x, m_vMaskUV.y);
    }
    // The array order is the drawing order: pattern at the bottom, paint over it, the fail effect
    // on top, with the mask picture beneath them.
    for (CParticleSystem* system : {m_pPSPattern.Peek(), m_pPSPaint.Peek(), m_pOnFailPS.Peek()}) {
        if (!system) continue;
        system->Render();
        system->SetAlpha(alpha);
    }
    // The cursor system is placed in scene coordinates by OnMouseMove, so the object's matrix has
    // to be taken off and the transforms applied before it is drawn; otherwise the object's
    // position would be added twice.
    renderer->PopWorldMatrix();
    renderer->ApplyTransforms();
    if (m_pOnCursorPS) {
        m_pOnCursorPS->Render();
        m_pOnCursorPS->SetAlpha(alpha);
    }
    return true;
}

void CGGamePointPaintLevelObject::OnRecreateResources(CGERenderer*, int32_t type) {
    // LoadImages finds the images still in memory and makes just the texture again.
    if (type == kManagedResources) LoadImages();
    for (CParticleSystem* system : {m_pOnCursorPS.Peek(), m_pPSPaint.Peek(), m_pPSPattern.Peek(), m_pOnFailPS.Peek()}) {
        if (system) system->OnCreateResources(type);
    }
}

void CGGamePointPaintLevelObject::OnFreeResources(CGERenderer*, int32_t type) {
    for (CParticleSystem* system : {m_pOnCursorPS.Peek(), m_pPSPaint.Peek(), m_pPSPattern.Peek(), m_pOnFailPS.Peek()}) {
        if (system) system->OnReleaseResources(type);
    }
    // The mask, pen, canvas and picture are ordinary memory images, so a stroke's paint survives
    // the loss of the device resources.
    if (type == kManagedResources) m_pMaskTexture.Release();
}

void CGGamePointPaintLevelObject::OnLoadResources() {
    LoadImages();
    for (CParticleSystem* system : {m_pOnCursorPS.Peek(), m_pPSPaint.Peek(), m_pPSPattern.Peek(), m_pOnFailPS.Peek()}) {
        if (system) system->CreateVBs();
    }
    if (m_pPSPaint) m_pPSPaint->Reset();
}

// ---- Records ----

bool CGGamePointPaintLevelObject::TransferHeadFields(CRecordTransfer& t) {
    // The head is shared by the record and the state, and these calls both read and write, so
    // their order is the layout of both. The wrong share is not among them because the two formats
    // keep it in different places.
    t.String(m_strName);
    t.Vector3(m_vPos);
    t.Rect(m_rcGame);
    t.Bool(m_blSolved);
    t.Bool(m_blDrawMask);
    return t.Float(m_fCompleteValue);
}

bool CGGamePointPaintLevelObject::TransferNames(CRecordTransfer& t) {
    t.String(m_strPenFilename);
    t.String(m_strMaskFilename);
    t.String(m_strSndFilename);
    t.String(m_strOnFailSnd);
    return t.Float(m_fSndDelay);
}

bool CGGamePointPaintLevelObject::TransferSystems(CRecordTransfer& t, CGGamePointPaintLevelObject& into,
                                                  CGERenderer* renderer, bool loadResources) {
    // The order is that of the stored layout: cursor, paint, pattern, fail. The target is a
    // parameter so that loading can fill a temporary object instead of this one.
    TransferSystem(t, into.m_pOnCursorPS, renderer, loadResources);
    TransferSystem(t, into.m_pPSPaint, renderer, loadResources);
    TransferSystem(t, into.m_pPSPattern, renderer, loadResources);
    return TransferSystem(t, into.m_pOnFailPS, renderer, loadResources);
}

void CGGamePointPaintLevelObject::TakeSettings(CGGamePointPaintLevelObject& read) {
    // The solved flag is left out on purpose: AfterRead gets it separately and decides between the
    // solved look and a fresh start.
    TakePlacement(read);
    m_blDrawMask = read.m_blDrawMask;
    m_fCompleteValue = read.m_fCompleteValue;
    m_fWrongValue = read.m_fWrongValue;
    m_strPenFilename = read.m_strPenFilename;
    m_strMaskFilename = read.m_strMaskFilename;
    m_strSndFilename = read.m_strSndFilename;
    m_strOnFailSnd = read.m_strOnFailSnd;
    m_fSndDelay = read.m_fSndDelay;
}

void CGGamePointPaintLevelObject::TakeSystems(CGGamePointPaintLevelObject& read) {
    // The counted references are shared, so the systems outlive the temporary object, whose
    // clean-up gives back no more than its own references.
    m_pOnCursorPS = read.m_pOnCursorPS;
    m_pPSPaint = read.m_pPSPaint;
    m_pPSPattern = read.m_pPSPattern;
    m_pOnFailPS = read.m_pOnFailPS;
}

void CGGamePointPaintLevelObject::AfterRead(bool solved) {
    // The images must be there first: Init counts the mask's pixels, and both branches hand an
    // image to the paint region.
    LoadImages();
    if (CompletedAsShown(solved)) {
        ShowSolved();
    } else {
        Init();
    }
}

bool CGGamePointPaintLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    const bool underWay = !m_blSolved && m_blPainting;
    // The version depends on the moment of saving: a record made in mid-stroke gets the higher
    // number and the stroke as its tail, any other ends after the wrong share.
    CRecordTransfer t = CRecordTransfer::Writer(*file, underWay ? kUnderWayVersion : kRecordVersion);
    t.Version();
    TransferHeadFields(t);
    TransferNames(t);
    TransferSystems(t, *this, nullptr, false);
    if (!t.Float(m_fWrongValue) || !underWay) return t.Ok();
    SStroke stroke = Stroke();
    return TransferStroke(t, stroke);
}

bool CGGamePointPaintLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound,
                                       bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    // Everything is read into a temporary object and taken over after the whole record has passed,
    // so a damaged record does not leave this object with half of its settings.
    CGGamePointPaintLevelObject read;
    bool ok = t.Version() && read.TransferHeadFields(t) && read.TransferNames(t) &&
              TransferSystems(t, read, renderer, loadResources);
    // A version 1 record ends before this field; the temporary object's default is then what
    // TakeSettings copies.
    if (ok && t.From(2)) ok = t.Float(read.m_fWrongValue);
    SStroke stroke;
    if (ok && t.From(kUnderWayVersion)) ok = TransferStroke(t, stroke);
    if (!ReadIntact(ok)) return false;
    TakeSettings(read);
    TakeSystems(read);
    // The context must be set before the reloads, because LoadImages does nothing without a
    // renderer.
    SetResourceContext(renderer, sound);
    ReloadMask();
    ReloadPen();
    AfterRead(read.m_blSolved);
    // Has to come after AfterRead, whose Init wipes the canvas and the counts that the stroke puts
    // back.
    if (t.From(kUnderWayVersion) && !m_blSolved) RestoreStroke(stroke);
    return true;
}

bool CGGamePointPaintLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    auto first = [&](CRecordTransfer& t) {
        TransferHeadFields(t);
        t.Float(m_fWrongValue);
        TransferNames(t);
        // Unlike the record, the state carries the stroke block whether or not a stroke is under
        // way, so reading it depends on the version alone.
        SStroke stroke = Stroke();
        return TransferStroke(t, stroke);
    };
    auto rest = [&](CRecordTransfer& r) { return TransferSystems(r, *this, nullptr, false); };
    return WriteStateStreams(state, second, kStateVersion, kStateVersion, first, rest);
}

bool CGGamePointPaintLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer,
                                            CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CGGamePointPaintLevelObject read;
    // Starts from the present flag, so that when just the second stream is open AfterRead still
    // gets a meaningful value.
    read.m_blSolved = m_blSolved;
    SStroke stroke;
    bool withStroke = false;
    auto first = [&](CRecordTransfer& t) {
        if (!(read.TransferHeadFields(t) && t.Float(read.m_fWrongValue) && read.TransferNames(t))) return false;
        // The version belongs to the first stream's reader, which is out of reach after this call,
        // so the answer is kept for the restore at the end.
        withStroke = t.From(2);
        return !withStroke || TransferStroke(t, stroke);
    };
    auto rest = [&](CRecordTransfer& r) {
        // Begins with the systems now in use; one that the stream marks as absent therefore stays
        // instead of being lost.
        read.TakeSystems(*this);
        return TransferSystems(r, read, renderer, loadResources);
    };
    if (!ReadIntact(ReadStateStreams(state, second, first, rest))) return false;
    // Either stream may be missing. Settings and systems are taken over just from a stream that is
    // open, so defaults in the temporary object do not overwrite live values.
    const bool withSystems = IsOpen(second);
    if (IsOpen(state)) {
        TakeSettings(read);
        SetResourceContext(renderer, sound);
        ReloadMask();
        ReloadPen();
    }
    if (withSystems) TakeSystems(read);
    AfterRead(read.m_blSolved);
    if (withStroke && !m_blSolved) RestoreStroke(stroke);
    return true;
}

// The stroke under way: the painting flag, the counts, the sound timer and
// the canvas (none without one).
CGGamePointPaintLevelObject::SStroke CGGamePointPaintLevelObject::Stroke() const {
    SStroke stroke;
    stroke.painting = m_blPainting;
    stroke.good = m_nGoodCount;
    stroke.wrong = m_nWrongCount;
    stroke.soundTimer = m_fSndTimer;
    const uint8_t* pixels = m_pCanvas ? m_pCanvas->GetPixels() : nullptr;
    if (!pixels) return stroke;
    const int64_t count = int64_t{m_pCanvas->GetWidth()} * m_pCanvas->GetHeight();
    // The product is made in 64 bits and checked, since the list's count is 32-bit. If the buffer
    // cannot be had, the stroke goes out without a canvas.
    if (count > INT32_MAX || !stroke.canvas.AddCount(static_cast<int32_t>(count))) return stroke;
    // The size is filled in after the buffer exists, so that width times height and the pixel
    // count agree when the block is read back.
    stroke.width = m_pCanvas->GetWidth();
    stroke.height = m_pCanvas->GetHeight();
    std::copy(pixels, pixels + count, stroke.canvas.GetItems());
    return stroke;
}

// The stroke under way, the tail of a state from version 2 and of a record
// from version 3; a canvas whose pixel count is not its width x height is
// refused.
bool CGGamePointPaintLevelObject::TransferStroke(CRecordTransfer& t, SStroke& stroke) {
    t.Bool(stroke.painting);
    t.Int32(stroke.good);
    t.Int32(stroke.wrong);
    t.Float(stroke.soundTimer);
    t.Int32(stroke.width);
    t.Int32(stroke.height);
    t.ValueList(stroke.canvas);
    // The signs are tested before the product, because -4 x -4 would pass for 16 pixels. A 64 x 32
    // canvas must come with exactly 2048 bytes.
    const bool sized = stroke.width >= 0 && stroke.height >= 0 &&
                       int64_t{stroke.width} * stroke.height == stroke.canvas.GetCount();
    return t.Check(t.IsWriting() || sized);
}

// Goes on with a saved stroke: its canvas replaces one of the same size, or
// is made when there is none; the paint region's points become the
// canvas's, as after a failed stroke, so a painted pixel counts once more
// only where the stroke had stamped without painting it. The counts are
// kept within the canvas's pixels.
void CGGamePointPaintLevelObject::RestoreStroke(const SStroke& stroke) {
    // Without a canvas the stroke is dropped whole: restoring the counts or the painting flag
    // alone would describe paint that is not there.
    if (stroke.canvas.GetCount() == 0) return;
    if (!m_pCanvas) {
        CGCountedRef<CGImg8> canvas;
        canvas.Adopt(new CGImg8());
        if (!canvas->Create(stroke.width, stroke.height)) return;
        m_pCanvas = canvas;
    }
    // The current canvas has the size of the mask just loaded. A stroke saved for another size
    // would not line up with it, so it is ignored before anything has been changed.
    if (m_pCanvas->GetWidth() != stroke.width || m_pCanvas->GetHeight() != stroke.height) return;
    if (!m_pCanvas->GetPixels()) return;
    std::copy(stroke.canvas.begin(), stroke.canvas.end(), m_pCanvas->GetPixels());
    m_blPainting = stroke.painting;
    // A pixel counts once, good or wrong: neither count exceeds the canvas.
    const int32_t pixels = stroke.canvas.GetCount();
    m_nGoodCount = std::clamp(stroke.good, 0, pixels);
    m_nWrongCount = std::clamp(stroke.wrong, 0, pixels);
    // Play never sets the time to the next paint sound beyond the sound's
    // delay: one read beyond it is read as the delay.
    m_fSndTimer = std::min(stroke.soundTimer, m_fSndDelay);
    // Comes after the copy, so that the region takes its points from the restored pixels.
    if (CGAlphaMaskBornRegion* region = PaintRegion()) region->SetMask(m_pCanvas.Peek());
}

// ---- Properties ----

namespace {

template <float Paint::*Field>
bool GetPercent(Paint& o, CEditParamValue& v) {
    // The editor shows percent while the game keeps a share: 0.25 is shown as 25, and SetPercent
    // divides an entered 25 back to 0.25.
    v.SetFloat(o.*Field * 100.0f);
    return true;
}
template <float Paint::*Field>
bool SetPercent(Paint& o, const CEditParamValue& v) {
    o.*Field = v.m_fValue / 100.0f;
    return true;
}
template <CGString Paint::*Field, const char16_t* Filter, int32_t Bytes>
bool GetName(Paint& o, CEditParamValue& v) {
    v.SetFileName((o.*Field).GetText(), Filter, Bytes);
    return true;
}
template <CGString Paint::*Field>
bool SetName(Paint& o, const CEditParamValue& v) {
    (o.*Field).Assign(v.m_strValue);
    // A new image name has to load its image at once, and both tests are settled at compile time
    // for each field. Sound names need no such step, since PlayNamed looks at the name when it
    // plays.
    if constexpr (Field == &Paint::m_strMaskFilename) o.ReloadMask();
    if constexpr (Field == &Paint::m_strPenFilename) o.ReloadPen();
    return true;
}
template <CGString Paint::*Field>
constexpr SPropertyRow ImageName(const char16_t* name, const char16_t* caption) {
    // The filter's length is given in bytes, not characters: 78 two-byte units make 156.
    return TPropertyRows<Paint>::Custom<nEPT_FileName, &GetName<Field, kImageNoFilter, sizeof(kImageNoFilter)>,
                                        &SetName<Field>>(name, caption);
}
template <CGString Paint::*Field>
constexpr SPropertyRow SoundName(const char16_t* name, const char16_t* caption) {
    return TPropertyRows<Paint>::Custom<nEPT_FileName, &GetName<Field, kSoundNoFilter, sizeof(kSoundNoFilter)>,
                                        &SetName<Field>>(name, caption);
}
bool GetHelp(Paint&, CEditParamValue& v) {
    v.SetText(u"CGGamePointPaintLevelObject::str_object_help");
    return true;
}

}  // namespace

const CPropertyRowTable& CGGamePointPaintLevelObject::GetPropertyRows() {
    using O = CGGamePointPaintLevelObject;
    using R = TMiniGameRows<O>;
    using G = TGameObjectRows<O>;
    // Image names and the two shares go through accessors because they need a reload or a
    // conversion; the plain fields are written directly, so a changed rectangle reaches the
    // particle regions at the next Init or completion.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"GamePointPaint Level Object"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Rect, &O::m_rcGame>(u"m_rcGame", u"Game Rect"),
        R::Custom<nEPT_Float, &GetPercent<&O::m_fCompleteValue>, &SetPercent<&O::m_fCompleteValue>>(
            u"m_fCompleteValue", u"CompleteValue %"),
        R::Custom<nEPT_Float, &GetPercent<&O::m_fWrongValue>, &SetPercent<&O::m_fWrongValue>>(u"m_fWrongValue",
                                                                                              u"WrongValue %"),
        R::Field<nEPT_Bool, &O::m_blDrawMask>(u"m_blDrawMask", u"DrawMask"),
        ImageName<&O::m_strPenFilename>(u"m_strPenFilename", u"PenMaskFilename"),
        ImageName<&O::m_strMaskFilename>(u"m_strMaskFilename", u"ImgMaskFilename"),
        SoundName<&O::m_strSndFilename>(u"m_strSndFilename", u"SndEffectFilename"),
        R::Field<nEPT_Float, &O::m_fSndDelay>(u"m_fSndDelay", u"SndEffect Delay "),
        SoundName<&O::m_strOnFailSnd>(u"m_strOnFailSnd", u"OnFailSndFilename"),
        G::Particles<&O::m_pOnCursorPS>(u"m_pOnCursorPS", u"OnCursorPS"),
        G::Particles<&O::m_pPSPaint>(u"m_pPSPaint", u"PSPaint"),
        G::Particles<&O::m_pPSPattern>(u"m_pPSPattern", u"PSPattern"),
        G::Particles<&O::m_pOnFailPS>(u"m_pOnFailPS", u"OnFailPS"),
        R::Button<&O::Init>(u"m_btnInit", u"Init"),
        R::Button<&O::Skip>(u"m_btnSkip", u"Skip"),
        R::Custom<nEPT_HelpText, &GetHelp>(u"str_object_help", u"Help"),
        R::End(u"__GamePointPaint Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
