// Stand-ins for routines of the pests that later work builds, each named as
// the real routine so that its definition takes the place of the stand-in
// (delete the stand-in here when it lands). GH3_PestsStandIns.cpp says what
// each stands for and does until then. None is left today.
//
// Main thread only.
#pragma once
