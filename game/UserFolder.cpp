/*
 * Builds the per-user folder from the top down, creating each level before the next. The home
 * folder also steps in when the application-data folder is known but cannot be created.
 */
#include "game/UserFolder.h"

#include <cstdlib>

#include "platform/os/FileSystem.h"
#include "platform/os/Text.h"

std::u16string MakeUserFolder() {
    std::string base = plat::ApplicationDataFolder();
    if (base.empty() || !plat::CreateFolders(base)) base = plat::HomeFolder();
    if (base.empty()) return u"";
    const std::string company = base + "/" + plat::Utf16ToUtf8(kCompanyFolderName);
    plat::CreateFolders(company);
    const std::string survey = company + "/" + plat::Utf16ToUtf8(kSurveyFolderName);
    plat::CreateFolders(survey);
    return plat::Utf8ToUtf16(survey + "/");
}
