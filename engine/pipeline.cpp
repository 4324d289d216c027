#include "engine/pipeline.h"

fvec3 tst[MAXVERT];
vec3 point1[MAXVERT], point[MAXVERT], point2[MAXVERT];
vertexrec p[MAXVERT];
vertexrec p1[MAXP1];
facerec facelist[MAXFACE];
vec3 norms[MAXFACE];
vec3 gnorm[MAXVERT];
indxrec indx[MAXFACE];

vec3 light;

uint8_t phix, phiy, phiz, phix1, phiy1, phiz1;
int32_t rotx[9], roty[9], rotz[9], rotx1[9], roty1[9], rotz1[9];
int32_t timer, pos, pos1;
