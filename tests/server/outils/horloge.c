/* Test clock for tovelisk-serveur, preloaded (LD_PRELOAD): time() reads the
   instant, in seconds since the epoch, from the file named by QV_HORLOGE,
   and falls back on the real clock when the file is missing or empty. The
   server takes the year of a document number from time(). */
#define _GNU_SOURCE
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

time_t time(time_t *t) {
  long long v = -1;
  const char *f = getenv("QV_HORLOGE");
  if (f) {
    FILE *h = fopen(f, "r");
    if (h) {
      if (fscanf(h, "%lld", &v) != 1) v = -1;
      fclose(h);
    }
  }
  if (v < 0) {
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    v = ts.tv_sec;
  }
  if (t) *t = (time_t)v;
  return (time_t)v;
}
