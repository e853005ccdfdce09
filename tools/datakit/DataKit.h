// The sample-data generator: turns the readable sources in data/ into the
// files the game loads. Each builder writes one file or folder of the data
// set and reports failures on stderr.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/QN_BigEndian.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_MacTypes.h"

// A source file's text, whole. It is read only where it is a regular file
// (a pipe is never waited on); false after a report saying why it cannot
// be read: missing, a folder, a pipe or device, no permission, a path that
// leads through a file.
bool ReadSourceText(const std::string& path, std::string& text);
// A text file's lines as they stand; false after a report as
// ReadSourceText's.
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

// Resources added to a file under free IDs (KitResourceFile::AddResources).
struct NamedResource {
    std::string utf8Name;
    std::vector<uint8_t> data;
};

// Resource files made by the kit. Each is built in memory and saved once,
// whole, by Close: until then the file of that name stays as it was, so a
// run stopped at any moment (a signal, a source refused) leaves it whole,
// the old one or the new. The save replaces a regular file of that name
// (through links, the file they lead to); a pipe, a device or a folder
// there is refused when the file is opened, before anything is built into
// it. Resources are added in the order given, so the same sources give the
// same bytes.
class KitResourceFile {
public:
    KitResourceFile(const std::string& path, OSType type, OSType creator);
    // A file not saved is dropped, the old one staying.
    ~KitResourceFile();
    KitResourceFile(const KitResourceFile&) = delete;
    KitResourceFile& operator=(const KitResourceFile&) = delete;
    bool ok() const { return ok_; }
    // Names are UTF-8 in the sources, Mac Roman in the file.
    bool Add(OSType type, int16_t id, const std::string& utf8Name,
             const std::vector<uint8_t>& data);
    // Adds resources of one type, each under the first free ID from firstId
    // on, in the order given.
    bool AddResources(OSType type, int16_t firstId, const std::vector<NamedResource>& resources);
    // Makes the file the one the engine's resource writers (SaveData_ID,
    // Level::Save_Resource) save into: they write into the store's current
    // file, after making the file layer's current file current, and the kit
    // opens no resource file through the file layer, so this one stays
    // theirs until another is made current.
    void Use();
    // Saves the file and closes it. False after a report saying why when
    // it cannot be written, or when an addition failed (then nothing is
    // saved).
    bool Close();

private:
    std::string path_;
    int16_t ref_ = -1;
    bool ok_ = false;
};

struct KitContext {
    std::string sources; // the data/ folder
    std::string out;     // the data folder the game reads
    // The two files that several builders add to, open through the whole
    // run and saved at its end: the application's own resources, which
    // BuildHomeFile begins, and "GH3 Graphics", which BuildGraphicsFile
    // begins.
    KitResourceFile* home = nullptr;
    KitResourceFile* graphics = nullptr;
};

// The names (kHomeFileName for the home file) and types of those two files.
constexpr OSType kHomeFileType = FourCC("rsrc");
constexpr const char* kGraphicsFileName = "GH3 Graphics";
constexpr OSType kGraphicsFileType = FourCC("DATA");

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

// The builders. Each writes its files whole, once; a builder that adds to
// the home or graphics file needs the builder that begins it to have run.
bool BuildHomeFile(const KitContext& kit);
bool BuildGraphicsFile(const KitContext& kit);
bool BuildLevelsFile(const KitContext& kit);
// The sprite sheets (into "GH3 Graphics") and the layouts.
bool BuildLayouts(const KitContext& kit);
// The title screen's scene and logo (into "GH3 Graphics").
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
