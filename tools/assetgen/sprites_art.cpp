// Small white sprites the game tints and spins: bank 87 "flowers" (the drifting stars),
// bank 96 "parts" (particles) and bank 86 "common/light" (soft glows).
#include <algorithm>
#include <cmath>

#include "tools/assetgen/art.h"
#include "tools/assetgen/rng.h"
#include "tools/assetgen/sheet.h"

namespace assetgen {
namespace {

// A sparkle: `points` long thin rays from a small bright core.
void SparklePath(cairo_t* cr, double cx, double cy, int points, double r, double waist) {
  StarPath(cr, cx, cy, points, r, waist, 0);
}

void Petals(cairo_t* cr, double cx, double cy, int petals, double dist, double rx, double ry) {
  for (int k = 0; k < petals; ++k) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, 2 * M_PI * k / petals);
    cairo_translate(cr, 0, -dist);
    cairo_scale(cr, rx, ry);
    Circle(cr, 0, 0, 1);
    cairo_restore(cr);
  }
}

// Hand-drawn star looks around the centre of the 16-unit frame.
constexpr double kStarMid = 8;

void DiamondPath(cairo_t* cr) {
  cairo_move_to(cr, kStarMid, 1.5);
  cairo_line_to(cr, 12.5, kStarMid);
  cairo_line_to(cr, kStarMid, 14.5);
  cairo_line_to(cr, 3.5, kStarMid);
  cairo_close_path(cr);
}

// Two rounded bars crossing at the centre.
void CrossPath(cairo_t* cr) {
  RoundedRect(cr, kStarMid - 1.2, kStarMid - 5.5, 2.4, 11, 1.2);
  RoundedRect(cr, kStarMid - 5.5, kStarMid - 1.2, 11, 2.4, 1.2);
}

void ThreeDotsPath(cairo_t* cr) {
  Circle(cr, kStarMid, kStarMid - 3, 2);
  Circle(cr, kStarMid - 3, kStarMid + 2.3, 2);
  Circle(cr, kStarMid + 3, kStarMid + 2.3, 2);
}

void HeartPath(cairo_t* cr) {
  cairo_move_to(cr, kStarMid, 13.5);
  cairo_curve_to(cr, 1, 8.5, 2.5, 2, kStarMid, 5);
  cairo_curve_to(cr, 13.5, 2, 15, 8.5, kStarMid, 13.5);
  cairo_close_path(cr);
}

// The shape of star look k, as a path to fill (rings are stroked).
void StarShape(cairo_t* cr, int k) {
  const double c = kStarMid;
  switch (k) {
    case 0:
      SparklePath(cr, c, c, 4, 7, 1.6);
      break;
    case 1:
      StarPath(cr, c, c + 0.4, 5, 6.8, 2.9, 0);
      break;
    case 2:
      SparklePath(cr, c, c, 6, 6.8, 2.0);
      break;
    case 3:
      SparklePath(cr, c, c, 4, 7, 1.4);
      StarPath(cr, c, c, 4, 4.2, 1.2, 45);
      break;
    case 4:
      Circle(cr, c, c, 5.2);
      break;  // ring (stroked)
    case 5:
      Circle(cr, c, c, 3.2);
      break;
    case 6:
      Petals(cr, c, c, 5, 3.3, 2.1, 2.9);
      Circle(cr, c, c, 2.2);
      break;
    case 7:
      SparklePath(cr, c, c, 4, 7.2, 0.9);
      break;
    case 8:  // ring with a dot (ring stroked, dot filled)
      Circle(cr, c, c, 5.4);
      break;
    case 9:
      Petals(cr, c, c, 6, 3.6, 1.8, 2.8);
      break;
    case 10:
      DiamondPath(cr);
      break;
    case 11:
      Circle(cr, c, c, 6);
      break;  // double ring (stroked)
    case 12:
      CrossPath(cr);
      break;
    case 13:
      ThreeDotsPath(cr);
      break;
    case 14:
      HeartPath(cr);
      break;
    default:
      StarPath(cr, c, c, 8, 7, 3.6, 0);
      break;
  }
}

void DrawStarFrame(Frame& f) {
  const int k = f.index;
  const bool ring = (k == 4 || k == 8 || k == 11);
  auto paint = [&](cairo_t* cr) {
    StarShape(cr, k);
    if (ring) {
      cairo_set_line_width(cr, k == 11 ? 1.2 : 1.6);
      cairo_stroke(cr);
      if (k == 11) {
        Circle(cr, 8, 8, 3.2);
        cairo_stroke(cr);
      }
      if (k == 8) {
        Circle(cr, 8, 8, 1.6);
        cairo_fill(cr);
      }
    } else {
      cairo_fill(cr);
    }
  };
  // A soft halo under a crisp white shape; the game fades the whole sprite with alpha.
  PaintBlurred(f, 1.5, 0.8, [&](cairo_t* g) {
    cairo_set_source_rgb(g, 1, 1, 1);
    paint(g);
  });
  cairo_set_source_rgb(f.cr, 1, 1, 1);
  paint(f.cr);
  if (k == 6 || k == 9) {
    // Flowers get a grey centre so the petals read.
    Circle(f.cr, 8, 8, 1.5);
    cairo_set_source_rgb(f.cr, 0.72, 0.74, 0.8);
    cairo_fill(f.cr);
  }
}

