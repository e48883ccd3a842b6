// Contact sheets: per level, every bank (dark and mid-grey panels) on one page, and the font
// with sample lines in white and tints, and mock-ups of the menu and of a game in play.
#include "tools/assetgen/contact_sheet.h"
#include "game/app/banks.h"
#include "game/screens/menu_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "tools/assetgen/rng.h"
#include "tools/assetgen/screen_sim.h"
#include "tools/assetgen/sheet.h"

namespace assetgen {
namespace {

// Draws PNG pages on which the art can be judged by eye. For each level, WriteContactSheets writes
// a page of bank frames and then a page of sample text and mock-ups, stops at the first failure,
// and finishes with the enlarged font strip. Each page function loads a ScreenSim for its level
// plus a level-1 one for labels, and checks both before touching a bank. The page size is worked
// out before any drawing, because a cairo image surface cannot grow. The mock-ups position things
// in 640x480 units and leave the scaling to ScreenSim.
constexpr int kMargin = 16;
constexpr int kGap = 4;
constexpr uint32_t kDark = 0x1C2030;
constexpr uint32_t kGrey = 0x808080;

// The number of entries sets the box height on the sample page, so a line can be added without
// changing the layout code.
const char* const kSamples[] = {
    "Frobble Blocks  Loading...  NEXT  3x3 or Higher", "The quick brown fox jumps over the lazy dog.",
    "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG!",    "Slow  Medium  Fast  Top 10  Last 10  Highscore",
    "0123456789  Score 1620  -=-=-  (ok?) [a+b] {x}",  "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~  gjpqy  ifl wm",
};

// A label in the level-1 font at twice its size, so labels look the same on every sheet.
void Label(cairo_t* cr, const ScreenSim& labels, double x, double y, const std::string& text) {
  DrawState s;
  s.sizeX = s.sizeY = 2;
  labels.Text(cr, x, y, text, 0, 0, s);
}

struct Panel {
  int cols, rows, w, h;
};

Panel PanelFor(const LoadedBank& b) {
  Panel p;
  p.cols = SheetColumns(b.frames);
  // Rounds up so that a part-filled last row still gets space: 10 frames in 4 columns give (10 +
  // 3) / 4 = 3 rows.
  p.rows = (b.frames + p.cols - 1) / p.cols;
  // One gap per column plus a closing one, so frames have a gap on both sides: 4 columns of 32
  // give 4 * 36 + 4 = 148.
  p.w = p.cols * (b.frameW + kGap) + kGap;
  p.h = p.rows * (b.frameH + kGap) + kGap;
  return p;
}

// The main menu roughly as the game lays it out at 640x480 (dial, gear, items, title,
// start icon, maker's logo, rule hint and a score list).
void MockMenu(cairo_t* cr, const ScreenSim& sim) {
  SetRgb(cr, 0x1450A0);
  cairo_paint(cr);
  DrawState s;
  s.sizeX = s.sizeY = 1.5;
  // 250 is the middle of the 500 units left of a 140-unit strip at the right edge; the score list
  // and the logo below use that strip.
  sim.DrawImg(cr, Bank::kTitle, (640 - 140) / 2.0, 96, 0, s);
  const MenuLayout::Point hub = MenuLayout::DialHub(480, 0);
  const double hubX = hub.x, hubY = hub.y;
  s = DrawState{};
  s.sizeX = s.sizeY = 0.5;
  s.alpha = 0.25;
  sim.DrawImg(cr, Bank::kCircle, hubX, hubY, 1, s);
  s = DrawState{};
  s.sizeX = s.sizeY = 1.5;
  // The three gear layers turn by -40, 80 and -160 degrees, each twice as far as the one before
  // and the opposite way, so they show as separate parts. The scale of 1.5 carries over from one
  // layer to the next.
  const double gear = 40;
  s.rotation = -gear;
  sim.DrawImg(cr, Bank::kButtons, hubX, hubY, 8, s);
  s.rotation = 2 * gear;
  sim.DrawImg(cr, Bank::kButtons, hubX, hubY, 9, s);
  s.rotation = -4 * gear;
  sim.DrawImg(cr, Bank::kButtons, hubX, hubY, 10, s);
  s.alpha = 0.8;
  s.rotation = 32;  // dial angle -32, turned clockwise by SetRot
  s.sizeX = s.sizeY = 1.5625;
  sim.DrawImg(cr, Bank::kCircle, hubX, hubY, 3, s);
  const char* names[] = {"Slow", "Medium", "Fast"};
  for (int i = 0; i < 3; ++i) {
    // Degrees clockwise from straight up, hence sin for x and minus cos for y below. The three
    // items land at 16, 48 and 80.
    const double a = 32 * i + 48 - 32;
    // Pushes an item outwards the nearer it is to 45 degrees, and by nothing beyond 45 degrees
    // from there. The angles 16, 48 and 80 give 24, 63 and 15, so the radii are 140, 179 and 131
    // and the middle item stands out.
    const double grow = std::fabs(a - 45) <= 45 ? 1.5 * (45 - std::fabs(a - 45)) : 0;
    const double r = 116 + grow;
    const double x = hubX + r * std::sin(a * M_PI / 180), y = hubY - r * std::cos(a * M_PI / 180);
    DrawState d;
    d.sizeX = d.sizeY = i == 1 ? 1.75 : 0.75;
    d.rotation = -(a - 55) / 2;
    sim.DrawImg(cr, Bank::kButtons, x, y, i, d);
    // The name reuses the disc's position and tilt at 1.5 times its scale: 2.625 for the middle
    // item, 1.125 for the others.
    d.sizeX *= 1.5;
    d.sizeY *= 1.5;
    sim.Text(cr, x, y, names[i], 1, 1, d);
  }
  s = DrawState{};
  // With an odd row length, k % 2 alternates down the columns as well as along the rows, which
  // gives a chequered 3x3 square.
  for (int k = 0; k < 9; ++k)
    sim.DrawImg(cr, Bank::kBlocks, 320 - 32 + 32 * (k % 3), 480 - 128 + 32 * (k / 3), k % 2, s);
  s.sizeX = s.sizeY = 2;
  // The string carries a backslash followed by an n, not a newline character; the score list below
  // does the same.
  sim.Text(cr, 320 + 64, 480 - 128, "3x3\\n or \\nHigher", 0, 0, s);
  s = DrawState{};
  s.sizeX = s.sizeY = 3;
  s.r = 100, s.g = 255, s.b = 100, s.alpha = 0.5;
  const MenuLayout::Point start = MenuLayout::StartIcon(640, 480);
  sim.DrawImg(cr, Bank::kIcons, start.x, start.y, 3, s);
  s = DrawState{};
  s.sizeX = s.sizeY = 1.5;
  s.r = 255, s.g = 200, s.b = 100;
  // Each score is padded with spaces to 11 characters, so the last digits line up when the glyphs
  // share one width.
  sim.Text(cr, 640 - 140 + 20, 60, "Top 10\\n       4050\\n        405\\n          0", 0, 0, s);
  s = DrawState{};
  s.sizeX = s.sizeY = 0.25;
  sim.DrawImg(cr, Bank::kMakerLogo, 640 - 70, 32, 0, s);
}

// A game in play: drifting stars, the board with blocks, a clear flickering, the waiting
// piece, particles, a rising score and the pause button.
void MockBoard(cairo_t* cr, const ScreenSim& sim) {
  SetRgb(cr, 0xA04E96);
  cairo_paint(cr);
  // One generator feeds the stars here and the particles further down, so changing how many
  // numbers the star loop draws also moves the particles.
  Rng rng(3);
  DrawState s;
  for (int i = 0; i < 26; ++i) {
    s.alpha = rng.Range(0.2, 0.8);
    s.rotation = rng.Range(0, 360);
    sim.DrawImg(cr, Bank::kFlowers, rng.Range(0, 640), rng.Range(0, 480), i % 16, s);
  }
  // j is the cell pitch, 416 / 15 or about 27.7 units. Nine columns centred on 320 start at 195.2,
  // and thirteen rows ending 8 units above the bottom start at about 111.5.
  const double j = (480 - 64) / 15.0, left = 320 - 4.5 * j, top = 480 - (13 * j + 8);
  s = DrawState{};
  s.sizeX = s.sizeY = j / 32;
  // The loops below read 13 strings of 9 characters without checking, so the table must keep that
  // shape. '1' and '2' become frames 0 and 1; a dot leaves the cell empty.
  const char* rows[] = {".........", ".........", ".........", ".........", ".........",
                        ".........", "....1....", "....11...", "2...12...", "22..222..",
                        "211.222.1", "2111222.1", "1212222.1"};
  for (int c = 0; c < 9; ++c) {
    for (int r = 0; r < 13; ++r) {
      // Every cell first gets a faint backing tile. The state is shared by all cells, so alpha
      // must be set again for both the tile and the block.
      s.alpha = 0.3;
      sim.DrawImg(cr, Bank::kBlocks, left + c * j, top + r * j, 2, s);
      s.alpha = 1;
      const char v = rows[r][c];
      // The 3x3 square of '2' cells at columns 4 to 6, rows 10 to 12. These are drawn half
      // transparent with frame (c + r) % 3 instead of their own, so column 4, row 10 shows frame 2
      // and its right neighbour frame 0.
      const bool marked = (c >= 4 && c <= 6 && r >= 10);
      if (v == '1' || v == '2') {
        if (marked) s.alpha = 0.5;
        sim.DrawImg(cr, Bank::kBlocks, left + c * j, top + r * j, marked ? (c + r) % 3 : v - '1', s);
      }
    }
  }
  s = DrawState{};
  s.sizeX = s.sizeY = 3 * j / 32;
  sim.Text(cr, left - 4 * j, top - j, "NEXT", 1, 1, s);
  s.sizeX = s.sizeY = j / 32;
  const char* next[] = {".1..", ".12.", "..2.", "...."};
  // Columns run from 5 to 2 cells left of the board, which keeps the waiting piece clear of it.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (next[r][c] != '.')
        sim.DrawImg(cr, Bank::kBlocks, left + (c - 5) * j, top + r * j, next[r][c] - '1', s);
  s = DrawState{};
  for (int i = 0; i < 40; ++i) {
    // Alternates dark and white particles, 76.5 and 255 on the 0 to 255 tint scale.
    const double grey = i % 2 ? 1.0 : 0.3;
    s.r = s.g = s.b = grey * 255;
    s.alpha = rng.Range(0.4, 1);
    s.rotation = rng.Range(0, 360);
    sim.DrawImg(cr, Bank::kParts, left + 5.5 * j + rng.Range(-60, 60), top + 10 * j + rng.Range(-80, 20),
                rng.Int(256), s);
  }
  s = DrawState{};
  s.r = 255, s.g = 255, s.b = 25;
  sim.Text(cr, left + 5 * j, top + 9 * j, "720", 1, 1, s);
  s = DrawState{};
  s.alpha = 0.2;
  sim.DrawImg(cr, Bank::kIcons, 16, 16, 0, s);
  s = DrawState{};
  s.sizeX = s.sizeY = 2;
  sim.Text(cr, 560, 40, "12345", 1, 1, s);
}

// Every bank at one level: each bank is a block of two panels (dark, mid-grey) under a
// label; blocks are packed on shelves so the page stays within common image-tool limits.
bool WriteBankSheet(const std::filesystem::path& data, const std::filesystem::path& out, int level) {
  ScreenSim sim(data, level, 1.0);
  ScreenSim labels(data, 1, 1.0);
  // The pointers from Bank() are dereferenced below without a test, so this check has to come
  // first.
  if (!sim.Ok() || !labels.Ok()) return false;
  struct Placed {
    // Index into BankFiles::kAll, not the bank number, which is read from that entry when drawing.
    int bank;
    int x, y;
  };
  // Blocks are placed first and drawn later, since the page height is known only after the last
  // one is placed.
  std::vector<Placed> placed;
  int pageW = 0;
  for (const BankFile& f : BankFiles::kAll) pageW = std::max(pageW, 2 * PanelFor(*sim.Bank(f.bank)).w);
  // The widest bank needs its two panels plus margins at the left, between them and at the right.
  pageW = std::max(pageW + 3 * kMargin, 1200);
  int x = kMargin, y = kMargin, shelfH = 0;
  for (int i = 0; i < static_cast<int>(std::size(BankFiles::kAll)); ++i) {
    const Panel p = PanelFor(*sim.Bank(BankFiles::kAll[i].bank));
    // The 40 units above the panels hold the label and must match the offset used when the panels
    // are drawn.
    const int w = 2 * p.w + kMargin, h = 40 + p.h;
    const int labelW = 7 * 2 * 48;  // room for the label line
    // The first test keeps a block that opens a shelf from wrapping, which would leave an empty
    // shelf. On a 1200-wide page two 672-wide blocks do not fit together: the second would start
    // at 720 and end at 1392, past 1184.
    if (x > kMargin && x + std::max(w, labelW) > pageW - kMargin) {
      x = kMargin;
      y += shelfH + kMargin;
      shelfH = 0;
    }
    placed.push_back({i, x, y});
    x += std::max(w, labelW) + 2 * kMargin;
    shelfH = std::max(shelfH, h);
  }
  // The loop adds a shelf's height only when the next shelf opens, so the last one is added here.
  const int pageH = y + shelfH + kMargin;

  cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pageW, pageH);
  cairo_t* cr = cairo_create(page);
  SetRgb(cr, 0x0C0E14);
  cairo_paint(cr);
  for (const Placed& at : placed) {
    const BankFile& f = BankFiles::kAll[at.bank];
    const LoadedBank& b = *sim.Bank(f.bank);
    const Panel p = PanelFor(b);
    Label(cr, labels, at.x, at.y + 14,
          "bank " + std::to_string(f.bank) + " " + f.name + " " + std::to_string(b.frameW) + "x" +
              std::to_string(b.frameH) + " x" + std::to_string(f.frames));
    for (int side = 0; side < 2; ++side) {
      const double px = at.x + side * (p.w + kMargin), py = at.y + 40;
      cairo_rectangle(cr, px, py, p.w, p.h);
      SetRgb(cr, side == 0 ? kDark : kGrey);
      cairo_fill(cr);
      for (int k = 0; k < f.frames; ++k) {
        PutFrame(cr, b, k, px + kGap + (k % p.cols) * (b.frameW + kGap),
                 py + kGap + (k / p.cols) * (b.frameH + kGap));
      }
    }
  }
  // The context held its own reference to the surface, so the page survives this call and is
  // released after it is written.
  cairo_destroy(cr);
  WritePng(page, out / ("contact-sheet-" + std::to_string(level) + ".png"));
  cairo_surface_destroy(page);
  return true;
}

// Sample text at the level's native size (one virtual unit = `level` pixels) in white on
// dark, tinted on grey and on the menu blue; then the two mock-ups at that window size.
bool WriteSampleSheet(const std::filesystem::path& data, const std::filesystem::path& out, int level) {
  ScreenSim sim(data, level, level);
  ScreenSim labels(data, 1, 1.0);
  if (!sim.Ok() || !labels.Ok()) return false;
  const int sampleLine = 12 * level;
  const int boxH = int(std::size(kSamples)) * sampleLine + 2 * kMargin;
  const int pageW = 2 * 640 * level + 3 * kMargin;
  // These terms follow the steps of y below: label, three style boxes, margin, label, mock-ups,
  // margin. A change to either needs the other; level 1 gives 904.
  const int pageH = 40 + 3 * boxH + kMargin + 40 + 480 * level + kMargin;
  cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pageW, pageH);
  cairo_t* cr = cairo_create(page);
  SetRgb(cr, 0x0C0E14);
  cairo_paint(cr);
  double y = 0;
  Label(cr, labels, kMargin, y + 14, "game font, level " + std::to_string(level));
  y += 40;
  const struct {
    uint32_t bg;
    double r, g, b;
  } styles[] = {{kDark, 255, 255, 255}, {kGrey, 255, 200, 100}, {0x1450A0, 200, 255, 100}};
  for (const auto& st : styles) {
    cairo_rectangle(cr, kMargin, y, pageW - 2 * kMargin, boxH);
    SetRgb(cr, st.bg);
    cairo_fill(cr);
    DrawState s;
    s.r = st.r, s.g = st.g, s.b = st.b;
    for (size_t k = 0; k < std::size(kSamples); ++k) {
      cairo_save(cr);
      cairo_translate(cr, 2 * kMargin, y + kMargin + double(k) * sampleLine);
      sim.Text(cr, 0, 5, kSamples[k], 0, 1, s);
      cairo_restore(cr);
    }
    y += boxH;
  }
  y += kMargin;
  Label(cr, labels, kMargin, y + 14,
        "mock-ups, window " + std::to_string(640 * level) + "x" + std::to_string(480 * level));
  y += 40;
  for (int k = 0; k < 2; ++k) {
    cairo_save(cr);
    cairo_translate(cr, kMargin + k * (640 * level + kMargin), y);
    cairo_rectangle(cr, 0, 0, 640 * level, 480 * level);
    // Each mock-up starts with cairo_paint, which would cover the whole page without this clip.
    cairo_clip(cr);
    if (k == 0) {
      MockMenu(cr, sim);
    } else {
      MockBoard(cr, sim);
    }
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  WritePng(page, out / ("samples-" + std::to_string(level) + ".png"));
  cairo_surface_destroy(page);
  return true;
}

}  // namespace

