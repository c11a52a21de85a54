#pragma once
// What one print or preview run knows: the pages to print, the page being
// printed and the print dialog's choices.
#include <string>

class QPrinter;

struct CPrintInfo {
  bool preview = false;
  QPrinter* printer = nullptr;
  int maxPage = 0;            // page count, set when printing begins
  int fromPage = 0;           // the dialog's range; 0: all pages
  int toPage = 0;
  int curPage = 1;
  bool printToFile = false;   // the user chose printing to a file
  std::string outputFile;     // that file (file system encoding)
};
