// A small C program that does the console and file work of boxwave_2d
// without its time steps, as directly as C allows: the prompt, the reply,
// the 121 records of level 1, each by open, pwrite and close of Result.txt,
// the two closing lines and the final reply.  Its Result.txt has the bytes of
// the program's; the values come from a table (formatting 121 numbers costs
// microseconds).  Built with gcc -O2 -static, it is the reference row of
// program_bench for what a start, the dialogue, the records and an end
// cost at the least.
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

// The value field of each record of level 1, in record order.
static const char* const values[121] = {
    "0.0000000E+00", "0.0000000E+00", "0.0000000E+00", "0.0000000E+00", "0.0000000E+00",
    "0.0000000E+00", "0.0000000E+00", "0.0000000E+00", "0.0000000E+00", "0.0000000E+00",
    "0.0000000E+00", "0.0000000E+00", "9.5386222E-02", "0.1814335    ", "0.2497216    ",
    "0.2935648    ", "0.3086733    ", "0.2935639    ", "0.2497227    ", "0.1814331    ",
    "9.5385410E-02", "0.0000000E+00", "0.0000000E+00", "0.1814335    ", "0.3451068    ",
    "0.4750007    ", "0.5583960    ", "0.5871332    ", "0.5583974    ", "0.4749994    ",
    "0.3451088    ", "0.1814336    ", "0.0000000E+00", "0.0000000E+00", "0.2497216    ",
    "0.4750007    ", "0.6537808    ", "0.7685664    ", "0.8081180    ", "0.7685668    ",
    "0.6537806    ", "0.4750007    ", "0.2497217    ", "0.0000000E+00", "0.0000000E+00",
    "0.2935648    ", "0.5583960    ", "0.7685664    ", "0.9035039    ", "0.9499995    ",
    "0.9035055    ", "0.7685669    ", "0.5583954    ", "0.2935661    ", "0.0000000E+00",
    "0.0000000E+00", "0.3086733    ", "0.5871332    ", "0.8081180    ", "0.9499995    ",
    "0.9988875    ", "0.9499981    ", "0.8081179    ", "0.5871329    ", "0.3086733    ",
    "0.0000000E+00", "0.0000000E+00", "0.2935639    ", "0.5583974    ", "0.7685668    ",
    "0.9035055    ", "0.9499981    ", "0.9035066    ", "0.7685675    ", "0.5583971    ",
    "0.2935652    ", "0.0000000E+00", "0.0000000E+00", "0.2497227    ", "0.4749994    ",
    "0.6537806    ", "0.7685669    ", "0.8081179    ", "0.7685675    ", "0.6537812    ",
    "0.4750010    ", "0.2497232    ", "0.0000000E+00", "0.0000000E+00", "0.1814331    ",
    "0.3451088    ", "0.4750007    ", "0.5583954    ", "0.5871329    ", "0.5583971    ",
    "0.4750010    ", "0.3451084    ", "0.1814345    ", "0.0000000E+00", "0.0000000E+00",
    "9.5385410E-02", "0.1814336    ", "0.2497217    ", "0.2935661    ", "0.3086733    ",
    "0.2935652    ", "0.2497232    ", "0.1814345    ", "9.5385939E-02", "0.0000000E+00",
    "0.0000000E+00", "0.0000000E+00", "0.0000000E+00", "0.0000000E+00", "0.0000000E+00",
    "0.0000000E+00", "0.0000000E+00", "0.0000000E+00", "0.0000000E+00", "0.0000000E+00",
    "0.0000000E+00",
};

static void read_reply(void) {
  int c;
  while ((c = getchar()) != EOF && c != '\n') {
  }
}

int main(void) {
  fputs(" Energy level?\r\n", stdout);
  fflush(stdout);
  read_reply();
  off_t at = 0;
  for (int i = 0; i <= 10; ++i) {
    for (int j = 0; j <= 10; ++j) {
      char line[64];
      const int n = snprintf(line, sizeof line, "%12d%12d  %s\r\n", i, j, values[11 * i + j]);
      const int fd = open("Result.txt", O_WRONLY | O_CREAT | (at == 0 ? O_TRUNC : 0), 0666);
      if (fd < 0 || pwrite(fd, line, n, at) != n || close(fd) != 0) {
        perror("Result.txt");
        return 1;
      }
      at += n;
    }
  }
  fputs(" Result is saved as Result.txt\r\n Press any key to continue\r\n", stdout);
  fflush(stdout);
  read_reply();
  return 0;
}
