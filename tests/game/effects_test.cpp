// Stars and particles in their fixed pools: counts, slot choice, the order of their
// random draws (checked against a replay of the generator from the same seed), motion,
// life and what each kind appends to the draw list.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/runtime/angles.h"
#include "game/app/draw_record.h"
#include "tests/game/play_fixture.h"

namespace {

constexpr int kStarBank = 87;
constexpr int kParticleBank = 96;

class EffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.banks.fontBank = 90;
    play_test::SetStartupFont(app);
    app.draw.CLS2D();
  }

  float* Star(int i) { return app.effects.stars.data() + i * kEffectFloats; }
  float* Particle(int i) { return app.effects.particles.data() + i * kEffectFloats; }

  // The generator as the game reseeds it from the clock.
  void ReplaySeed(int millis) {
    SeedRnd(millis);
    replay = Seed;
  }
  float Next() {
    const std::int32_t keep = Seed;
    Seed = replay;
    const float r = Rnd();
    replay = Seed;
    Seed = keep;
    return r;
  }

  GameHarness h;
  MyApp& app = *h.app;
  std::int32_t replay = 0;
};

TEST_F(EffectsTest, ResetStarsLaysOutEveryStarInDrawOrder) {
  h.game.millis = 5000;
  app.effects.ResetStars(25);
  EXPECT_EQ(app.effects.starCount, 25);
  ReplaySeed(5000);
  for (int i = 0; i <= 25; ++i) {
    const float* s = Star(i);
    EXPECT_EQ(s[0], std::floor(Next() * 255.99f)) << i;
    EXPECT_EQ(s[1], (640 + 16) * Next() - 8) << i;
    EXPECT_EQ(s[2], (480 + 16) * Next() - 8) << i;
    EXPECT_EQ(s[3], Next() * 0.6f + 0.2f) << i;
    EXPECT_EQ(s[5], Next() * 360) << i;
    EXPECT_EQ(s[6], Next() - 0.5f) << i;
  }
  for (int f = 0; f < kEffectFloats; ++f) EXPECT_EQ(Star(26)[f], 0) << "star 26 is not in use";
}

TEST_F(EffectsTest, ResetStarsKeepsTheCountOutsideItsRange) {
  h.game.millis = 100;
  app.effects.ResetStars(25);
  struct Case {
    int n, count;
    bool relaid;
  };
  for (Case c : {Case{0, 25, true}, Case{600, 25, true}, Case{500, 25, true}, Case{-1, 25, false},
                 Case{499, 499, true}, Case{25, 25, true}}) {
    h.game.millis += 1000;
    const float before = Star(0)[1];
    const std::int32_t seedBefore = Seed;
    app.effects.ResetStars(c.n);
    EXPECT_EQ(app.effects.starCount, c.count) << c.n;
    EXPECT_EQ(Star(0)[1] != before, c.relaid) << c.n;
    if (!c.relaid) {
      EXPECT_EQ(Seed, seedBefore) << "a negative count draws nothing";
    }
  }
}

TEST_F(EffectsTest, StarsLeavingAnEdgeComeBackOppositeWithNewValues) {
  struct Case {
    float dx, dy, x, y;
    bool vertical;  // wrapped top to bottom or back (a new x), else sideways (a new y)
    float wrapped;  // the wrapped coordinate afterwards
  };
  // Speed 0.5 and steps of 0.5 put each star 0.25 beyond the limit 16 outside the screen.
  const Case cases[] = {
      {0, 0.5f, 100, 496.75f, true, -15},
      {0, -0.5f, 100, -16, true, 495.75f},
      {-0.5f, 0, -16, 200, false, 655.75f},
      {0.5f, 0, 656, 200, false, -15.75f},
  };
  for (const Case& c : cases) {
    app.draw.CLS2D();
    app.effects.starCount = 0;
    float* s = Star(0);
    s[0] = 3;
    s[1] = c.x;
    s[2] = c.y;
    s[3] = 0.5f;
    s[5] = 10;
    s[6] = 0.25f;
    h.game.millis = 777;
    app.effects.DoStars(app.draw, c.dx, c.dy);
    ReplaySeed(777);
    const float across = c.vertical ? (640 + 16) * Next() - 8 : (480 + 16) * Next() - 8;
    const float speed = Next() * 0.6f + 0.2f;
    const float look = std::floor(Next() * 255.99f);
    EXPECT_EQ(s[c.vertical ? 2 : 1], c.wrapped) << c.dx << "," << c.dy;
    EXPECT_EQ(s[c.vertical ? 1 : 2], across);
    EXPECT_EQ(s[3], speed);
    EXPECT_EQ(s[0], look);
    EXPECT_FLOAT_EQ(s[5], 10.25f);
    // Drawn with its speed as alpha, turned by its angle, the look's frame of 16.
    auto recs = play_test::RecordsOfBank(app, kStarBank);
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0]->x, s[1]);
    EXPECT_EQ(recs[0]->y, s[2]);
    EXPECT_FLOAT_EQ(recs[0]->rotation, -10.25f);
    EXPECT_EQ(recs[0]->frame, static_cast<float>(static_cast<int>(look) % 16));
    EXPECT_EQ(recs[0]->alpha, speed);
    EXPECT_EQ(app.draw.drawState.alpha, 1) << "the drawing state is reset afterwards";
  }
  // A star well inside only moves.
  app.effects.starCount = 0;
  float* s = Star(0);
  s[1] = 300;
  s[2] = 200;
  s[3] = 0.8f;
  app.effects.DoStars(app.draw, 0, 0.5f);
  EXPECT_EQ(s[1], 300);
  EXPECT_FLOAT_EQ(s[2], 200.4f);
  EXPECT_FLOAT_EQ(s[3], 0.8f);
}

