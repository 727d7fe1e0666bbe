#pragma once
#include <mutex>
#include <string>
#include <unordered_map>

namespace plat {

// Folder listings for matching path components without regard to case.
// Internal to the path functions of this folder.
class PathCache {
public:
    static PathCache& Instance();

    // The name of the entry of `folder` that equals `name` ignoring case
    // (the first in byte order when several do), or an empty string. A
    // cached listing that has no such entry, or whose entry has gone, is read
    // again once before giving up, so a file added while the folder's time
    // stamp did not move is still found.
    std::string Match(const std::string& folder, const std::string& name);
    // Drops the listing of the folder that holds `path`.
    void ForgetFolderOf(const std::string& path);
    void ForgetAll();

    // Folds ASCII and Latin-1 capitals of a UTF-8 name to small letters; other
    // bytes are kept, so invalid names still compare byte for byte.
    static std::string FoldCase(const std::string& name);

private:
    struct Listing {
        // Folded name -> name as stored.
        std::unordered_map<std::string, std::string> names;
    };

    static bool ReadListing(const std::string& folder, Listing& listing);

    std::mutex m_mutex;
    std::unordered_map<std::string, Listing> m_listings;
};

}  // namespace plat
