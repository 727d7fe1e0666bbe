// Cut-scene movies: a movie file read as the player loads it and played
// through every chunk with steps, a seek and a save; a layer record read as
// a chunk or a side file reads it; a controller record read alone.
#include <cstdint>

#include "foundation/CGMemFile.h"
#include "foundation/CGRect.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/targets/Targets.h"
#include "movie/CGMovie.h"
#include "movie/CGMovieChunk.h"
#include "movie/CGMovieAlphaTimeController.h"
#include "movie/CGMovieFloatFuncController.h"
#include "movie/CGMovieIntervalFloatParamController.h"
#include "movie/CGMovieVectorComposerController.h"
#include "movie/CGMovieLinePathController.h"
#include "movie/CGMovieSplineControllers.h"
#include "movie/CGMovieSndController.h"
#include "movie/CGMovieViewport.h"
#include "movie/CGSndMovieLayer.h"
#include "movie/CGContainerMovieLayer.h"
#include "movie/CGParallaxMovieLayer.h"
#include "movie/CGSimpleMovieLayer.h"
#include "movie/CGTextMovieLayer.h"
#include "movie/CGVideoMovieLayer.h"
#include "render/CGERenderer.h"
#include "effects/particles/CParticleSystem.h"
#include "effects/sprites/CGSpriteAnimFrame.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "movie/CGAnimMovieLayer.h"
#include "movie/CGMoviePSAnimController.h"
#include "movie/CGMovieViewportController.h"
#include "movie/CGSubtitlesMovieLayer.h"
#include "movie/CGPSMovieLayer.h"
#include "movie/PSAnimCommands.h"