TEST_F(EffectsTest, FreeParticleIsTheLastFreeSlot) {
  app.effects.ResetParticles(250);
  EXPECT_EQ(app.effects.FreeParticle(), 2500);
  Particle(250)[0] = 1;
  EXPECT_EQ(app.effects.FreeParticle(), 2490);
  for (int i = 0; i <= 250; ++i) Particle(i)[0] = 2;
  EXPECT_EQ(app.effects.FreeParticle(), -1);
  // With the whole pool busy, Gimme still scores but shows nothing.
  app.play.score = 10;
  app.play.Gimme(app.effects, 405, 100, 100);
  EXPECT_EQ(app.play.score, 415);
  for (int i = 0; i <= 250; ++i) EXPECT_EQ(Particle(i)[0], 2);
  app.effects.ResetParticles(10);
  EXPECT_EQ(app.effects.particleCount, 10);
  EXPECT_EQ(app.effects.FreeParticle(), 100);
  EXPECT_EQ(Particle(11)[0], 2) << "slots beyond the count are left alone";
  app.effects.ResetParticles(-5);
  app.effects.ResetParticles(0);
  EXPECT_EQ(app.effects.particleCount, 10);
}

TEST_F(EffectsTest, ThrowParticleDrawsInOrder) {
  app.effects.ResetParticles(250);
  struct Case {
    int kind;
    float angle, speed;
  };
  for (Case c : {Case{2, 90, 4}, Case{3, 0, 2}, Case{1, kNoValue, kNoValue}}) {
    app.effects.ResetParticles(250);
    Seed = 4242;
    replay = 4242;
    app.effects.ThrowParticle(50, 60, c.kind, 7, c.angle, c.speed);
    float angle = c.angle, speed = c.speed;
    if (c.angle == kNoValue) angle = Next() * 360;
    if (c.speed == kNoValue) speed = Next() * 5 + 3;
    const float* p = Particle(250);
    EXPECT_EQ(p[0], c.kind);
    EXPECT_EQ(p[1], 50);
    EXPECT_EQ(p[2], 60);
    EXPECT_FLOAT_EQ(p[3], std::sin(angle * kD2R) * speed);
    EXPECT_FLOAT_EQ(p[4], -std::cos(angle * kD2R) * speed);
    const float turn = Next() * 360, spin = Next() * 16 - 8;
    if (c.kind == 3) {
      EXPECT_EQ(p[5], Next() * 32 - 16 + 60) << "the bounce floor";
      EXPECT_EQ(p[6], 0);
    } else {
      EXPECT_EQ(p[5], turn);
      EXPECT_EQ(p[6], spin);
    }
    EXPECT_EQ(p[7], Next() * 0.6f + 0.7f);
    EXPECT_EQ(p[8], 7);
    EXPECT_EQ(p[9], std::floor(Next() * 255.99f));
    EXPECT_EQ(Seed, replay) << "no more draws than listed, kind " << c.kind;
  }
  // Angle 0 flings straight up.
  app.effects.ResetParticles(250);
  app.effects.ThrowParticle(0, 0, 1, 1, 0, 5);
  EXPECT_FLOAT_EQ(Particle(250)[3], 0);
  EXPECT_FLOAT_EQ(Particle(250)[4], -5);
}