bool WriteContactSheets(const std::filesystem::path& data, const std::filesystem::path& out) {
  for (const Level& level : kLevels) {
    if (!WriteBankSheet(data, out, level.scale) || !WriteSampleSheet(data, out, level.scale)) return false;
  }
  // The built-in font strip, enlarged four times for a close look.
  cairo_surface_t* strip = cairo_image_surface_create_from_png((data / "kesh_font.png").c_str());
  // Cairo reports a failed load through the surface status, not a null pointer, and the failed
  // surface can still be destroyed.
  if (cairo_surface_status(strip) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "frobble-assetgen: cannot read kesh_font.png\n");
    cairo_surface_destroy(strip);
    return false;
  }
  const int w = cairo_image_surface_get_width(strip), h = cairo_image_surface_get_height(strip);
  // Half the strip at four times its size is 2w wide, and two such rows are 8h high.
  cairo_surface_t* big = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w * 2, h * 4 * 2);
  cairo_t* cr = cairo_create(big);
  SetRgb(cr, kGrey);
  cairo_paint(cr);
  // Two rows of 48 cells, each 4x.
  for (int row = 0; row < 2; ++row) {
    cairo_save(cr);
    cairo_scale(cr, 4, 4);
    cairo_rectangle(cr, 0, row * h, w / 2.0, h);
    cairo_clip(cr);
    // Shifts the strip left by half its width for the second row, bringing its right half under
    // the left one.
    cairo_set_source_surface(cr, strip, -row * w / 2.0, row * h);
    // Setting a source creates a new pattern, so the filter must be set after it. Nearest keeps
    // the enlarged pixels sharp.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  WritePng(big, out / "kesh-font-4x.png");
  cairo_surface_destroy(big);
  cairo_surface_destroy(strip);
  return true;
}

}  // namespace assetgen
