// Writes the style page into the assembled bundle: kelvo_style_page OUT.html
#include <cstdio>
#include <fstream>
#include <iostream>

#include "web/StylePage.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: kelvo_style_page OUT.html\n";
    return 2;
  }
  // Writing to OUT.html.part and renaming afterwards replaces OUT.html only once the whole
  // document has been written.
  const std::string partial = std::string(argv[1]) + ".part";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << kelvo::StylePageDocument();
    if (!out.flush()) {
      std::cerr << "kelvo_style_page: cannot write " << partial << "\n";
      return 1;
    }
  }
  // The exit code is 1 when the rename fails.
  return std::rename(partial.c_str(), argv[1]) == 0 ? 0 : 1;
}
