// The skip button: a four-quarter button usable once its fill has grown.
#include "objects/CGSkipButtonLevelObject.h"

#include <cmath>

#include "foundation/CEditParamValue.h"
#include "foundation/CGColor.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "objects/EventListRecord.h"
#include "objects/SecondStateStream.h"
#include "render/CGERenderer.h"
#include "render/CGERTexture.h"
#include "render/GERTypes.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGEvent.h"
#include "scene/CGLevelFrame.h"
#include "scene/EventEditTables.h"
#include "scene/LevelObjectClassIds.h"

namespace KV3 {
namespace {

// Counts frame time in Update until the filled fraction reaches its maximum, and only then leaves
// the waiting state in which mouse input is refused. From there the mouse handlers move the button
// between normal, over and pressed, and a press sends the stored events. Render cuts the picture
// for the state out of one texture holding four, and while waiting lays the growing fill from
// ComputeFill over it. Records and saved states share TransferFields, whose version checks decide
// which items are present. The renderer must be set before LoadTexture can succeed.
constexpr uint32_t kSkipButtonOwnFlags = EGLevObjFlags_Visible | EGLevObjFlags_Enable | EGLevObjFlags_CatchUI |
                               EGLevObjFlags_WantTU | EGLevObjFlags_WantUI;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr const char16_t* kEventsName = u"m_arrEvents";
constexpr const char16_t* kSkipCommand = u"skip_btn";
// Extents this close to 0 count as 1 for the texture fractions.
constexpr float kTinyExtent = 0.00001f;
// Label and pattern pairs separated by null characters. The last written null and the literal's
// own terminator together end the list.
constexpr char16_t kTextureFilter[] = u"Images *.png;*.jpg\0*.png;*.jpg\0All files *.*\0*.*\0";

constexpr const char16_t* kFillModeNames[] = {u"LeftToRight", u"RightToLeft", u"TopToBottom", u"BottomToTop"};
constexpr int32_t kFillModeValues[] = {0, 1, 2, 3};
// Keyed by the row name of the fill mode, which FindEnum uses to find these choices.
constexpr SEditChoices kSkipButtonEnums[] = {EditChoices(u"m_nFillMode", kFillModeNames, kFillModeValues)};

// Keeps the divisions in ComputeFill away from 0: a width of 0 divides by 1, while one of -50
// stays -50.
float Extent(float length) { return length > -kTinyExtent && length < kTinyExtent ? 1.0f : length; }

}  // namespace

// Starts from the whole rectangle and the whole upper left quarter of the picture, then pulls in
// one edge according to the mode. The texture edge is worked out from the truncated rectangle
// edge, so the picture is uncovered as the fill grows instead of being stretched.
bool CGSkipButtonLevelObject::ComputeFill(const CGRect& rect, float f, int32_t mode, float w, float h, SFill& out) {
    const float width = rect.right - rect.left;
    const float height = rect.bottom - rect.top;
    out.rect = rect;
    out.uL = 0.0f;
    out.vT = 0.0f;
    out.uR = w / 2.0f;
    out.vB = h / 2.0f;
    switch (mode) {
        case kLeftToRight:
            // With left 100, width 200 and f 0.333 the edge 166.6 becomes 166, and with w 1 uR is
            // 66 / 200 / 2 = 0.165.
            out.rect.right = std::trunc(rect.left + width * f);
            out.uR = (out.rect.right - out.rect.left) / Extent(width) * w / 2.0f;
            return true;
        case kRightToLeft:
            // Here the right edge stays. With right 300, width 200 and f 0.25 the left edge is 250
            // and, for w 1, uL is 0.75 / 2 = 0.375.
            out.rect.left = std::trunc(rect.right - width * f);
            out.uL = (1.0f - (out.rect.right - out.rect.left) / Extent(width)) * w / 2.0f;
            return true;
        case kTopToBottom:
            out.rect.bottom = std::trunc(rect.top + height * f);
            out.vB = (out.rect.bottom - out.rect.top) / Extent(height) * h / 2.0f;
            return true;
        case kBottomToTop:
            // With bottom 180, height 80 and f 0.5 the top edge is 140 and, for h 1, vT is 0.25.
            out.rect.top = std::trunc(rect.bottom - height * f);
            out.vT = (1.0f - (out.rect.bottom - out.rect.top) / Extent(height)) * h / 2.0f;
            return true;
        default:
            // An unknown mode makes Render draw no fill, although out already holds the full
            // rectangle.
            return false;
    }
}

CGSkipButtonLevelObject::CGSkipButtonLevelObject() : CGLevelObject(EGLevObjCLSID_SkipButton) {
    // Assigned, not or-ed, so bits the base constructor may have set are replaced and both masks
    // hold exactly these flags.
    m_nFlags = kSkipButtonOwnFlags;
    m_nAvailableFlags = kSkipButtonOwnFlags;
}

CGSkipButtonLevelObject::~CGSkipButtonLevelObject() { CGSkipButtonLevelObject::CleanUp(); }

bool CGSkipButtonLevelObject::LoadTexture() {
    // The old texture and its scale go first, so after a failed load there is no texture, the
    // scale is 1 and Render draws no picture.
    m_pTexture.Release();
    m_fTexW = 1.0f;
    m_fTexH = 1.0f;
    CGERenderer* renderer = m_pRenderer.Peek();
    if (!renderer) return false;
    // Has to come before the texture is requested, since the file name is looked up from the
    // current folder.
    renderer->ChangeToDataFolder();
    m_pTexture.Adopt(renderer->GetTexture(plat::gfx::Format::A8R8G8B8, 1, plat::gfx::Pool::Managed, 1, true,
                                          m_strTexFilename.GetText(), nullptr));
    if (!m_pTexture) return false;
    const CGVector2 scale = m_pTexture->GetUVScale();
    // The four button pictures are cut from 0 to this scale, not from 0 to 1: with a scale of 0.75
    // they meet at 0.375.
    m_fTexW = scale.x;
    m_fTexH = scale.y;
    return true;
}

void CGSkipButtonLevelObject::SendEventsThrough(const MachineEventSender& send) {
    // Over a copy of the references: an event may change the list.
    CGRefArray<CGEvent> events(8);
    events.CopyFrom(m_arrEvents);
    CGCountedRef<CGLevelFrame> frame;
    // The frame reference is held until the loop ends, so the frame stays alive even if an event
    // lets go of it.
    frame.Adopt(GetFrameRef());
    for (int32_t i = 0; i < events.GetCount(); ++i) {
        if (CGEvent* event = events.GetItems()[i]) send(event, frame.Peek());
    }
}

bool CGSkipButtonLevelObject::Press() {
    // Set before the events go out, so an event that reads the state finds the button pressed, and
    // a state it sets is not overwritten afterwards.
    m_nState = kPressed;
    MachineSending_Run(*this, [&](const MachineEventSender& send) { SendEventsThrough(send); });
    return true;
}

bool CGSkipButtonLevelObject::OnMouseLBtnDown(float, float, uint32_t) {
    if (m_nState == kWaiting) return false;
    return Press();
}

bool CGSkipButtonLevelObject::OnMouseLBtnUp(float, float, uint32_t) {
    if (m_nState == kWaiting) return false;
    // Events go out on the press, so a release only returns the button to the over look.
    m_nState = kOver;
    return true;
}

bool CGSkipButtonLevelObject::OnMouseLeave(float, float, uint32_t) {
    if (m_nState == kWaiting || m_fDelayTime > m_fFillTime) return false;
    m_nState = kNormal;
    return true;
}

bool CGSkipButtonLevelObject::OnMouseMove(float, float, uint32_t keys) {
    if (m_nState == kWaiting) return false;
    if (m_nState != kNormal) return true;
    // With bit 0 of keys set, moving onto a normal button acts like a press and sends the events.
    // Further moves find the state pressed and return above, so the events are not sent again.
    if (keys & 0x1u) return Press();
    m_nState = kOver;
    return true;
}

void CGSkipButtonLevelObject::ExecuteEvent(CGEvent* event) {
    if (!event) return;
    // The kind test is what makes the static_cast below valid, as that cast checks nothing at run
    // time.
    if (event->GetKind() != EGLEID_CmdStringEvent) {
        CGLevelObject::ExecuteEvent(event);
        return;
    }
    const CGString& command = static_cast<CGCmdStringEvent*>(event)->m_strCmdID;
    // Empty text and skip_btn do the same. The state is left alone, so a waiting button starts its
    // fill over, and the next Update lifts it to the minimum again. Other strings change nothing
    // but are marked processed too.
    if (command.GetLength() == 0 || Str_Compare(command.GetText(), kSkipCommand) == 0) m_fFillTime = 0.0f;
    event->SetProcessed(true);
}

CGVector3 CGSkipButtonLevelObject::GetWorldPosition() { return CGLevelObject::GetWorldPosition() + m_vPos; }

void CGSkipButtonLevelObject::CleanUp() {
    m_pTexture.Release();
    m_pRenderer.Release();
    m_arrEvents.RemoveAll();
    m_vPos = {0.0f, 0.0f, 0.0f};
    m_nState = kWaiting;
}

// The state and the fill time are not copied, so the copy begins with the constructor's values and
// not with the progress of this button.
CGLevelObject* CGSkipButtonLevelObject::Duplicate() {
    auto* copy = new CGSkipButtonLevelObject();
    copy->m_strID.Assign(m_strID);
    copy->m_strID.Append(u"_clone");
    copy->m_strTexFilename.Assign(m_strTexFilename);
    copy->m_vPos = m_vPos;
    copy->m_rcButtonRect = m_rcButtonRect;
    copy->m_fDelayTime = m_fDelayTime;
    copy->m_nFillMode = m_nFillMode;
    copy->m_dwFillColor = m_dwFillColor;
    copy->m_fMinFillPercent = m_fMinFillPercent;
    copy->m_fMaxFillPercent = m_fMaxFillPercent;
    copy->m_pRenderer.Assign(m_pRenderer.Peek());
    // Texture and scale go together: Render cuts the pictures by the scale, so the copy can draw
    // without loading the file again.
    copy->m_pTexture.Assign(m_pTexture.Peek());
    copy->m_fTexW = m_fTexW;
    copy->m_fTexH = m_fTexH;
    // The events go through CloneInto, whereas Load and SendEventsThrough use CopyFrom, which
    // takes over references.
    EventListRecord_CloneInto(copy->m_arrEvents, m_arrEvents);
    copy->CGLevelObject::CopyFrom(this);
    return copy;
}

void CGSkipButtonLevelObject::SetResourceContext(CGERenderer* renderer, CGSndManager*) {
    m_pRenderer.Assign(renderer);
}

// Shared by Render and HitTest, so the drawn and the clickable area agree. A rectangle from 10 to
// 110 at x 200 covers 210 to 310; the depth is shifted in the same way.
CGRect CGSkipButtonLevelObject::PlacedRect() const {
    return {m_rcButtonRect.left + m_vPos.x, m_rcButtonRect.top + m_vPos.y, m_rcButtonRect.right + m_vPos.x,
            m_rcButtonRect.bottom + m_vPos.y, m_rcButtonRect.z + m_vPos.z};
}

bool CGSkipButtonLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    const CGRect rect = PlacedRect();
    // Drawn in scene coordinates whatever the parents: the world matrix is
    // replaced inside a push and pop, so siblings drawn later keep theirs.
    CGMatrix world;
    world.SetIdentity();
    const CGVector2 shake = DrawVibrationOffset();
    // Row 3 of the matrix holds the translation, so the shake moves the picture without touching
    // the rectangle used for hit tests.
    world.m[3][0] += shake.x;
    world.m[3][1] += shake.y;
    renderer->PushWorldMatrix();
    renderer->SetWorldMatrix(world);
    renderer->ApplyTransforms();
    const float alpha = GetEffectiveAlpha();
    if (CGERTexture* texture = m_pTexture.Peek()) {
        const float halfW = m_fTexW / 2.0f;
        const float halfH = m_fTexH / 2.0f;
        // The state picks the quarter: normal is upper left, over upper right, pressed lower left
        // and waiting lower right. With a texture scale of 1 waiting starts at (0.5, 0.5) and ends
        // at (1, 1).
        const float u = (m_nState == kOver || m_nState == kWaiting) ? halfW : 0.0f;
        const float v = (m_nState == kPressed || m_nState == kWaiting) ? halfH : 0.0f;
        renderer->DrawTexturedRect(texture, rect, ColorARGB_ScaleAlpha(kWhite, alpha), u, v, u + halfW, v + halfH);
        SFill fill;
        // The delay being longer than the fill time keeps the fraction below 1 and, with a fill
        // time of 0 or more, the divisor above 0. After 3 of 12 seconds f is 0.25.
        if (m_nState == kWaiting && m_fDelayTime > m_fFillTime &&
            ComputeFill(rect, m_fFillTime / m_fDelayTime, m_nFillMode, m_fTexW, m_fTexH, fill)) {
            // Takes its part from the upper left quarter, so the normal look, tinted with the fill
            // colour, grows over the waiting look.
            renderer->DrawTexturedRect(texture, fill.rect, ColorARGB_ScaleAlpha(m_dwFillColor, alpha), fill.uL,
                                       fill.vT, fill.uR, fill.vB);
        }
    }
    renderer->PopWorldMatrix();
    return true;
}

