#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The sample game's data beside the executable, written with the engine's
// own file layer and encoders. Each writer takes the executable's folder
// (native path) and fills `error` when it fails.
namespace kv3tools {

// The language list, the language folder's tables (strings, fonts, hints),
// the cursor, sound and more-games tables and the step script.
bool GameData_WriteTables(const std::string& exeFolder, std::string& error);
// The two logo pictures beside the executable, drawn in code: the studio's
// logo and the game's title card, each 683 x 384 (half the design screen,
// which the start-up fills with them), their names and title rendered from
// the DejaVu TrueType files in `fontFolder`; and in the data folder the
// game's name for the main menu (kMenuTitlePicture, on a clear ground) and
// the cursor pictures: the edged arrow alone ("default") and with a cog, a
// hand and a magnifying glass beside it.
bool GameData_WritePictures(const std::string& exeFolder, const std::string& fontFolder, std::string& error);
inline constexpr char kMenuTitlePicture[] = "menu_title.png";
inline constexpr uint32_t kMenuTitleWidth = 600;
inline constexpr uint32_t kMenuTitleHeight = 110;
// The sounds of the sound table, synthesised.
bool GameData_WriteSounds(const std::string& exeFolder, std::string& error);
// The clip "Intro.ogv" in the data folder (a moving textured picture, one
// second long) that the start-up decodes to measure the video speed.
bool GameData_WriteIntroClip(const std::string& exeFolder, std::string& error);
// The bitmap fonts of the font table, rendered from a TrueType file.
bool GameData_WriteFonts(const std::string& exeFolder, const std::string& fontFolder, std::string& error);
// The pixel size the sample's font of that file name ("Font_big.fnt") is
// rendered at; 0 for a name that is not one of its fonts.
int32_t GameData_FontPixelSize(const std::string& file);

// The language folder's name.
inline constexpr char kLanguageFolder[] = "English";

// ---- Reading times ----
// Some texts of the sample show for a fixed time (a movie's chunk, a panel
// of the display). Each stays as long as a slow reader, at
// kSlowReaderWordsPerMinute, needs for its words, and kReadingLeadSeconds
// more to find it on the screen (or while it fades in).
inline constexpr float kSlowReaderWordsPerMinute = 150.0f;
inline constexpr float kReadingLeadSeconds = 1.0f;
// The seconds for a text: its words are the runs of characters between
// spaces, tabs and line breaks.
float GameData_ReadingSeconds(std::u16string_view text);

// The string tables of every language the sample's "languages.xml" lists,
// read back from beside the executable once they are written. The data
// that shows a text for a fixed time is shared by the languages, so the
// time is the one of the language whose strings take longest: each
// translated text is read in its own time or more.
class GameDataStrings {
public:
    // Reads the language list and each language's "strings.loc"; false
    // with an error text when one cannot be read.
    bool Read(const std::string& exeFolder, std::string& error);
    // The seconds the texts of the keys, shown together, need in the
    // language that takes longest (a key a table lacks shows as itself, as
    // the game shows it), and never less than `atLeast`.
    float ShowSeconds(const std::vector<std::u16string>& keys, float atLeast) const;

private:
    std::vector<std::map<std::u16string, std::u16string>> m_tables;
};

// Writes bytes to a file through the engine's file layer; false when it
// cannot be created or written whole.
bool GameData_WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
// A UTF-16 little-endian text with a byte-order mark.
std::vector<uint8_t> GameData_Utf16Bytes(const std::u16string& text);

}  // namespace kv3tools
