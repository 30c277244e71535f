#pragma once

#include <QComboBox>

#include <functional>

// The two lists share their guard: set by a click or by opening the list,
// cleared when the list closes or the focus leaves.
class TGuardedCombo : public QComboBox {
  Q_OBJECT

 public:
  explicit TGuardedCombo(QWidget* parent = nullptr);
  bool FocusedByClick() const { return FFocusedByClick; }
  void SetOnValueChange(std::function<void()> proc) { FOnValueChange = std::move(proc); }

  void showPopup() override;
  void hidePopup() override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool PopupOpen() const;

  bool FFocusedByClick = false;
  std::function<void()> FOnValueChange;
};