bool CGSkipButtonLevelObject::Update(int32_t frameId, float seconds) {
    if (CGLevelObject::Update(frameId, seconds)) return true;
    // Once the button has left the waiting state the fill time is no longer advanced.
    if (m_nState != kWaiting) return false;
    // No delay: usable at once, with the fill complete.
    if (!(m_fDelayTime > 0.0f)) {
        m_nState = kNormal;
        m_fFillTime = m_fDelayTime;
        return false;
    }
    m_fFillTime += seconds;
    const float f = m_fFillTime / m_fDelayTime;
    // The minimum works as a head start, and both limits are fractions, not percentages. With a
    // delay of 10, a minimum of 0.2 and a maximum of 0.9, the first short frame lifts the fill
    // time to 2 seconds, and the button becomes usable about 7 seconds later, when f reaches 0.9.
    if (m_fMinFillPercent > f) m_fFillTime = m_fMinFillPercent * m_fDelayTime;
    if (f >= m_fMaxFillPercent) {
        m_nState = kNormal;
        // Set to the full delay, so a button that became usable at a maximum below 1 still counts
        // as completely filled.
        m_fFillTime = m_fDelayTime;
    }
    return false;
}

void CGSkipButtonLevelObject::OnRecreateResources(CGERenderer*, int32_t type) {
    // LoadTexture asks for the texture in the managed pool, so other resource types do not concern
    // it; OnFreeResources makes the same test.
    if (type == nEDXRT_Managed) LoadTexture();
}

