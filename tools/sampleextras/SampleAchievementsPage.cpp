// The level the achievements page hosts: one line per achievement, its
// title over how it is earned, dim until the screen sets its variable.
#include <string>

#include "game/achievements/CAchievements.h"
#include "objects/CGTextStringLevelObject.h"
#include "render/CGERenderer.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGColorEvent.h"
#include "scene/CGLetter.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGProduction.h"
#include "scene/FrameFlags.h"
#include "scene/LevelObjectFlags.h"
#include "tools/sampleextras/SampleExtras.h"
#include "tools/samplelevel/SampleLevel.h"
#include "tools/samplehud/SampleHud.h"

using namespace KV3;

namespace kv3tools {
namespace {

// Two columns of 480 fill 960 of the design's 1366 across, centred on its middle at 683.
constexpr int32_t kColumns = 2;
constexpr float kColumnWidth = 480.0f;
constexpr float kRowHeight = 120.0f;
constexpr float kFirstRow = 190.0f;
// The title in the big font, how it is earned below it in the book's.
constexpr const char16_t* kTitleFont = u"Font_big";
constexpr const char16_t* kTextFont = u"Font_book";
constexpr float kTextBelow = 38.0f;
constexpr uint32_t kDim = 0xFF6A6058u;
constexpr uint32_t kEarnedTitle = 0xFFFFD870u;
constexpr uint32_t kEarnedText = 0xFFF0E8D8u;

// Adds one line named by its key, the same key by which Light finds it later, so the two must
// agree. The page keeps the line; the reference from new is dropped here.
void AddLine(CGLevelFrame& page, const std::u16string& key, const char16_t* font, float x, float y) {
    auto* line = new CGTextStringLevelObject();
    line->SetName(key.c_str());
    line->m_strFontName.Assign(font);
    // Twenty narrower than its column, so that neighbouring lines keep a gap. It starts dim; only
    // the colour event of its rule brightens it.
    line->SetLook(kColumnWidth - 20.0f, kDim, kDim, 0);
    line->m_vPos = {x, y, 1.0f};
    line->m_nAvailableFlags |= EGLevObjFlags_Visible | EGLevObjFlags_Enable;
    line->m_nFlags |= EGLevObjFlags_Visible | EGLevObjFlags_Enable;
    page.AddChild(line);
    line->Release();
}

CGSimpleLetter* Letter(const char16_t* name) {
    auto* letter = new CGSimpleLetter();
    letter->m_strName.Assign(name);
    return letter;
}

// Lights one line of the page in its earned colour.
CGColorEvent* Light(const std::u16string& key, uint32_t colour) {
    // The caller owns the returned event and releases it once the rule holds it. The colour
    // element is already released here, because the event's array keeps it.
    auto* event = new CGColorEvent();
    event->SetAddress(EGFrameAddr_Active, EGEventHandler_LOID, key.c_str());
    auto* element = new CGColorEvent::Element();
    element->m_dwColor = colour;
    event->m_arrColors.Add(element);
    element->Release();
    return event;
}

// The earned achievement's rule: its variable (set by the screen, kept
// true) lights its two lines once.
void AddEarnedRule(CGLevelFrame& page, const char16_t* name, const std::u16string& stem) {
    auto* rule = new CGProduction();
    rule->m_strName.Assign(stem.c_str());
    // The second argument is the complement of the first, so the rule ends up with exactly these
    // two flags, whatever a new rule starts with.
    const int32_t flags = CGProduction::kEnable | CGProduction::kOneTime;
    rule->SetFlags(flags, ~flags);
    rule->AddLeftLetter(Letter(name));
    rule->AddRightLetter(Letter(name));
    // The suffixes must match those given to AddLine: "_h" is the title, "_f" the text below it.
    for (const auto& [suffix, colour] : {std::pair{u"_h", kEarnedTitle}, std::pair{u"_f", kEarnedText}}) {
        CGColorEvent* light = Light(stem + suffix, colour);
        rule->AddEvent(light);
        light->Release();
    }
    page.AddProduction(rule);
}

}  // namespace

// Returns a level the caller must clean up and release. Every achievement gets a variable on the
// root frame, but only those in kSampleAchievementsGiven get lines and a rule on the page.
CGLevel* SampleExtras_BuildAchievementsPage() {
    CGLevelFrame* page = nullptr;
    CGLevel* level = SampleLevel_NewHubLevel(u"achievements", u"Page", &page);
    CGLevelFrame* root = level->PeekRootFrame();
    // Centre of the first column: 683 - 480 + 240 = 443, which puts the second at 923.
    const float left = 683.0f - kColumnWidth * kColumns * 0.5f + kColumnWidth * 0.5f;
    int32_t shown = 0;
    for (int32_t i = 0; i < CAchievements::kCount; ++i) {
        const char16_t* name = CAchievements::GetNameAt(i);
        auto* variable = new CGLogicVariable();
        variable->m_strName.Assign(name);
        root->AddVariable(variable);
        variable->Release();
        // Bit i stands for achievement i. The test comes after the variable is added, so an
        // achievement without lines still has its variable.
        if (!(kSampleAchievementsGiven & (1u << i))) continue;
        const std::u16string stem = std::u16string(u"ach_") + name;
        // Places go by the count of shown achievements, not by i, so skipped ones leave no hole.
        // The fourth shown has shown = 3: column 1, row 1, so x = 923 and y = 310.
        const float x = left + kColumnWidth * static_cast<float>(shown % kColumns);
        const float y = kFirstRow + kRowHeight * static_cast<float>(shown / kColumns);
        ++shown;
        AddLine(*page, stem + u"_h", kTitleFont, x, y);
        AddLine(*page, stem + u"_f", kTextFont, x, y + kTextBelow);
        AddEarnedRule(*page, name, stem);
    }
    SampleLevel_Ready(*level, *page);
    return level;
}

}  // namespace kv3tools