namespace KV3::fuzz {
namespace {

enum : uint8_t { kMovie, kLayer, kController, kMovieForms };

// Plays what was read: every chunk runs, steps go both ways, a chunk is
// seeked and drawn (without a device nothing reaches a screen), and the
// movie is saved again.
void PlayMovie(CGMovie* movie) {
    movie->Play();
    for (int frame = 0; frame < 40; ++frame) {
        movie->Update(0.25f);
        if (frame == 10) movie->StepForward();
        if (frame == 20) movie->StepBack();
    }
    if (CGMovieChunk* chunk = movie->PeekChunk(0)) chunk->SetTime(1.0f);
    if (CGERenderer* renderer = movie->GetRenderer()) {
        movie->Render(renderer, CGRect{0, 0, 100, 100, 0});
        movie->RenderOverview(renderer);
        renderer->Release();
    }
    movie->Pause();
    movie->Stop();
    CGMemFile out(256, GENERIC_READ | GENERIC_WRITE);
    movie->Save(&out);
}

bool ReadMovie(CGFile* file) {
    auto* renderer = new CGERenderer();
    auto* movie = new CGMovie();
    const bool read = movie->Load(file, renderer, nullptr, nullptr, nullptr, 0, nullptr);
    if (read) PlayMovie(movie);
    movie->Clear();
    movie->Release();
    renderer->Release();
    return read;
}

// Draws, hits and updates a layer read alone (a renderer without a device
// draws nothing).
void ExerciseLayer(CGMovieLayer* layer) {
    auto* renderer = new CGERenderer();
    layer->Localize();
    layer->Update(0.25f);
    layer->Render(renderer);
    layer->RenderInRect(renderer, CGRect{0, 0, 1366, 768, 0});
    float depth = 0.0f;
    layer->HitTest(10.0f, 10.0f, &depth);
    CGRect bounds{};
    layer->GetBoundRect(bounds);
    renderer->Release();
}

bool ReadLayer(CGFile* file) {
    auto* chunk = new CGMovieChunk();
    CGMovieLayer* layer = CGMovieLayer::ReadFromStream(file, chunk, nullptr, nullptr);
    if (layer) {
        chunk->AddChild(layer);
        ExerciseLayer(layer);
        CGMemFile out(256, GENERIC_READ | GENERIC_WRITE);
        layer->Write(&out);
        if (CEditParams* copy = layer->Clone()) {
            static_cast<CGMovieLayer*>(copy)->Detach();
            copy->Release();
        }
        layer->Release();
    }
    chunk->Detach();
    chunk->Release();
    return layer != nullptr;
}

bool ReadController(CGFile* file) {
    CGMovieParamController* controller = CGMovieParamController::ReadFromStream(file);
    if (!controller) return false;
    controller->SetTime(0.5f);
    controller->SetState(100, 0.5f);
    CGMemFile out(256, GENERIC_READ | GENERIC_WRITE);
    controller->Write(&out);
    controller->Reset();
    controller->Release();
    return true;
}

bool ReadMovieForms(const uint8_t* data, size_t size) {
    const uint32_t choice = TakeChoice(data, size, kMovieForms);
    FuzzInputFile file(data, size);
    if (choice == kLayer) return ReadLayer(file.get());
    if (choice == kController) return ReadController(file.get());
    return ReadMovie(file.get());
}

// Drawing layers: a parallax group holding a picture (without geometry), a
// container with a text of two keys, as one nested record.
CGMovieLayer* SampleDrawingLayers() {
    auto* parallax = new CGParallaxMovieLayer();
    parallax->SetID(u"Sky");
    auto* picture = new CGSimpleMovieLayer();
    picture->SetID(u"Clouds");
    picture->m_fStaticAlpha = 0.5f;
    auto* box = new CGContainerMovieLayer();
    box->SetID(u"Box");
    auto* text = new CGTextMovieLayer();
    text->SetID(u"Title");
    text->m_rcTextArea = CGRect{0, 0, 200, 50, 0};
    text->AddKey(u"title");
    text->AddKey(u"subtitle");
    box->AddChild(text);
    parallax->AddChild(picture);
    parallax->AddChild(box);
    for (CRefCounter* held : {static_cast<CRefCounter*>(picture), static_cast<CRefCounter*>(box),
                              static_cast<CRefCounter*>(text)}) {
        held->Release();
    }
    return parallax;
}

// A movie of two chunks: a sound layer driven by a sound controller, an
// interval and a line-path controller, markers and a turned camera; the
// first chunk also holds the drawing layers.
CGMovie* SampleMovie() {
    auto* movie = new CGMovie();
    movie->m_strFilename.Assign(u"theme.ogg");
    for (int i = 0; i < 2; ++i) {
        auto* chunk = new CGMovieChunk();
        chunk->PeekViewport()->m_fAngleZ = 0.25f;
        chunk->AddMarker(0.5f);
        chunk->AddMarker(1.5f);
        auto* sound = new CGSndMovieLayer();
        sound->SetID(u"Voice");
        sound->m_strFilename.Assign(u"voice.ogg");
        chunk->AddChild(sound);
        auto* play = new CGMovieSndController();
        play->Link(sound, u"m_dwSndPlay");
        chunk->AddController(play);
        // The camera widens from 400 to 800: a width of 0 has no view and
        // its record would be refused.
        auto* fade = new CGMovieIntervalFloatParamController();
        fade->SetActionTime(2.0f);
        fade->m_fStartValue = 400.0f;
        fade->m_fEndValue = 800.0f;
        fade->Link(chunk->PeekViewport(), u"m_fWidth");
        chunk->AddController(fade);
        auto* path = new CGMovieLinePathController();
        path->Link(chunk->PeekViewport(), u"m_vCenterPoint");
        chunk->AddController(path);
        if (i == 0) {
            CGMovieLayer* drawing = SampleDrawingLayers();
            chunk->AddChild(drawing);
            drawing->Release();
        }
        movie->AddChunk(chunk);
        for (CRefCounter* held : {static_cast<CRefCounter*>(sound), static_cast<CRefCounter*>(play),
                                  static_cast<CRefCounter*>(fade), static_cast<CRefCounter*>(path),
                                  static_cast<CRefCounter*>(chunk)}) {
            held->Release();
        }
    }
    return movie;
}

// Effect layers and their commands: a particle layer with a general
// system that follows its emitter, an animation layer of two frames, a
// controller of play and stop keys, subtitles of a line and a delay, and a
// camera of three quadratic keys.
void WriteEffectLayerSeeds(Seeds& seeds) {
    auto* renderer = new CGERenderer();
    auto* particles = new CGPSMovieLayer();
    particles->SetID(u"Sparks");
    particles->m_blMoveEmitterPos = true;
    CParticleSystem* system = CParticleSystem::CreateByKind(CParticleSystem::kKindGeneral, renderer);
    particles->SetSystem(system);
    if (system) system->Release();
    auto* animation = new CGSpriteAnimation();
    for (int i = 0; i < 2; ++i) {
        auto* frame = new CGSpriteAnimFrame();
        frame->m_fDelay = 0.1f;
        animation->AddFrame(frame);
        frame->Release();
    }
    auto* anim = new CGAnimMovieLayer();
    anim->SetID(u"Bird");
    anim->SetAnimation(animation);
    animation->Release();
    auto* commands = new CGMoviePSAnimController();
    commands->AddKey(0.5f, MovieCmd_Play);
    commands->AddKey(2.0f, MovieCmd_Stop);
    commands->Link(anim, u"cmdCtrlInput");
    for (CGMovieLayer* layer : {static_cast<CGMovieLayer*>(particles), static_cast<CGMovieLayer*>(anim)}) {
        seeds.push_back(WithChoice(kLayer, WrittenBytes([&](CGFile& f) { layer->Write(&f); }, false)));
    }
    seeds.push_back(WithChoice(kController, WrittenBytes([&](CGFile& f) { commands->Write(&f); }, false)));
    auto* subtitles = new CGSubtitlesMovieLayer();
    auto* style = new CGTextStyle();
    style->m_strFontName.Assign(u"Font_Sub");
    subtitles->AddTextStyle(style);
    style->Release();
    for (bool delay : {false, true}) {
        auto* entry = new CGSubtitle();
        entry->m_strLocID.Assign(u"line");
        entry->m_blDelayBlock = delay;
        subtitles->AddSubtitle(entry);
        entry->Release();
    }
    seeds.push_back(WithChoice(kLayer, WrittenBytes([&](CGFile& f) { subtitles->Write(&f); }, false)));
    subtitles->Detach();
    subtitles->Release();
    auto* camera = new CGMovieViewportController();
    camera->m_nSplineType = 1;
    for (int i = 0; i < 3; ++i) {
        auto* view = new CGMovieViewport();
        view->m_vCenterPoint = CGVector3{10.0f * static_cast<float>(i), 0.0f, 0.0f};
        camera->AddKey(1.0f, *view);
        view->Release();
    }
    seeds.push_back(WithChoice(kController, WrittenBytes([&](CGFile& f) { camera->Write(&f); }, false)));
    camera->Reset();
    camera->Release();
    commands->Reset();
    commands->Release();
    for (CGMovieLayer* layer : {static_cast<CGMovieLayer*>(particles), static_cast<CGMovieLayer*>(anim)}) {
        layer->Detach();
        layer->Release();
    }
    renderer->Release();
}

void WriteMovieSeeds(Seeds& seeds) {
    WriteEffectLayerSeeds(seeds);
    CGMovieLayer* drawing = SampleDrawingLayers();
    for (bool scrambled : {false, true}) {
        seeds.push_back(WithChoice(kLayer, WrittenBytes([&](CGFile& f) { drawing->Write(&f); }, scrambled)));
    }
    drawing->Detach();
    drawing->Release();
    // Computing controllers: a ramp driving a function's x, a composer.
    auto* ramp = new CGMovieAlphaTimeController();
    auto* function = new CGMovieFloatFuncController();
    auto* composer = new CGMovieVectorComposerController();
    function->m_nFuncID = CGMovieFloatFuncController::Func_Quotient;
    ramp->Link(function, u"m_fX");
    // Spline controllers: a cubic vector track and the text template.
    auto* path = new CGMovieVectorSplineController();
    path->m_nSplineType = 2;
    for (int i = 0; i < 4; ++i) path->AddKey(0.5f, CGVector3{static_cast<float>(i), 1.0f, 0.0f});
    auto* fade = new CGMovieFloatSplineController();
    fade->AddTextTemplate();
    for (CGMovieParamController* spline : {static_cast<CGMovieParamController*>(path),
                                           static_cast<CGMovieParamController*>(fade)}) {
        seeds.push_back(WithChoice(kController, WrittenBytes([&](CGFile& f) { spline->Write(&f); }, false)));
        spline->Reset();
        spline->Release();
    }
    for (CGMovieParamController* computed : {static_cast<CGMovieParamController*>(ramp),
                                             static_cast<CGMovieParamController*>(function),
                                             static_cast<CGMovieParamController*>(composer)}) {
        seeds.push_back(WithChoice(kController, WrittenBytes([&](CGFile& f) { computed->Write(&f); }, false)));
    }
    for (CGMovieParamController* computed : {static_cast<CGMovieParamController*>(ramp),
                                             static_cast<CGMovieParamController*>(function),
                                             static_cast<CGMovieParamController*>(composer)}) {
        computed->Reset();
        computed->Release();
    }
    CGMovie* movie = SampleMovie();
    CGMovieChunk* chunk = movie->PeekChunk(0);
    for (bool scrambled : {false, true}) {
        seeds.push_back(WithChoice(kMovie, WrittenBytes([&](CGFile& f) { movie->Save(&f); }, scrambled)));
        seeds.push_back(
            WithChoice(kLayer, WrittenBytes([&](CGFile& f) { chunk->PeekLayer(0)->Write(&f); }, scrambled)));
        seeds.push_back(
            WithChoice(kController, WrittenBytes([&](CGFile& f) { chunk->PeekController(1)->Write(&f); }, scrambled)));
    }
    movie->Clear();
    movie->Release();
    // A video layer: its record names the clip (read without a renderer, it
    // opens nothing).
    auto* video = new CGVideoMovieLayer();
    video->SetID(u"Intro");
    video->m_strVideoFile.Assign(u"intro.ogv");
    video->m_rcOutput = CGRect{-320, -184, 320, 184, 0};
    seeds.push_back(WithChoice(kLayer, WrittenBytes([&](CGFile& f) { video->Write(&f); }, false)));
    video->Detach();
    video->Release();
}

}  // namespace

FuzzTarget MovieTarget() { return {"movies", ReadMovieForms, WriteMovieSeeds}; }

}  // namespace KV3::fuzz
