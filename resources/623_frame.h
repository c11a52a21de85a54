/*
 * Describes the frame's fixed user interface as data: functions that build a menu, key table or
 * toolbar value afresh on each call, plus constant texts. The pieces are tied together by command
 * numbers, so the same ID_ constant in the menu, the accelerators and a toolbar stands for one
 * command. No command is carried out here. The texts differ from the templates in that
 * RegisterStrings() hands them to the framework, which has them only once that function has been
 * called.
 */
#pragma once
// Resources 623 and 615 of the editor frame: title, menu, accelerators,
// toolbars and the prompt strings of the commands. Included once, by the frame.
#include "editor/resource.h"
#include "platform/ui/resources.h"

namespace res623 {

// RegisterStrings() also enters this under IDR_WIRFRAME, so a new title needs changing only here.
inline const char kTitle[] = "QXREC配线编辑模块";

// An entry with a caption and a braced list becomes a submenu; one with a caption and an ID_
// constant is a command. A single & marks the mnemonic letter, so the literal ampersand in
// 分侧&&零序差流 is doubled, while the prompt of the same wording in RegisterStrings() writes it once.
inline qxfw::MenuTemplate Menu() {
  using qxfw::MenuItem;
  const MenuItem sep = MenuItem::Separator();
  return {
      MenuItem("文件(&F)",
               {MenuItem("新建(&N)\tCtrl+N", ID_FILE_NEW), MenuItem("打开(&O)\tCtrl+O", ID_FILE_OPEN),
                MenuItem("保存(&S)\tCtrl+S", ID_FILE_SAVE), MenuItem("另存为(&A)...", ID_FILE_SAVE_AS), sep,
                MenuItem("导入DAU配置(&I)...\tCtrl+I", ID_IMPORT_DAU), sep,
                MenuItem("EXT文件处理", {MenuItem("打开CFG文件...", ID_OPEN_CFG), MenuItem("保存EXT文件...", ID_SAVE_EXT),
                                         MenuItem("自动匹配", ID_AUTO_MATCH)}),
                sep, MenuItem("打印(&P)...\tCtrl+P", ID_FILE_PRINT), MenuItem("打印预览(&V)", ID_FILE_PRINT_PREVIEW),
                MenuItem("打印设置(&R)...", ID_FILE_PRINT_SETUP), sep, MenuItem("退出(&X)", ID_APP_EXIT)}),
      MenuItem("编辑(&E)", {MenuItem("剪切(&T)\tCtrl+X", ID_EDIT_CUT), MenuItem("复制(&C)\tCtrl+C", ID_EDIT_COPY),
                            MenuItem("粘贴(&P)\tCtrl+V", ID_EDIT_PASTE), sep,
                            MenuItem("删除(&D)\tDel", ID_EDIT_DELETE)}),
      MenuItem("高级配置(&T)",
               {MenuItem("配置一次设备相关通道(&W)", ID_U1_CHANNELS), sep,
                MenuItem("设置线路开关电流方向(&O)", ID_LINE_CUR_DIR), sep,
                MenuItem("校验主变【纵差电流】平衡系数(&D)", ID_CHECK_MAIN_TR_DIFF),
                MenuItem("校验自耦变【分侧&&零序差流】平衡系数(&C)", ID_CHECK_AUTO_TR_DIFF), sep,
                MenuItem("校验厂用变【纵差电流】平衡系数(&A)", ID_CHECK_STATION_TR_DIFF),
                MenuItem("校验励磁变【纵差电流】平衡系数(&B)", ID_CHECK_EXCI_TR_DIFF),
                MenuItem("校验发电机【差动电流】平衡系数(&P)", ID_CHECK_GEN_DIFF),
                MenuItem("校验发变组【纵差电流】平衡系数(&F)", ID_CHECK_GEN_TR_DIFF), sep,
                MenuItem("设置抽水蓄能发变组录波器的专用参数(&T)", ID_PUMPED_STORAGE)}),
      MenuItem("帮助(&H)", {MenuItem("关于 QX2FCON(&A)...", ID_APP_ABOUT)}),
  };
}

// Deleting has two rows, Ctrl+D and Del, with the same command. The seven rows from Ctrl+G on name
// commands that neither Menu() nor the toolbars contain, so removing one of them leaves no menu
// item or button here in its place.
inline qxfw::AcceleratorTable Accelerators() {
  return {
      {QKeySequence(Qt::CTRL | Qt::Key_X), ID_EDIT_CUT},
      {QKeySequence(Qt::CTRL | Qt::Key_C), ID_EDIT_COPY},
      {QKeySequence(Qt::CTRL | Qt::Key_V), ID_EDIT_PASTE},
      {QKeySequence(Qt::CTRL | Qt::Key_D), ID_EDIT_DELETE},
      {QKeySequence(Qt::Key_Delete), ID_EDIT_DELETE},
      {QKeySequence(Qt::CTRL | Qt::Key_G), ID_IMPORT_GOOSE_INI},
      {QKeySequence(Qt::CTRL | Qt::Key_S), ID_IMPORT_SV_INI},  // not Save
      {QKeySequence(Qt::Key_F1), ID_HELP_CONTEXT},
      {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_2), ID_U2_LIST},
      {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_B), ID_TOGGLE_MARK},
      {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C), ID_DELETE_ALL},
      {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D), ID_DEFAULT_DEFINITIONS},
  };
}

