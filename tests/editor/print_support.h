#pragma once
// Reading printed PDF files back with poppler's command-line tools.
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QString>
#include <cstdio>
#include <string>

#include "editor/print/printdialog.h"

namespace printtest {

// Standard output of a shell command.
inline std::string Run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// Text of pages first..last (0: to the end) as pdftotext gives it.
inline QString PdfText(const std::string& path, int first = 1, int last = 0) {
  std::string cmd = "pdftotext -layout -f " + std::to_string(first);
  if (last > 0) cmd += " -l " + std::to_string(last);
  return QString::fromUtf8(Run(cmd + " '" + path + "' - 2>/dev/null"));
}

inline int PdfPages(const std::string& path) {
  const std::string info = Run("pdfinfo '" + path + "' 2>/dev/null");
  const size_t at = info.find("Pages:");
  return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + 6);
}

// A4 portrait without margins: the application's printer while it lives.
class A4WithoutMargins {
 public:
  A4WithoutMargins() {
    QPrinter p(QPrinter::HighResolution);
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    StoreAppPrinterSettings(p);
  }
};

}  // namespace printtest
