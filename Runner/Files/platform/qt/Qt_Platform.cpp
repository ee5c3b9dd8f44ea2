/*
 * Puts the runtime's dialogs, game window and message pump on top of Qt widgets. Apart from the
 * splash, a dialog lives on the stack of its call, blocks in exec() until the player is done, and
 * has its outcome turned into a plain value for the game. The game's byte strings are converted to
 * Qt text on the way in and back to bytes on the way out. QtGameWindow forwards to the main form
 * and itself keeps just the player's preferences. The pump handles waiting events first and then
 * reads the pad.
 */
#include "platform/qt/Qt_Platform.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

#include "Forms/Form_Screen.h"
#include "Forms/THelpForm.h"
#include "Forms/TRunnerForm.h"
#include "Forms/TScoreForm.h"
#include "Forms/TSplashForm.h"
#include "platform/Support_Menu.h"
#include "platform/qt/Qt_Input.h"
#include "resources/Support_Color.h"

// The pair must be replaced before the lone carriage return; the other way round, "\r\n" would
// become two line breaks.
QString DialogTextToQString(const std::string &bytes) {
  QString text = BytesToQString(bytes);
  text.replace("\r\n", "\n");
  text.replace('\r', '\n');
  return text;
}

namespace {

// Left above and below a box for the window manager's title bar and border.
constexpr int BoxFrameAllowance = 80;
// Keeps some lines of text readable even when the rest of the box leaves less room than this.
constexpr int SmallestTextHeight = 100;

// A box never grows past the screen: a text too long for it (an error report quoting a
// whole script) scrolls inside it, and the buttons stay in reach.
void FitOnScreen(QMessageBox &box) {
  int room = ScreenArea().height() - BoxFrameAllowance;
  // This is the name Qt itself gives the text label inside a message box. If it is not found, the
  // box is left as it is.
  auto *label = box.findChild<QLabel *>("qt_msgbox_label");
  auto *grid = qobject_cast<QGridLayout *>(box.layout());
  if (box.sizeHint().height() <= room || !label || !grid) return;
  // The height of everything but the text, such as buttons and margins. On a screen 1080 high the
  // room is 1000; a box wanting 3000 with a label of 2880 has 120 beside the text, so the scroll
  // area gets 880.
  int beside = box.sizeHint().height() - label->sizeHint().height();
  int row = 0, column = 0, rows = 1, columns = 1;
  // Read while the label is still in the grid, because the scroll area has to take over the same
  // cells.
  grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
  grid->removeWidget(label);
  auto *area = new QScrollArea(&box);  // the box owns it, and it the label
  area->setFrameShape(QFrame::NoFrame);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setWidgetResizable(true);
  // With the horizontal bar switched off, the area must be wide enough for the label and the
  // vertical bar together, or the ends of lines would be cut off.
  area->setMinimumWidth(label->sizeHint().width() + area->verticalScrollBar()->sizeHint().width());
  area->setWidget(label);
  area->setFixedHeight(std::max(SmallestTextHeight, room - beside));
  grid->addWidget(area, row, column, rows, columns);
}

}  // namespace

QtDialogs::QtDialogs() = default;
QtDialogs::~QtDialogs() = default;

// A game's text is never markup, whatever it looks like.
void QtDialogs::ShowMessage(const std::string &text) {
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(),
                  DialogTextToQString(text), QMessageBox::Ok, Owner);
  box.setTextFormat(Qt::PlainText);
  FitOnScreen(box);
  box.exec();
}

ErrorChoice QtDialogs::ShowError(const std::string &text, bool canIgnore) {
  QMessageBox::StandardButtons buttons = QMessageBox::Abort;
  if (canIgnore) buttons |= QMessageBox::Ignore;
  QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(),
                  DialogTextToQString(text), buttons, Owner);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::Abort);
  FitOnScreen(box);
  // Any result but Ignore counts as Abort, closing the box included.
  return box.exec() == QMessageBox::Ignore ? ErrorChoice::Ignore : ErrorChoice::Abort;
}

void QtMessagePump::ProcessMessages() {
  QApplication::processEvents();
  // Input may be null, in which case only Qt's events are handled. The pad comes second so that it
  // is judged by the focus those events have just settled.
  if (Input) Input->PollGamepad(GameWindowActive());
}

bool QtDialogs::ShowQuestion(const std::string &text) {
  QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(),
                  DialogTextToQString(text), QMessageBox::Yes | QMessageBox::No, Owner);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::Yes);
  FitOnScreen(box);
  // Closing the box without an answer counts as no.
  return box.exec() == QMessageBox::Yes;
}

void QtDialogs::ShowGameInformation(const CGameInformation &information) {
  THelpForm form(information, Owner);
  form.exec();
}

// A cancelled dialog gives nullopt, while accepting an empty field gives an empty string, so the
// caller can tell the two apart.
std::optional<std::string> QtDialogs::AskText(const std::string &prompt,
                                              const std::string &initial) {
  QInputDialog dialog(Owner);
  dialog.setWindowTitle(QString());
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setLabelText(DialogTextToQString(prompt));
  // The prompt is shown as plain text too, so a "<b>" in it appears as written.
  if (auto *label = dialog.findChild<QLabel *>()) label->setTextFormat(Qt::PlainText);
  dialog.setTextValue(BytesToQString(initial));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // Characters beyond Latin-1 become '?'.
  return dialog.textValue().toLatin1().toStdString();
}

