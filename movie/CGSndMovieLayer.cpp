/*
 * Binds a sound from the movie's sound manager to a layer and exposes its file, flags, type and
 * play command as properties. Changing the file, flags or type goes through ReloadSound, which
 * drops the old sound and fetches another without starting it. Playing is a separate step, reached
 * from the editor's commands, from the play property, from a controller through ApplyPlayCommand,
 * or from Read when the flags ask for it. The enum and flag queries look a name up in the choice
 * tables and pass unknown names to the base.
 */
#include "movie/CGSndMovieLayer.h"

#include "audio/CGBassSound.h"
#include "audio/CGSndManager.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "movie/MovieSound.h"

namespace KV3 {
namespace {

// Names and values are matched by position, so both arrays must keep the same order and length:
// "Play" stands at index 1 and so does kPlayStart.
constexpr const char16_t* kPlayNames[] = {u"None", u"Play", u"Stop"};
constexpr int32_t kPlayValues[] = {CGSndMovieLayer::kPlayNone, CGSndMovieLayer::kPlayStart,
                                   CGSndMovieLayer::kPlayStop};
const SEditChoices kPlayChoices = EditChoices(u"m_dwSndPlay", kPlayNames, kPlayValues);

// "Sound file *.ogg,*.mp3,*.wav", "*.ogg;*.mp3;*.wav", "All files *.*", "*.*",
// each ended by a zero unit and the list by a second one.
constexpr char16_t kSoundFilter[] =
    u"Sound file *.ogg,*.mp3,*.wav\0*.ogg;*.mp3;*.wav\0All files *.*\0*.*\0";

// A null result, also given for a null name, tells the callers below to ask the base class.
const SEditChoices* FindEnum(const char16_t* name) {
    if (name && Str_Compare(name, kPlayChoices.property) == 0) return &kPlayChoices;
    if (name && Str_Compare(name, kMovieSoundTypeChoices.property) == 0) return &kMovieSoundTypeChoices;
    return nullptr;
}

const SEditChoices* FindFlags(const char16_t* name) {
    return name && Str_Compare(name, kMovieSoundFlagChoices.property) == 0 ? &kMovieSoundFlagChoices : nullptr;
}

bool GetFilename(CGSndMovieLayer& layer, CEditParamValue& value) {
    // The length is in bytes, two for each char16_t, and counts the closing zero unit that the
    // compiler adds to the literal.
    value.SetFileName(layer.m_strFilename.GetText(), kSoundFilter, static_cast<int32_t>(sizeof(kSoundFilter)));
    return true;
}

bool SetFilename(CGSndMovieLayer& layer, const CEditParamValue& value) {
    // A value of another type is refused before anything changes, so the present sound goes on.
    if (value.m_nType != nEPT_String && value.m_nType != nEPT_FileName) return false;
    layer.m_strFilename.Assign(value.m_strValue);
    layer.ReloadSound();
    return true;
}

bool GetFlags(CGSndMovieLayer& layer, CEditParamValue& value) {
    value.SetInt(static_cast<int32_t>(layer.m_dwSndFlags));
    return true;
}

bool SetFlags(CGSndMovieLayer& layer, const CEditParamValue& value) {
    if (value.m_nType != nEPT_Int && value.m_nType != nEPT_Flags) return false;
    layer.m_dwSndFlags = static_cast<uint32_t>(value.m_nValue);
    // The flags are handed to the manager when the sound is fetched, so a change takes effect
    // through a new fetch.
    layer.ReloadSound();
    return true;
}

bool GetPlay(CGSndMovieLayer& layer, CEditParamValue& value) {
    value.SetInt(layer.m_dwSndPlay);
    return true;
}

bool SetPlay(CGSndMovieLayer& layer, const CEditParamValue& value);

}  // namespace

CGSndMovieLayer::CGSndMovieLayer() : CGMovieLayer(MovieLayer_Sound) {}

// Stops the sound, which could otherwise play on after its layer is gone. Inside a destructor the
// call reaches this class's own ClearContent, even for a derived object.
CGSndMovieLayer::~CGSndMovieLayer() { ClearContent(); }

namespace {

bool SetType(CGSndMovieLayer& layer, const CEditParamValue& value) {
    // An enum value arrives as an int, in line with what GetEnumValueType reports.
    if (value.m_nType != nEPT_Int) return false;
    layer.m_dwSndType = value.m_nValue;
    layer.ReloadSound();
    return true;
}

bool GetType(CGSndMovieLayer& layer, CEditParamValue& value) {
    value.SetInt(layer.m_dwSndType);
    return true;
}

// The value's type selects the action. A float is a position in seconds and leaves m_dwSndPlay
// alone; an int is a command, which is stored and then carried out.
bool SetPlay(CGSndMovieLayer& layer, const CEditParamValue& value) {
    if (value.m_nType == nEPT_Float) {
        layer.SeekSound(value.m_fValue);
        return true;
    }
    if (value.m_nType != nEPT_Int) return false;
    layer.m_dwSndPlay = value.m_nValue;
    // The address is passed because ApplyPlayCommand has the untyped setter form that controllers
    // use, and reads an int32 through it.
    CGSndMovieLayer::ApplyPlayCommand(&layer, &value.m_nValue);
    return true;
}

}  // namespace

bool CGSndMovieLayer::StartCommand() {
    StartSound();
    return true;
}

bool CGSndMovieLayer::StopCommand() {
    StopSound();
    return true;
}

const CPropertyRowTable& CGSndMovieLayer::GetPropertyRows() {
    using R = TPropertyRows<CGSndMovieLayer>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Sound Movie Layer"),
        EditRow_AnyTag(R::Custom<nEPT_FileName, GetFilename, SetFilename>(u"m_strFilename", u"Filename")),
        EditRow_AnyTag(R::Custom<nEPT_Flags, GetFlags, SetFlags>(u"m_dwSndFlags", u"Sound flags")),
        EditRow_AnyTag(R::Custom<nEPT_Enum, GetType, SetType>(u"m_dwSndType", u"Sound type")),
        R::Command<&CGSndMovieLayer::StartCommand>(u"m_blPlay", u"Play"),
        R::Command<&CGSndMovieLayer::StopCommand>(u"m_blStop", u"Stop"),
        EditRow_AnyTag(R::Custom<nEPT_Enum, GetPlay, SetPlay>(u"m_dwSndPlay", u"Play flags")),
        R::End(u"__Sound Movie Layer"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// The copy shares the same sound object, so starting or stopping either layer acts on one sound.
// The fields are copied directly and not through the property setters, which would reload the
// sound.
CEditParams* CGSndMovieLayer::Clone() {
    auto* copy = new CGSndMovieLayer();
    copy->CopyBaseFrom(this);
    copy->m_strID.Append(u"_clone");
    copy->m_Sound.Assign(m_Sound.Peek());
    copy->m_strFilename.Assign(m_strFilename);
    copy->m_dwSndFlags = m_dwSndFlags;
    copy->m_dwSndType = m_dwSndType;
    copy->m_dwSndPlay = m_dwSndPlay;
    return copy;
}

bool CGSndMovieLayer::IsControllableParam(const char16_t* name) {
    return name && Str_Compare(name, u"m_dwSndPlay") == 0;
}

// Hands out a plain function pointer, so a controller can cache it and drive the layer without
// looking the name up again.
CGControlable::ParamSetter CGSndMovieLayer::GetParamSetter(const char16_t* name) {
    return IsControllableParam(name) ? &CGSndMovieLayer::ApplyPlayCommand : CGMovieLayer::GetParamSetter(name);
}

int32_t CGSndMovieLayer::GetEnumCount(const char16_t* name) {
    const SEditChoices* choices = FindEnum(name);
    return choices ? choices->count : CGMovieLayer::GetEnumCount(name);
}

int32_t CGSndMovieLayer::GetEnumValueType(const char16_t* name) {
    return FindEnum(name) ? nEPT_Int : CGMovieLayer::GetEnumValueType(name);
}

const char16_t* const* CGSndMovieLayer::GetEnumNames(const char16_t* name) {
    const SEditChoices* choices = FindEnum(name);
    return choices ? choices->names : CGMovieLayer::GetEnumNames(name);
}

const int32_t* CGSndMovieLayer::GetEnumValues(const char16_t* name) {
    const SEditChoices* choices = FindEnum(name);
    return choices ? choices->values : CGMovieLayer::GetEnumValues(name);
}

int32_t CGSndMovieLayer::GetFlagCount(const char16_t* name) {
    const SEditChoices* choices = FindFlags(name);
    return choices ? choices->count : CGMovieLayer::GetFlagCount(name);
}

const char16_t* const* CGSndMovieLayer::GetFlagNames(const char16_t* name) {
    const SEditChoices* choices = FindFlags(name);
    return choices ? choices->names : CGMovieLayer::GetFlagNames(name);
}

const int32_t* CGSndMovieLayer::GetFlagValues(const char16_t* name) {
    const SEditChoices* choices = FindFlags(name);
    return choices ? choices->values : CGMovieLayer::GetFlagValues(name);
}

// Stops at once, without the fade of StopSound, because the reference is let go right after. The
// file name is kept.
void CGSndMovieLayer::ClearContent() {
    if (m_Sound) m_Sound->Stop();
    m_Sound.Release();
    m_dwSndFlags = 0;
    m_dwSndType = kMovieSndType_Default;
    m_dwSndPlay = kPlayNone;
}

void CGSndMovieLayer::Detach() {
    ClearContent();
    CGMovieLayer::Detach();
}

// The field order is the file format. No field depends on the version, so any version number is
// read the same way, and m_dwSndPlay is left out of the record.
bool CGSndMovieLayer::TransferOwn(CRecordTransfer& t) {
    CRecordTransfer own = t.Sub(1);
    const bool ok = own.Version() && own.String(m_strFilename) && own.UInt32(m_dwSndFlags) && own.Int32(m_dwSndType);
    return t.Check(ok);
}

bool CGSndMovieLayer::Write(CGFile* file) {
    if (!CGMovieLayer::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file);
    return TransferOwn(t);
}

bool CGSndMovieLayer::Read(CGFile* file, CGMovieChunk* chunk, CGERenderer* renderer, CGSndManager* soundManager) {
    if (!CGMovieLayer::Read(file, chunk, renderer, soundManager)) return false;
    // The chunk is in place before ReloadSound asks for the manager; the soundManager argument
    // itself is just passed to the base Read.
    SetChunk(chunk);
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!TransferOwn(t)) return false;
    ReloadSound();
    // Tests the layer's own flags, not the converted ones that ReloadSound gives to the manager.
    // It comes after ReloadSound because there is no sound to start before that.
    if (m_dwSndFlags & kMovieSnd_AutoPlay) StartSound();
    return true;
}

uint32_t CGSndMovieLayer::ConvertFlags(uint32_t flags) { return MovieSound_ConvertFlags(flags); }

void CGSndMovieLayer::ApplyPlayCommand(CEditParams* layer, const void* command) {
    // A null layer, one of another class or a null command is ignored.
    auto* self = dynamic_cast<CGSndMovieLayer*>(layer);
    if (!self || !command) return;
    const int32_t value = *static_cast<const int32_t*>(command);
    // The command is compared as a whole, not as bits, although the values are 1, 2 and 4: a 6
    // would neither start nor stop.
    if (value == kPlayStart) self->StartSound();
    if (value == kPlayStop) self->StopSound();
}

void CGSndMovieLayer::ReloadSound() {
    // The old sound goes before the manager is looked up, so without a manager or a file name the
    // layer ends up with no sound rather than the previous one.
    if (m_Sound) m_Sound->Stop();
    m_Sound.Release();
    CGSndManager* manager = GetSoundManager();
    if (!manager) return;
    if (m_strFilename.IsNotEmpty()) {
        // Adopt takes over the reference that GetSound returns and does not add another.
        m_Sound.Adopt(manager->GetSound(m_strFilename.GetText(), ConvertFlags(m_dwSndFlags), m_dwSndType));
    }
    // GetSoundManager returns a counted reference, so each path after the null test has to come
    // through here.
    manager->Release();
}

void CGSndMovieLayer::StartSound() { MovieSound_Start(m_Sound.Peek(), m_dwSndFlags); }

// Fades out, in contrast to ReloadSound and ClearContent, which cut the sound off. The layer keeps
// its reference, so the sound can be started again.
void CGSndMovieLayer::StopSound() {
    if (m_Sound) m_Sound->FadeOutAndStop();
}

void CGSndMovieLayer::SeekSound(float seconds) {
    if (m_Sound) m_Sound->SetPosition(seconds);
}

}  // namespace KV3
