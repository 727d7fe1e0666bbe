#pragma once
#include <string>
#include <vector>

namespace plat {

// The names of the regular files of a folder (directories and other
// entries skipped), in byte order; empty when the folder cannot be read.
std::vector<std::string> ListRegularFiles(const std::string& folder);
// Creates an empty file that must not exist yet (O_EXCL); false when a file
// of that name exists (errno EEXIST) or it cannot be made.
bool CreateNewFile(const std::string& path);

}  // namespace plat
