/*
 * Plays one counted movie inside a control. Read restores the record and hands the file name to
 * LoadMovie, which starts the movie; Update then advances it while the control is visible, and
 * Render draws it into the play rect. Update and AdvanceChunk both lead to ReachEnd, which posts
 * the end message and, with the loop flag, restarts. The area is what is stored, aligned and
 * hit-tested, while the play rect is derived from it in SetArea, Read and Realign.
 */
#include "gui/CGUIMovie3.h"

#include <iterator>

#include "audio/CGSndManager.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "gui/CGUIManager3.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

// Names and values are paired by position; the static_assert stops the build when one list grows
// without the other.
constexpr const char16_t* kFlagNames[] = {u"Loop", u"KeepAspect"};
constexpr int32_t kFlagValues[] = {CGUIMovie3::kLoop, CGUIMovie3::kKeepAspect};
static_assert(std::size(kFlagNames) == std::size(kFlagValues));
constexpr SEditChoices kMovieFlagChoices[] = {EditChoices(u"m_dwMovieFlags", kFlagNames, kFlagValues)};

}  // namespace

CGUIMovie3::CGUIMovie3() : CGUIControl3(GUIKind_Movie) {
    m_strID.Assign(u"movie_");
    m_nGUICtrlFlags |= GUICtrl_WantTU;
}

CGUIMovie3::~CGUIMovie3() { ReleaseMovie(); }

struct CGUIMovie3::Rows {
    static CGRect Area(CGUIMovie3& c) { return c.m_rcArea; }
    // Goes through the control's SetArea, not the bare field, so that the play rect follows an
    // edited area; any letterboxing is gone until the next Realign.
    static void SetArea(CGUIMovie3& c, const CGRect& area) { c.SetArea(area); }
    static bool Flags(CGUIMovie3& c, CEditParamValue& value) {
        value.SetInt(static_cast<int32_t>(c.m_dwMovieFlags));
        return true;
    }
    static bool SetFlags(CGUIMovie3& c, const CEditParamValue& value) {
        if (value.m_nType != nEPT_Int && value.m_nType != nEPT_Flags) return false;
        c.m_dwMovieFlags = static_cast<uint32_t>(value.m_nValue);
        return true;
    }
};