TEST_F(EffectsTest, GimmeShowsARisingNumber) {
  app.effects.ResetParticles(250);
  app.play.score = 0;
  Seed = 99;
  replay = 99;
  app.play.Gimme(app.effects, 405, 120, 200);
  EXPECT_EQ(app.play.score, 405);
  const float* p = Particle(250);
  EXPECT_EQ(p[0], 99);
  EXPECT_EQ(p[3], 0);
  EXPECT_EQ(p[4], -0.25f);
  EXPECT_EQ(p[5], std::floor(Next() * 360.99f));
  EXPECT_EQ(p[6], Next() * 14 - 7);
  EXPECT_EQ(p[7], 1);
  EXPECT_EQ(p[8], 3);
  EXPECT_EQ(p[9], 405);
  EXPECT_EQ(Seed, replay);
  // Drawn as centred yellow digits, not rotated, rising a quarter pixel a frame.
  app.effects.DoParticles(app.draw, 1);
  EXPECT_EQ(play_test::GlyphsAt(app, 90, 199.75f), "405");
  const auto recs = play_test::RecordsOfBank(app, 90);
  ASSERT_EQ(recs.size(), 3u);
  EXPECT_EQ(recs[0]->rotation, 0);
  EXPECT_EQ(recs[0]->red, 255);
  EXPECT_EQ(recs[0]->green, 255);
  EXPECT_FLOAT_EQ(recs[0]->blue, 25.5f);
}

TEST_F(EffectsTest, LifetimesByKind) {
  struct Case {
    int kind;
    int frames;
  };
  // Life is a single-precision float: a hundred steps of 0.01 leave a little over 0.
  for (Case c : {Case{4, 334}, Case{16, 77}, Case{1, 101}, Case{99, 101}, Case{42, 101}}) {
    app.effects.ResetParticles(250);
    app.effects.AddParticle(c.kind, 100, 100, 0, 0, 1, 1, 0);  // life 1
    int frames = 0;
    while (Particle(250)[0] != 0 && frames < 1000) {
      app.effects.DoParticles(app.draw, 1);
      ++frames;
    }
    EXPECT_EQ(frames, c.frames) << "kind " << c.kind;
  }
}

TEST_F(EffectsTest, DrawingAndMotionByKind) {
  app.effects.ResetParticles(250);
  // A block on the 16-unit grid, red, alpha capped at 1, not yet moved off its cell.
  app.effects.AddParticle(16, 37.5f, 20, 1, 2, 0, 1, 0.5f);
  app.effects.DoParticles(app.draw, 2);
  ASSERT_EQ(app.draw.recordCount, 1);
  const DrawRecord* rec = app.draw.drawList.data();
  EXPECT_EQ(rec->kind, kRecordRect);
  EXPECT_EQ(rec->x, 32);
  EXPECT_EQ(rec->y, 16);
  EXPECT_EQ(rec->sizeX, 16);
  EXPECT_EQ(rec->sizeY, 16);
  EXPECT_EQ(rec->alpha, 1);
  EXPECT_EQ(rec->red, 255);
  EXPECT_FLOAT_EQ(rec->green, 25.5f);
  EXPECT_EQ(Particle(250)[1], 38.5f);
  EXPECT_EQ(Particle(250)[2], 22);

  // Kind 2 slows sideways and falls faster; sprites use bank 96 at the given scale.
  app.draw.CLS2D();
  app.effects.ResetParticles(250);
  app.effects.AddParticle(2, 0, 0, 10, -4, 17, 9, 0);
  app.effects.DoParticles(app.draw, 2);
  const float* p = Particle(250);
  EXPECT_EQ(p[1], 10);
  EXPECT_EQ(p[2], -4);
  EXPECT_FLOAT_EQ(p[3], 9.5f);
  EXPECT_FLOAT_EQ(p[4], -3.8f);
  auto sprites = play_test::RecordsOfBank(app, kParticleBank);
  ASSERT_EQ(sprites.size(), 1u);
  EXPECT_EQ(sprites[0]->sizeX, 2);
  EXPECT_EQ(sprites[0]->frame, 17);
  EXPECT_EQ(sprites[0]->rotation, -p[5]);
  EXPECT_EQ(app.draw.drawState.sizeX, 1) << "the drawing state is reset afterwards";

  // Kind 3 bounces up off its floor.
  app.effects.ResetParticles(250);
  app.effects.ThrowParticle(0, 100, 3, 1, 180, 5);  // flung straight down
  const float floorY = Particle(250)[5];
  int frames = 0;
  do {
    app.effects.DoParticles(app.draw, 1);
  } while (++frames < 20 && Particle(250)[2] <= floorY);
  ASSERT_GT(Particle(250)[2], floorY);
  EXPECT_GE(Particle(250)[4], -3);
  EXPECT_LT(Particle(250)[4], -1);
}

}  // namespace
