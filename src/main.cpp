#include "app/entry.h"

int main(int argc, char** argv) { return game::GlimmerholtMain(argc, argv); }
