// Frame sheets and the small cairo helpers every picture uses: colours, rounded shapes,
// blurred layers for shadows and glows, PNG output.
#include "tools/assetgen/sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace assetgen {

// Lays equally sized frames out on a grid, draws them and saves the result as PNG. WriteBank runs
// DrawSheet and WritePng for the three levels; DrawSheet calls back once per frame with a context
// scaled to level-1 units. The column count is the square root rounded up, so 10 frames give 4,
// and never below 1, which keeps the divisions by it valid. LoadedBank::FramePos recovers it from
// the sheet's width.
int SheetColumns(int frames) {
  return std::max(1, static_cast<int>(std::ceil(std::sqrt(double(frames)))));
}

cairo_surface_t* DrawSheet(int frameW, int frameH, int frames, int level, const FrameDraw& draw) {
  const int cols = SheetColumns(frames);
  const int rows = (frames + cols - 1) / cols;
  cairo_surface_t* sheet =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cols * frameW * level, rows * frameH * level);
  cairo_t* cr = cairo_create(sheet);
  for (int i = 0; i < frames; ++i) {
    const int ox = (i % cols) * frameW * level;
    const int oy = (i / cols) * frameH * level;
    cairo_save(cr);
    // Keep the outermost pixel ring of a frame clear: the game samples with nearest
    // filtering, and a scaled or turned frame must not pick up its neighbour's edge.
    const int inset = frames > 1 ? 1 : 0;
    // The clip is set while coordinates are still sheet pixels; after the scale, an inset of 1
    // would be four pixels at level 4.
    cairo_rectangle(cr, ox + inset, oy + inset, frameW * level - 2 * inset, frameH * level - 2 * inset);
    cairo_clip(cr);
    cairo_translate(cr, ox, oy);
    cairo_scale(cr, level, level);
    Frame f{cr, level, i, double(frameW), double(frameH), ox, oy};
    draw(f);
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(sheet);
  return sheet;
}

void WritePng(cairo_surface_t* surface, const std::filesystem::path& file) {
  std::filesystem::create_directories(file.parent_path());
  const cairo_status_t status = cairo_surface_write_to_png(surface, file.c_str());
  if (status != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "frobble-assetgen: cannot write %s: %s\n", file.c_str(),
                 cairo_status_to_string(status));
    std::exit(1);
  }
}

void WriteBank(const std::filesystem::path& dir, const BankFile& bank, const FrameDraw& draw) {
  // The callback sees the full frame sequence once per level, so state it keeps between calls
  // carries over from one level to the next.
  for (const Level& level : kLevels) {
    cairo_surface_t* sheet = DrawSheet(bank.width, bank.height, bank.frames, level.scale, draw);
    WritePng(sheet, dir / (std::string(bank.name) + level.suffix + ".png"));
    cairo_surface_destroy(sheet);
  }
}

namespace {

// One box pass along rows (dx = 1) or columns, radius r, over all four bytes of each pixel.
void BoxPass(uint8_t* data, int width, int height, int stride, int r, bool alongRows) {
  const int lines = alongRows ? height : width;
  const int length = alongRows ? width : height;
  const int step = alongRows ? 4 : stride;
  std::vector<uint8_t> line(size_t(length) * 4);
  const int window = 2 * r + 1;
  for (int l = 0; l < lines; ++l) {
    uint8_t* base = alongRows ? data + size_t(l) * stride : data + size_t(l) * 4;
    // The sums below need the original values, but results overwrite the same pixels, hence the
    // copy of the line.
    for (int i = 0; i < length; ++i)
      for (int c = 0; c < 4; ++c) line[size_t(i) * 4 + c] = base[size_t(i) * step + c];
    for (int c = 0; c < 4; ++c) {
      int sum = 0;
      // Pixels beyond the ends count as zero while the divisor stays the full window, so colour
      // fades out at the borders.
      for (int i = -r; i <= r; ++i) {
        if (i >= 0 && i < length) sum += line[size_t(i) * 4 + c];
      }
      for (int i = 0; i < length; ++i) {
        // Adding half the window rounds to nearest. With r = 1, a line of 0, 90, 0 keeps the sum
        // 90 at each position and becomes 30, 30, 30.
        base[size_t(i) * step + c] = static_cast<uint8_t>((sum + window / 2) / window);
        const int out = i - r;
        const int in = i + r + 1;
        if (out >= 0) sum -= line[size_t(out) * 4 + c];
        if (in < length) sum += line[size_t(in) * 4 + c];
      }
    }
  }
}

}  // namespace