// Particle shapes around the origin; the random draws pick each variation's size.
void PlusParticle(cairo_t* g, Rng& rng) {
  const double arm = rng.Range(2.0, 3.2);
  cairo_move_to(g, -arm, 0);
  cairo_line_to(g, arm, 0);
  cairo_move_to(g, 0, -arm);
  cairo_line_to(g, 0, arm);
  cairo_set_line_width(g, rng.Range(1.0, 1.5));
  cairo_stroke(g);
}

// A spark: a thin streak that tapers towards both ends.
void SparkParticle(cairo_t* g, Rng& rng) {
  const double len = rng.Range(2.5, 3.6);
  cairo_move_to(g, -len, 0);
  cairo_line_to(g, 0, -0.75);
  cairo_line_to(g, len, 0);
  cairo_line_to(g, 0, 0.75);
  cairo_close_path(g);
  cairo_fill(g);
}

// A shard: a triangle with randomly placed corners.
void ShardParticle(cairo_t* g, Rng& rng) {
  cairo_move_to(g, rng.Range(-3.3, -1.8), rng.Range(-2.6, -0.8));
  cairo_line_to(g, rng.Range(1.8, 3.3), rng.Range(-1.5, 0.3));
  cairo_line_to(g, rng.Range(-1.0, 1.0), rng.Range(1.8, 3.2));
  cairo_close_path(g);
  cairo_fill(g);
}

void SquareParticle(cairo_t* g, Rng& rng) {
  const double s = rng.Range(1.4, 2.3);
  RoundedRect(g, -s, -s, 2 * s, 2 * s, s * 0.3);
  cairo_fill(g);
}

// Kinds 0 small dot, 1 large dot, 2 ring, 3 plus, 4 spark, 5 shard, 6 twinkle, 7 square.
void ParticleShape(cairo_t* g, int kind, Rng& rng) {
  switch (kind) {
    case 0:
      Circle(g, 0, 0, rng.Range(0.9, 1.7));
      cairo_fill(g);
      break;
    case 1:
      Circle(g, 0, 0, rng.Range(2.2, 3.2));
      cairo_fill(g);
      break;
    case 2:
      Circle(g, 0, 0, rng.Range(1.9, 2.8));
      cairo_set_line_width(g, rng.Range(0.8, 1.2));
      cairo_stroke(g);
      break;
    case 3:
      return PlusParticle(g, rng);
    case 4:
      return SparkParticle(g, rng);
    case 5:
      return ShardParticle(g, rng);
    case 6:
      StarPath(g, 0, 0, 4, rng.Range(2.6, 3.5), 0.8, 0);
      cairo_fill(g);
      break;
    default:
      return SquareParticle(g, rng);
  }
}

// Particles: eight kinds (small dot, large dot, ring, plus, spark, shard, twinkle, square),
// each in 32 random variations of size, angle and grey level.
void DrawPartFrame(Frame& f) {
  Rng rng(0x9A27u + uint64_t(f.index) * 7919u);
  cairo_t* cr = f.cr;
  const double c = 4;
  const double grey = rng.Range(0.72, 1.0);
  const double angle = rng.Range(0, M_PI);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  auto shape = [&](cairo_t* g) {
    cairo_translate(g, c, c);
    cairo_rotate(g, angle);
    ParticleShape(g, f.index % 8, rng);
  };
  // Same random draws for the halo and the shape: copy the generator's state.
  const Rng start = rng;
  PaintBlurred(f, 0.6, 0.55, [&](cairo_t* g) {
    cairo_set_source_rgb(g, grey, grey, grey);
    cairo_set_line_cap(g, CAIRO_LINE_CAP_ROUND);
    shape(g);
  });
  rng = start;
  cairo_set_source_rgb(cr, grey, grey, grey);
  shape(cr);
}

void DrawLightFrame(Frame& f) {
  cairo_t* cr = f.cr;
  const double c = 16;
  auto radial = [&](double r, double core) {
    cairo_pattern_t* p = cairo_pattern_create_radial(c, c, 0, c, c, r);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, core, 1, 1, 1, 0.5);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    return p;
  };
  switch (f.index) {
    case 0: {
      cairo_pattern_t* p = radial(15.5, 0.3);
      cairo_set_source(cr, p);
      cairo_paint(cr);
      cairo_pattern_destroy(p);
      break;
    }
    case 1:  // a cross-shaped flare over a small glow
      PaintBlurred(f, 1.5, 1.0, [&](cairo_t* g) {
        cairo_set_source_rgb(g, 1, 1, 1);
        StarPath(g, c, c, 4, 14, 1.5, 0);
        cairo_fill(g);
        Circle(g, c, c, 4);
        cairo_fill(g);
      });
      break;
    case 2:
      PaintBlurred(f, 2, 1.0, [&](cairo_t* g) {
        Circle(g, c, c, 10);
        cairo_set_source_rgb(g, 1, 1, 1);
        cairo_set_line_width(g, 3);
        cairo_stroke(g);
      });
      break;
    default:  // a horizontal streak
      PaintBlurred(f, 1.5, 1.0, [&](cairo_t* g) {
        cairo_save(g);
        cairo_translate(g, c, c);
        cairo_scale(g, 13, 2.2);
        Circle(g, 0, 0, 1);
        cairo_restore(g);
        cairo_set_source_rgb(g, 1, 1, 1);
        cairo_fill(g);
      });
      break;
  }
}

}  // namespace

void WriteSprites(const fs::path& data) {
  WriteBank(data, BankFiles::kFlowers, DrawStarFrame);
  WriteBank(data, BankFiles::kParts, DrawPartFrame);
  WriteBank(data, BankFiles::kLight, DrawLightFrame);
}

}  // namespace assetgen