void CGSkipButtonLevelObject::OnFreeResources(CGERenderer*, int32_t type) {
    if (type == nEDXRT_Managed) m_pTexture.Release();
}

bool CGSkipButtonLevelObject::HitTest(float x, float y, float* z) {
    const CGRect rect = PlacedRect();
    // Points exactly on an edge count as hits.
    if (x < rect.left || x > rect.right || y < rect.top || y > rect.bottom) return false;
    if (z) *z = rect.z;
    return true;
}

bool CGSkipButtonLevelObject::GetRect(CGRect& out, bool world) {
    // With world false this gives the same rectangle as PlacedRect.
    const CGVector3 at = world ? GetWorldPosition() : m_vPos;
    out = {m_rcButtonRect.left + at.x, m_rcButtonRect.top + at.y, m_rcButtonRect.right + at.x,
           m_rcButtonRect.bottom + at.y, m_rcButtonRect.z + at.z};
    return true;
}

// The fields from the name on. `keepColor` false reads a stored fill colour
// but keeps the default (records of versions 3 and 4).
bool CGSkipButtonLevelObject::TransferFields(CRecordTransfer& t, bool keepColor) {
    // Goes through a local, so a stored colour can be read past without reaching the member.
    uint32_t color = m_dwFillColor;
    const bool ok = t.String(m_strID) && t.Vector3(m_vPos) && t.Rect(m_rcButtonRect) &&
                    t.String(m_strTexFilename) && t.Float(m_fDelayTime) &&
                    EventListRecord_Transfer(t, m_arrEvents, u"CGSkipButtonLevelObject", m_strID.GetText()) &&
                    (!t.From(2) || t.Int32(m_nFillMode)) && (!t.From(3) || t.UInt32(color)) &&
                    (!t.From(4) || (t.Float(m_fMinFillPercent) && t.Float(m_fMaxFillPercent)));
    if (ok && t.From(3)) m_dwFillColor = keepColor ? color : kDefaultFillColor;
    return ok;
}