std::optional<int32_t> QtDialogs::AskColor(int32_t initial) {
  QColorDialog dialog(ColorToQColor(initial), Owner);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return QColorToColor(dialog.selectedColor());
}

// For example, "Images|*.png;*.jpg|All|" splits into four parts, loses the empty last one, and
// gives "Images (*.png *.jpg)" and "All (*)". An empty string splits into one empty part, which is
// removed as well, so the list is empty.
QStringList FileDialogFilters(const std::string &filter) {
  QStringList parts = BytesToQString(filter).split('|');
  // A trailing bar ends the last pair; it does not start another.
  if (!parts.isEmpty() && parts.last().isEmpty()) parts.removeLast();
  QStringList filters;
  for (qsizetype i = 0; i < parts.size(); i += 2) {
    QStringList patterns;
    if (i + 1 < parts.size())
      for (const QString &pattern : parts[i + 1].split(';'))
        if (!pattern.trimmed().isEmpty()) patterns << pattern.trimmed();
    if (patterns.isEmpty()) patterns << "*";
    filters << parts[i] + " (" + patterns.join(' ') + ")";
  }
  return filters;
}

std::optional<std::string> QtDialogs::AskFileName(bool save, const std::string &filter,
                                                  const std::string &initialName) {
  // The dialog may move the process into the folder it browsed; the game's relative names
  // must keep meaning what they meant.
  QString folder = QDir::currentPath();
  QFileDialog dialog(Owner);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Saving may name a file that does not exist yet; opening must pick one that does.
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  QStringList filters = FileDialogFilters(filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  if (!initialName.empty())
    dialog.selectFile(QFile::decodeName(QByteArray::fromStdString(initialName)));
  bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  // Done before the early return, so a cancelled dialog restores the folder as well.
  QDir::setCurrent(folder);
  if (!chosen) return std::nullopt;
  // File names use the system's file name encoding in both directions, not the Latin-1 of the
  // game's other texts.
  return QFile::encodeName(dialog.selectedFiles().first()).toStdString();
}

// Returns the chosen item's number, or -1 when the menu is dismissed. A negative item number marks
// a separator, and a menu with nothing to choose is never shown.
int QtDialogs::ShowMenu(const std::string &items) {
  QMenu menu(Owner);
  bool choosable = false;
  for (const MenuItem &item : SplitMenuItems(items)) {
    if (item.Number < 0) {
      menu.addSeparator();
      continue;
    }
    // Shown as written: an '&' is a character, not the mark of an accelerator.
    QAction *action = menu.addAction(BytesToQString(item.Caption).replace('&', "&&"));
    action->setData(item.Number);
    choosable = true;
  }
  if (!choosable) return -1;
  QAction *chosen = menu.exec(QCursor::pos());
  int result = chosen ? chosen->data().toInt() : -1;
  // Events still waiting after the menu closes are handled before the game goes on.
  QApplication::processEvents();
  return result;
}

std::string QtDialogs::ShowHighscores(const ScoreTableView &table) {
  TScoreForm form(table, Owner);
  form.exec();
  // The form outlives exec(), so the name can still be read from it after it closes.
  return form.TypedName();
}

void QtDialogs::ShowSplash(const SplashRequest &request) {
  // Kept for the whole run, so it has no parent that could delete it first; it is modal
  // to the whole application and stays on top anyway.
  if (!splash_) splash_ = std::make_unique<TSplashForm>();
  // Set on every call, because the form is reused and Owner may have changed since the last one.
  splash_->Over = Owner;
  switch (request.What) {
    case SplashRequest::Kind::Image:
      splash_->ShowImage(request.File, request.FullScreen, request.DelayMs);
      break;
    case SplashRequest::Kind::Video:
      splash_->ShowVideo(request.File, request.FullScreen, request.Loop);
      break;
    case SplashRequest::Kind::Text:
      splash_->ShowText(request.File, request.FullScreen, request.BackColor, request.DelayMs);
      break;
  }
}

bool QtGameWindow::IsActive() {
  return window_->HasKeyboard();
}

void QtGameWindow::Layout(bool fullScreen, int width, int height) {
  window_->LayOutForGame(fullScreen, width, height);
}

void QtGameWindow::SetStayOnTop(bool onTop) {
  window_->SetStayOnTop(onTop);
}

QSize QtGameWindow::ClientSize() {
  return window_->ClientPixels();
}

ScreenRoom QtGameWindow::Room() {
  return window_->Room();
}

// Smooth scaling takes effect at once; zoom and fit are only stored, for PreferredZoom and
// PreferredFit to return when asked.
void QtGameWindow::TakePreferences(const PlayerPreferences &preferences) {
  preferences_ = preferences;
  window_->SetSmoothScaling(preferences.Filter == ScaleFilter::Smooth);
}

void QtGameWindow::Present(const QImage &frame, const QRect &target) {
  window_->PresentFrame(frame, target);
}

void QtGameWindow::SetCaption(const std::string &caption) {
  window_->setWindowTitle(BytesToQString(caption));
}

void QtGameWindow::SetCursorVisible(bool visible) {
  // Unsetting gives the window back its ordinary cursor rather than forcing a particular shape.
  if (visible)
    window_->unsetCursor();
  else
    window_->setCursor(Qt::BlankCursor);
}
