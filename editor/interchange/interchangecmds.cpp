#include "editor/interchange/interchangecmds.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "editor/fileproblem.h"
#include "editor/interchange/ctrlblockini.h"
#include "editor/interchange/extfile.h"
#include "editor/interchange/filestream.h"
#include "model/internal.h"
#include "model/wirfile.h"
#include "platform/ui/gbk.h"
#include "platform/ui/prompt.h"
#include "platform/ui/window.h"

using namespace qxfw;

namespace {

// Opens a plain file for the import: 1 opened, 0 cannot be opened, -1 not a
// plain file (a device, a pipe, a folder), found without blocking on it and
// before anything is read.
int OpenPlainFile(const std::string& path, CFileStream& stream) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) ? -1 : 0;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FILE* file = ::fdopen(fd, "r");
  if (!file) {
    ::close(fd);
    return 0;
  }
  return stream.Attach(file) ? 1 : 0;
}

// The channels the file would define, counted on a blank configuration with
// the same channels.
int DefinedChannels(CFileStream& stream, CWIRFile& wir, int mode) {
  CWIRFile blank;
  if (!blank.SetDSPCount(static_cast<uint8_t>(wir.GetCount(10)), static_cast<uint8_t>(wir.GetCount(11)))) return 0;
  blank.GetHead()->nAC = wir.GetCount(3);
  blank.GetHead()->nDC = wir.GetCount(4);
  return ImportCtrlBlockIni(stream, blank, mode);
}

}  // namespace

CtrlBlockImportSetup AnalogImportSetup(QWidget* view) {
  CtrlBlockImportSetup s;
  s.filter = "采样值集中器配置文件(*.ini)|*.ini||";
  s.owner = view;
  s.mode = CTRLBLOCK_IMPORT_SV;
  return s;
}

CtrlBlockImportSetup DigitalImportSetup(QWidget* view) {
  CtrlBlockImportSetup s;
  s.filter = "QXP405RGOOSE配置文件(*.ini)|*.ini||";
  s.fileName = "QXP405RGOOSE.INI";
  s.owner = view;
  s.mode = CTRLBLOCK_IMPORT_GOOSE;
  return s;
}

CtrlBlockImportSetup DocumentImportSetup(QWidget* frame) {
  CtrlBlockImportSetup s;
  s.filter = "报文集中器配置文件(*.ini)|*.ini||";
  s.owner = frame;
  s.mode = CTRLBLOCK_IMPORT_SV | CTRLBLOCK_IMPORT_GOOSE;
  s.document = true;
  return s;
}

bool RunCtrlBlockImport(CWIRFile& wir, const CtrlBlockImportSetup& setup, QWidget* mainFrame) {
  MainWindowScope scope(mainFrame);
  prompt::FileDialog dlg;
  dlg.open = true;
  dlg.defaultExt = "INI";
  dlg.fileName = setup.fileName;
  dlg.flags = OFN_HIDEREADONLY;
  dlg.filter = setup.filter;
  dlg.owner = setup.owner;
  std::string path;
  if (!prompt::GetFileName(dlg, path)) return false;

  auto box = [&](const std::string& text, UINT style) {
    if (setup.document)
      prompt::AfxMessageBox(text, style);
    else
      prompt::MessageBox(setup.owner, text, "", style);
  };
  CFileStream stream;
  const int opened = OpenPlainFile(path, stream);
  if (opened != 1) {
    if (opened < 0)
      box("无法打开文件“" + ShownPath(path) + "”：\n不是普通文件。", MB_ICONERROR);
    else
      box("打开文件失败！", MB_ICONINFORMATION);
    return false;
  }
  // A file that defines no channel changes nothing, and no question is
  // asked: the question would free every configured channel.
  if (DefinedChannels(stream, wir, setup.mode) == 0 || stream.SeekToBegin() < 0) {
    box("文件“" + ShownPath(path) + "”中没有可以导入的通道。", MB_ICONINFORMATION);
    return false;
  }
  int mode = setup.mode;
  if (setup.document &&
      prompt::AfxMessageBox("是否清除多余的已配置通道?", MB_YESNO | MB_ICONQUESTION) == IDYES)
    mode |= CTRLBLOCK_FREE_REST;
  ImportCtrlBlockIni(stream, wir, mode);
  // Imported definitions replace channels that the map may name for their
  // old sensor or kind, and freed channels can carry no entry.
  CleanChannelMap(wir);
  return true;
}

bool RunSaveExt(CWIRFile& wir, std::string& rememberedPath, QWidget* mainFrame) {
  MainWindowScope scope(mainFrame);
  prompt::FileDialog dlg;
  dlg.open = false;
  dlg.defaultExt = "EXT";
  dlg.fileName = rememberedPath;
  dlg.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
  dlg.filter = "COMTRADE扩展文件(*.ext)|*.ext||";
  dlg.owner = mainFrame;
  std::string path;
  if (!prompt::GetFileName(dlg, path)) return false;
  rememberedPath = path;
  if (WriteExtFile(wir, path)) return true;
  const int err = errno;
  prompt::AfxMessageBox("无法创建文件：" + ShownPath(path) + "\n" + WriteProblemOf(err), MB_ICONERROR);
  return false;
}
