// The header check for Ogg Vorbis streams (vorbis_headers.h). Pages, packets and the
// setup header's bits are read the way stb_vorbis reads them while it opens a stream,
// so that the codebooks checked here are the ones it will build. Page structures that
// only a damaged stream has (a packet running on to a page not marked as its
// continuation, headers cut short) are refused rather than imitated.
#include "framework/audio/vorbis_headers.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

constexpr int kContinuedPacket = 0x01;
constexpr int kIdentPacketLength = 30;
constexpr int kCommentPacket = 3;
constexpr int kSetupPacket = 5;
// The reference decoder's limit on a codebook: the bits of its dimensions and of its
// entries together. Below it, entries x dimensions stays under 2^24.
constexpr int kMaxCodebookBits = 24;

// Pages and packets as stb_vorbis walks them while it opens a stream.
class OggReader {
 public:
  explicit OggReader(std::FILE* f) : f_(f) {}

  // The first page holds the identification packet alone, 30 bytes long.
  bool ReadIdentPage() {
    if (!StartPage() || count_ != 1 || segments_[0] != kIdentPacketLength) return false;
    unsigned char ident[kIdentPacketLength];
    next_ = -1;
    return std::fread(ident, 1, sizeof ident, f_) == sizeof ident;
  }

  // The packet that starts at the next segment, whole. A packet that begins on a new page
  // must not be marked as a continuation, and one that goes on past its page must go on
  // to a page that is. False when the file ends first or a page is broken.
  bool ReadPacket(Bytes& out) {
    out.clear();
    if (next_ == -1 && (!StartPage() || (flags_ & kContinuedPacket))) return false;
    for (;;) {
      if (next_ == -1 && (!StartPage() || !(flags_ & kContinuedPacket))) return false;
      const int length = segments_[next_++];
      if (next_ >= count_) next_ = -1;
      const std::size_t at = out.size();
      out.resize(at + static_cast<std::size_t>(length));
      if (std::fread(out.data() + at, 1, static_cast<std::size_t>(length), f_) !=
          static_cast<std::size_t>(length))
        return false;
      if (length < 255) return true;
    }
  }

 private:
  // A page header with at least one segment.
  bool StartPage() {
    unsigned char header[27];
    if (std::fread(header, 1, sizeof header, f_) != sizeof header) return false;
    if (std::memcmp(header, "OggS", 4) != 0 || header[4] != 0) return false;
    flags_ = header[5];
    count_ = header[26];
    if (count_ == 0 ||
        std::fread(segments_, 1, static_cast<std::size_t>(count_), f_) != static_cast<std::size_t>(count_))
      return false;
    next_ = 0;
    return true;
  }

  std::FILE* f_;
  unsigned char segments_[255] = {};
  int count_ = 0;
  int next_ = -1;  // the next segment of the current page; -1 when the page is used up
  int flags_ = 0;
};

// Bits of a packet, least significant first. As in stb_vorbis, a read that runs past the
// end gives 0, and so does every read after it; reads of more than 24 bits are split
// into 24 and the rest.
class BitReader {
 public:
  BitReader(const Bytes& packet, std::size_t startByte) : p_(packet), pos_(startByte * 8) {}

  std::uint32_t Get(int n) {
    if (n > 24) {
      const std::uint32_t low = Get(24);
      return low + (Get(n - 24) << 24);
    }
    if (ended_ || pos_ + static_cast<std::uint64_t>(n) > Size()) {
      ended_ = true;
      return 0;
    }
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i, ++pos_)
      v |= static_cast<std::uint32_t>((p_[pos_ / 8] >> (pos_ % 8)) & 1) << i;
    return v;
  }

  // `count` reads of `n` bits each, their values not needed.
  void Skip(std::uint64_t count, int n) {
    const std::uint64_t bits = count * static_cast<std::uint64_t>(n);
    if (ended_ || pos_ + bits > Size()) {
      ended_ = true;
      return;
    }
    pos_ += bits;
  }

 private:
  std::uint64_t Size() const { return static_cast<std::uint64_t>(p_.size()) * 8; }
  const Bytes& p_;
  std::uint64_t pos_;
  bool ended_ = false;
};

// The number of bits of n (0 for 0), as both decoders count them.
int ILog(std::uint32_t n) {
  int bits = 0;
  for (; n != 0; n >>= 1) ++bits;
  return bits;
}

bool InIntRange(double v) {
  return v >= static_cast<double>(INT_MIN) && v <= static_cast<double>(INT_MAX);
}

