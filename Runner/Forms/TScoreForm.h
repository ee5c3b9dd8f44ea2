#pragma once

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <string>

#include "platform/Platform.h"

// The top-ten window: ten rows of rank, name and score on the game's colour or picture.
// With a new place the player types the name there; Escape or Enter closes it.
class TScoreForm : public QDialog {
 public:
  explicit TScoreForm(const ScoreTableView &table, QWidget *parent = nullptr);

  // The name typed so far, Latin-1 bytes.
  const std::string &TypedName() const { return name_; }

  QLabel RankLabels[10];
  QLabel NameLabels[10];
  QLabel ScoreLabels[10];
  QLabel HintLabel;

 protected:
  void keyPressEvent(QKeyEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  int newPlace_;
  std::string name_;
  QImage backImage_;
  void ShowTypedName();
};
