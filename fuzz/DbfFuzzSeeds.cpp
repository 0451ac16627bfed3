// Writes the starting corpus of the fuzzer into the directory given as the
// only argument: a few small tables, sound and damaged, made by the dBase
// writer, and a street file.
#include <cstdio>
#include <string>
#include <vector>

#include "stream/DbfWriter.h"

namespace {

std::vector<DbfFieldSpec> DirectoryFields() {
  return {{"PHONE", 'C', 8}, {"FIO", 'C', 30}, {"STREET", 'C', 30}, {"HOUSE", 'C', 5}, {"FLAT", 'C', 5}};
}

DbfWriter Directory(int records) {
  DbfWriter writer(DirectoryFields());
  writer.RightAlign(0);
  for (int i = 0; i < records; ++i) {
    writer.Add({std::to_string(2000000 + i * 37), "Ivanov" + std::to_string(i) + " I.I.",
                i % 2 ? "Lenina" : "Mira", std::to_string(i % 30), std::to_string(i % 7)},
               i % 5 == 3);
  }
  return writer;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  std::vector<std::pair<std::string, DbfWriter>> seeds;

  seeds.emplace_back("directory", Directory(20));

  // More records than the window lists, for the cap and the sort.
  seeds.emplace_back("crowd", Directory(300));

  DbfWriter mixed({{"N", 'N', 6}, {"D", 'D', 8}, {"L", 'L', 1}, {"NAME", 'C', 10}, {"M", 'M', 10}});
  mixed.RightAlign(0);
  for (int i = 0; i < 3; ++i) mixed.Add({std::to_string(i * 11), "20240101", "T", "name", "memo"});
  seeds.emplace_back("mixed", mixed);

  DbfWriter padded = Directory(2);
  padded.SetHeaderPadding(40);
  seeds.emplace_back("padded", padded);

  DbfWriter bare({});
  for (int i = 0; i < 3; ++i) bare.Add({});
  seeds.emplace_back("nofields", bare);

  DbfWriter cut = Directory(5);
  cut.SetRecordCount(100);
  seeds.emplace_back("cut", cut);

  DbfWriter endless = Directory(3);
  endless.SetRecordCount(0xFFFFFFFFu);
  seeds.emplace_back("endless", endless);

  DbfWriter open = Directory(4);
  open.SetTerminator(false);
  open.SetEndByte(false);
  seeds.emplace_back("noterminator", open);

  DbfWriter wide = Directory(2);
  wide.SetRecordLength(120);
  seeds.emplace_back("widerecord", wide);

  // The same bytes are split as a street file too; this one is one.
  std::string streets;
  for (const char* name : {"Lenina", "", "Mira", "Sadovaya", "", ""}) streets += std::string(name) + '\0';
  streets += "Oktyabrskaya";  // a last name without its NUL
  if (std::FILE* file = std::fopen((dir + "/streets.bin").c_str(), "wb")) {
    std::fwrite(streets.data(), 1, streets.size(), file);
    std::fclose(file);
  }

  for (const auto& [name, writer] : seeds) {
    if (!writer.WriteTo(dir + "/" + name + ".dbf")) {
      std::fprintf(stderr, "cannot write %s/%s.dbf\n", dir.c_str(), name.c_str());
      return 1;
    }
  }
  return 0;
}
