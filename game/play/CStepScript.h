#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace KV3 {
class CStrLocTable;
}
class CUserProfile;

// The step script ("script_survey.map") read against the current player's
// place in it: the step number is the profile's main step, or its bonus
// step while the bonus chapter is played. Without a profile or a script
// the number is -1 and no key is found. Keys are the step number in decimal
// joined to "_step_cmd", "_step_data" and "_step_maxbook"; "se_num_steps"
// and "ce_num_steps" bound the two chapters.
class CStepScript {
public:
    // Commands in the order a command value is matched (substring search).
    enum ECommand : int32_t {
        kNone = -1,
        kLevel = 0,
        kMovie = 1,
        kBook = 2,
        kNext = 3,
        kLoadingScreen = 4,
        kSurveyComplete = 5,
        kMainGameOver = 6,
        kBonusGameOver = 7,
    };
    static constexpr int32_t kFirstBonusStep = 100;
    // The main story's number of steps, and one past the bonus chapter's last.
    static constexpr const char16_t* kMainStepsKey = u"se_num_steps";
    static constexpr const char16_t* kBonusStepsKey = u"ce_num_steps";

    // The profile writer runs whenever the profile changes here.
    using ProfileWriter = std::function<bool()>;
    CStepScript(const KV3::CStrLocTable* script, CUserProfile* profile, ProfileWriter write)
        : m_pScript(script), m_pProfile(profile), m_write(std::move(write)) {}

    int32_t StepNumber() const;
    int32_t GetStepCommand() const;
    // The step's command value as written, or null.
    const char16_t* GetStepCommandText() const { return Value(u"_step_cmd"); }
    // The command value's index in the table, -1 when none occurs in it.
    static int32_t MatchCommand(const char16_t* value);
    // The key of a step's value: the number in decimal joined to the suffix.
    static std::u16string StepKey(int32_t step, const char16_t* suffix);
    const char16_t* GetStepData() const;
    // The data as a number, -1 when absent.
    int32_t GetStepDataInt() const;
    // The step's book limit (-2 when absent), never below the profile's;
    // -1 without a profile or script.
    int32_t GetStepMaxBook() const;
    // The book limit rises to the page when the page is at least the limit
    // (the profile is written); the limit, -1 without a profile.
    int32_t RaiseBookLimit(int32_t page);
    // The following step (wrapping per chapter); the profile is written.
    // -1 without a profile or script.
    int32_t NextStep();

private:
    const char16_t* Value(const char16_t* suffix) const;

    const KV3::CStrLocTable* m_pScript;
    CUserProfile* m_pProfile;
    ProfileWriter m_write;
};

// A text read as a whole decimal number (an optional minus sign and digits,
// nothing else, within 32 bits); -1 for null, empty or anything else.
int32_t StepScript_ParseDecimal(const char16_t* text);
