/* The floor of the directory's search: only what its design must do. It
 * reads a dBase III table 16 records per read() and compares a query prefix
 * with one field of each record in place, counting the records that match.
 * Nothing else: no field list, no query rules, no result rows. The benchmark
 * script times the lookup against it.
 *
 * Usage: floor TABLE PREFIX [OFFSET]
 *   PREFIX  the bytes to look for (Windows-1251) in hexadecimal, two digits a
 *           byte ("D9F9F9" for "Щщщ"), so that the command line stays ASCII;
 *           compared with the field that begins OFFSET bytes into the record
 *           (default 9: the surname, after the deletion flag and the phone).
 * Prints the number of matching records. Exit status 0, or 2 on an error. */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kBlockRecords = 16, kHeaderBytes = 32 };

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    fputs("usage: floor TABLE PREFIX [OFFSET]\n", stderr);
    return 2;
  }
  const char* hex = argv[2];
  const size_t length = strlen(hex) / 2;
  char prefix[256];
  if (length == 0 || length > sizeof prefix || strlen(hex) % 2 != 0) {
    fputs("floor: PREFIX wants 1 to 256 bytes in hexadecimal\n", stderr);
    return 2;
  }
  for (size_t i = 0; i < length; ++i) {
    char pair[3] = {hex[2 * i], hex[2 * i + 1], 0};
    prefix[i] = (char)strtoul(pair, NULL, 16);
  }
  const size_t offset = argc == 4 ? (size_t)strtoul(argv[3], NULL, 10) : 9;

  const int fd = open(argv[1], O_RDONLY);
  unsigned char header[kHeaderBytes];
  if (fd < 0 || read(fd, header, kHeaderBytes) != kHeaderBytes) {
    perror(argv[1]);
    return 2;
  }
  const uint32_t records = (uint32_t)header[4] | (uint32_t)header[5] << 8 | (uint32_t)header[6] << 16 |
                           (uint32_t)header[7] << 24;
  const size_t headerLength = (size_t)header[8] | (size_t)header[9] << 8;
  const size_t recordLength = (size_t)header[10] | (size_t)header[11] << 8;
  if (recordLength == 0 || offset + length > recordLength ||
      lseek(fd, (off_t)headerLength, SEEK_SET) < 0) {
    fputs("floor: not a table this prefix fits\n", stderr);
    return 2;
  }

  char* block = malloc(kBlockRecords * recordLength);
  if (block == NULL) return 2;
  uint32_t left = records;
  uint32_t matches = 0;
  while (left > 0) {
    const uint32_t want = left < kBlockRecords ? left : kBlockRecords;
    const ssize_t got = read(fd, block, want * recordLength);
    if (got <= 0) break;
    const uint32_t whole = (uint32_t)((size_t)got / recordLength);
    for (uint32_t k = 0; k < whole; ++k) {
      matches += memcmp(block + k * recordLength + offset, prefix, length) == 0;
    }
    left -= whole;
    if (whole < want) break;
  }
  printf("%u\n", matches);
  free(block);
  close(fd);
  return 0;
}