const CPropertyRowTable& CGUIMovie3::GetPropertyRows() {
    using R = TPropertyRows<CGUIMovie3>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Movie properties"),
        R::Field<nEPT_String, &CGUIMovie3::m_strFilename>(u"m_strFilename", u"Filename"),
        R::Access<nEPT_Rect, Rows::Area, Rows::SetArea>(u"m_rcArea", u"Movie rect"),
        EditRow_AnyTag(R::Custom<nEPT_Flags, Rows::Flags, Rows::SetFlags>(u"m_dwMovieFlags", u"Movie flags")),
        R::Field<nEPT_Float, &CGUIMovie3::m_fAspect>(u"m_fAspect", u"Aspect"),
        R::End(u"__Movie properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

KV3_CONTROL_FLAG_DEFINITIONS(CGUIMovie3, CGUIControl3, kMovieFlagChoices)

void CGUIMovie3::SetArea(const CGRect& area) {
    m_rcArea = area;
    m_rcPlay = area;
}

// A movie shared with a copy of the control is only let go; the last holder
// clears it, breaking the counted cycle of its chunks and layers.
void CGUIMovie3::ReleaseMovie() {
    if (m_pMovie && m_pMovie->GetRefCount() == 1) m_pMovie->Clear();
    m_pMovie.Release();
}

void CGUIMovie3::Clear() {
    ReleaseMovie();
    CGUIControl3::Clear();
}

void CGUIMovie3::CopyFrom(CGUIControl3* other) {
    if (!other || other == this) return;
    CGUIControl3::CopyFrom(other);
    auto* movie = dynamic_cast<CGUIMovie3*>(other);
    if (!movie) return;
    m_strFilename.Assign(movie->m_strFilename);
    m_dwMovieFlags = movie->m_dwMovieFlags;
    m_pMovie.Assign(movie->m_pMovie.Peek());
    m_rcArea = movie->m_rcArea;
    m_fAspect = movie->m_fAspect;
}

// ---- Playing ----

bool CGUIMovie3::LoadMovie(const char16_t* fileName, LoadProgressCallback progress, int32_t context) {
    if (!fileName) return false;
    CGCountedRef<CGUIManager3> manager;
    manager.Adopt(GetManager());
    if (!manager) return false;
    CGCountedRef<CGERenderer> renderer;
    renderer.Adopt(manager->GetRenderer());
    if (!renderer) return false;
    renderer->ChangeToDataFolder();
    CGCountedRef<CGSndManager> sound;
    sound.Adopt(manager->GetSoundManager());
    // The old movie goes only once the name, manager and renderer are known to be there, so those
    // early failures leave it in place; a failed load leaves the control without one.
    ReleaseMovie();
    m_pMovie.Adopt(
        CGMovie::LoadFromFile(fileName, renderer.Peek(), sound.Peek(), manager.Peek(), progress, context));
    if (!m_pMovie) return false;
    m_blEndPosted = false;
    m_pMovie->Play();
    return true;
}

void CGUIMovie3::SetDefaultMovieSize() {
    if (m_pMovie) CGMovie::SetDefaultSize(m_pMovie.Peek());
}

void CGUIMovie3::ReachEnd() {
    // Holds a reference to the control until the end of the method, since members are still used
    // after the message is posted.
    const CGCountedRef<CGUIControl3> keep(this);
    // Without the loop flag the mark stays set, so further updates of an ended movie post nothing;
    // a loop clears it after the restart, so that each round posts once.
    if (!m_blEndPosted) {
        m_blEndPosted = true;
        PostMessage(m_strID.GetText(), GUIMsg_MovieCtrlPlayEnd, GUISysCmd_None, nullptr, 0);
    }
    if (!(m_dwMovieFlags & kLoop) || !m_pMovie) return;
    m_pMovie->Stop();
    m_pMovie->Play();
    m_blEndPosted = false;
}

bool CGUIMovie3::AdvanceChunk() {
    if (!m_pMovie) return false;
    // Zero from NextChunk means there was none to move on to, which is handled like a movie that
    // ran out in Update; the answer is true either way.
    if (m_pMovie->NextChunk() != 0) return true;
    ReachEnd();
    return true;
}

bool CGUIMovie3::Skip() { return m_pMovie && m_pMovie->StepForward(); }

void CGUIMovie3::Update(float seconds) {
    CGUIControl3::Update(seconds);
    if (!m_pMovie || !IsVisible()) return;
    if (m_pMovie->Update(seconds) != CGMovie::kEnded) return;
    ReachEnd();
}

// ---- Record ----

bool CGUIMovie3::Write(CGFile* file) {
    if (!CGUIControl3::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    return t.Version() && t.String(m_strFilename) && t.Rect(m_rcArea) && t.UInt32(m_dwMovieFlags) &&
           t.Float(m_fAspect);
}

bool CGUIMovie3::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    if (!CGUIControl3::Read(file, renderer, sound)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!(t.Version() && t.String(m_strFilename) && t.Rect(m_rcArea) && t.UInt32(m_dwMovieFlags))) return false;
    // Records before version 2 end at the flags, so the aspect keeps the value it had,
    // kDefaultAspect in a new control.
    if (t.From(2) && !t.Float(m_fAspect)) return false;
    m_rcPlay = m_rcArea;
    LoadMovie(m_strFilename.GetText(), nullptr, 0);
    return true;
}

// ---- Layout and drawing ----

bool CGUIMovie3::Realign() {
    CGRect aligned;
    if (!AlignedArea(m_rcArea, aligned)) return false;
    // Sets the play rect back to the whole area first, so that repeated aligning does not shrink
    // it further each time.
    SetArea(aligned);
    if (m_dwMovieFlags & kKeepAspect) {
        const float w = m_rcArea.right - m_rcArea.left;
        const float h = m_rcArea.bottom - m_rcArea.top;
        // Half of the height left over at full width: an area 1366 wide and 1000 high with aspect
        // 1366/768 needs 768, so d is 116 and the play rect loses 116 at the top and at the
        // bottom. For an area flatter than the aspect d is negative and the play rect reaches
        // beyond it.
        const float d = (h - w / m_fAspect) * 0.5f;
        m_rcPlay.top += d;
        m_rcPlay.bottom -= d;
    }
    return true;
}

void CGUIMovie3::OnCreateResources(CGERenderer* renderer, int32_t type) {
    if (m_pMovie) m_pMovie->OnCreateResources(renderer, type);
    CGUIControl3::OnCreateResources(renderer, type);
}

void CGUIMovie3::OnReleaseResources(CGERenderer* renderer, int32_t type) {
    // The reverse order of OnCreateResources: the base lets go first, then the movie.
    CGUIControl3::OnReleaseResources(renderer, type);
    if (m_pMovie) m_pMovie->OnReleaseResources(renderer, type);
}

bool CGUIMovie3::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    CGMatrix local;
    GetLocalTransform(local);
    // Each way past this push reaches the pop below; a return in between would leave the control's
    // transform on the stack for whatever is drawn next.
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(local);
    if (m_pMovie) {
        m_pMovie->SetHostAlpha(GetEffectiveAlpha());
        // The play rect where the control is drawn: through its own
        // transform and its parents' (the world matrix now), then the view.
        CGRect target = m_rcPlay;
        target.TransformBounds(renderer->GetWorldMatrix());
        target.TransformBounds(renderer->GetViewMatrix());
        m_pMovie->Render(renderer, target);
    }
    renderer->PopWorldMatrix();
    return true;
}

void CGUIMovie3::SetPart(int32_t, CEditParams* object) {
    auto* geometry = dynamic_cast<CGExpSimpleGeometryR*>(object);
    if (geometry) geometry->GetBounds(m_rcArea);
}

bool CGUIMovie3::HitTest(float x, float y, float* depth, bool visibleOnly) {
    if (visibleOnly && !(m_nGUICtrlFlags & GUICtrl_Visible)) return false;
    if (!m_pMovie) return false;
    CGMatrix local;
    GetLocalTransform(local);
    // The area is tested, not the play rect, so the bars left by the aspect count as hits too.
    CGRect area = m_rcArea;
    area.TransformBounds(local);
    if (!area.Contains(CGVector2{x, y})) return false;
    if (depth) *depth = m_vPos.z;
    return true;
}

bool CGUIMovie3::GetRect(CGRect& out, bool world) {
    CGMatrix transform;
    GetTransform(transform, world);
    out = m_rcArea;
    out.TransformBounds(transform);
    return true;
}

}  // namespace KV3
