/*
 * Checks what closing the editor asks the user and tells the host window. A table lists
 * combinations of mode, document state and answer, and gives for each the question, the host
 * message and whether the editor stays. The separate flow tests cover sequences: a refused close,
 * New and Open with unsaved edits, a host that has gone or that opens the next editor from its
 * handler. Answers are queued in a Script before the command that prompts, and the host's messages
 * are read from the fixture's hostMessages.
 */
#include "editor/resource.h"
#include "shell_fixture.h"

namespace {

using namespace shelltest;
using qxfw::IDNO;
using qxfw::IDYES;

const char kDiscard[] = "当前编辑的配线还没有保存，是否放弃？";
const char kNotSent[] = "当前编辑的配线不会被送到录波单元，是否放弃修改配线操作？";
const char kApply[] = "是否确认将当前编辑的配线保存，并使其立即生效？";
const char kApplyUnit[] = "是否确认将当前编辑的配线保存到录波单元，并使其立即生效？";

// CaseName uses these values as indexes into kStates, so both must keep the same order.
enum State { Unchanged, Changed, Applied };

struct CloseCase {
  // Low digit of the flags: the test combines it with 0x3F0, so mode 2 opens with 0x3F2.
  uint32_t mode;
  State state;
  int answer;            // answer to the close question; 0: none expected
  const char* question;  // the close question, null: none
  int hostWParam;        // -1: no host message
  bool staysOpen;
};

// The framework needs unique names. The answer is part of the name because mode 2 with changes
// appears twice, as Mode2ChangedNo and Mode2ChangedYes.
std::string CaseName(const ::testing::TestParamInfo<CloseCase>& info) {
  static const char* const kStates[] = {"Unchanged", "Changed", "Applied"};
  const CloseCase& c = info.param;
  std::string answer = c.answer == IDYES ? "Yes" : (c.answer == IDNO ? "No" : "");
  return "Mode" + std::to_string(c.mode) + kStates[c.state] + answer;
}

class ClosePrompt : public ShellTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClosePrompt, QuestionAndHostMessage) {
  const CloseCase& c = GetParam();
  std::string path = WriteWiringFile("close.wirf");
  ASSERT_NE(Open(path, c.mode | 0x3F0), nullptr);
  qxfw::prompt::Script script;
  // Index at which the close question would appear: 1 after save and apply, whose own confirmation
  // comes first, otherwise 0.
  size_t before = 0;
  if (c.state != Unchanged) Doc()->SetModifiedFlag(true);
  if (c.state == Applied) {
    script.Push(IDYES);
    ASSERT_TRUE(Command(ID_SAVE_AND_APPLY));  // closes the frame itself
    ASSERT_GE(script.Prompts().size(), 1u);
    EXPECT_EQ(script.Prompts()[0].text, c.mode == 4 ? kApplyUnit : kApply);
    EXPECT_EQ(script.Prompts()[0].style, 36u);
    before = 1;
  } else {
    // Nothing is queued for cases without a question; the prompt count below then shows that none
    // was asked.
    if (c.answer) script.Push(c.answer);
    CloseBox();
  }
  const auto& prompts = script.Prompts();
  if (c.question) {
    ASSERT_EQ(prompts.size(), before + 1);
    EXPECT_EQ(prompts[before].text, c.question);
    EXPECT_EQ(prompts[before].style, 36u);
    EXPECT_EQ(prompts[before].caption, "QX2FCON");
  } else {
    EXPECT_EQ(prompts.size(), before);
  }
  if (c.hostWParam < 0) {
    EXPECT_TRUE(hostMessages.empty());
  } else {
    ASSERT_EQ(hostMessages.size(), 1u);
    EXPECT_EQ(hostMessages[0].wParam, static_cast<qxfw::WPARAM>(c.hostWParam));
    EXPECT_EQ(hostMessages[0].lParam, 0);
  }
  EXPECT_EQ(EditorOpen(), c.staysOpen);
}

// Changes alone do not bring up a question: modes 0, 1 and 5 close silently and report 0. In this
// table only the refused closes send no message and keep the editor open.
INSTANTIATE_TEST_SUITE_P(
    ModesStatesAnswers, ClosePrompt,
    ::testing::Values(CloseCase{2, Unchanged, 0, nullptr, 0, false},
                      CloseCase{2, Changed, IDNO, kDiscard, -1, true},
                      CloseCase{2, Changed, IDYES, kDiscard, 0, false},
                      CloseCase{3, Changed, IDYES, kDiscard, 0, false},
                      CloseCase{2, Applied, 0, nullptr, 1, false},
                      CloseCase{4, Unchanged, 0, nullptr, 0, false},
                      CloseCase{4, Changed, IDNO, kNotSent, -1, true},
                      CloseCase{4, Changed, IDYES, kNotSent, 0, false},
                      CloseCase{4, Applied, 0, nullptr, 1, false},
                      CloseCase{1, Changed, 0, nullptr, 0, false},
                      CloseCase{0, Changed, 0, nullptr, 0, false},
                      CloseCase{5, Changed, 0, nullptr, 0, false}),
    CaseName);

class CloseFlow : public ShellTest {};

TEST_F(CloseFlow, HostWindowGoneBeforeTheCloseGetsNothing) {
  ASSERT_NE(Open("", 0x3F2), nullptr);
  Doc()->SetModifiedFlag(true);
  qxfw::HWND hostHandle = qxfw::HandleOf(host.get());
  host.reset();
  // With the host gone, its own message list proves little, so the spy's whole list is searched
  // for the notification.
  qxfw::test::MessageSpy spy;
  qxfw::prompt::Script script({IDYES});
  CloseBox();
  EXPECT_FALSE(EditorOpen());
  EXPECT_EQ(script.Prompts().size(), 1u);
  for (const auto& m : spy.Messages()) EXPECT_NE(m.msg, WM_WIRING_EDITOR_CLOSED);
  EXPECT_FALSE(qxfw::IsWindow(hostHandle));
}

