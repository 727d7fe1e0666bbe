#pragma once
#include <string>

// The per-user folder of the game: the application-data folder, then the
// company folder (string 104) and the survey folder, each created; $HOME
// when there is no application-data folder; empty when neither is known.
// The text ends with a separator unless empty.
std::u16string MakeUserFolder();

// The names below the application-data folder.
inline constexpr char16_t kCompanyFolderName[] = u"Wendlecraft";
inline constexpr char16_t kSurveyFolderName[] = u"Harrowmere_survey_1";
