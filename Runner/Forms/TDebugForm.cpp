/*
 * Shows the state of its CDebugger in a small tool window and passes clicks on to it. The
 * constructor builds the widgets and connects them; a handler calls the debugger first and then
 * Show, which copies texts, button states and expressions back into the widgets. Refresh does the
 * same from outside, after letting the debugger update. The widgets hold nothing that Show can't
 * rebuild, apart from the grid's current row, which selects the expression to change or delete.
 */
#include "Forms/TDebugForm.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QInputDialog>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

// One byte becomes one character, and the length is passed on, so a zero byte doesn't cut the text
// short.
QString Latin1(const std::string &text) {
  return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// The toolbar's pictures, drawn here: restart, run, pause, step, stop.
QIcon ButtonPicture(int kind) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  // Only stop (4) is red, 200/40/40; the other kinds are green, 40/120/40.
  painter.setBrush(QColor(kind == 4 ? 200 : 40, kind == 4 ? 40 : 120, kind == 4 ? 40 : 40));
  switch (kind) {
    case 0:  // restart: a bar and a triangle pointing back
      painter.drawRect(2, 3, 2, 10);
      painter.drawPolygon(QPolygon({QPoint(14, 3), QPoint(14, 13), QPoint(5, 8)}));
      break;
    case 1:  // run
      painter.drawPolygon(QPolygon({QPoint(4, 2), QPoint(4, 14), QPoint(13, 8)}));
      break;
    case 2:  // pause
      painter.drawRect(4, 3, 3, 10);
      painter.drawRect(9, 3, 3, 10);
      break;
    case 3:  // step: a triangle and a bar
      painter.drawPolygon(QPolygon({QPoint(3, 3), QPoint(3, 13), QPoint(10, 8)}));
      painter.drawRect(11, 3, 2, 10);
      break;
    default:  // stop
      painter.drawRect(3, 3, 10, 10);
  }
  return QIcon(pixmap);
}

}  // namespace

TDebugForm::TDebugForm(QWidget *over)
    : QWidget(over, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowMinimizeButtonHint | Qt::WindowStaysOnTopHint),
      AddButton("&Add"),
      ChangeButton("&Change"),
      DeleteButton("&Delete"),
      DeleteAllButton("D&elete All") {
  setWindowTitle("Debug Information");
  // The player may widen it to read long values, or make it shorter.
  resize(220, 609);
  setMinimumSize(220, 200);
  move(10, 10);
  struct Button {
    QAction **action;
    const char *hint;
    std::function<void()> press;
  };
  // The order must match the kinds of ButtonPicture, since `i` runs from 0 to 4 along with the
  // list.
  for (int i = 0; const Button &button : std::initializer_list<Button>{
                      {&RestartButton, "Restart the game", [this] { Debugger.Restart(); }},
                      {&RunButton, "Continue running the game", [this] { Debugger.Continue(); }},
                      {&PauseButton, "Pause the game", [this] { Debugger.Pause(); }},
                      {&StepButton, "Do a single step", [this] { Debugger.Step(); }},
                      {&StopButton, "Stop the game", [this] { Debugger.Stop(); }}}) {
    QAction *action = ToolBar.addAction(ButtonPicture(i++), button.hint);
    action->setToolTip(button.hint);
    // A copy for the handler to keep; the list that `button` refers to is gone after the loop.
    std::function<void()> press = button.press;
    // Continue runs the loop inside this handler, so the buttons show their new state first.
    QObject::connect(action, &QAction::triggered, [this, press] {
      press();
      Show();
    });
    *button.action = action;
  }
  SpeedLabel.setText(Latin1(Debugger.SpeedText));
  InstancesLabel.setText(Latin1(Debugger.InstancesText));
  AddButton.setToolTip("Add an expression");
  ChangeButton.setToolTip("Change the selected expression");
  DeleteButton.setToolTip("Delete the selected expression");
  DeleteAllButton.setToolTip("Delete all expressions");
  QObject::connect(&AddButton, &QPushButton::clicked, [this] { AddExpression(); });
  QObject::connect(&ChangeButton, &QPushButton::clicked, [this] { ChangeExpression(); });
  QObject::connect(&Grid, &QTableWidget::cellDoubleClicked, [this] { ChangeExpression(); });
  QObject::connect(&DeleteButton, &QPushButton::clicked, [this] {
    // The current row is -1 when there is none and equals the number of expressions on the empty
    // last row. Both are passed on as they are.
    Debugger.Delete(Grid.currentRow());
    Show();
  });
  QObject::connect(&DeleteAllButton, &QPushButton::clicked, [this] {
    Debugger.DeleteAll();
    Show();
  });
  Grid.setColumnCount(2);
  Grid.setHorizontalHeaderLabels({"Expression", "Value"});
  Grid.setColumnWidth(0, 136);
  Grid.setColumnWidth(1, 70);
  // The value column takes whatever width is left, so widening the window widens the values.
  Grid.horizontalHeader()->setStretchLastSection(true);
  Grid.verticalHeader()->hide();
  Grid.verticalHeader()->setDefaultSectionSize(16);
  Grid.setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid.setSelectionMode(QAbstractItemView::SingleSelection);
  // Expressions are edited through AskExpression only. Text typed into a cell would not reach the
  // debugger, and the next Show would replace it.
  Grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  // The layout makes the form the parent of these members. They are still destroyed as members,
  // before the QWidget base, and leave the parent's list of children then, so nothing is deleted
  // twice.
  for (QWidget *widget :
       std::initializer_list<QWidget *>{&ToolBar, &SpeedLabel, &InstancesLabel, &AddButton,
                                        &ChangeButton, &DeleteButton, &DeleteAllButton, &Grid})
    layout->addWidget(widget);
  // The return value, not the text, tells a cancelled box from an empty answer. The answer goes
  // back to one byte a character, so characters outside Latin-1 are lost.
  AskExpression = [this](const std::string &preset, std::string &answer) {
    bool ok = false;
    QString text =
        QInputDialog::getText(this, "Provide an expression.", "Please type in the expression",
                              QLineEdit::Normal, Latin1(preset), &ok);
    answer = text.toLatin1().toStdString();
    return ok;
  };
  Show();
}