bool CGSkipButtonLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    return t.Version() && TransferFields(t, true);
}

bool CGSkipButtonLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    SetResourceContext(renderer, sound);
    // Read into a fresh button: a damaged record leaves this one unchanged.
    CGSkipButtonLevelObject read;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    // The && makes sure the version is read before From(5) is evaluated; that test decides whether
    // the stored colour counts.
    if (!(t.Version() && read.TransferFields(t, t.From(5)))) return false;
    m_strID.Assign(read.m_strID);
    m_vPos = read.m_vPos;
    m_rcButtonRect = read.m_rcButtonRect;
    m_strTexFilename.Assign(read.m_strTexFilename);
    m_fDelayTime = read.m_fDelayTime;
    // This list holds its own references, so the events survive when the temporary button clears
    // its list on destruction.
    m_arrEvents.CopyFrom(read.m_arrEvents);
    m_nFillMode = read.m_nFillMode;
    m_dwFillColor = read.m_dwFillColor;
    m_fMinFillPercent = read.m_fMinFillPercent;
    m_fMaxFillPercent = read.m_fMaxFillPercent;
    // Comes last because it needs both the renderer set above and the file name just taken over. A
    // failed texture load does not fail the record.
    if (loadResources) LoadTexture();
    return true;
}

bool CGSkipButtonLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, 1);
    // The leading word stays 1, while the version for the From checks is raised so that
    // TransferFields writes its full set of fields.
    t.SetVersion(kOwnVersion);
    int32_t one = 1;
    if (!(t.Int32(one) && TransferFields(t, true))) return false;
    return SecondState_Write(second, 1);
}

