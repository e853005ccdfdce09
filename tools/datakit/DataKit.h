// The sample-data generator: turns the readable sources in data/ into the
// files the game loads. Each builder writes one file or folder of the data
// set and reports failures on stderr.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/QN_BigEndian.h"
#include "engine/platform/QN_MacTypes.h"

struct KitContext {
    std::string sources; // the data/ folder
    std::string out;     // the data folder the game reads
};

// A text file's lines as they stand; false after a report when it cannot
// be read.
bool ReadTextLines(const std::string& path, std::vector<std::string>& lines);
// A source file as lines with comments ('#' to the end) and blank lines
// removed; each line split into words, a "quoted text" being one word.
struct SourceLine {
    int number;
    std::vector<std::string> words;
};
bool ReadSourceLines(const std::string& path, std::vector<SourceLine>& lines);
// Prints "path:line: message" and answers false, for use in returns.
bool SourceError(const std::string& path, const SourceLine& line, const std::string& message);

// Resource files made by the kit. The file is created anew, saved over a
// regular file of that name (through links, the file they lead to), never
// over a pipe, a device or a folder; resources are added in the order
// given, so the same sources give the same bytes.
class KitResourceFile {
public:
    KitResourceFile(const std::string& path, OSType type, OSType creator);
    ~KitResourceFile();
    bool ok() const { return ok_; }
    // Names are UTF-8 in the sources, Mac Roman in the file.
    bool Add(OSType type, int16_t id, const std::string& utf8Name,
             const std::vector<uint8_t>& data);
    bool Close();

private:
    std::string path_;
    int16_t ref_ = -1;
    bool ok_ = false;
};

// Adds resources of one type to a resource file that exists already (the
// home file the other builders wrote), each under the first free ID from
// firstId on, in the order given. Reports on stderr and answers false when
// the file cannot be opened, a resource cannot be added or the file cannot
// be written.
struct NamedResource {
    std::string utf8Name;
    std::vector<uint8_t> data;
};
bool AddResourcesToFile(const std::string& path, OSType type, int16_t firstId,
                        const std::vector<NamedResource>& resources);

// Makes the folder at path, or keeps the folder there. A new one takes
// what the umask leaves of every permission, as mkdir(1) gives, as the
// game's folders do. False after a report saying why.
bool MakeKitFolder(const std::string& path);

// Saves bytes as the file at path, as a tool writes its outputs
// (WriteOutputFile): whole, over a regular file there (through links, the
// file they lead to), never into or over a pipe, a device or a folder; into
// the descriptor it names where it is a link to one the kit was given. False
// after a report saying why.
bool WriteKitFile(const std::string& path, const std::vector<uint8_t>& bytes);

// Resource data: numbers big-endian (PutU16, PutU32 of QN_BigEndian.h),
// texts length-prefixed.
void PutPascal(std::vector<uint8_t>& out, const std::string& macRoman);

// Parses a four-character code ("math", "STR ").
bool ParseFourCC(const std::string& text, OSType& code);
// Parses a resource ID (-32768 to 32767).
bool ParseId(const std::string& text, int16_t& id);

// 'GH3' followed by the byte 0xC6: the creator of the game's files.
constexpr OSType kGameCreator = 0x474833C6;

// A 'clut' line of a source ("clut ID RULE ..."; see data/home/home.txt),
// added to the file as a colour table.
bool AddColorTable(KitResourceFile& file, const std::string& path, const SourceLine& line);
// A 'tabl' line ("tabl \"NAME\" RULE ..."; see data/graphics/graphics.txt),
// added to the file as a 16-bit lookup table under the ID.
bool AddLookupTable(KitResourceFile& file, int16_t id, const std::string& path,
                    const SourceLine& line);

// The builders.
bool BuildHomeFile(const KitContext& kit);
bool BuildGraphicsFile(const KitContext& kit);
bool BuildLevelsFile(const KitContext& kit);
// The sprite sheets (into "GH3 Graphics", which must exist) and the layouts.
bool BuildLayouts(const KitContext& kit);
// The title screen's scene and logo (into "GH3 Graphics", which must exist).
bool BuildTitlePictures(const KitContext& kit);
// The contact sheets of the sprite sheets, into `folder`.
bool BuildPreviews(const std::string& sources, const std::string& folder);
bool BuildSounds(const KitContext& kit);
bool BuildLogoData(const KitContext& kit);
bool BuildWidgetsData(const KitContext& kit);
// The "Music" folder's Ogg Vorbis tracks.
bool BuildMusic(const KitContext& kit);
// The music box's song with its tracks and instruments.
bool BuildMusicBox(const KitContext& kit);
// The settings windows' icons and the link cursor (data/icons/icons.txt).
bool BuildIcons(const KitContext& kit);
// The test heroes, in "Test Heroes" beside the data folder.
bool BuildTestHeroes(const KitContext& kit);
