/* The floor of the threaded scan: only what a scan over several threads
 * must do. Each thread claims the next block of 128 KiB of records, reads it
 * with pread() into a buffer of its own and compares a query prefix with
 * one field of each record in place, counting the records that match; the
 * calling thread is one of them. Nothing else: no order of hits, no hand-off
 * to a consumer, no field list. The benchmark script times the lookup's
 * full scan against it on the same number of threads.
 *
 * Usage: threaded_floor TABLE PREFIX THREADS [OFFSET]
 *   PREFIX  the bytes to look for (Windows-1251) in hexadecimal, as floor.c
 *           takes them, compared with the field that begins OFFSET bytes
 *           into the record (default 9: the surname)
 *   THREADS 1 to 64
 * Prints the number of matching records. Exit status 0, or 2 on an error. */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kBlockBytes = 128 * 1024, kHeaderBytes = 32, kMostThreads = 64 };

static int fd;
static uint64_t firstRecord;
static uint64_t recordLength;
static uint64_t blockBytes;
static uint64_t recordBytes;
static size_t offset;
static char prefix[256];
static size_t length;
static atomic_uint_fast64_t nextBlock;
static atomic_uint matches;

static void* Scan(void* unused) {
  (void)unused;
  char* buffer = malloc(blockBytes);
  if (buffer == NULL) return NULL;
  unsigned found = 0;
  for (;;) {
    const uint64_t at = atomic_fetch_add(&nextBlock, 1) * blockBytes;
    if (at >= recordBytes) break;
    const uint64_t want = recordBytes - at < blockBytes ? recordBytes - at : blockBytes;
    const ssize_t got = pread(fd, buffer, want, (off_t)(firstRecord + at));
    if (got <= 0) break;
    for (uint64_t k = 0; k + recordLength <= (uint64_t)got; k += recordLength) {
      found += memcmp(buffer + k + offset, prefix, length) == 0;
    }
  }
  atomic_fetch_add(&matches, found);
  free(buffer);
  return NULL;
}

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) {
    fputs("usage: threaded_floor TABLE PREFIX THREADS [OFFSET]\n", stderr);
    return 2;
  }
  const char* hex = argv[2];
  length = strlen(hex) / 2;
  if (length == 0 || length > sizeof prefix || strlen(hex) % 2 != 0) {
    fputs("threaded_floor: PREFIX wants 1 to 256 bytes in hexadecimal\n", stderr);
    return 2;
  }
  for (size_t i = 0; i < length; ++i) {
    char pair[3] = {hex[2 * i], hex[2 * i + 1], 0};
    prefix[i] = (char)strtoul(pair, NULL, 16);
  }
  const int threads = atoi(argv[3]);
  if (threads < 1 || threads > kMostThreads) {
    fputs("threaded_floor: THREADS wants 1 to 64\n", stderr);
    return 2;
  }
  offset = argc == 5 ? (size_t)strtoul(argv[4], NULL, 10) : 9;

  fd = open(argv[1], O_RDONLY);
  unsigned char header[kHeaderBytes];
  if (fd < 0 || pread(fd, header, kHeaderBytes, 0) != kHeaderBytes) {
    perror(argv[1]);
    return 2;
  }
  const uint32_t records = (uint32_t)header[4] | (uint32_t)header[5] << 8 | (uint32_t)header[6] << 16 |
                           (uint32_t)header[7] << 24;
  firstRecord = (uint64_t)header[8] | (uint64_t)header[9] << 8;
  recordLength = (uint64_t)header[10] | (uint64_t)header[11] << 8;
  if (recordLength == 0 || offset + length > recordLength) {
    fputs("threaded_floor: not a table this prefix fits\n", stderr);
    return 2;
  }
  blockBytes = kBlockBytes / recordLength * recordLength;
  if (blockBytes == 0) blockBytes = recordLength;
  recordBytes = (uint64_t)records * recordLength;

  pthread_t others[kMostThreads];
  int made = 0;
  for (; made < threads - 1; ++made) {
    if (pthread_create(&others[made], NULL, Scan, NULL) != 0) break;
  }
  Scan(NULL);
  for (int t = 0; t < made; ++t) pthread_join(others[t], NULL);
  printf("%u\n", atomic_load(&matches));
  close(fd);
  return 0;
}
