#pragma once

#include <QMainWindow>

#include <memory>

class TLog;

// The program's only top-level window; every other screen is a page of it.
class TMainForm : public QMainWindow {
  Q_OBJECT

 public:
  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<TLog> FLog;
  bool FShown = false;
  bool FClosed = false;
};
