// A driver for a fuzz target without libFuzzer, for the compilers of the
// ordinary build: it runs every given file (or every file in a given folder)
// through LLVMFuzzerTestOneInput, then, with --mutations N, N variants of each
// made by a fixed pseudo-random sequence of small edits (bytes flipped,
// inserted, deleted, repeated, words of a libFuzzer dictionary put in,
// pieces of other inputs spliced in). The same arguments always run the same
// inputs, so a failure can be reproduced. When the target crashes, the input
// is saved to ./replay-crash-input so that it can be added to the regression
// inputs.
//
// usage: REPLAY [--mutations N] [--dict FILE] PATH...
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// Present when the sanitizers are linked in.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace {

// Inputs larger than this are not grown further by mutations.
constexpr size_t kMaxMutatedSize = 1 << 20;

const std::string* currentInput = nullptr;

void saveCurrentInput() {
  if (currentInput == nullptr) return;
  const char* name = "replay-crash-input";
  std::ofstream(name, std::ios::binary) << *currentInput;
  std::fprintf(stderr, "replay: the failing input (%zu bytes) is in ./%s\n", currentInput->size(), name);
}

void onTerminate() {
  saveCurrentInput();
  std::abort();
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void collect(const std::string& path, std::vector<std::string>* files) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    std::fprintf(stderr, "replay: cannot read '%s': %s\n", path.c_str(), std::strerror(errno));
    std::exit(1);
  }
  if (!S_ISDIR(st.st_mode)) {
    files->push_back(path);
    return;
  }
  std::vector<std::string> names;
  if (DIR* dir = opendir(path.c_str())) {
    while (dirent* e = readdir(dir))
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) collect(path + "/" + name, files);
}

// The words of a libFuzzer dictionary: lines NAME="..." or "...", with \\,
// \" and \xHH escapes.
std::vector<std::string> readDictionary(const std::string& path) {
  std::vector<std::string> words;
  std::istringstream lines(readFile(path));
  std::string line;
  while (std::getline(lines, line)) {
    size_t open = line.find('"');
    size_t close = line.rfind('"');
    if (line.empty() || line[0] == '#' || open == std::string::npos || close <= open) continue;
    std::string word;
    for (size_t i = open + 1; i < close; ++i) {
      if (line[i] == '\\' && i + 1 < close) {
        if (line[i + 1] == 'x' && i + 3 < close) {
          word.push_back(static_cast<char>(std::stoi(line.substr(i + 2, 2), nullptr, 16)));
          i += 3;
        } else {
          word.push_back(line[++i]);
        }
      } else {
        word.push_back(line[i]);
      }
    }
    words.push_back(word);
  }
  return words;
}

// xorshift64*: small, fast and the same on every machine.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  uint64_t next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
  }
  size_t below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(next() % n); }

 private:
  uint64_t state_;
};

std::string mutate(std::string input, Random& random, const std::vector<std::string>& dictionary,
                   const std::vector<std::string>& others) {
  const int edits = 1 + static_cast<int>(random.below(4));
  for (int k = 0; k < edits; ++k) {
    const size_t at = random.below(input.size() + 1);
    switch (random.below(7)) {
      case 0:  // flip bits of one byte
        if (!input.empty()) input[random.below(input.size())] ^= static_cast<char>(1 + random.below(255));
        break;
      case 1:  // insert a byte, often a digit, a delimiter or a NUL
        input.insert(at, 1, "0123456789-,\r\n \t\0\x1e"[random.below(18)]);
        break;
      case 2:  // delete a range
        input.erase(at, 1 + random.below(16));
        break;
      case 3:  // repeat a range
        if (at < input.size() && input.size() < kMaxMutatedSize) {
          std::string piece = input.substr(at, 1 + random.below(64));
          for (size_t n = 1 + random.below(8); n > 0; --n) input.insert(at, piece);
        }
        break;
      case 4:  // a dictionary word
        if (!dictionary.empty()) input.insert(at, dictionary[random.below(dictionary.size())]);
        break;
      case 5:  // a piece of another input
        if (!others.empty()) {
          const std::string& other = others[random.below(others.size())];
          size_t from = random.below(other.size());
          input.insert(at, other.substr(from, 1 + random.below(256)));
        }
        break;
      case 6:  // change the digits of a number to a limit
        if (size_t digit = input.find_first_of("0123456789", at); digit != std::string::npos) {
          static const char* const kLimits[] = {"2147483647", "2147483648", "-2147483648", "-2147483649",
                                                "32767",      "32768",      "255",         "256",
                                                "1000000",    "1000001",    "-1",          "0"};
          size_t end = input.find_first_not_of("0123456789", digit);
          input.replace(digit, (end == std::string::npos ? input.size() : end) - digit, kLimits[random.below(12)]);
        }
        break;
    }
  }
  return input;
}

void run(const std::string& input) {
  currentInput = &input;
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
  currentInput = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  long mutations = 0;
  std::vector<std::string> dictionary;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--mutations" && i + 1 < argc) {
      mutations = std::strtol(argv[++i], nullptr, 10);
    } else if (arg == "--dict" && i + 1 < argc) {
      dictionary = readDictionary(argv[++i]);
    } else {
      collect(arg, &files);
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "usage: %s [--mutations N] [--dict FILE] PATH...\n", argv[0]);
    return 1;
  }
  std::set_terminate(onTerminate);
  if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(saveCurrentInput);

  std::vector<std::string> inputs;
  for (const std::string& file : files) inputs.push_back(readFile(file));
  for (const std::string& input : inputs) run(input);
  for (size_t i = 0; i < inputs.size(); ++i) {
    Random random(i + 1);
    for (long n = 0; n < mutations; ++n) run(mutate(inputs[i], random, dictionary, inputs));
  }
  std::printf("replay: %zu inputs, %ld mutations of each, no failure\n", inputs.size(), mutations);
  return 0;
}