bool CGSkipButtonLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                        bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    SetResourceContext(renderer, sound);
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    int32_t word = 0;
    if (!t.Int32(word)) return false;
    // Every field is in a saved state, whatever its leading word.
    t.SetVersion(kOwnVersion);
    // Unlike Load, this reads directly into the members, so a failure can leave part of them
    // replaced.
    if (!TransferFields(t, true)) return false;
    if (!SecondState_Read(second)) return false;
    if (loadResources) LoadTexture();
    return true;
}

const SEditChoices* CGSkipButtonLevelObject::FindEnum(const char16_t* name) {
    const SEditChoices* own = EditChoices_Find(kSkipButtonEnums, name);
    return own ? own : CGLevelObject::FindEnum(name);
}

// The array methods below use this test to choose between the event list and the base; a null name
// goes to the base.
bool CGSkipButtonLevelObject::IsEventsName(const char16_t* name) const {
    return name && Str_Compare(name, kEventsName) == 0;
}

int32_t CGSkipButtonLevelObject::GetArrayElementType(const char16_t* name) {
    return IsEventsName(name) ? nEPT_Object : CGLevelObject::GetArrayElementType(name);
}

int32_t CGSkipButtonLevelObject::GetArraySize(const char16_t* name) {
    return IsEventsName(name) ? m_arrEvents.GetCount() : CGLevelObject::GetArraySize(name);
}

bool CGSkipButtonLevelObject::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!IsEventsName(name)) return CGLevelObject::GetArrayElement(name, index, value);
    // An index out of range or an empty slot answers false and leaves value untouched.
    if (index < 0 || index >= m_arrEvents.GetCount() || !m_arrEvents.GetItems()[index]) return false;
    value.SetObjectRef(m_arrEvents.GetItems()[index]);
    return true;
}

bool CGSkipButtonLevelObject::RemoveArrayElement(const char16_t* name, int32_t index) {
    return IsEventsName(name) ? m_arrEvents.RemoveAt(index) : CGLevelObject::RemoveArrayElement(name, index);
}

bool CGSkipButtonLevelObject::ClearArray(const char16_t* name) {
    if (!IsEventsName(name)) return CGLevelObject::ClearArray(name);
    m_arrEvents.RemoveAll();
    return true;
}

