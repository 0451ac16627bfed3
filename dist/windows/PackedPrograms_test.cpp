// The programs as the zip and the installer carry them: no debug
// information, and the file properties that Explorer shows (the project's
// one version, its vendor and copyright), a manifest each, and the window
// program's icon. Read through the system's own version API, as Explorer
// reads them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/Version.h"

namespace {

const char* const kPrograms[] = {"zorgul", "zorgul-launch", "zorgul-find", "zorgul-sample"};

std::wstring Wide(const std::string& utf8) {
  const int count =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(count), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), count);
  return wide;
}

std::string PathOf(const std::string& program) {
  return std::string(ZORGUL_PACKAGE_DIR) + "/" + program + ".exe";
}

// The text of one field of the version information's Russian block, or
// "(none)".
std::wstring VersionField(const std::vector<char>& info, const wchar_t* name) {
  const std::wstring key = std::wstring(L"\\StringFileInfo\\041904B0\\") + name;
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(info.data(), key.c_str(), &value, &length) || length == 0) return L"(none)";
  return std::wstring(static_cast<const wchar_t*>(value), length - 1);
}

std::vector<char> VersionInfo(const std::string& program) {
  const std::wstring path = Wide(PathOf(program));
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  std::vector<char> info(size);
  if (size == 0 || !GetFileVersionInfoW(path.c_str(), 0, size, info.data())) info.clear();
  return info;
}

std::uint32_t Le32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

}  // namespace

TEST(PackedProgramsTest, CarryNoDebugInformationNorSymbols) {
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    std::ifstream in(PathOf(program), std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 0x200u);
    const std::size_t pe = Le32(bytes, 0x3C);
    ASSERT_LT(pe + 24, bytes.size());
    // The COFF header: the symbol table's place, the number of sections and
    // the size of the optional header that stands before the section table.
    EXPECT_EQ(Le32(bytes, pe + 12), 0u) << "a symbol table is left";
    const std::size_t sections = bytes[pe + 6] | bytes[pe + 7] << 8;
    const std::size_t optional = bytes[pe + 20] | bytes[pe + 21] << 8;
    const std::size_t table = pe + 24 + optional;
    ASSERT_LE(table + sections * 40, bytes.size());
    for (std::size_t s = 0; s < sections; ++s) {
      const std::string name(reinterpret_cast<const char*>(&bytes[table + s * 40]), 8);
      // Names longer than eight letters (".debug_info") stand in the symbols'
      // string table as "/NN"; a stripped program has none.
      EXPECT_NE(name[0], '/') << "section " << s;
      EXPECT_NE(name.rfind(".debug", 0), 0u) << name;
    }
  }
}

TEST(PackedProgramsTest, NameTheProjectsVersionVendorAndCopyright) {
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    const std::vector<char> info = VersionInfo(program);
    ASSERT_FALSE(info.empty());
    EXPECT_EQ(VersionField(info, L"FileVersion"), Wide(ZORGUL_VERSION));
    EXPECT_EQ(VersionField(info, L"ProductVersion"), Wide(ZORGUL_VERSION));
    EXPECT_EQ(VersionField(info, L"ProductName"), L"Зоргуль");
    EXPECT_EQ(VersionField(info, L"CompanyName"), Wide(ZORGUL_VENDOR));
    EXPECT_EQ(VersionField(info, L"LegalCopyright"), Wide(ZORGUL_COPYRIGHT));
    EXPECT_EQ(VersionField(info, L"OriginalFilename"), Wide(std::string(program) + ".exe"));
    EXPECT_NE(VersionField(info, L"FileDescription").find(L"Зоргуль"), std::wstring::npos);

    // The fixed part says the same version in numbers.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    const std::wstring numbers = std::to_wstring(HIWORD(fixed->dwFileVersionMS)) + L"." +
                                 std::to_wstring(LOWORD(fixed->dwFileVersionMS));
    EXPECT_EQ(Wide(ZORGUL_VERSION).rfind(numbers, 0), 0u)
        << "the fixed version reads " << numbers.c_str();
  }
}

TEST(PackedProgramsTest, HaveAManifestAndTheWindowProgramItsIcon) {
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    HMODULE module = LoadLibraryExW(Wide(PathOf(program)).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)), nullptr) << "no manifest";
    const bool hasIcon = FindResourceW(module, MAKEINTRESOURCEW(128), MAKEINTRESOURCEW(14)) != nullptr;
    EXPECT_EQ(hasIcon, std::string(program) == "zorgul");
    FreeLibrary(module);
  }
}

TEST(PackedProgramsTest, TheWindowProgramsIconHasEverySizeWindowsPicks) {
  HMODULE module = LoadLibraryExW(Wide(PathOf("zorgul")).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  HRSRC group = FindResourceW(module, MAKEINTRESOURCEW(128), MAKEINTRESOURCEW(14));
  ASSERT_NE(group, nullptr);
  const auto* directory = static_cast<const std::uint8_t*>(LockResource(LoadResource(module, group)));
  ASSERT_NE(directory, nullptr);
  // The group's header (reserved, type, count), then 14 bytes an entry,
  // whose first byte is the width (0 for 256).
  const int count = directory[4] | directory[5] << 8;
  std::vector<int> widths;
  for (int i = 0; i < count; ++i) {
    const int width = directory[6 + i * 14];
    widths.push_back(width == 0 ? 256 : width);
  }
  FreeLibrary(module);
  EXPECT_EQ(widths, (std::vector<int>{16, 32, 48, 256}));
}
