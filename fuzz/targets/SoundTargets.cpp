// Sound files and the audio lists (music blocks and ambient sets, as text
// and as saved records).
#include <cmath>
#include <vector>

#include "audio/CGAmbientSndPlayer.h"
#include "audio/CGMusicListPlayer.h"
#include "audio/CGSndManager.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/targets/Targets.h"
#include "platform/sound/PcmDecoder.h"
#include "platform/sound/PcmEncoder.h"

namespace KV3::fuzz {
namespace {

// Large enough for every seed, small enough that a header claiming hours
// of sound is refused before anything is decoded.
constexpr uint64_t kMaxFuzzFrames = 1u << 20;

// Decodes the file as a sample is loaded (whole) and as a stream plays it
// (chunk by chunk); true when the whole decode succeeded.
bool DecodeSound(const uint8_t* data, size_t size) {
    if (auto stream = plat::sound::PcmDecoder::Open(data, size)) {
        std::vector<int16_t> chunk(2 * 1024);
        for (uint64_t frames = 0; frames < kMaxFuzzFrames;) {
            const size_t n = stream->Read(chunk.data(), 1024);
            if (n == 0) break;
            frames += n;
        }
    }
    return plat::sound::DecodeWhole(data, size, kMaxFuzzFrames).has_value();
}

void WriteSoundSeeds(Seeds& seeds) {
    using plat::sound::AudioFileFormat;
    std::vector<float> samples;
    for (int i = 0; i < 2 * 256; ++i) samples.push_back(0.5f * std::sin(0.05f * static_cast<float>(i)));
    for (AudioFileFormat format :
         {AudioFileFormat::Wav16, AudioFileFormat::OggVorbis, AudioFileFormat::Flac16, AudioFileFormat::Mp3}) {
        for (int channels : {1, 2}) {
            Bytes bytes = plat::sound::EncodeAudio(format, 22050, channels, samples.data(), 256 / channels);
            if (!bytes.empty()) seeds.push_back(std::move(bytes));
        }
    }
}

enum : uint8_t { kMusicText, kMusicRecord, kAmbientText, kAmbientRecord, kListKinds };

// Runs the body with a new player and a sound manager that has no device,
// so no sound is played; the manager's references are broken afterwards.
template <class Player, class Body>
bool WithPlayer(Body&& body) {
    auto* manager = new CGSndManager(nullptr);
    auto* player = new Player();
    const bool result = body(player, manager);
    player->Release();
    manager->CleanUp();
    manager->Release();
    return result;
}

template <class Player>
bool LoadList(CGFile* file, bool text) {
    return WithPlayer<Player>([file, text](Player* player, CGSndManager* manager) {
        return text ? player->LoadText(file, manager) : player->Load(file, manager);
    });
}

bool ReadAudioList(const uint8_t* data, size_t size) {
    const uint32_t choice = TakeChoice(data, size, kListKinds);
    FuzzInputFile file(data, size);
    switch (choice) {
        case kMusicText: return LoadList<CGMusicListPlayer>(file.get(), true);
        case kMusicRecord: return LoadList<CGMusicListPlayer>(file.get(), false);
        case kAmbientText: return LoadList<CGAmbientSndPlayer>(file.get(), true);
        default: return LoadList<CGAmbientSndPlayer>(file.get(), false);
    }
}

// Music blocks have no text writer: the block as an author writes it.
constexpr const char16_t* kMusicBlock =
    u"\xFEFF<MUSIC_BLOCK>\r\n"
    u"<ITEM cmd=\"TRACK\" track_id=\"a\" file=\"music/theme.ogg\" fade=\"1.5\" volume=\"0.8\" loop=\"2\"/>\r\n"
    u"<ITEM cmd=\"DELAY\" pause=\"3\"/>\r\n"
    u"<ITEM cmd=\"LOOP\" track_id=\"a\"/>\r\n"
    u"</MUSIC_BLOCK>\r\n";

constexpr const char16_t* kAmbientSet =
    u"\xFEFF[sounds/wind.ogg]\r\nvolume=0.5,0.8\r\ndelay=1\r\npause=2,4\r\nloop=0\r\nfade=0.5\r\n"
    u"[sounds/bird.ogg]\r\npan=-1,1\r\nplaytime=3\r\n";

// Reads the text into a player, then adds its text and record as the
// engine writes them.
template <class Player>
void AddListSeeds(Seeds& seeds, const char16_t* text, uint8_t textChoice, uint8_t recordChoice) {
    const Bytes source = WrittenBytes([text](CGFile& file) { file.WriteText(text, false); });
    seeds.push_back(WithChoice(textChoice, source));
    FuzzInputFile file(source.data(), source.size());
    WithPlayer<Player>([&](Player* player, CGSndManager* manager) {
        if (!player->LoadText(file.get(), manager)) return false;
        // Music blocks write no text; ambient sets do.
        const Bytes text = WrittenBytes([player](CGFile& out) { player->WriteText(&out); });
        if (!text.empty()) seeds.push_back(WithChoice(textChoice, text));
        seeds.push_back(WithChoice(recordChoice, WrittenBytes([player](CGFile& out) { player->Save(&out); })));
        seeds.push_back(
            WithChoice(recordChoice, WrittenBytes([player](CGFile& out) { player->Save(&out); }, true)));
        return true;
    });
}

void WriteAudioListSeeds(Seeds& seeds) {
    AddListSeeds<CGMusicListPlayer>(seeds, kMusicBlock, kMusicText, kMusicRecord);
    AddListSeeds<CGAmbientSndPlayer>(seeds, kAmbientSet, kAmbientText, kAmbientRecord);
}

}  // namespace

FuzzTarget SoundsTarget() { return {"sounds", DecodeSound, WriteSoundSeeds}; }
FuzzTarget AudioListsTarget() { return {"audio_lists", ReadAudioList, WriteAudioListSeeds}; }

}  // namespace KV3::fuzz
