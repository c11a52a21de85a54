#pragma once
// Colours as the controls' callers give them: COLORREF values 0x00BBGGRR, and
// the system colours of the button face, taken from the application palette.
#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <cstdint>

namespace qxctl {

inline QColor FromColorRef(uint32_t c) {
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

inline uint32_t ToColorRef(const QColor& c) {
  return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
         (static_cast<uint32_t>(c.blue()) << 16);
}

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
