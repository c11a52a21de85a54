#pragma once
// The prompt service: every message box and file dialog of the system goes
// through here. Without a script it shows the toolkit's dialogs; while a
// prompt::Script is alive, each prompt is recorded and answered from the
// script's queue instead, so tests run whole command flows unattended.
//
// Texts are GBK (std::string), as everywhere in the system; paths are in the
// file system's encoding.
#include <QString>
#include <deque>
#include <string>
#include <vector>

#include "platform/ui/wintypes.h"

class QWidget;

namespace qxfw {
namespace prompt {

// A message box owned by `owner` (null: the main window). `style` is the
// MB_ word (buttons | icon). Result: IDOK, IDCANCEL, IDYES or IDNO.
int MessageBox(QWidget* owner, const std::string& text, const std::string& caption, UINT style);

// The framework's message box: caption is the application's title, owner the
// main window.
int AfxMessageBox(const std::string& text, UINT style);

struct FileDialog {
  bool open = true;            // false: save
  std::string defaultExt;      // "WIRF": appended when the chosen name has no extension
  std::string fileName;        // initial file name (file system encoding)
  UINT flags = 0;              // OFN_ bits
  std::string filter;          // GBK, "text|patterns|text|patterns||"
  QWidget* owner = nullptr;    // null: the main window
};
// true and `path` set on OK, false on Cancel.
bool GetFileName(const FileDialog& request, std::string& path);

// One shown prompt, as a test sees it.
struct Record {
  enum Kind { Box, OpenFile, SaveFile } kind = Box;
  std::string text;            // box text, GBK
  std::string caption;         // box caption, GBK (framework boxes: the application title)
  UINT icon = 0;               // style & 0xF0
  UINT buttons = 0;            // style & 0x0F
  UINT style = 0;
  FileDialog file;             // for file dialogs
  bool answered = true;        // false: the script had no answer left
};

struct Answer {
  int id;                      // IDYES, IDNO, IDOK, IDCANCEL; for file dialogs IDOK or IDCANCEL
  std::string path;            // the chosen file for a file dialog answered IDOK
  Answer(int i) : id(i) {}     // NOLINT: a bare id reads best in tables
  Answer(int i, std::string p) : id(i), path(std::move(p)) {}
};

// While alive, prompts are recorded and answered from the queue in order.
// An unanswered box returns IDCANCEL (IDNO for Yes/No boxes), an unanswered
// file dialog Cancel; both are marked answered = false.
class Script {
 public:
  explicit Script(std::vector<Answer> answers = {});
  ~Script();
  Script(const Script&) = delete;
  Script& operator=(const Script&) = delete;

  void Push(Answer a) { answers_.push_back(std::move(a)); }
  const std::vector<Record>& Prompts() const { return records_; }
  size_t Pending() const { return answers_.size(); }

 private:
  friend int Answer_(Record&);
  friend bool AnswerFile_(Record&, std::string&);
  std::deque<Answer> answers_;
  std::vector<Record> records_;
  Script* outer_;
};

// Qt filter from the framework's "text|patterns|...||" form.
QString QtFilter(const std::string& gbkFilter);

}  // namespace prompt
}  // namespace qxfw
