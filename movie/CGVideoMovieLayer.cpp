/*
 * Plays a video file as a drawn rectangle inside a movie chunk. LoadResources opens the clip and
 * makes two textures. Update then moves the clip on and hands its current frame to UploadFrame,
 * which fills the system-memory texture and copies it into the output texture that Render and
 * RenderInRect draw. The clip, both textures and the two extents belong together: CloseVideo drops
 * them as one, and the other methods test for what they need because a part can be absent. The
 * property rows and ApplyControlInput let an editor or controller change the file, the time and
 * the play state.
 */
#include "movie/CGVideoMovieLayer.h"

#include <algorithm>
#include <string>

#include "foundation/CEditParamValue.h"
#include "foundation/CGColor.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "movie/CGVideo2Clip.h"
#include "movie/CGVideo2Timer.h"
#include "render/CGERenderer.h"
#include "render/CGERTexture.h"
#include "render/CGImgRect.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

constexpr const char16_t* kCommandNames[] = {u"Cmd_Play",    u"Cmd_Stop",    u"Cmd_Pause",
                                             u"Cmd_Reverse", u"Cmd_Forward", u"Cmd_Reset"};
// Paired with kCommandNames by index, so both lists must keep the same length and order: the sixth
// name, Cmd_Reset, goes with 6, which is kCmdReset.
constexpr int32_t kCommandValues[] = {1, 2, 3, 4, 5, 6};
const SEditChoices kCommandChoices = EditChoices(u"cmdCtrlInput", kCommandNames, kCommandValues);

bool IsCommandInput(const char16_t* name) { return name && Str_Compare(name, kCommandChoices.property) == 0; }

CGERTexture* MakeVideoTexture(CGERenderer* renderer, const CGVideo2Clip& clip, plat::gfx::Pool pool) {
    return renderer->CreateDynamicTexture(clip.GetWidth(), clip.GetHeight(), plat::gfx::Format::A8R8G8B8, pool);
}

// The bounds of the rect's four corners through the matrix.
CGRect TransformedBounds(const CGRect& rect, const CGMatrix& matrix) {
    // All four corners are needed because a rotation can make any of them the outermost. A rect of
    // 512 by 256 about the origin, turned a quarter, has x from -128 to 128 and y from -256 to
    // 256.
    const CGVector3 corners[] = {{rect.left, rect.top, rect.z},
                                 {rect.right, rect.top, rect.z},
                                 {rect.right, rect.bottom, rect.z},
                                 {rect.left, rect.bottom, rect.z}};
    CGRect out{};
    for (size_t i = 0; i < 4; ++i) {
        CGVector3 p;
        corners[i].TransformCoordTo(p, matrix);
        // The first corner sets the box. Starting from the zeroed rect instead would pull the
        // origin in: x from 10 to 20 would give a left of 0.
        out.left = i == 0 ? p.x : std::min(out.left, p.x);
        out.right = i == 0 ? p.x : std::max(out.right, p.x);
        out.top = i == 0 ? p.y : std::min(out.top, p.y);
        out.bottom = i == 0 ? p.y : std::max(out.bottom, p.y);
    }
    out.z = rect.z;
    return out;
}

}  // namespace

CGVideoMovieLayer::CGVideoMovieLayer() : CGVisualMovieLayer(MovieLayer_Video) {}

CGVideoMovieLayer::~CGVideoMovieLayer() { CloseVideo(); }

