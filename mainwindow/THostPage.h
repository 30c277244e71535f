#pragma once

#include <QWidget>

class QVBoxLayout;
class TPageHeader;

// A page of the main window that another screen lends its content to: the page
// header on top, the host layout for that content below it.
class THostPage : public QWidget {
  Q_OBJECT

 public:
  THostPage(const QString& caption, int tag, QWidget* parent = nullptr);

  TPageHeader* Header() const { return FHeader; }
  // Where the lending form puts its root layout.
  QVBoxLayout* ContentHost() const { return FContent; }

 private:
  TPageHeader* FHeader = nullptr;
  QVBoxLayout* FContent = nullptr;
};
