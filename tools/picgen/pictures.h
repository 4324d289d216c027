// Every picture of the show, each made by its own function.
#pragma once
#include "picture.h"

Picture make_font24();
Picture make_setup();
Picture make_screen1();
Picture make_screen2();
Picture make_screen3();
Picture make_screen4();
Picture make_screen5();
Picture make_title();
Picture make_test();
Picture make_test1();
Picture make_tex();
Picture make_tex1();
Picture make_tex2();
Picture make_tex3();
Picture make_bump();

// The caption colours of the font, entries 254 (outline) and 255 (face).
inline constexpr Rgb kFontOutline{9, 6, 3};
inline constexpr Rgb kFontFace{63, 57, 36};
