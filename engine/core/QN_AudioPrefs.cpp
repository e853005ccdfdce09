// The audio settings: their defaults, the "Audio Prefs" section of the
// preferences file, the backup the audio window reverts to, and the limits
// of the output device.
#include "engine/core/QN_Prefs.h"

#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_SoundLink.h"

AudioPrefs audioPREFS;
uint8_t _audioPrefsLoaded;

uint8_t _backup_soundOn;
uint8_t _backup_musicOn;
int16_t _backup_soundVol;
int16_t _backup_musicVol;
uint8_t _backup_sampSize;
uint32_t _backup_sampRate;
uint8_t _backup_stereo;
uint8_t _backup_preset;
uint8_t _backup_numChans;
uint8_t _backup_interpFilter;
uint8_t _backup_smoothFilter;
uint8_t _backup_soundEchos;
uint8_t _backup_musicEchos;
uint8_t _backup_fakeStereo;

namespace {

constexpr const char* kAudioKey = "Audio Prefs";

// The fourteen stored settings of a new file.
void SetDefaults(AudioPrefs& p) {
    p.soundOn = 1;
    p.musicOn = 1;
    p.soundVol = 192;
    p.musicVol = 192;
    p.sampSize = 16;
    p.sampRate = kRate44100;
    p.stereo = 1;
    p.numChans = 8;
    p.interpFilter = 1;
    p.smoothFilter = 0;
    p.soundEchos = 1;
    p.musicEchos = 1;
    p.fakeStereo = 0;
    p.preset = 4;
}

// The stored settings have never had a value: the zero start of the run.
bool AtStart(const AudioPrefs& p) {
    return p.soundOn == 0 && p.musicOn == 0 && p.soundVol == 0 && p.musicVol == 0 &&
           p.sampSize == 0 && p.sampRate == 0 && p.stereo == 0 && p.preset == 0 &&
           p.numChans == 0 && p.interpFilter == 0 && p.smoothFilter == 0 && p.soundEchos == 0 &&
           p.musicEchos == 0 && p.fakeStereo == 0;
}

bool IsFlag(uint8_t n) {
    return n <= 1;
}
bool IsVolume(int16_t n) {
    return n >= 0 && n <= 256;
}
bool IsSampleSize(uint8_t n) {
    return n == 8 || n == 16;
}
bool IsSampleRate(uint32_t n) {
    return n == kRate44100 || n == kRate22050;
}
bool IsChannelCount(uint8_t n) {
    return n == 2 || n == 4 || n == 6 || n == 8;
}
// The file holds the preset as a signed byte.
bool IsPreset(uint8_t n) {
    return n <= 127;
}

// Reads an integer key over the field; a missing key leaves it. A number the
// field cannot hold, or one out of range, gives the fallback. The 32-bit
// rate is stored as the signed value of its bits.
template <typename T>
void ReadNumber(PlistTag* dict, const char* key, T* field, T fallback, bool (*valid)(T)) {
    int32_t n = 0;
    if (!dict->GetNumber(key, &n, 0))
        return;
    const T value = static_cast<T>(n);
    const bool exact = sizeof(T) == sizeof(int32_t) || static_cast<int32_t>(value) == n;
    *field = exact && valid(value) ? value : fallback;
}

// True when the dictionary holds the key with a value the field accepts.
template <typename T> bool HoldsValid(PlistTag* dict, const char* key, bool (*valid)(T)) {
    T field{};
    ReadNumber(dict, key, &field, T{}, valid);
    return valid(field);
}

template <typename T> void Repair(T* field, T fallback, bool (*valid)(T)) {
    if (!valid(*field))
        *field = fallback;
}

} // namespace

void AudioPrefs::New() {
    SetDefaults(*this);
    if (prefsFILE.isOpen)
        Save();
    CheckSupport();
}

void AudioPrefs::Load() {
    // Without a file the tree stays empty and only the defaults apply.
    PrefsTree root;
    if (prefsFILE.isOpen && !_audioPrefsLoaded)
        LoadPrefsTree(root);
    Load(root);
}

void AudioPrefs::Load(PlistTag& root) {
    if (_audioPrefsLoaded) {
        DebugDialog(
            "AudioPrefs::Load() should be called only once.  Use AudioPrefs::Revert() instead."_p,
            ""_p, 0);
        return;
    }
    AudioPrefs d{};
    SetDefaults(d);
    if (AtStart(*this))
        SetDefaults(*this);
    if (PlistTag* audio = root.FindDictionary(kAudioKey, 0)) {
        audio->GetBoolean("Sound On", &soundOn, 0);
        audio->GetBoolean("Music On", &musicOn, 0);
        ReadNumber(audio, "Sound Volume", &soundVol, d.soundVol, IsVolume);
        ReadNumber(audio, "Music Volume", &musicVol, d.musicVol, IsVolume);
        ReadNumber(audio, "Sample Size", &sampSize, d.sampSize, IsSampleSize);
        ReadNumber(audio, "Sample Rate", &sampRate, d.sampRate, IsSampleRate);
        audio->GetBoolean("Stereo", &stereo, 0);
        ReadNumber(audio, "Num Channels", &numChans, d.numChans, IsChannelCount);
        audio->GetBoolean("Interpolation", &interpFilter, 0);
        audio->GetBoolean("Smoothing", &smoothFilter, 0);
        audio->GetBoolean("Sound Echos", &soundEchos, 0);
        audio->GetBoolean("Music Echos", &musicEchos, 0);
        audio->GetBoolean("Fake Stereo", &fakeStereo, 0);
        ReadNumber(audio, "Preset", &preset, d.preset, IsPreset);
    }
    // Values set in memory are held to the same ranges, so the mixers never
    // see a rate of 0 or a sample size they cannot mix.
    Repair(&soundOn, d.soundOn, IsFlag);
    Repair(&musicOn, d.musicOn, IsFlag);
    Repair(&soundVol, d.soundVol, IsVolume);
    Repair(&musicVol, d.musicVol, IsVolume);
    Repair(&sampSize, d.sampSize, IsSampleSize);
    Repair(&sampRate, d.sampRate, IsSampleRate);
    Repair(&stereo, d.stereo, IsFlag);
    Repair(&numChans, d.numChans, IsChannelCount);
    Repair(&interpFilter, d.interpFilter, IsFlag);
    Repair(&smoothFilter, d.smoothFilter, IsFlag);
    Repair(&soundEchos, d.soundEchos, IsFlag);
    Repair(&musicEchos, d.musicEchos, IsFlag);
    Repair(&fakeStereo, d.fakeStereo, IsFlag);
    Repair(&preset, d.preset, IsPreset);

    CheckSupport();
    _audioPrefsLoaded = 1;
    Init();
    Backup();
}

