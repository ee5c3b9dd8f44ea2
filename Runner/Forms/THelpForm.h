#pragma once

#include <QDialog>
#include <QTextEdit>

struct CGameInformation;

// The game-information page: a read-only rich-text box filling the window, on the page's
// own background colour. Escape closes it, whichever control has the focus.
class THelpForm : public QDialog {
 public:
  explicit THelpForm(const CGameInformation &information, QWidget *parent = nullptr);

  QTextEdit Editor;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void showEvent(QShowEvent *event) override;
};
