// The editor shell as a user drives it: file dialogs, typed names, prompts.
#include <cstdio>

#include "editor/resource.h"
#include "shell_fixture.h"

namespace {

using namespace shelltest;
using qxfw::IDOK;

class UserShell : public ShellTest {};

// A name typed without its extension in the Open dialog opens the .wirf file
// of that name, as the dialog's default extension promises.
TEST_F(UserShell, OpenOfANameTypedWithoutExtensionFindsTheWiringFile) {
  ASSERT_NE(Open("", 0x3F2), nullptr);
  std::string path = WriteWiringFile("typed_bare.wirf");
  std::string typed = path.substr(0, path.size() - 5);
  std::remove(typed.c_str());
  qxfw::prompt::Script script({{IDOK, typed}});
  EXPECT_TRUE(Command(ID_FILE_OPEN));
  ASSERT_EQ(script.Prompts().size(), 1u);
  EXPECT_EQ(script.Prompts()[0].kind, qxfw::prompt::Record::OpenFile);
  EXPECT_EQ(script.Prompts()[0].file.defaultExt, "wirf");
  EXPECT_EQ(Doc()->GetPathName(), path);
  EXPECT_EQ(Doc()->m_nContent, 1);
  EXPECT_EQ(Doc()->GetWIRFile()->GetCount(1), 1);
}

}  // namespace