bool CGSkipButtonLevelObject::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    return IsEventsName(name) ? m_arrEvents.Swap(i, j) : CGLevelObject::SwapArrayElements(name, i, j);
}

int32_t CGSkipButtonLevelObject::GetArrayElementKindCount(const char16_t* name) {
    return IsEventsName(name) ? CGEvent::GetKindCount() : CGLevelObject::GetArrayElementKindCount(name);
}

int32_t CGSkipButtonLevelObject::GetArrayElementKindByIndex(const char16_t* name, int32_t index) {
    // Index and kind number are the same here, so an index below the kind count can be passed on
    // as a kind.
    return IsEventsName(name) ? index : CGLevelObject::GetArrayElementKindByIndex(name, index);
}

const char16_t* CGSkipButtonLevelObject::GetArrayElementKindName(const char16_t* name, int32_t kind) {
    return IsEventsName(name) ? CGEvent::GetKindName(kind) : CGLevelObject::GetArrayElementKindName(name, kind);
}

bool CGSkipButtonLevelObject::AddArrayElementOfKind(const char16_t* name, int32_t kind) {
    if (!IsEventsName(name)) return CGLevelObject::AddArrayElementOfKind(name, kind);
    CGCountedRef<CGEvent> event;
    // The local reference owns the new event until the list has taken its own. When no event is
    // created for the kind, the answer is false and the list is unchanged.
    event.Adopt(CGEvent::CreateByKind(kind));
    return event && m_arrEvents.Add(event.Peek());
}

struct CGSkipButtonLevelObject::Rows {
    static bool GetTexture(CGSkipButtonLevelObject& o, CEditParamValue& value) {
        // The size is passed along because the text contains null characters, at which an ordinary
        // length count would stop. sizeof counts bytes, not characters.
        value.SetFileName(o.m_strTexFilename.GetText(), kTextureFilter, sizeof kTextureFilter);
        return true;
    }
    static bool SetTexture(CGSkipButtonLevelObject& o, const CEditParamValue& value) {
        if (value.m_nType != nEPT_String && value.m_nType != nEPT_FileName) return false;
        o.m_strTexFilename.Assign(value.m_strValue);
        // The result is not looked at: a name that cannot be loaded is still stored, and the write
        // answers true.
        o.LoadTexture();
        return true;
    }
    static CGColor FillColor(CGSkipButtonLevelObject& o) {
        CGColor color;
        return CGColor::FromARGB(color, o.m_dwFillColor);
    }
    static void SetFillColor(CGSkipButtonLevelObject& o, const CGColor& color) { o.m_dwFillColor = color.ToARGB(); }
};

const CPropertyRowTable& CGSkipButtonLevelObject::GetPropertyRows() {
    using R = TPropertyRows<CGSkipButtonLevelObject>;
    using O = CGSkipButtonLevelObject;
    // The events row carries no accessors of its own; its elements are reached through the array
    // methods above, by the same name constant. The fill mode is stored as a number but shown as a
    // choice.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"SkipButton Level Object"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        EditRow_AnyTag(R::Custom<nEPT_FileName, Rows::GetTexture, Rows::SetTexture>(u"m_strTexFilename",
                                                                                  u"Texture Filename")),
        R::Field<nEPT_Rect, &O::m_rcButtonRect>(u"m_rcButtonRect", u"Button Rect"),
        R::Field<nEPT_Float, &O::m_fDelayTime>(u"m_fDelayTime", u"Delay Time"),
        EditRow_ShownAs(R::Field<nEPT_Int, &O::m_nFillMode>(u"m_nFillMode", u"Progress Fill Mode"), nEPT_Enum),
        R::Access<nEPT_Color, Rows::FillColor, Rows::SetFillColor>(u"m_dwFillColor", u"Progress Fill Color"),
        R::Field<nEPT_Float, &O::m_fMinFillPercent>(u"m_fMinFillPercent", u"Min Fill %"),
        R::Field<nEPT_Float, &O::m_fMaxFillPercent>(u"m_fMaxFillPercent", u"Max Fill %"),
        R::Plain(kEventsName, nEPT_Array, u"Events on click"),
        R::End(u"__SkipButton Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
