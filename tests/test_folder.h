// A fresh temporary folder for one test, removed with everything in it.
#ifndef SCENGEN_TESTS_TEST_FOLDER_H_
#define SCENGEN_TESTS_TEST_FOLDER_H_

#include <dirent.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

class TestFolder {
 public:
  TestFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "scengen_test_XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    path_ = mkdtemp(name.data());
  }
  ~TestFolder() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // Every entry of the folder with its content, by name; a folder's content
  // reads "(folder)".
  std::map<std::string, std::string> contents() const {
    std::map<std::string, std::string> files;
    for (const std::string& name : entries()) {
      if (std::filesystem::is_directory(file(name))) {
        files[name] = "(folder)";
        continue;
      }
      std::ifstream in(file(name), std::ios::binary | std::ios::ate);
      std::string& content = files[name];
      content.resize(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)));
      in.seekg(0);
      in.read(content.data(), static_cast<std::streamsize>(content.size()));
    }
    return files;
  }
  // The names in the folder, sorted.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string path_;
};

#endif  // SCENGEN_TESTS_TEST_FOLDER_H_
