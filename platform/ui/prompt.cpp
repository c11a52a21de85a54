/*
 * Shows message boxes and file dialogs, or answers them without opening a window. A box and a file
 * request both look first at one static pointer to the running script; when it is set, the request
 * is stored as a record and the next queued answer decides the result. Otherwise a Qt dialog is
 * built and its outcome turned back into an ID code or path bytes. Each script keeps the pointer
 * it replaced, so scripts must end in reverse order of creation.
 */
#include "platform/ui/prompt.h"

#include <sys/stat.h>

#include <QAbstractButton>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

#include "platform/ui/gbk.h"
#include "platform/ui/window.h"

namespace qxfw {
namespace prompt {
namespace {

Script*& Current() {
  static Script* s = nullptr;
  return s;
}

QWidget* Owner(QWidget* owner) { return owner ? owner : GetMainWindow(); }

int ShowBox(QWidget* owner, const std::string& text, const std::string& caption, UINT style) {
  QMessageBox box(Owner(owner));
  box.setWindowTitle(FromGbk(caption));
  box.setText(FromGbk(text));
  // The style word packs two fields: with the Win32 values, MB_YESNO | MB_ICONQUESTION is 0x24,
  // giving icon 0x20 here and buttons 0x04 below.
  switch (style & 0xF0) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  switch (style & 0x0F) {
    case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MB_YESNOCANCEL: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
    case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
  }
  // The buttons as the framework labels them on a Chinese system.
  static const struct {
    QMessageBox::StandardButton button;
    const char* text;
  } kLabels[] = {{QMessageBox::Yes, "是(&Y)"}, {QMessageBox::No, "否(&N)"},
                 {QMessageBox::Ok, "确定"}, {QMessageBox::Cancel, "取消"}};
  for (const auto& l : kLabels) {
    // button() gives null for a button this box does not have, so one table serves every
    // combination.
    if (QAbstractButton* b = box.button(l.button)) b->setText(FromGbk(l.text));
  }
  switch (box.exec()) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return (style & 0x0F) == MB_YESNO ? IDNO : ((style & 0x0F) == MB_OK ? IDOK : IDCANCEL);
  }
}

// The file name with the default extension when it has none.
// The bytes of the name as given: a GBK name stays GBK.
std::string WithDefaultExt(const std::string& path, const std::string& ext) {
  // Byte searches work on GBK names too: the second byte of a GBK character is at least 0x40,
  // above '.' and '/'. The dot counts only after the last slash: "/a.b/plan" has its dot at 2 and
  // its slash at 4, so "WIRF" makes it "/a.b/plan.WIRF".
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  const bool hasSuffix = dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
                         dot + 1 < path.size();
  return ext.empty() || hasSuffix ? path : path + "." + ext;
}

}  // namespace

// Needs a running script, which MessageBox checks. The record is stored before the queue is looked
// at, so an unanswered box is listed too; the flag is set on the stored copy, not on `r`. Without
// an answer a box that has only OK gives IDOK.
int Answer_(Record& r) {
  Script* s = Current();
  s->records_.push_back(r);
  if (s->answers_.empty()) {
    s->records_.back().answered = false;
    UINT b = r.buttons;
    return b == MB_YESNO ? IDNO : (b == MB_OK ? IDOK : IDCANCEL);
  }
  int id = s->answers_.front().id;
  s->answers_.pop_front();
  return id;
}

bool AnswerFile_(Record& r, std::string& path) {
  Script* s = Current();
  s->records_.push_back(r);
  if (s->answers_.empty()) {
    s->records_.back().answered = false;
    return false;
  }
  // Copied because pop_front destroys the element. A cancel uses up its answer as well and leaves
  // `path` untouched.
  Answer a = s->answers_.front();
  s->answers_.pop_front();
  if (a.id != IDOK) return false;
  path = a.path;
  return true;
}

// outer_ takes the old pointer before the body replaces it. An inner script whose queue is empty
// does not fall back on the outer one's answers.
Script::Script(std::vector<Answer> answers) : answers_(answers.begin(), answers.end()), outer_(Current()) {
  Current() = this;
}
Script::~Script() { Current() = outer_; }

int MessageBox(QWidget* owner, const std::string& text, const std::string& caption, UINT style) {
  if (Current()) {
    Record r;
    r.text = text;
    r.caption = caption;
    r.style = style;
    r.icon = style & 0xF0;
    r.buttons = style & 0x0F;
    return Answer_(r);
  }
  return ShowBox(owner, text, caption, style);
}

int AfxMessageBox(const std::string& text, UINT style) {
  return MessageBox(nullptr, text, ToGbk(AppTitle()), style);
}

bool GetFileName(const FileDialog& request, std::string& path) {
  if (Current()) {
    Record r;
    r.kind = request.open ? Record::OpenFile : Record::SaveFile;
    r.file = request;
    std::string chosen;
    if (!AnswerFile_(r, chosen)) return false;
    // Open: a typed name that is not a file and has no extension means the
    // file with the default extension, as the real dialog below finds it.
    struct stat st;
    const bool exists = ::stat(chosen.c_str(), &st) == 0;
    // A save gets the extension even when a file of the bare name exists: "plan" with "WIRF" gives
    // "plan.WIRF".
    path = request.open && exists ? chosen : WithDefaultExt(chosen, request.defaultExt);
    return true;
  }
  QFileDialog dlg(Owner(request.owner));
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  dlg.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dlg.setFileMode(request.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  if (!(request.flags & OFN_OVERWRITEPROMPT)) dlg.setOption(QFileDialog::DontConfirmOverwrite);
  // The list of file types shows each description as it stands; the patterns
  // that the toolkit reads are added to it, and kept out of sight.
  dlg.setOption(QFileDialog::HideNameFilterDetails);
  dlg.setNameFilter(QtFilter(request.filter));
  if (!request.fileName.empty()) dlg.selectFile(QFile::decodeName(request.fileName.c_str()));
  if (!request.defaultExt.empty()) dlg.setDefaultSuffix(QString::fromStdString(request.defaultExt));
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
  path = QFile::encodeName(dlg.selectedFiles().first()).toStdString();
  return true;
}

QString QtFilter(const std::string& gbkFilter) {
  // Decoded before splitting, since the second byte of a GBK character can be 0x7C, the code of
  // '|'. "A|*.a;*.b|B|*.c||" gives six parts: the pairs at 0 and 2 become "A (*.a *.b);;B (*.c)",
  // and the empty part at 4 ends the loop.
  QStringList parts = FromGbk(gbkFilter).split('|');
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    filters << parts[i] + " (" + patterns + ")";
  }
  return filters.join(";;");
}

}  // namespace prompt
}  // namespace qxfw
