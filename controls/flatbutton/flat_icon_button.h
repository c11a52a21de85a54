#pragma once
// CFlatIconButton: a push button drawn by itself, with a small icon left of
// its caption, a flat or a three-dimensional look, and its own background and
// text colours for the normal and the hovered state.
//
// Owner's use (a view or dialog whose template declares a plain push button):
//   CFlatIconButton m_btnDelete;                       // member, no window yet
//   m_btnDelete.SubclassWindow(item(6012));             // in DoDataExchange
//   ConnectControls();                                  // after the first exchange
//   m_btnDelete.SetIcon(638, 638, 16, 16);              // icon resource ids
//   m_btnDelete.SetFlat(0);                             // 3-D look (default flat)
//   m_btnDelete.SetActiveFgColor(0xFF0000, 0);          // COLORREF: blue hover text
// Clicks arrive as QAbstractButton::clicked, and so as the handler table's
// Clicked of the control id once the owner connected it.
#include <QPixmap>
#include <QPushButton>
#include <cstdint>

class CFlatIconButton : public QPushButton {
  Q_OBJECT

 public:
  CFlatIconButton();
  ~CFlatIconButton() override;

  // Takes the place of the template's push button `item` (see
  // qxctl::TakeTemplatePlace) with its caption; it is never a default button.
  // The template widget is deleted. True at once when `item` is the control
  // itself (a later exchange); false when `item` has no parent.
  bool SubclassWindow(QWidget* item);

  // Icons by resource id for the hovered (or pressed) and the normal state;
  // normal id 0 means the hovered icon for both. Icons are drawn at their own
  // size; width and height are used for the layout. An id without an image
  // leaves that state without icon. Repaints at once.
  void SetIcon(uint16_t hoverIconId, uint16_t normalIconId, uint8_t width, uint8_t height);
  void SetFlat(int flat);

  // Colours are COLORREF values (0x00BBGGRR); repaint 1 invalidates the button.
  void SetActiveFgColor(uint32_t color, int repaint);
  // Back to the system colours: face for backgrounds, button text for texts.
  void SetDefaultInactiveBgColor(int repaint);
  void SetDefaultInactiveFgColor(int repaint);
  void SetDefaultActiveBgColor(int repaint);
  void SetDefaultActiveFgColor(int repaint);

  bool IsHovering() const { return m_hovering != 0; }
  int IsFlat() const { return m_flat; }

  // Image of an icon resource id ("icon" resources of the controls), null when there is none.
  static QPixmap LoadIconResource(uint16_t id);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void SetHovering(int hovering);
  void Invalidate(int repaint);
  void DrawItem(QPainter& painter);

  // The icon always sits left of the caption, and a flat button draws no
  // focus rectangle.
  int m_showText = 1;
  int m_drawBorder = 1;  // a flat button draws its thin frame
  int m_flat = 1;
  int m_hovering = 0;
  QPixmap m_iconHover;
  QPixmap m_iconNormal;
  uint8_t m_iconHeight = 0;
  uint8_t m_iconWidth = 0;
  uint32_t m_inactiveBg = 0;
  uint32_t m_inactiveFg = 0;
  uint32_t m_activeBg = 0;
  uint32_t m_activeFg = 0;
};
