// Escape held from the start, across the parts after the galleon.
#include <gtest/gtest.h>

#include "driver/demo.h"
#include "engine/fill.h"
#include "engine/pipeline.h"
#include "gfx/gfxengin.h"
#include "parts/parts.h"
#include "tests/parts/harness.h"

namespace {

// The parts that test Escape draw nothing when it is held from the start;
// the picture part has no test and shows all its frames.
TEST(Parts, EscapeHeldFromTheStart) {
  const struct {
    const char* name;
    void (*run)();
    long presents;
  } parts[] = {{"TexMorph", TexMorph, 0},   {"bowl", bowl, 0},         {"MotionBlur", MotionBlur, 0},
               {"PicPart", PicPart, 580},   {"BumpPart", BumpPart, 0}, {"PhongTex", PhongTex, 0},
               {"LivingVirus", LivingVirus, 0}, {"EndPart", EndPart, 0}};
  for (const auto& p : parts) {
    START(true);
    p.run();
    EXPECT_EQ(rec.presents, p.presents) << p.name;
  }
}

}  // namespace