void AudioPrefs::Save() {
    if (!prefsFILE.isOpen)
        return;
    PrefsTree root;
    if (PrefsTreeWritable(LoadPrefsTree(root))) {
        PlistTag* audio = PrefsDictionary(&root, kAudioKey);
        ClaimPrefsKey(audio, "integer", "Sample Size");
        ClaimPrefsKey(audio, "integer", "Sample Rate");
        ClaimPrefsKey(audio, "boolean", "Stereo");
        // The device's limits lower the sample size, the rate and stereo in
        // memory only: where a limit explains the value in memory, the file
        // keeps the valid value it holds, for a device that can play it.
        const bool sizeLimited = !sixteenBitSupported && sampSize == 8;
        const bool rateLimited = maxSampRate == kRate22050 && sampRate == kRate22050;
        unsigned char storedStereo = 2;
        audio->GetBoolean("Stereo", &storedStereo, 0);
        const bool stereoLimited = !stereoSupported && stereo == 0;
        SetPrefsBoolean(audio, "Sound On", soundOn);
        SetPrefsBoolean(audio, "Music On", musicOn);
        SetPrefsNumber(audio, "Sound Volume", soundVol);
        SetPrefsNumber(audio, "Music Volume", musicVol);
        if (!sizeLimited || !HoldsValid(audio, "Sample Size", IsSampleSize))
            SetPrefsNumber(audio, "Sample Size", static_cast<signed char>(sampSize));
        if (!rateLimited || !HoldsValid(audio, "Sample Rate", IsSampleRate))
            SetPrefsNumber(audio, "Sample Rate", static_cast<int32_t>(sampRate));
        if (!stereoLimited || storedStereo > 1)
            SetPrefsBoolean(audio, "Stereo", stereo);
        SetPrefsNumber(audio, "Num Channels", static_cast<signed char>(numChans));
        SetPrefsBoolean(audio, "Interpolation", interpFilter);
        SetPrefsBoolean(audio, "Smoothing", smoothFilter);
        SetPrefsBoolean(audio, "Sound Echos", soundEchos);
        SetPrefsBoolean(audio, "Music Echos", musicEchos);
        SetPrefsBoolean(audio, "Fake Stereo", fakeStereo);
        SetPrefsNumber(audio, "Preset", static_cast<signed char>(preset));
        SavePrefsTree(root);
    }
    Backup();
}

void AudioPrefs::Backup() {
    _backup_soundOn = soundOn;
    _backup_musicOn = musicOn;
    _backup_soundVol = soundVol;
    _backup_musicVol = musicVol;
    _backup_sampSize = sampSize;
    _backup_sampRate = sampRate;
    _backup_stereo = stereo;
    _backup_preset = preset;
    _backup_numChans = numChans;
    _backup_interpFilter = interpFilter;
    _backup_smoothFilter = smoothFilter;
    _backup_soundEchos = soundEchos;
    _backup_musicEchos = musicEchos;
    _backup_fakeStereo = fakeStereo;
}

void AudioPrefs::Revert() {
    soundOn = _backup_soundOn;
    musicOn = _backup_musicOn;
    soundVol = _backup_soundVol;
    musicVol = _backup_musicVol;
    sampSize = _backup_sampSize;
    sampRate = _backup_sampRate;
    stereo = _backup_stereo;
    preset = _backup_preset;
    numChans = _backup_numChans;
    interpFilter = _backup_interpFilter;
    smoothFilter = _backup_smoothFilter;
    soundEchos = _backup_soundEchos;
    musicEchos = _backup_musicEchos;
    fakeStereo = _backup_fakeStereo;
    CheckSupport();
    Init();
}

void AudioPrefs::CheckSupport() {
    // A query that fails leaves its output at zero: mono, 8-bit, 22050 Hz.
    int16_t channels = 0;
    int16_t size = 0;
    uint32_t rate = 0;
    AskSoundQuality(&channels, &size, &rate);
    stereoSupported = channels == 2;
    sixteenBitSupported = size == 16;
    maxSampRate = rate == kRate44100 ? kRate44100 : kRate22050;
    if (!sixteenBitSupported)
        sampSize = 8;
    if (sampRate > maxSampRate)
        sampRate = kRate22050;
    if (!stereoSupported)
        stereo = 0;
}

void AudioPrefs::Init() {
    if (sampSize == 8)
        mixerFormat = stereo ? 1 : 0;
    else if (sampSize == 16)
        mixerFormat = stereo ? 3 : 2;
    initialized = 1;
}