// Adapters between the layer's members and the property table, for values that need converting,
// come from the clip or have an effect when set. A getter that returns false has no value to give.
struct CGVideoMovieLayer::Rows {
    static CGColor Color(CGVideoMovieLayer& layer) {
        CGColor color;
        CGColor::FromARGB(color, layer.m_dwColor);
        return color;
    }
    static void SetColor(CGVideoMovieLayer& layer, const CGColor& color) { layer.m_dwColor = color.ToARGB(); }
    static CGRect Output(CGVideoMovieLayer& layer) { return layer.m_rcOutput; }
    static void SetOutput(CGVideoMovieLayer& layer, const CGRect& rect) { layer.m_rcOutput = rect; }
    static bool File(CGVideoMovieLayer& layer, CEditParamValue& value) {
        value.SetFileName(layer.m_strVideoFile.GetText(), nullptr, 0);
        return true;
    }
    // Both text tags are taken, any other is refused before the layer changes. The name must be
    // stored first because OpenVideo reads it. The result of the opening is not passed on, so a
    // name whose clip does not open is still kept and reported as set.
    static bool SetFile(CGVideoMovieLayer& layer, const CEditParamValue& value) {
        if (value.m_nType != nEPT_String && value.m_nType != nEPT_FileName) return false;
        layer.m_strVideoFile.Assign(value.m_strValue);
        layer.OpenVideo();
        return true;
    }
    // An open clip of 640 by 360 reads "640 x 360". With no open clip the text is empty and the
    // call still succeeds, unlike Frames and Fps, which return false.
    static bool Size(CGVideoMovieLayer& layer, CEditParamValue& value) {
        std::u16string text;
        if (layer.IsVideoOpen()) {
            for (const char c : std::to_string(layer.m_pClip->GetWidth()) + " x " +
                                    std::to_string(layer.m_pClip->GetHeight())) {
                text.push_back(static_cast<char16_t>(c));
            }
        }
        value.SetString(text.c_str());
        return true;
    }
    static bool Frames(CGVideoMovieLayer& layer, CEditParamValue& value) {
        if (!layer.IsVideoOpen()) return false;
        value.SetInt(static_cast<int32_t>(layer.m_pClip->GetFrameCount()));
        return true;
    }
    static bool Duration(CGVideoMovieLayer& layer, CEditParamValue& value) {
        if (!layer.m_pClip) return false;
        value.SetFloat(layer.m_pClip->GetDuration());
        return true;
    }
    static bool Fps(CGVideoMovieLayer& layer, CEditParamValue& value) {
        if (!layer.IsVideoOpen()) return false;
        value.SetInt(layer.m_pClip->GetFrameRateNumerator());
        return true;
    }
    static bool Command(CGVideoMovieLayer& layer, CEditParamValue& value) {
        value.SetInt(layer.m_nControlCommand);
        return true;
    }
    // Goes through ApplyControlInput so that an edit acts on the clip at once. With the video
    // closed it returns false although an integer command has been stored.
    static bool SetCommand(CGVideoMovieLayer& layer, const CEditParamValue& value) {
        return layer.ApplyControlInput(value);
    }
};

