// The effect parts, in the order the driver calls them.
#pragma once

void Intro();
void title();
void PhongPart();
void quillonmetal();
void ship();
void TexMorph();
void bowl();
void MotionBlur();
void PicPart();
void BumpPart();
void PhongTex();
void LivingVirus();
void EndPart();
