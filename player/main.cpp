// The picture-show player's executable.
#include "player/program.h"

int main(int argc, char** argv) {
  ProgramEntry(argc, argv);
  return 0;
}