// The zeros are no commands; they stand between the file, print and clipboard groups. IDR_WIRFRAME
// is also the number under which the title is registered.
inline qxfw::ToolBarTemplate ToolBar1() {
  return {IDR_WIRFRAME, ":/qx2wir/images/623_toolbar.png", 16, 15,
          {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_FILE_PRINT, 0, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE}};
}

// None of these three commands appears in Menu(), so this bar is where the frame's templates offer
// them.
inline qxfw::ToolBarTemplate ToolBar2() {
  return {IDR_TOOLBAR2, ":/qx2wir/images/615_toolbar.png", 96, 15,
          {ID_ONE_CHANNEL, ID_CHANNEL_GROUP, ID_SAVE_AND_APPLY}};
}

// Each command text has two parts split by a line feed, as in 62787: the full sentence 创建新的配线文件,
// then the short name 新建. The keys are literal numbers and not ID_ constants, so renumbering a
// command in editor/resource.h does not carry over to this list.
inline void RegisterStrings() {
  // The qualifier is needed: inside res623 the bare name finds this function, which takes no
  // arguments, and the call would not compile.
  qxfw::RegisterStrings({
      {IDR_WIRFRAME, kTitle},
      {62771, "设置单个通道参数\n设置单个通道参数"},
      {62772, "设置一组通道参数\n设置一组通道参数"},
      {62778, "打开CFG文件\n打开CFG文件"},
      {62779, "保存EXT文件\n保存EXT文件"},
      {62780, "自动匹配EXT文件数据\n自动匹配"},
      {62781, "退出\n退出"},
      {62782, "关于\n关于"},
      {62785, "即时帮助\n即时帮助"},
      {62787, "创建新的配线文件\n新建"},
      {62788, "打开一个已经存在的配线文件\n打开"},
      {62789, "将当前编辑的配线文件保存到磁盘\n保存"},
      {62790, "用新文件名保存到磁盘\n另存为"},
      {62791, "输出当前配置数据到打印机\n打印"},
      {62792, "预览当前配置数据的打印效果\n打印预览"},
      {62793, "设置当前使用的打印机及参数\n打印设置"},
      {62794, "保存配线文件并使其生效\n保存配线文件并使其生效"},
      {62796, "退出配线编辑程序\n退出"},
      {62800, "校验主变【纵向差流】平衡系数\n校验主变【纵向差流】平衡系数"},
      {62801, "校验自耦变【分侧&零序差流】平衡系数\n校验自耦变【分侧&零序差流】平衡系数"},
      {62805, "校验厂用变【纵差电流】平衡系数\n校验厂用变【纵差电流】平衡系数"},
      {62812, "配置一次设备相关通道\n配置一次设备相关通道"},
      {62813, "校验发变组【纵向差流】平衡系数\n校验发变组【纵向差流】平衡系数"},
      {62814, "校验发电机【差动电流】平衡系数\n校验发电机【差动电流】平衡系数"},
      {62815, "校验励磁变【纵差电流】平衡系数\n校验励磁变【纵差电流】平衡系数"},
      {62818, "设置线路开关电流方向\n设置线路开关电流方向"},
      {62819, "从DAU的配置文件导入通道配置\n导入DAU配置"},
  });
}

// Texts of the four tabs, in tab order.
inline const char* const kTabTexts[4] = {"装置参数", "一次设备", "模拟量通道", "开关量通道"};

}  // namespace res623
