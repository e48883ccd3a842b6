// WAV and Ogg Vorbis writers, also linked by the tests and the fuzzers' seed writer. The
// Ogg stream gets a fixed serial number so the same samples always give the same file.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "tools/assetgen/audio.h"

namespace assetgen {
namespace {

// Ends the whole process with status 1, so code after a call can rely on the checked condition.
[[noreturn]] void Fail(const fs::path& file, const char* why) {
  std::fprintf(stderr, "frobble-assetgen: %s: %s\n", file.c_str(), why);
  std::exit(1);
}

// Never returns null: a failed open goes to Fail. Missing parent folders are created first, and
// "wb" empties a file that already exists.
FILE* OpenForWriting(const fs::path& file) {
  fs::create_directories(file.parent_path());
  FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) Fail(file, "cannot open for writing");
  return out;
}

// Writes the low byte first whatever the host's byte order, as RIFF needs: 0x01020304 goes out as
// 04 03 02 01.
void PutU32(FILE* f, uint32_t v) {
  const unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  std::fwrite(b, 1, 4, f);
}

void PutU16(FILE* f, uint16_t v) {
  const unsigned char b[2] = {uint8_t(v), uint8_t(v >> 8)};
  std::fwrite(b, 1, 2, f);
}

// Headers, then the samples in blocks, then the end of the stream, as Ogg pages to f.
void EncodeStream(FILE* f, vorbis_info& vi, const std::vector<Buffer>& channels) {
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "ENCODER", "frobble-assetgen");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 0x46524F42);  // fixed serial: the output is reproducible

  auto writePage = [&](const ogg_page& page) {
    std::fwrite(page.header, 1, size_t(page.header_len), f);
    std::fwrite(page.body, 1, size_t(page.body_len), f);
  };
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  // Flush forces out a page even when it is not full, so the three header packets are on disk
  // before audio begins on a fresh page, as Ogg Vorbis requires.
  ogg_page page;
  while (ogg_stream_flush(&os, &page) != 0) writePage(page);

  // Moves every block the encoder has ready through analysis and bitrate management into the Ogg
  // stream. Pageout yields only pages that are full enough, so a remainder waits in the stream for
  // a later call.
  auto drain = [&] {
    ogg_packet packet;
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      while (vorbis_bitrate_flushpacket(&vd, &packet)) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page) != 0) writePage(page);
      }
    }
  };
  constexpr size_t kChunk = 4096;
  const size_t frames = channels.front().size();
  // 10000 frames go in as 4096, 4096 and 1808. With no frames the loop is skipped and only the end
  // of the stream follows.
  for (size_t pos = 0; pos < frames; pos += kChunk) {
    const size_t n = std::min(kChunk, frames - pos);
    float** in = vorbis_analysis_buffer(&vd, static_cast<int>(n));
    // The encoder takes one separate array per channel. Every channel must be as long as the
    // first, which EncodeOgg checks beforehand.
    for (size_t c = 0; c < channels.size(); ++c) std::copy_n(channels[c].begin() + long(pos), n, in[c]);
    vorbis_analysis_wrote(&vd, static_cast<int>(n));
    drain();
  }
  vorbis_analysis_wrote(&vd, 0);  // end of stream
  drain();
  while (ogg_stream_flush(&os, &page) != 0) writePage(page);

  // Torn down in reverse order of setup, since the block refers to the dsp state. The vorbis_info
  // stays with the caller, which clears it.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
}

}  // namespace

void WriteWav(const fs::path& file, const Buffer& samples) {
  FILE* f = OpenForWriting(file);
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::fwrite("RIFF", 1, 4, f);
  // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
  // for the data header make 36. One second of sound gives 88200 data bytes and 88236 here.
  PutU32(f, 36 + dataBytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  PutU32(f, 16);
  PutU16(f, 1);  // PCM
  PutU16(f, 1);  // mono
  PutU32(f, kRate);
  PutU32(f, kRate * 2);
  PutU16(f, 2);
  PutU16(f, 16);
  std::fwrite("data", 1, 4, f);
  PutU32(f, dataBytes);
  for (float s : samples) {
    // Clamping keeps louder input from wrapping round in 16 bits. Scaling by 32767 maps -1 to
    // -32767 and 1 to 32767, and 0.5 rounds to 16384.
    const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
    PutU16(f, static_cast<uint16_t>(static_cast<int16_t>(v)));
  }
  if (std::fclose(f) != 0) Fail(file, "write failed");
}

void WriteOgg(const fs::path& file, const Buffer& left, const Buffer& right, float quality) {
  if (const char* why = EncodeOgg(file, {left, right}, kRate, quality)) Fail(file, why);
}

const char* EncodeOgg(const fs::path& file, const std::vector<Buffer>& channels, int rate, float quality) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (channels.empty() ||
      vorbis_encode_init_vbr(&vi, static_cast<long>(channels.size()), rate, quality) != 0) {
    vorbis_info_clear(&vi);
    return "vorbis encoder setup failed";
  }
  // Checked before the file is opened, so mismatched channels leave an existing file untouched.
  for (const Buffer& channel : channels) {
    if (channel.size() != channels.front().size()) {
      vorbis_info_clear(&vi);
      return "channels of different lengths";
    }
  }
  // The error_code overload does not throw; if the folder could not be made, the fopen below fails
  // and reports it.
  std::error_code error;
  fs::create_directories(file.parent_path(), error);
  FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) {
    vorbis_info_clear(&vi);
    return "cannot open for writing";
  }
  EncodeStream(f, vi, channels);
  vorbis_info_clear(&vi);
  return std::fclose(f) == 0 ? nullptr : "write failed";
}

}  // namespace assetgen