void TDebugForm::Refresh() {
  // A hidden window costs no update, and the debugger's values then stay as they were.
  if (!isVisible()) return;
  Debugger.Update();
  Show();
}

// Not to be confused with QWidget::show: this fills the widgets and leaves the window's visibility
// alone.
void TDebugForm::Show() {
  RunButton->setEnabled(Debugger.RunEnabled);
  PauseButton->setEnabled(Debugger.PauseEnabled);
  StepButton->setEnabled(Debugger.StepEnabled);
  SpeedLabel.setText(Latin1(Debugger.SpeedText));
  InstancesLabel.setText(Latin1(Debugger.InstancesText));
  const auto &expressions = Debugger.Expressions;
  // One row for each expression and the empty last row that adds a new one.
  Grid.setRowCount(int(expressions.size()) + 1);
  // Runs one past the last expression: two expressions fill rows 0 and 1, and row 2 is blanked.
  for (size_t i = 0; i <= expressions.size(); ++i) {
    bool filled = i < expressions.size();
    // Values may be shorter than Expressions; a row without a value yet shows an empty cell.
    std::string value = filled && i < Debugger.Values.size() ? Debugger.Values[i] : std::string();
    // The grid owns its items and deletes the one it replaces, so no pointer to an item may be
    // kept across a call of Show.
    Grid.setItem(int(i), 0, new QTableWidgetItem(filled ? Latin1(expressions[i]) : QString()));
    auto *shown = new QTableWidgetItem(Latin1(value));
    shown->setToolTip(shown->text());  // the whole value, however narrow the column
    Grid.setItem(int(i), 1, shown);
  }
}

void TDebugForm::AddExpression() {
  std::string answer;
  if (AskExpression("", answer)) Debugger.Add(answer);
  Show();
}

void TDebugForm::ChangeExpression() {
  int row = Grid.currentRow();
  if (row < 0) return;
  // On the empty last row the preset is empty and Debugger.Change gets the index just past the
  // last expression.
  bool last = size_t(row) >= Debugger.Expressions.size();
  std::string answer;
  // The preset is a copy, so it stays valid even if the expressions change while the box is open.
  if (AskExpression(last ? std::string() : Debugger.Expressions[size_t(row)], answer))
    Debugger.Change(row, answer);
  Show();
}

void TDebugForm::closeEvent(QCloseEvent *event) {
  QWidget::closeEvent(event);
  // Closing only hides the form, as it isn't set to delete itself; the debugger lives on and is
  // told here, whichever way the window was closed.
  Debugger.Closed();
}
