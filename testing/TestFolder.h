// A fresh folder for the files of one test, removed with everything in it
// when the object goes. Tests only; not thread-safe.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

class TestFolder {
 public:
  TestFolder() : path_(MakeFolder("stream_test")) {}
  ~TestFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(Utf8Path(path_), ignored);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  bool Ok() const { return !path_.empty(); }

  // Makes a new folder prefix.NNNNNNNN in the system's temporary folder and
  // returns its path with '/' between the parts (which every system
  // accepts), or an empty string. A name that exists already is never
  // reused, so parallel tests never share a folder.
  static std::string MakeFolder(const std::string& prefix) {
    std::error_code error;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    if (error) return {};
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
      char name[32];
      std::snprintf(name, sizeof name, ".%08llx",
                    static_cast<unsigned long long>(random() & 0xFFFFFFFFu));
      const std::filesystem::path folder = temp / (prefix + name);
      if (std::filesystem::create_directory(folder, error)) {
        const std::u8string text = folder.generic_u8string();
        return std::string(text.begin(), text.end());
      }
      if (error) return {};
    }
    return {};
  }
  // The path of name inside the folder.
  std::string Path(const std::string& name) const { return path_ + "/" + name; }

  // The path of a UTF-8 name, which is how the system's file names travel
  // through the program on every system.
  static std::filesystem::path Utf8Path(const std::string& path) {
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
  }
  static bool Exists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(Utf8Path(path), ignored);
  }

  static bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream file(Utf8Path(path), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    return static_cast<bool>(file);
  }
  static std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream file(Utf8Path(path), std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file),
                                     std::istreambuf_iterator<char>());
  }

 private:
  std::string path_;
};
