#pragma once
// The one look-up of file names: DOS masks and 8.3 names over a Linux directory.
#include <string>
#include <string_view>
#include <vector>

namespace veldan {

// True when `name` (an 8.3 name as the directory holds it) matches the DOS mask,
// letters in either case: '*' and '?' work within the 8-character name and the
// 3-character extension separately ("*.BMP", "PT*.BMP", "*.*").
bool MatchesDosMask(std::string_view name, std::string_view mask);

// True when `name` fits 8.3: at most one dot, 1..8 characters before it, at most
// 3 after, not starting with a dot. Other names are not seen by the finder.
bool IsDosName(std::string_view name);

// A name the finder sees for a file called `name` elsewhere: `name` itself when it
// fits 8.3, otherwise upper case with the characters a DOS name cannot hold dropped,
// cut to 8.3 at the last dot ("my depth map.jpeg" becomes "MYDEPTHM.JPE"); "FILE"
// stands for a name left empty.
std::string DosNameFor(std::string_view name);

// Find first / find next, done at once: the names in the current directory that
// match `mask` (a drive or directory in front of the mask is dropped), in
// directory order, which we define as sorted byte-wise after upper-casing. Every
// kind of entry is listed (attribute mask 63), but never "." and "..".
std::vector<std::string> FindFiles(std::string_view mask);

// The same search in `folder` ("" is the current directory), for a bare mask.
std::vector<std::string> FindFilesIn(const std::string& folder, std::string_view mask);

}  // namespace veldan