void BlurSurface(cairo_surface_t* surface, int radius) {
  if (radius <= 0) return;
  cairo_surface_flush(surface);
  uint8_t* data = cairo_image_surface_get_data(surface);
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // Three box passes of a third of the radius each approximate a gaussian of that reach.
  const int r = std::max(1, (radius + 1) / 2);
  for (int pass = 0; pass < 3; ++pass) {
    BoxPass(data, w, h, stride, r, true);
    BoxPass(data, w, h, stride, r, false);
  }
  cairo_surface_mark_dirty(surface);
}

void PaintBlurred(Frame& f, double radius, double alpha, const std::function<void(cairo_t*)>& draw) {
  const int pw = static_cast<int>(std::lround(f.w * f.level));
  const int ph = static_cast<int>(std::lround(f.h * f.level));
  cairo_surface_t* layer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
  cairo_t* lc = cairo_create(layer);
  cairo_scale(lc, f.level, f.level);
  draw(lc);
  cairo_destroy(lc);
  // The radius grows with the level, so 1.5 units are passed as 6 pixels at level 4 and the
  // softness matches across levels; one that rounds to 0 leaves the layer sharp.
  BlurSurface(layer, static_cast<int>(std::lround(radius * f.level)));
  cairo_save(f.cr);
  // The layer is already in sheet pixels; keeping the level scale would apply it twice. The
  // frame's clip survives the reset.
  cairo_identity_matrix(f.cr);
  cairo_set_source_surface(f.cr, layer, f.originX, f.originY);
  cairo_paint_with_alpha(f.cr, alpha);
  cairo_restore(f.cr);
  cairo_surface_destroy(layer);
}

void SetRgb(cairo_t* cr, uint32_t rgb, double alpha) {
  cairo_set_source_rgba(cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0,
                        alpha);
}

void AddStop(cairo_pattern_t* p, double offset, uint32_t rgb, double alpha) {
  cairo_pattern_add_color_stop_rgba(p, offset, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0,
                                    (rgb & 255) / 255.0, alpha);
}

uint32_t Mix(uint32_t a, uint32_t b, double t) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const double ca = (a >> shift) & 255;
    const double cb = (b >> shift) & 255;
    // With t in 0 to 1 a channel stays within its byte: black and 0xFF8000 at 0.5 give 0x804000.
    out |= uint32_t(std::lround(ca + (cb - ca) * t)) << shift;
  }
  return out;
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // A radius above half the shorter side would make the arcs overlap: 20 by 10 with r 8 is cut to
  // 5.
  r = std::min(r, std::min(w, h) / 2);
  cairo_new_sub_path(cr);
  // Cairo joins an arc to the previous point with a line, which supplies the straight sides.
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
  cairo_close_path(cr);
}

void StarPath(cairo_t* cr, double cx, double cy, int points, double outer, double inner, double turnDeg) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < 2 * points; ++i) {
    // The -90 puts the first tip at the top; 5 points step by 36 degrees, alternating tip and
    // valley.
    const double a = (turnDeg - 90.0) * M_PI / 180.0 + i * M_PI / points;
    const double r = (i % 2 == 0) ? outer : inner;
    cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

void Circle(cairo_t* cr, double cx, double cy, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
}

}  // namespace assetgen
