// Test program of what the editor and the dialogs share: a QApplication
// around the GoogleTest run (the combo-box helpers need widgets).
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