TEST_F(CloseFlow, ARefusedCloseDoesNotMakeALaterNewCloseTheEditor) {
  ASSERT_NE(Open(WriteWiringFile("refused.wirf"), 0x3F2), nullptr);
  Doc()->SetModifiedFlag(true);
  // No answers the close box, Yes the later question from New.
  qxfw::prompt::Script script({IDNO, IDYES});
  CloseBox();
  ASSERT_TRUE(EditorOpen());
  EXPECT_EQ(g_bCloseRequested, 0);
  CWIRFrame* frame = Frame();
  qxfw::test::MessageSpy spy;
  EXPECT_TRUE(Command(ID_FILE_NEW));  // discards the changes for the new document
  ASSERT_EQ(script.Prompts().size(), 2u);
  EXPECT_EQ(script.Prompts()[1].text, kDiscard);
  EXPECT_TRUE(EditorOpen());
  EXPECT_EQ(Frame(), frame);
  EXPECT_EQ(Doc()->m_nContent, 0);
  EXPECT_EQ(Doc()->GetPathName(), "");
  // A close request left over from the refusal would show up here as WM_CLOSE to the frame.
  EXPECT_TRUE(spy.To(frame->GetSafeHwnd(), qxfw::WM_CLOSE).empty());
  EXPECT_TRUE(hostMessages.empty());
}

TEST_F(CloseFlow, DiscardingForNewOrOpenInModeFourKeepsTheEditorAndTellsTheHostNothing) {
  std::string other = WriteWiringFile("mode4_other.wirf");
  ASSERT_NE(Open("", 0x3F4), nullptr);
  qxfw::prompt::Script script;
  Doc()->SetModifiedFlag(true);
  script.Push(IDYES);
  EXPECT_TRUE(Command(ID_FILE_NEW));
  EXPECT_TRUE(EditorOpen());
  // Marked again after New, so that Open too has unsaved edits to ask about.
  Doc()->SetModifiedFlag(true);
  script.Push({qxfw::IDOK, other});
  script.Push(IDYES);
  EXPECT_TRUE(Command(ID_FILE_OPEN));
  ASSERT_EQ(script.Prompts().size(), 3u);
  EXPECT_EQ(script.Prompts()[0].text, kNotSent);
  EXPECT_EQ(script.Prompts()[1].kind, qxfw::prompt::Record::OpenFile);
  EXPECT_EQ(script.Prompts()[2].text, kNotSent);
  EXPECT_TRUE(EditorOpen());
  EXPECT_EQ(Doc()->GetPathName(), other);
  EXPECT_TRUE(hostMessages.empty());
  // The editor still closes normally afterwards.
  CloseBox();
  EXPECT_FALSE(EditorOpen());
  ASSERT_EQ(hostMessages.size(), 1u);
  EXPECT_EQ(hostMessages[0].wParam, 0u);
}

TEST_F(CloseFlow, TheHostCanOpenTheNextEditorAsSoonAsItIsTold) {
  ASSERT_NE(Open("", 0x3F2), nullptr);
  qxfw::SingleDocTemplate* next = nullptr;
  qxfw::OnMessage(host.get(), WM_WIRING_EDITOR_CLOSED, [&](qxfw::WPARAM, qxfw::LPARAM) {
    // Opens from inside the notification, while the first editor's close is still under way.
    next = ShowWIRFrm("", 0x3F2, qxfw::HandleOf(host.get()));
    return 0;
  });
  CloseBox();
  ASSERT_NE(next, nullptr);
  // Opened without the fixture's Open, so it is added to the fixture's list here.
  templates.push_back(next);
  EXPECT_TRUE(EditorOpen());
  // The rest of the first close must not reset the global that now belongs to the new editor.
  EXPECT_EQ(g_pDocTemplate, next);
}

TEST_F(CloseFlow, ExitClosesThroughTheClosePrompt) {
  ASSERT_NE(Open("", 0x3F2), nullptr);
  Doc()->SetModifiedFlag(true);
  qxfw::prompt::Script script({IDYES});
  EXPECT_TRUE(Command(ID_APP_EXIT));
  EXPECT_FALSE(EditorOpen());
  ASSERT_EQ(script.Prompts().size(), 1u);
  EXPECT_EQ(script.Prompts()[0].text, kDiscard);
  ASSERT_EQ(hostMessages.size(), 1u);
}

TEST_F(CloseFlow, ANewRunAfterAnAppliedOneReportsNotApplied) {
  ASSERT_NE(Open(WriteWiringFile("applied_then_new.wirf"), 0x3F2), nullptr);
  Doc()->SetModifiedFlag(true);
  {
    qxfw::prompt::Script script({IDYES});
    ASSERT_TRUE(Command(ID_SAVE_AND_APPLY));
  }
  ASSERT_FALSE(EditorOpen());
  ASSERT_EQ(hostMessages.size(), 1u);
  EXPECT_EQ(hostMessages[0].wParam, 1u);
  ASSERT_NE(Open("", 0x3F2), nullptr);
  CloseBox();
  ASSERT_EQ(hostMessages.size(), 2u);
  // The applied mark of the first run must not carry over into the second.
  EXPECT_EQ(hostMessages[1].wParam, 0u);
}

}  // namespace
