#pragma once

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QWidget>
#include <functional>
#include <string>

#include "Runner_Debug.h"

// The debug window of a debug-mode game: loop controls, speed and instances, and the
// watched expressions. All it does is in CDebugger; this form draws it and forwards clicks.
class TDebugForm : public QWidget {
 public:
  // Over the game window `over`, when given.
  explicit TDebugForm(QWidget *over = nullptr);

  CDebugger Debugger;
  // Asks for an expression (the preset shown); false when cancelled. An input box unless a
  // test puts something else here.
  std::function<bool(const std::string &preset, std::string &answer)> AskExpression;

  QToolBar ToolBar;
  QAction *RestartButton = nullptr;
  QAction *RunButton = nullptr;
  QAction *PauseButton = nullptr;
  QAction *StepButton = nullptr;
  QAction *StopButton = nullptr;
  QLabel SpeedLabel;
  QLabel InstancesLabel;
  QPushButton AddButton;
  QPushButton ChangeButton;
  QPushButton DeleteButton;
  QPushButton DeleteAllButton;
  QTableWidget Grid;

  // After a step, when shown: the debugger's texts into the labels and the grid.
  void Refresh();

 protected:
  void closeEvent(QCloseEvent *event) override;

 private:
  void Show();  // the debugger's state into the widgets
  void AddExpression();
  void ChangeExpression();
};
