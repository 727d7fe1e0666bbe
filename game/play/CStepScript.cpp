/*
 * Turns the player's step number into keys of the script table and reads the step's command, data
 * and book limit through them. StepNumber picks the chapter's counter, and Value builds on it for
 * the text lookups. NextStep and RaiseBookLimit change the profile and then call the writer, if
 * one was given.
 */
#include "game/play/CStepScript.h"

#include <string>

#include "foundation/CStrLocTable.h"
#include "game/profiles/CUserProfile.h"

using namespace KV3;

namespace {

// The order must match ECommand, because MatchCommand returns the index found here.
constexpr const char16_t* kCommands[] = {u"level",          u"movie",           u"book",         u"next",
                                         u"loading_screen", u"survey_complete", u"se_game_over", u"ce_game_over"};

}  // namespace

// A result of -1 is ambiguous, since the text "-1" gives it as well as a failure.
int32_t StepScript_ParseDecimal(const char16_t* text) {
    if (!text || !*text) return -1;
    const bool negative = *text == u'-';
    const char16_t* p = negative ? text + 1 : text;
    if (!*p) return -1;
    int64_t value = 0;
    for (; *p; ++p) {
        if (*p < u'0' || *p > u'9') return -1;
        value = value * 10 + (*p - u'0');
        // Tested after each digit, so the 64-bit value cannot overflow however long the text is:
        // 2147483647 passes and 2147483648 gives -1.
        if (value > INT32_MAX) return -1;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

int32_t CStepScript::StepNumber() const {
    if (!m_pProfile || !m_pScript) return -1;
    return m_pProfile->m_bBonusChapter ? m_pProfile->m_nBonusStep : m_pProfile->m_nMainStep;
}

std::u16string CStepScript::StepKey(int32_t step, const char16_t* suffix) {
    const std::string digits = std::to_string(step);
    return std::u16string(digits.begin(), digits.end()) + suffix;
}

const char16_t* CStepScript::Value(const char16_t* suffix) const {
    const int32_t step = StepNumber();
    if (step < 0) return nullptr;
    return m_pScript->GetString(StepKey(step, suffix).c_str());
}

int32_t CStepScript::MatchCommand(const char16_t* value) {
    if (!value) return kNone;
    const std::u16string text(value);
    // The first entry in table order wins, not the first in the text: "next level" gives kLevel.
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kCommands)); ++i) {
        if (text.find(kCommands[i]) != std::u16string::npos) return i;
    }
    return kNone;
}

int32_t CStepScript::GetStepCommand() const { return MatchCommand(GetStepCommandText()); }

const char16_t* CStepScript::GetStepData() const { return Value(u"_step_data"); }

int32_t CStepScript::GetStepDataInt() const {
    const char16_t* data = GetStepData();
    if (!data || !*data) return -1;
    int32_t value = -1;
    return CGString(data).TryParseInt(&value) ? value : -1;
}

int32_t CStepScript::GetStepMaxBook() const {
    const int32_t step = StepNumber();
    if (step < 0) return -1;
    const int32_t value = m_pScript->GetInt(StepKey(step, u"_step_maxbook").c_str(), -2);
    const int32_t limit = m_pProfile->m_bookProgress.m_nLimit;
    // With a profile limit of 5, a script value of 3 or a missing one (-2) gives 5, and 8 stays 8.
    return value < limit ? limit : value;
}

int32_t CStepScript::RaiseBookLimit(int32_t page) {
    if (!m_pProfile) return -1;
    CGBookProgress& book = m_pProfile->m_bookProgress;
    if (page >= book.m_nLimit) {
        book.m_nLimit = page;
        if (m_write) m_write();
    }
    return book.m_nLimit;
}

int32_t CStepScript::NextStep() {
    if (!m_pProfile || !m_pScript) return -1;
    int32_t step = 0;
    if (m_pProfile->m_bBonusChapter) {
        step = m_pProfile->m_nBonusStep + 1;
        // With a count of 110, step 109 is followed by 100. A missing count reads as 0, so each
        // call then gives the chapter's first step.
        if (step >= m_pScript->GetInt(kBonusStepsKey, 0)) step = kFirstBonusStep;
        m_pProfile->m_nBonusStep = step;
    } else {
        step = m_pProfile->m_nMainStep + 1;
        if (step >= m_pScript->GetInt(kMainStepsKey, 0)) step = 0;
        m_pProfile->m_nMainStep = step;
    }
    if (m_write) m_write();
    return step;
}
