#include "editor/interchange/interchangecmds.h"

#include <QFile>
#include <QString>

#include "editor/interchange/ctrlblockini.h"
#include "editor/interchange/extfile.h"
#include "editor/interchange/filestream.h"
#include "model/wirfile.h"
#include "platform/ui/gbk.h"
#include "platform/ui/prompt.h"
#include "platform/ui/window.h"

using namespace qxfw;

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

  CFileStream stream;
  if (!stream.Open(path.c_str(), "r")) {
    if (setup.document)
      prompt::AfxMessageBox("打开文件失败！", MB_ICONINFORMATION);
    else
      prompt::MessageBox(setup.owner, "打开文件失败！", "", MB_ICONINFORMATION);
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
  const std::string name = ToGbk(QFile::decodeName(QByteArray::fromStdString(path)));
  prompt::AfxMessageBox("无法创建文件：" + name, MB_ICONERROR);
  return false;
}
