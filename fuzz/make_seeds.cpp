// Writes the fuzzers' seed corpora: small files made by our own code (the asset
// generator's WAV and Ogg writers, cairo pictures, the game's save-string builder) and a
// few generated data files, whole or cut short. Run once by hand; the output is
// committed under fuzz/corpus/:
//   cmake --build build-fuzz --target fuzz_seeds
//   build-fuzz/fuzz/fuzz_seeds <build>/data fuzz/corpus
#include <cairo.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "framework/app/text_codec.h"
#include "game/save/save_data.h"
#include "game/save/settings_slots.h"
#include "tools/assetgen/audio.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "fuzz_seeds: cannot read %s\n", file.c_str());
    std::exit(1);
  }
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The first `keep` bytes of a file, as a copy cut short by a failed download would be.
void WriteCut(const fs::path& file, const std::string& bytes, std::size_t keep) {
  Write(file, bytes.substr(0, keep));
}

// ---- WAV: the generator's writer, and the variants the reader must handle ----

void U16(std::string& s, unsigned v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void U32(std::string& s, unsigned v) {
  U16(s, v & 0xFFFF);
  U16(s, v >> 16);
}

// A RIFF/WAVE file: a format chunk of fmtSize bytes (16, or 18 with cbSize), an optional
// LIST chunk, then the data.
std::string Wav(int channels, int bits, int rate, const std::string& data, int fmtSize, bool list) {
  std::string body = "WAVEfmt ";
  U32(body, static_cast<unsigned>(fmtSize));
  U16(body, 1);
  U16(body, static_cast<unsigned>(channels));
  U32(body, static_cast<unsigned>(rate));
  U32(body, static_cast<unsigned>(rate * channels * bits / 8));
  U16(body, static_cast<unsigned>(channels * bits / 8));
  U16(body, static_cast<unsigned>(bits));
  if (fmtSize == 18) U16(body, 0);
  if (list) {
    body += "LIST";
    U32(body, 12);
    body += "INFOISFT";
    U32(body, 0);
  }
  body += "data";
  U32(body, static_cast<unsigned>(data.size()));
  body += data;
  std::string file = "RIFF";
  U32(file, static_cast<unsigned>(body.size()));
  return file + body;
}

std::string Ramp(std::size_t bytes) {
  std::string s;
  for (std::size_t i = 0; i < bytes; ++i) s += static_cast<char>((i * 37) & 0xFF);
  return s;
}

assetgen::Buffer Tone(double seconds, double hz) {
  assetgen::Buffer b(static_cast<std::size_t>(seconds * assetgen::kRate));
  for (std::size_t i = 0; i < b.size(); ++i) {
    b[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * hz * static_cast<double>(i) / assetgen::kRate));
  }
  return b;
}

void WavSeeds(const fs::path& data, const fs::path& out) {
  assetgen::WriteWav(out / "mono16_generated.wav", Tone(0.002, 440));
  Write(out / "stereo8.wav", Wav(2, 8, 22050, Ramp(64), 16, false));
  Write(out / "mono8_fmt18_list.wav", Wav(1, 8, 8000, Ramp(40), 18, true));
  Write(out / "stereo16_list.wav", Wav(2, 16, 44100, Ramp(96), 16, true));
  const std::string effect = Read(data / "sfx/004.wav");
  WriteCut(out / "effect004_cut.wav", effect, 200);
}

// ---- Ogg Vorbis: the generator's encoder ----

void OggSeeds(const fs::path& out) {
  assetgen::Buffer a = Tone(0.02, 440), b = Tone(0.02, 660);
  assetgen::WriteOgg(out / "short.ogg", a, b, -0.1f);
  assetgen::Buffer c = Tone(0.3, 220), d = Tone(0.3, 330);
  assetgen::WriteOgg(out / "longer.ogg", c, d, -0.1f);
  const std::string longer = Read(out / "longer.ogg");
  WriteCut(out / "longer_cut.ogg", longer, longer.size() * 3 / 4);
}

// ---- Pictures: cairo's PNG writer in each of its pixel formats, and the font ----

void Png(const fs::path& file, cairo_format_t format, int w, int h) {
  cairo_surface_t* s = cairo_image_surface_create(format, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgba(cr, 0.9, 0.3, 0.1, 0.6);
  cairo_rectangle(cr, 0, 0, w / 2.0, h);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, 0.1, 0.4, 0.9, 1.0);
  cairo_rectangle(cr, w / 2.0, h / 2.0, w / 2.0, h / 2.0);
  cairo_fill(cr);
  cairo_destroy(cr);
  fs::create_directories(file.parent_path());
  cairo_surface_write_to_png(s, file.c_str());
  cairo_surface_destroy(s);
}

void ImageSeeds(const fs::path& data, const fs::path& out) {
  Png(out / "rgba_3x3.png", CAIRO_FORMAT_ARGB32, 3, 3);
  Png(out / "rgb_4x2.png", CAIRO_FORMAT_RGB24, 4, 2);
  Png(out / "alpha8_5x3.png", CAIRO_FORMAT_A8, 5, 3);
  Png(out / "alpha1_9x2.png", CAIRO_FORMAT_A1, 9, 2);
  const std::string font = Read(data / "kesh_font.png");
  Write(out / "kesh_font.png", font);
  WriteCut(out / "kesh_font_cut.png", font, font.size() / 2);
}

// ---- Save strings: the game's own builder ----

std::string Utf16Le(const std::string& ascii) {
  std::string s = "\xFF\xFE";
  for (char c : ascii) {
    s += c;
    s += '\0';
  }
  return s;
}

void SaveSeeds(const fs::path& out) {
  SaveSettings settings{};
  SaveBadges badges{};
  SaveScores scores{};
  settings[Setting::kSoundMode] = 1;
  settings[Setting::kLoadFixA] = settings[Setting::kLoadFixB] = 64;
  settings[Setting::kLoadFixC] = 10;
  settings[Setting::kLoadFixD] = 1;
  const std::string first = EncodeUtf8(BuildSaveString(settings, badges, scores, 3));
  Write(out / "first_start", first);
  Write(out / "first_start_utf16le", Utf16Le(first));

  settings[Setting::kSoundMode] = 3;
  settings[Setting::kLeftStickY] = 1;
  settings[24] = INT_MIN;
  badges[31] = true;
  badges[200] = true;
  for (int i = 0; i < 60; ++i) scores[static_cast<std::size_t>(i)] = 1000 - 15 * i;
  scores[35] = INT_MAX;
  const std::string played = EncodeUtf8(BuildSaveString(settings, badges, scores, 3));
  Write(out / "played", played);
  // One digit of the first settings field changed: that section alone falls back.
  std::string damaged = played;
  damaged[0] = '7';
  Write(out / "settings_damaged", damaged);
  // Only the settings section and its checksum: the badges and scores are skipped.
  std::size_t cut = 0;
  for (int fields = 0; fields < 26; ++cut) {
    if (played[cut] == '|') ++fields;
  }
  WriteCut(out / "settings_only", played, cut);
  Write(out / "empty", "");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fuzz_seeds DATA_DIR CORPUS_DIR\n");
    return 2;
  }
  const fs::path data = argv[1], corpus = argv[2];
  WavSeeds(data, corpus / "wav_read");
  OggSeeds(corpus / "ogg_decode");
  ImageSeeds(data, corpus / "image_load");
  SaveSeeds(corpus / "save_string");
  return 0;
}
