// The document's report build: the report lines and the time they were made.
#include <ctime>

#include "editor/report/reportlines.h"
#include "editor/wirdoc.h"

int CWIRDoc::BuildReport() {
  const std::time_t now = std::time(nullptr);
  localtime_r(&now, &m_PrintTime);
  return BuildReportLines(m_WIRFile, m_ReportLines);
}
