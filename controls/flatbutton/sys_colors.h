#pragma once
// The system colours that the buttons draw with, taken from the application
// palette (COLORREF values convert with qxfw::ToQColor / FromQColor).
#include <QColor>
#include <QGuiApplication>
#include <QPalette>

namespace qxctl {

// The system colour indexes the button draws with.
enum SysColorIndex {
  kColorBtnFace = 15,
  kColorBtnShadow = 16,
  kColorBtnText = 18,
  kColorBtnHighlight = 20,
  kColor3dDkShadow = 21,
  kColor3dLight = 22,
};

inline QColor SysColor(int index) {
  const QPalette pal = QGuiApplication::palette();
  switch (index) {
    case kColorBtnFace: return pal.color(QPalette::Active, QPalette::Button);
    case kColorBtnShadow: return pal.color(QPalette::Active, QPalette::Dark);
    case kColorBtnText: return pal.color(QPalette::Active, QPalette::ButtonText);
    case kColorBtnHighlight: return pal.color(QPalette::Active, QPalette::Light);
    case kColor3dDkShadow: return pal.color(QPalette::Active, QPalette::Shadow);
    case kColor3dLight: return pal.color(QPalette::Active, QPalette::Midlight);
    default: return QColor(Qt::black);
  }
}

}  // namespace qxctl
