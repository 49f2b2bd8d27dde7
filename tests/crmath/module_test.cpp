// The elementary functions are a module of their own, below everything else:
// their sources include their own headers, the C++ library and MPFR, and
// nothing of the rest of the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace quelmar::crmath {
namespace {

namespace fs = std::filesystem;

TEST(CrMathModule, IncludesNothingOfTheRestOfTheProgram) {
  const fs::path folder = fs::path(QUELMAR_SOURCE_DIR) / "src" / "crmath";
  int files = 0;
  for (const auto& f : fs::directory_iterator(folder)) {
    const std::string ext = f.path().extension().string();
    if (ext != ".cpp" && ext != ".hpp") continue;
    ++files;
    std::ifstream in(f.path());
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      ++number;
      const std::size_t at = line.find("#include \"");
      if (at == std::string::npos) continue;
      EXPECT_EQ(line.compare(at + 10, 7, "crmath/"), 0) << f.path().string() << ":" << number << ": " << line;
    }
  }
  EXPECT_GT(files, 0) << "no sources in " << folder;
}

}  // namespace
}  // namespace quelmar::crmath
