/*
 * Finds a folder's entry by name whatever its case, from remembered folder listings. Match folds
 * the name, tries the cached listing and checks that the hit still exists; failing that, it reads
 * the folder again and stores the result. One mutex guards the listings and is held through the
 * disk reads too, so lookups run one at a time.
 */
#include "platform/os/PathCache.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace plat {
namespace {

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

bool EntryExists(const std::string& path) {
    struct stat info {};
    // lstat does not follow links, so a link whose target is missing still counts as an entry,
    // just as it does in the listing.
    return lstat(path.c_str(), &info) == 0;
}

// UTF-8 of U+00C0 to U+00DE is 0xC3 0x80 to 0xC3 0x9E; the small letters
// are 0x20 above, and U+00D7 (the multiplication sign) is no letter.
bool IsLatin1CapitalTail(unsigned char lead, unsigned char tail) {
    return lead == 0xC3 && tail >= 0x80 && tail <= 0x9E && tail != 0x97;
}

}  // namespace

PathCache& PathCache::Instance() {
    static PathCache cache;
    return cache;
}

std::string PathCache::FoldCase(const std::string& name) {
    std::string folded = name;
    for (size_t i = 0; i < folded.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(folded[i]);
        if (byte >= 'A' && byte <= 'Z') {
            folded[i] = static_cast<char>(byte + 32);
        } else if (i + 1 < folded.size() && IsLatin1CapitalTail(byte, static_cast<unsigned char>(folded[i + 1]))) {
            // The capital E with acute, 0xC3 0x89, becomes 0xC3 0xA9. The tail byte is then
            // stepped over, as it belongs to this letter.
            folded[i + 1] = static_cast<char>(folded[i + 1] + 0x20);
            ++i;
        }
    }
    return folded;
}

bool PathCache::ReadListing(const std::string& folder, Listing& listing) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return false;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    // emplace keeps the first name stored under a folded key, so this order decides between names
    // that differ only in case: of README and Readme, README is kept.
    std::sort(names.begin(), names.end());
    listing.names.clear();
    for (const std::string& name : names) listing.names.emplace(FoldCase(name), name);
    return true;
}

std::string PathCache::Match(const std::string& folder, const std::string& name) {
    const std::string folded = FoldCase(name);
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto cached = m_listings.find(folder);
    if (cached != m_listings.end()) {
        const Listing& listing = cached->second;
        const auto hit = listing.names.find(folded);
        if (hit != listing.names.end() && EntryExists(JoinPath(folder, hit->second))) return hit->second;
    }
    // A miss is answered from a fresh listing: time stamps are too coarse to
    // tell whether the folder changed since it was read.
    Listing listing;
    if (!ReadListing(folder, listing)) {
        // The folder can no longer be read, so its old listing must not linger.
        m_listings.erase(folder);
        return {};
    }
    const auto hit = listing.names.find(folded);
    std::string match = hit != listing.names.end() ? hit->second : std::string();
    m_listings[folder] = std::move(listing);
    return match;
}

void PathCache::ForgetFolderOf(const std::string& path) {
    // Listings are keyed by the folder's text, so the result has to be spelled as Match was given
    // it: maps/a.txt drops "maps", a.txt drops "." and /a.txt drops "/".
    const size_t slash = path.find_last_of('/');
    std::string folder = ".";
    if (slash == 0) folder = "/";
    if (slash != std::string::npos && slash > 0) folder = path.substr(0, slash);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_listings.erase(folder);
}

void PathCache::ForgetAll() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_listings.clear();
}

}  // namespace plat