// One constant table serves all layers, so its rows hold accessors and get the layer passed in. A
// Custom row without a setter is read only. The command row's name must equal
// kCommandChoices.property, or the enum queries below would pass it on to the base class.
const CPropertyRowTable& CGVideoMovieLayer::GetPropertyRows() {
    using R = TPropertyRows<CGVideoMovieLayer>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Video Movie Layer"),
        R::Field<nEPT_Vector3, &CGVideoMovieLayer::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Vector3, &CGVideoMovieLayer::m_vScale>(u"m_vScale", u"Scale"),
        R::Access<nEPT_Float, VisualLayer_AngleDegrees, VisualLayer_SetAngleDegrees>(u"m_fAngleZ",
                                                                                     u"Rotation Angle Z"),
        R::Field<nEPT_Int, &CGVideoMovieLayer::m_nVisible>(u"m_nVisible", u"Visible"),
        R::Field<nEPT_Float, &CGVideoMovieLayer::m_fAlpha>(u"m_fAlpha", u"Alpha"),
        R::Access<nEPT_Color, Rows::Color, Rows::SetColor>(u"m_dwColor", u"Color"),
        R::Access<nEPT_Rect, Rows::Output, Rows::SetOutput>(u"m_rcOutput", u"Output Rect"),
        EditRow_AnyTag(R::Custom<nEPT_FileName, Rows::File, Rows::SetFile>(u"m_strVideoFile", u"Video File")),
        R::Custom<nEPT_String, Rows::Size>(u"m_strVideoFile_size", u"Video size [Read Only]"),
        R::Custom<nEPT_Int, Rows::Frames>(u"m_nFramesCount", u"Frames Count [Read Only]"),
        R::Custom<nEPT_Float, Rows::Duration>(u"m_fDuration", u"Duration [Read Only]"),
        R::Custom<nEPT_Int, Rows::Fps>(u"m_nFPS", u"FPS [Read Only]"),
        EditRow_AnyTag(R::Custom<nEPT_Enum, Rows::Command, Rows::SetCommand>(u"cmdCtrlInput", u"Ctrl command")),
        R::End(u"__Video Movie Layer"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

bool CGVideoMovieLayer::IsControllableParam(const char16_t* name) {
    return IsCommandInput(name) || CGVisualMovieLayer::IsControllableParam(name);
}

// This and the next three queries describe one list and must agree on the name they answer for: a
// caller that gets 6 here may index the names and values from 0 to 5.
int32_t CGVideoMovieLayer::GetEnumCount(const char16_t* name) {
    return IsCommandInput(name) ? kCommandChoices.count : CGVisualMovieLayer::GetEnumCount(name);
}

int32_t CGVideoMovieLayer::GetEnumValueType(const char16_t* name) {
    return IsCommandInput(name) ? nEPT_Int : CGVisualMovieLayer::GetEnumValueType(name);
}

const char16_t* const* CGVideoMovieLayer::GetEnumNames(const char16_t* name) {
    return IsCommandInput(name) ? kCommandChoices.names : CGVisualMovieLayer::GetEnumNames(name);
}

const int32_t* CGVideoMovieLayer::GetEnumValues(const char16_t* name) {
    return IsCommandInput(name) ? kCommandChoices.values : CGVisualMovieLayer::GetEnumValues(name);
}

// The tag decides the meaning: a float 2.5 moves the clip to time 2.5 and leaves m_nControlCommand
// alone, while an integer 2 is the stop command.
bool CGVideoMovieLayer::ApplyControlInput(const CEditParamValue& value) {
    if (value.m_nType == nEPT_Float) {
        if (!IsVideoOpen()) return false;
        m_pClip->SetTime(value.m_fValue);
        return true;
    }
    if (value.m_nType != nEPT_Int && value.m_nType != nEPT_Enum) return false;
    // Stored before the open test, so the property and a clone show the last command even if it
    // came while the video was closed. Opening the video later does not carry it out.
    m_nControlCommand = value.m_nValue;
    if (!IsVideoOpen()) return false;
    // Reverse, forward and unknown numbers reach the default: with an open clip, 4 is stored, the
    // clip goes on as it was, and the result is true.
    switch (m_nControlCommand) {
        case kCmdPlay: m_pClip->Play(); break;
        case kCmdStop: m_pClip->Stop(); break;
        case kCmdPause: m_pClip->Pause(); break;
        case kCmdReset: m_pClip->Rewind(); break;
        default: break;
    }
    return true;
}

// The copy opens the file itself instead of sharing the clip, so the two play independently and
// the copy does not take over the play position. OpenVideo comes last because it reads the file
// name copied above.
CEditParams* CGVideoMovieLayer::Clone() {
    auto* copy = new CGVideoMovieLayer();
    copy->CopyBaseFrom(this);
    copy->m_strID.Append(u"_clone");
    copy->CopyVisualFrom(*this);
    copy->m_nControlCommand = m_nControlCommand;
    copy->m_dwColor = m_dwColor;
    copy->m_strVideoFile.Assign(m_strVideoFile);
    copy->m_rcOutput = m_rcOutput;
    copy->OpenVideo();
    return copy;
}

// Both tests are needed: after a failed opening LoadResources leaves a clip object in place that
// is not open.
bool CGVideoMovieLayer::IsVideoOpen() const { return m_pClip && m_pClip->IsOpen(); }

bool CGVideoMovieLayer::IsVideoEnded() const { return m_pClip && m_pClip->IsEnd(); }

// False can also mean that there is no clip or no timer, so it does not prove that the video is
// running.
bool CGVideoMovieLayer::IsVideoPaused() const {
    return m_pClip && m_pClip->GetTimer() && m_pClip->GetTimer()->IsPaused();
}

// May be called again on a layer already closed, as happens when the destructor follows Detach.
// The extents go back to 0 since they describe the released texture.
void CGVideoMovieLayer::CloseVideo() {
    m_fExtentU = 0.0f;
    m_fExtentV = 0.0f;
    m_pFrameTexture.Release();
    m_pOutputTexture.Release();
    m_pClip.Release();
}

// GetRenderer hands out a counted reference, which is given back after loading. Without a renderer
// the function returns before LoadResources, so a clip already open stays as it is.
bool CGVideoMovieLayer::OpenVideo() {
    CGERenderer* renderer = GetRenderer();
    if (!renderer) return false;
    const bool opened = LoadResources(renderer);
    renderer->Release();
    return opened;
}

// Needs an open clip, whose size it reads without testing m_pClip.
bool CGVideoMovieLayer::CreateOutputTexture(CGERenderer* renderer) {
    m_pOutputTexture.Adopt(MakeVideoTexture(renderer, *m_pClip.Peek(), plat::gfx::Pool::Default));
    if (!m_pOutputTexture) return false;
    plat::gfx::SurfaceDesc desc;
    if (m_pOutputTexture->GetDesc(&desc) && desc.width > 0 && desc.height > 0) {
        // The texture may be larger than the clip, so the extents hold the part the picture
        // covers: 640 pixels in a texture 1024 wide give 0.625. Draw uses them as its far texture
        // coordinates.
        m_fExtentU = static_cast<float>(m_pClip->GetWidth()) / static_cast<float>(desc.width);
        m_fExtentV = static_cast<float>(m_pClip->GetHeight()) / static_cast<float>(desc.height);
    }
    // A new texture has undefined contents, which would show until the first frame is uploaded.
    renderer->ClearTexture(m_pOutputTexture.Peek());
    return true;
}

// Closing first means that no failure below leaves the previous video on show. The data folder is
// made current before Open so that a relative file name is found there.
bool CGVideoMovieLayer::LoadResources(CGERenderer* renderer) {
    CloseVideo();
    if (!renderer) return false;
    renderer->ChangeToDataFolder();
    if (m_strVideoFile.GetLength() == 0) return false;
    m_pClip.Adopt(new CGVideo2Clip());
    // The pixel layout chosen here is tied to UploadFrame, which passes a 24-bit format and counts
    // 3 bytes a pixel. Change them together.
    m_pClip->Open(m_strVideoFile.GetText(), VPF_BGR, true);
    if (!m_pClip->IsOpen()) return false;
    m_pFrameTexture.Adopt(MakeVideoTexture(renderer, *m_pClip.Peek(), plat::gfx::Pool::SystemMemory));
    // The result is not tested: true from LoadResources means that the clip opened, not that the
    // textures exist. Update and IsDrawn check for those themselves.
    CreateOutputTexture(renderer);
    return true;
}

// Only the output texture is made again, since a system-memory texture outlives a device reset. An
// existing output texture is kept, and the clip keeps its position.
void CGVideoMovieLayer::OnCreateResources(CGERenderer* renderer, int32_t type) {
    if (type != 17 || !renderer || m_pOutputTexture || !IsVideoOpen()) return;
    CreateOutputTexture(renderer);
}

void CGVideoMovieLayer::OnReleaseResources(CGERenderer*, int32_t type) {
    if (type == 17) m_pOutputTexture.Release();
}

// The test comes before the clip's Update, so while a texture is missing the clip's time stands
// still and playback later goes on from there.
void CGVideoMovieLayer::Update(float dt) {
    if (!m_pFrameTexture || !m_pOutputTexture || !IsVideoOpen()) return;
    m_pClip->Update(dt);
    UploadFrame();
}

void CGVideoMovieLayer::UploadFrame() {
    if (!m_pFrameTexture || !m_pOutputTexture || !IsVideoOpen()) return;
    CGVideo2FrameView frame;
    // With no usable frame the output texture keeps the last picture.
    if (!m_pClip->GetFrame(&frame) || !frame.pixels || frame.width <= 0 || frame.height <= 0) return;
    m_pClip->ClearNewFrame();
    CGERenderer* renderer = GetRenderer();
    if (!renderer) return;
    const CGImgRect whole{0, 0, frame.width, frame.height};
    // The row pitch comes from rowWidth, not width, because stored rows may be longer than the
    // picture: 638 visible pixels in rows of 640 need 1920 bytes a row, and 1914 would slant the
    // picture.
    renderer->LoadTextureFromMemory(m_pFrameTexture.Peek(), frame.pixels, plat::gfx::Format::R8G8B8,
                                    static_cast<uint32_t>(frame.rowWidth) * 3, whole, &whole);
    // The copy needs two textures of matching size and format, which MakeVideoTexture ensures by
    // building both.
    renderer->UpdateTexture(m_pFrameTexture.Peek(), m_pOutputTexture.Peek());
    renderer->Release();
}

bool CGVideoMovieLayer::Draw(CGERenderer* renderer) {
    const uint32_t color = ColorARGB_ScaleAlpha(m_dwColor, GetEffectiveAlpha());
    return renderer->DrawTexturedRect(m_pOutputTexture.Peek(), m_rcOutput, color, 0.0f, 0.0f, m_fExtentU,
                                      m_fExtentV);
}

// Without an output texture (a missing or closed video, or one whose texture
// was released with its chunk) there is no picture: nothing is drawn.
bool CGVideoMovieLayer::IsDrawn(const CGERenderer* renderer) {
    // At 8 bits, an alpha of 0.002 is about half a step (0.002 * 255 = 0.51), so what is skipped
    // below it would hardly show.
    return renderer && m_pOutputTexture && m_nVisible != 0 && GetEffectiveAlpha() >= kMinAlpha;
}

// The test precedes BeginDraw so that an early return leaves no world matrix to pop. True means
// that the layer was due to be drawn; the result of Draw is not passed on.
bool CGVideoMovieLayer::Render(CGERenderer* renderer) {
    if (!IsDrawn(renderer)) return false;
    BeginDraw(renderer);
    Draw(renderer);
    renderer->PopWorldMatrix();
    return true;
}

bool CGVideoMovieLayer::RenderInRect(CGERenderer* renderer, const CGRect& target) {
    if (!IsDrawn(renderer)) return false;
    BeginDrawInRect(renderer, target);
    Draw(renderer);
    EndDrawInRect(renderer);
    return true;
}

void CGVideoMovieLayer::Detach() {
    CloseVideo();
    CGVisualMovieLayer::Detach();
}

// Serves both reading and writing, so the order of the calls is the file layout and must not
// change for existing files. The chain stops at the first field that fails.
bool CGVideoMovieLayer::TransferOwn(CRecordTransfer& t) {
    CRecordTransfer own = t.Sub(kVersion);
    const bool ok = own.Version() && TransferVisual(own) && own.Rect(m_rcOutput) && own.String(m_strVideoFile);
    return t.Check(ok);
}

bool CGVideoMovieLayer::Write(CGFile* file) {
    if (!CGMovieLayer::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file);
    return TransferOwn(t);
}

// The result of LoadResources is ignored on purpose of the record: a video that does not open
// leaves a layer without a picture, but the read still succeeds and the chunk can go on.
bool CGVideoMovieLayer::Read(CGFile* file, CGMovieChunk* chunk, CGERenderer* renderer,
                             CGSndManager* soundManager) {
    if (!CGMovieLayer::Read(file, chunk, renderer, soundManager)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!TransferOwn(t)) return false;
    LoadResources(renderer);
    return true;
}

bool CGVideoMovieLayer::GetBoundRect(CGRect& out) {
    CGMatrix world;
    GetWorldMatrix(world);
    out = TransformedBounds(m_rcOutput, world);
    return true;
}

// Tests the upright bounds, not the turned picture: a square from -100 to 100 turned by 45 degrees
// has bounds of about 141 each way, so (130, 130) hits although it lies outside the picture.
// Visibility and an open video are not required, and depth is written only on a hit.
bool CGVideoMovieLayer::HitTest(float x, float y, float* depth) {
    CGRect bounds;
    GetBoundRect(bounds);
    const bool inside = x >= bounds.left && x <= bounds.right && y >= bounds.top && y <= bounds.bottom;
    if (inside && depth) *depth = m_vPos.z;
    return inside;
}

}  // namespace KV3
