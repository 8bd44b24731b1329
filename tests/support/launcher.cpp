// Starts one program of another processor's build under its emulator, with
// the arguments it is given: LAUNCH_EMULATOR LAUNCH_PROGRAM args...  The
// end-to-end tests take it for the program itself.  Unlike a shell script it
// starts without a word in a working directory that is gone.
#include <unistd.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  std::vector<char*> args = {const_cast<char*>(LAUNCH_EMULATOR), const_cast<char*>(LAUNCH_PROGRAM)};
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  execv(LAUNCH_EMULATOR, args.data());
  std::perror(LAUNCH_EMULATOR);
  return 127;
}