// The number of values of a lookup-1 codebook as stb_vorbis computes it, in floating
// point; -1 when it refuses the codebook, -2 where its arithmetic leaves the range of int
// (its result there is the machine's, not the format's).
int StbLookup1Values(int entries, int dims) {
  const float q = static_cast<float>(std::log(static_cast<double>(static_cast<float>(entries)))) /
                  static_cast<float>(dims);
  const double first = std::floor(std::exp(static_cast<double>(q)));
  if (!InIntRange(first)) return -2;
  int r = static_cast<int>(first);
  const double up = std::floor(std::pow(static_cast<double>(static_cast<float>(r) + 1), dims));
  if (!InIntRange(up)) return -2;
  if (static_cast<int>(up) <= entries) ++r;
  if (std::pow(static_cast<double>(static_cast<float>(r) + 1), dims) <= entries) return -1;
  const double down = std::floor(std::pow(static_cast<double>(static_cast<float>(r)), dims));
  if (!InIntRange(down)) return -2;
  if (static_cast<int>(down) > entries) return -1;
  return r;
}

// The format's own value: the largest r with r^dims <= entries.
int ExactLookup1Values(int entries, int dims) {
  auto fits = [entries, dims](std::uint64_t r) {
    std::uint64_t v = 1;
    for (int i = 0; i < dims; ++i) {
      v *= r;
      if (v > static_cast<std::uint64_t>(entries)) return false;
    }
    return true;
  };
  auto r = static_cast<std::uint64_t>(std::pow(static_cast<double>(entries), 1.0 / dims));
  while (r > 0 && !fits(r)) --r;
  while (fits(r + 1)) ++r;
  return static_cast<int>(r);
}

bool CommentsFit(const Bytes& p) {
  if (p.size() < 7 || p[0] != kCommentPacket || std::memcmp(&p[1], "vorbis", 6) != 0) return false;
  std::size_t at = 7;
  auto length = [&p, &at](std::uint32_t& v) {
    if (p.size() - at < 4) return false;
    v = static_cast<std::uint32_t>(p[at]) | static_cast<std::uint32_t>(p[at + 1]) << 8 |
        static_cast<std::uint32_t>(p[at + 2]) << 16 | static_cast<std::uint32_t>(p[at + 3]) << 24;
    at += 4;
    return true;
  };
  std::uint32_t vendor = 0, count = 0;
  if (!length(vendor) || vendor > p.size() - at) return false;
  at += vendor;
  if (!length(count) || count > (p.size() - at) / 4) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t n = 0;
    if (!length(n) || n > p.size() - at) return false;
    at += n;
  }
  return true;
}

bool CodebooksFit(const Bytes& p) {
  if (p.size() < 7 || p[0] != kSetupPacket || std::memcmp(&p[1], "vorbis", 6) != 0) return false;
  BitReader bits(p, 7);
  const int books = static_cast<int>(bits.Get(8)) + 1;
  for (int i = 0; i < books; ++i) {
    if (bits.Get(8) != 0x42 || bits.Get(8) != 0x43 || bits.Get(8) != 0x56) return false;
    const std::uint32_t dimsLow = bits.Get(8);
    const int dims = static_cast<int>((bits.Get(8) << 8) + dimsLow);
    const std::uint32_t e0 = bits.Get(8), e1 = bits.Get(8);
    const int entries = static_cast<int>((bits.Get(8) << 16) + (e1 << 8) + e0);
    if (ILog(static_cast<std::uint32_t>(dims)) + ILog(static_cast<std::uint32_t>(entries)) > kMaxCodebookBits)
      return false;
    const bool ordered = bits.Get(1) != 0;
    const bool sparse = !ordered && bits.Get(1) != 0;
    if (dims == 0 && entries != 0) return false;

    // Codeword lengths.
    if (ordered) {
      int entry = 0;
      int length = static_cast<int>(bits.Get(5)) + 1;
      while (entry < entries) {
        const int n = static_cast<int>(bits.Get(ILog(static_cast<std::uint32_t>(entries - entry))));
        if (length >= 32 || entry + n > entries) return false;
        entry += n;
        ++length;
      }
    } else {
      for (int j = 0; j < entries; ++j) {
        const bool present = !sparse || bits.Get(1) != 0;
        if (present && bits.Get(5) + 1 == 32) return false;
      }
    }

    // The vector lookup table.
    const std::uint32_t lookup = bits.Get(4);
    if (lookup > 2) return false;
    if (lookup == 0) continue;
    bits.Get(32);  // minimum value
    bits.Get(32);  // delta
    const int valueBits = static_cast<int>(bits.Get(4)) + 1;
    bits.Get(1);  // sequence flag
    std::int64_t values = 0;
    if (lookup == 1) {
      const int stb = StbLookup1Values(entries, dims);
      if (stb <= 0 || stb != ExactLookup1Values(entries, dims)) return false;
      values = stb;
    } else {
      values = static_cast<std::int64_t>(entries) * dims;
    }
    if (values == 0) return false;
    bits.Skip(static_cast<std::uint64_t>(values), valueBits);
  }
  return true;
}

}  // namespace

bool VorbisHeadersSafe(std::FILE* file) {
  OggReader ogg(file);
  if (!ogg.ReadIdentPage()) return false;
  Bytes packet;
  if (!ogg.ReadPacket(packet) || !CommentsFit(packet)) return false;
  return ogg.ReadPacket(packet) && CodebooksFit(packet);
}
